#pragma once
// Value tweens over a getter and a setter. The start value is read when the tween first
// runs (after its delay), unless it was given.
#include <functional>
#include <utility>

#include "engine/core/Math.h"
#include "engine/tween/TweenCore.h"

namespace eng::detail {

template <class T>
struct TweenLerp {
  static T At(const T& a, const T& b, float t) { return a + (b - a) * t; }
  static T Add(const T& a, const T& b) { return a + b; }
};
template <>
struct TweenLerp<Color> {
  static Color At(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  static Color Add(const Color& a, const Color& b) { return a + b; }
};
// Rotations take the shortest way.
template <>
struct TweenLerp<Quaternion> {
  static Quaternion At(const Quaternion& a, const Quaternion& b, float t) { return Quaternion::SlerpUnclamped(a, b, t); }
  static Quaternion Add(const Quaternion& a, const Quaternion& b) { return b * a; }
};

template <class T>
class ValueTweener final : public TweenCore {
 public:
  ValueTweener(std::function<T()> getter, std::function<void(const T&)> setter, T end)
      : getter_(std::move(getter)), setter_(std::move(setter)), end_(end), target_(end) {}
  // A tween with a fixed start value.
  ValueTweener(T start, std::function<void(const T&)> setter, T end)
      : setter_(std::move(setter)), start_(start), end_(end), target_(end), fixedStart_(true) {}

 protected:
  void Startup() override {
    if (!fixedStart_ && getter_) start_ = getter_();
    end_ = relative ? TweenLerp<T>::Add(start_, target_) : target_;
  }
  void Render(double pos, bool) override {
    float e = duration > 0 ? EaseAt(static_cast<float>(pos / duration)) : 1.0f;
    setter_(TweenLerp<T>::At(start_, end_, e));
  }
  void ReleaseTargets() override {
    getter_ = nullptr;
    setter_ = nullptr;
  }

 private:
  std::function<T()> getter_;
  std::function<void(const T&)> setter_;
  T start_{};
  T end_{};
  T target_{};
  bool fixedStart_ = false;
};

// Turns a rotation by `amount` (Euler degrees) on top of whatever it is, applying the
// change since the last step each time, so other writers and restart loops compose.
class RotateAddTweener final : public TweenCore {
 public:
  RotateAddTweener(std::function<Quaternion()> getter, std::function<void(const Quaternion&)> setter, Vector3 amount,
                   bool worldAxes)
      : getter_(std::move(getter)), setter_(std::move(setter)), amount_(amount), world_(worldAxes) {}

 protected:
  void BeginLoop(int) override { applied_ = 0; }
  void Render(double pos, bool) override {
    float e = duration > 0 ? EaseAt(static_cast<float>(pos / duration)) : 1.0f;
    Quaternion now = Quaternion::Euler(amount_ * e);
    Quaternion before = Quaternion::Euler(amount_ * applied_);
    Quaternion step = now * before.inverse();
    Quaternion cur = getter_();
    setter_(world_ ? (step * cur).normalized() : (cur * step).normalized());
    applied_ = e;
  }
  void ReleaseTargets() override {
    getter_ = nullptr;
    setter_ = nullptr;
  }

 private:
  std::function<Quaternion()> getter_;
  std::function<void(const Quaternion&)> setter_;
  Vector3 amount_;
  bool world_;
  float applied_ = 0;
};

}  // namespace eng::detail
