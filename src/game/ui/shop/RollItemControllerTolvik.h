#pragma once
// One icon of the skin roll's strip: which candidate it shows (itemId, an index into the
// strip's drawn list) and which slot it is moving to or resting at (moveToId).
#include <memory>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "game/ui/framework/BaseUIComp.h"

namespace eng {
class Image;
class RectTransform;
struct Sprite;
}  // namespace eng

class RollItemControllerTolvik : public API::UI::BaseUIComp {
 public:
  static constexpr float kRestScale = 0.9f;
  static constexpr float kWinnerScale = 1.3f;
  static constexpr float kScaleUpTime = 0.3f;

  int itemId = 0;
  int moveToId = 0;
  eng::Image* skinIcon = nullptr;
  eng::RectTransform* rectTrans = nullptr;
  eng::Tween moveTween;

  // Places the widget at `pos` (world position) showing `icon`, at its resting scale.
  void Setup(int moveToId, int itemId, eng::Vector3 pos, std::shared_ptr<eng::Sprite> icon);
  // From `curPos` to `targetPos` (world positions) in `moveTime` seconds of real time, linear.
  void MoveToPos(int moveToId, eng::Vector3 curPos, eng::Vector3 targetPos, float moveTime);
  // Grows to kWinnerScale over kScaleUpTime seconds (real time).
  void ScaleUp();

  void Awake() override;
  void OnDisable() override;
  // Fields: "skinIcon" (object path of the icon's Image; default this object's).
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  eng::Tween scaleTween_;
};
