#pragma once
// The skin roll's slot-machine strip. The candidates are put in a uniformly shuffled order;
// the strip's widgets then step one slot at a time toward slot 0, `moveTime` steps in all,
// slowing down over the last thirty, and the widget that comes to rest on the middle slot
// (floor(P / 2) of the P slot positions) is the winner: the candidate at index
// (floor(P / 2) + moveTime) mod L of the drawn order. All waiting is in real time, so the
// roll lasts the same whatever the game's time scale.
//
// Layout: `movePos` holds P slot positions, 0 at the end the strip moves toward, P − 1 the
// entry slot just outside the view; `spinItem` has P − 1 widgets, resting on slots 0 … P − 2.
// Disabling the strip stops the roll without a result.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace eng {
class RectTransform;
struct Sprite;
}  // namespace eng
class RollItemControllerTolvik;

class HorizontalSpinControllerTolvik : public eng::Behaviour {
 public:
  struct SpinData {
    int Id = 0;                         // table position
    std::shared_ptr<eng::Sprite> Icon;  // the item's icon
  };

  static constexpr int kStepSound = 13;
  static constexpr int kStopSound = 16;

  int moveTime = 40;
  std::vector<RollItemControllerTolvik*> spinItem;
  std::vector<eng::RectTransform*> movePos;
  std::vector<SpinData> listData;
  std::function<void(int)> onComplete;

  // Skin roll over `data` (seeker skin table positions) / hammer roll over `data` (hammer
  // table positions). Empty `data`: nothing to show, no roll, no callback (false).
  bool SetupSkin(const std::vector<int>& data, std::function<void(int)> onComplete);
  bool SetupBox(const std::vector<int>& data, std::function<void(int)> onComplete);

  // The step time before step i of a roll of `moveTime` steps (seconds).
  static float StepTime(int i, int moveTime);
  // The whole roll: every step, then the half-second pause before the winner is shown.
  static double RollSeconds(int moveTime);
  // The widget on the middle slot, or null.
  RollItemControllerTolvik* MiddleItem() const;
  bool IsSpinning() const { return spinning_; }

  void OnDisable() override;
  // Fields: "moveTime", "spinItem" [paths of the widgets], "movePos" [paths of the slots].
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  bool Setup(std::vector<SpinData> candidates, std::function<void(int)> done);
  eng::Routine Spin();
  bool spinning_ = false;
};
