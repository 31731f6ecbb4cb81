/*
 * Moves a popup's panel between a hidden and a shown vertical offset with one tween at a time.
 * Deserialize reads the authored values, Awake fills in a missing target, and OpenPopup and
 * ClosePopup then run the same value range in opposite directions through SetOffset. Both share
 * slide_, so starting either one first stops the other. Reduced motion is looked up at the start
 * of each slide, so a changed setting applies from the next one.
 */
#include "game/ui/framework/PopupEffectControllerTolvik.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/RectTransform.h"
#include "game/api/DesktopSettingsTolvik.h"

namespace API::UI {

namespace {
// An absent or null key keeps the default; a name that ParseEase does not know is reported against
// its own JSON node.
eng::Ease ReadEase(const eng::JsonNode& f, const char* key, eng::Ease def) {
  eng::JsonNode n = f[key];
  if (n.IsNull()) return def;
  eng::Ease e;
  if (!eng::ParseEase(n.AsString(), &e)) n.Fail("an ease name such as \"OutBack\"");
  return e;
}
}  // namespace

void PopupEffectControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  if (f.Has("target") && !f["target"].IsNull()) target = ctx.ResolveComponent<eng::RectTransform>(f["target"]);
  time = f.GetFloat("time", time);
  startPos = f.GetFloat("startPos", startPos);
  endPos = f.GetFloat("endPos", endPos);
  openEase = ReadEase(f, "openEase", openEase);
  closeEase = ReadEase(f, "closeEase", closeEase);
}

float PopupEffectControllerTolvik::SlideTime() {
  // Taking the smaller value means reduced motion can only shorten a slide: one authored faster
  // than the reduced time keeps its own time.
  return DesktopSettingsTolvik::ReducedMotionOn(world()) ? std::min(time, DesktopSettingsTolvik::kReducedSlideSeconds) : time;
}

void PopupEffectControllerTolvik::Awake() {
  // Runs only when no target was authored. If this object's transform is not a RectTransform,
  // target stays null and SetOffset does nothing, though a slide still runs its time and its
  // completion.
  if (!target) target = dynamic_cast<eng::RectTransform*>(transform());
}

void PopupEffectControllerTolvik::SetOffset(float offset) {
  if (!target) return;
  // Both corners move together: the panel keeps its size and only travels vertically.
  target->SetOffsetMin({0, offset});
  target->SetOffsetMax({0, offset});
}

void PopupEffectControllerTolvik::OpenPopup(std::function<void()> onComplete) {
  // A slide still under way would finish later and undo this one (a close slide would
  // even hide the popup again), so it stops here without running its completion.
  slide_.Kill();
  std::weak_ptr<const void> alive = LifetimeToken();
  // With the default values the offset runs from 720 down to 0 in 0.5 seconds. The callbacks
  // capture this, so the tween is linked to the component's lifetime token. OutQuad replaces the
  // authored ease at reduced motion because, unlike OutBack, it does not overshoot the end.
  slide_ = eng::Tweens(world())
               .Value(startPos, endPos, SlideTime(), [this](float v) { SetOffset(v); })
               .SetEase(DesktopSettingsTolvik::ReducedMotionOn(world()) ? eng::Ease::OutQuad : openEase)
               .SetUnscaled()
               .SetLink(alive)
               .OnStart([this] { SetOffset(startPos); })
               .OnComplete([fn = std::move(onComplete)] {
                 if (fn) fn();
               });
}

void PopupEffectControllerTolvik::ClosePopup(std::function<void()> onComplete) {
  // Stops an opening slide without its completion, so two tweens never write the offset in turn.
  slide_.Kill();
  std::weak_ptr<const void> alive = LifetimeToken();
  slide_ = eng::Tweens(world())
               .Value(endPos, startPos, SlideTime(), [this](float v) { SetOffset(v); })
               .SetEase(DesktopSettingsTolvik::ReducedMotionOn(world()) ? eng::Ease::InQuad : closeEase)
               .SetUnscaled()
               .SetLink(alive)
               .OnComplete([fn = std::move(onComplete)] {
                 if (fn) fn();
               });
}

}  // namespace API::UI
