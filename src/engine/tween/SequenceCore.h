#pragma once
// The sequence's timeline: items sorted by start time (stable, so items at one time run
// in the order they were added).
#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace eng::detail {

class SequenceCore final : public TweenCore {
 public:
  SequenceCore() { ease = Ease::Linear; }
  void InsertTween(double at, std::shared_ptr<TweenCore> t);
  void InsertCallback(double at, std::function<void()> fn);
  double lastInsert = 0;

 protected:
  void Startup() override { lastPos_ = -1; }
  void Render(double pos, bool forward) override;
  void BeginLoop(int loopIndex) override;
  void OnRewind() override;
  void OnKilled() override;
  void ReleaseTargets() override { items_.clear(); }

 private:
  struct Item {
    double start;
    std::shared_ptr<TweenCore> tween;
    Callback callback;
  };
  std::vector<Item> items_;
  double lastPos_ = -1;
};

}  // namespace eng::detail
