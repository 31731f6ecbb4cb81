/*
 * Drives one icon of the roll strip with two tweens on its transform, one for position and one for
 * scale, both linear and in unscaled time. Setup puts the icon in place at rest, MoveToPos carries
 * it from one place to the next, and ScaleUp enlarges it. Starting a tween first kills its
 * predecessor, and disabling the widget kills both.
 */
#include "game/ui/shop/RollItemControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void RollItemControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  if (f.Has("skinIcon")) skinIcon = ctx.ResolveComponent<eng::Image>(f["skinIcon"]);
}

void RollItemControllerTolvik::Awake() {
  if (!skinIcon) skinIcon = GetComponent<eng::Image>();
  rectTrans = GetComponent<eng::RectTransform>();
}

void RollItemControllerTolvik::OnDisable() {
  moveTween.Kill();
  scaleTween_.Kill();
}

void RollItemControllerTolvik::Setup(int slot, int item, eng::Vector3 pos, std::shared_ptr<eng::Sprite> icon) {
  moveToId = slot;
  itemId = item;
  // A growing tween left from an earlier roll would keep writing the scale after the reset below,
  // so it has to stop first.
  scaleTween_.Kill();
  transform()->SetPosition(pos);
  if (skinIcon) {
    skinIcon->sprite = std::move(icon);
    skinIcon->preserveAspect = true;
  }
  transform()->SetLocalScale({kRestScale, kRestScale, kRestScale});
}

void RollItemControllerTolvik::MoveToPos(int slot, eng::Vector3 curPos, eng::Vector3 targetPos, float moveTime) {
  moveToId = slot;
  moveTween.Kill();
  transform()->SetPosition(curPos);
  moveTween = eng::Tweens(world()).Move(transform(), targetPos, moveTime).SetEase(eng::Ease::Linear).SetUnscaled(true);
}

void RollItemControllerTolvik::ScaleUp() {
  scaleTween_.Kill();
  scaleTween_ = eng::Tweens(world()).Scale(transform(), kWinnerScale, kScaleUpTime).SetEase(eng::Ease::Linear).SetUnscaled(true);
}
