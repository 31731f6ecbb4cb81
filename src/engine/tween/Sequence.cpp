/*
 * Builds a timeline of tweens and callbacks and plays it from a single position. The Sequence
 * methods turn append, join and insert into absolute times for SequenceCore, whose duration grows
 * to cover each item. Render then hands every tween its local time and fires the callbacks that
 * were passed, with lastPos_ remembering how far playback had come.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>

#include "engine/tween/SequenceCore.h"

namespace eng {

namespace {
// The cast is unchecked, so a Sequence must only ever be built around a SequenceCore.
detail::SequenceCore* AsSeq(const std::shared_ptr<detail::TweenCore>& c) {
  return static_cast<detail::SequenceCore*>(c.get());
}
}  // namespace

Sequence& Sequence::Append(const Tween& t) {
  if (core_ && t.core()) AsSeq(core_)->InsertTween(core_->duration, t.core());
  return *this;
}
// An interval does not move lastInsert: after Append(a), AppendInterval(0.5), Join(b), b starts
// together with a. A callback does move it.
Sequence& Sequence::Join(const Tween& t) {
  if (core_ && t.core()) AsSeq(core_)->InsertTween(AsSeq(core_)->lastInsert, t.core());
  return *this;
}
Sequence& Sequence::Insert(float atTime, const Tween& t) {
  if (core_ && t.core()) AsSeq(core_)->InsertTween(std::max(0.0f, atTime), t.core());
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  if (core_ && seconds > 0) core_->duration += seconds;
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (core_) AsSeq(core_)->InsertCallback(core_->duration, std::move(fn));
  return *this;
}
Sequence& Sequence::InsertCallback(float atTime, std::function<void()> fn) {
  if (core_) AsSeq(core_)->InsertCallback(std::max(0.0f, atTime), std::move(fn));
  return *this;
}

namespace detail {

void SequenceCore::InsertTween(double at, std::shared_ptr<TweenCore> t) {
  // A tween can belong to one sequence only, and a sequence cannot hold itself; a refused tween
  // leaves the timeline as it was.
  if (t.get() == this || t->nested) return;
  t->nested = true;  // the manager drops it from its list on its next sweep
  t->paused = false;
  // Must run before t is moved into the item. A tween of length 1 placed at 1.5 stretches a
  // duration of 2 to 2.5.
  duration = std::max(duration, at + t->FullDuration());
  Item item{at, std::move(t), nullptr};
  auto pos = std::upper_bound(items_.begin(), items_.end(), at, [](double a, const Item& i) { return a < i.start; });
  items_.insert(pos, std::move(item));
  lastInsert = at;
}

void SequenceCore::InsertCallback(double at, std::function<void()> fn) {
  if (!fn) return;
  duration = std::max(duration, at);
  Item item{at, nullptr, std::make_shared<const std::function<void()>>(std::move(fn))};
  auto pos = std::upper_bound(items_.begin(), items_.end(), at, [](double a, const Item& i) { return a < i.start; });
  items_.insert(pos, std::move(item));
  lastInsert = at;
}

void SequenceCore::Render(double pos, bool forward) {
  constexpr double kEps = 1e-6;
  if (forward) {
    // Index loop: a callback may kill this sequence (killed is checked) but cannot add
    // items once it plays.
    for (size_t i = 0; i < items_.size(); ++i) {
      Item& it = items_[i];
      if (it.callback) {
        // Fires once per crossing: a callback at 1.0 fires on the step from 0.98 to 1.01, but not
        // on the next. A lastPos_ of -1 lets one at time 0 fire on the first step.
        if (lastPos_ < it.start - kEps * 0.5 && it.start <= pos + kEps) Fire(it.callback);
      } else if (!it.tween->killed) {
        double local = pos - it.start;
        // An unreached tween is left unstarted, so it reads its start value only when its turn
        // comes.
        if (local < 0 && !it.tween->started) continue;
        it.tween->Goto(std::clamp(local, 0.0, it.tween->FullDuration()));
      }
      if (killed) return;
    }
    lastPos_ = pos;
  } else {
    // Going back runs last to first, so where two tweens drive the same value, the earlier one has
    // the final say.
    for (size_t i = items_.size(); i-- > 0;) {
      Item& it = items_[i];
      if (it.callback || it.tween->killed || !it.tween->started) continue;
      it.tween->Goto(std::clamp(pos - it.start, 0.0, it.tween->FullDuration()));
      if (killed) return;
    }
    lastPos_ = pos;
  }
}

void SequenceCore::BeginLoop(int) {
  lastPos_ = -1;
  if (loopType != LoopType::Restart) return;
  // Rewinding in reverse leaves the value from before the earliest tween in place.
  for (size_t i = items_.size(); i-- > 0;)
    if (items_[i].tween && !items_[i].tween->killed) items_[i].tween->Rewind();
}

void SequenceCore::OnRewind() {
  lastPos_ = -1;
  for (size_t i = items_.size(); i-- > 0;)
    if (items_[i].tween && !items_[i].tween->killed) items_[i].tween->Rewind();
}

void SequenceCore::OnKilled() {
  for (auto& it : items_)
    if (it.tween) it.tween->Drop();
}

}  // namespace detail
}  // namespace eng
