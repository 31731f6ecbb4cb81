/*
 * Runs a popup's slide around its opening and closing, with isAnimRuning set for as long as the
 * panel moves. A popup without an effect still opens and closes: both sequences then finish at
 * once.
 */
#include "game/ui/framework/BasePopupMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "game/api/SoundManager.h"
#include "game/ui/framework/PopupEffectControllerTolvik.h"

namespace API::UI {

void BasePopupMenu::Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) {
  BaseUIMenu::Deserialize(fields, ctx);
  if (fields.Has("effect") && !fields["effect"].IsNull())
    effect = ctx.ResolveComponent<PopupEffectControllerTolvik>(fields["effect"]);
}

void BasePopupMenu::Awake() {
  if (!effect) effect = gameObject()->GetComponentInChildren<PopupEffectControllerTolvik>(true);
  if (!effect) world().log().Error("popup '" + gameObject()->name() + "' has no PopupEffectControllerTolvik; it will not slide");
}

void BasePopupMenu::OpenPopupSequence() {
  isAnimRuning = true;
  if (!effect) {
    isAnimRuning = false;
    return;
  }
  effect->OpenPopup([this] { isAnimRuning = false; });
}

void BasePopupMenu::ClosePopupSequence(std::function<void()> afterClose, std::function<void()> beforeClose) {
  if (auto* sound = API::Sound::SoundManager::Ins) sound->PlayButtonSFX();
  isAnimRuning = true;
  // The callbacks move into the lambda because the slide may end after this call has returned.
  // isAnimRuning clears first: if `after` reopens this popup, OpenPopupSequence sets the flag
  // again and nothing here overwrites it.
  auto finish = [this, after = std::move(afterClose), before = std::move(beforeClose)] {
    isAnimRuning = false;
    if (before) before();
    Close();
    if (after) after();
  };
  if (!effect) {
    finish();
    return;
  }
  effect->ClosePopup(std::move(finish));
}

}  // namespace API::UI
