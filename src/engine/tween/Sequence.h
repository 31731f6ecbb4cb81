#pragma once
// A timeline of tweens, intervals and callbacks played as one tween. Items are placed at
// times: Append adds at the current end, Join at the start of the item added last, Insert
// at a given time. A tween added to a sequence leaves the manager: the sequence drives it,
// and killing the sequence kills it. Start values of a sequence's tweens are captured when
// the sequence first reaches them. Callbacks fire when playback crosses their time going
// forward (every loop of a restarting sequence, never on a yo-yo's way back).
#include <functional>

#include "engine/tween/Tween.h"

namespace eng {

class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}

  Sequence& Append(const Tween& t);
  Sequence& Join(const Tween& t);
  Sequence& Insert(float atTime, const Tween& t);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atTime, std::function<void()> fn);
};

namespace detail {
class SequenceCore;
}

}  // namespace eng
