#pragma once
// Easing curves for tweens: the classic set (linear, sine, quad … quint, expo, circ, back,
// elastic, bounce), each as in, out and in-out. Every curve maps 0 to 0 and 1 to 1; back
// and elastic leave [0, 1] on the way.
#include <string_view>

namespace eng {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

// What a tween uses when nobody picks an ease.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// The usual back overshoot (about 10% past the end).
inline constexpr float kDefaultOvershoot = 1.70158f;

// Eased progress for t in [0, 1]. `overshoot` is the back curves' overshoot and the
// elastic curves' amplitude (values below 1 count as 1 there); `period` is the elastic
// period (0: the default 0.3, or 0.45 for in-out).
float EvaluateEase(Ease ease, float t, float overshoot = kDefaultOvershoot, float period = 0.0f);

// "OutBack", "inOutQuad", "linear" …; false when the name is unknown.
bool ParseEase(std::string_view name, Ease* out);
std::string_view EaseName(Ease ease);

}  // namespace eng
