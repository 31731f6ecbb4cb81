/*
 * Presents one grid entry and forwards its taps. Setup stores the callback, icon and id and then
 * lets UpdateState choose the badge, while Start hooks the button so that a tap runs
 * OnButtonClick. That shows the frame and hands itemId and curState to the callback, which decides
 * everything further; the frame stays until OnUnSelect or UpdateState hides it.
 */
#include "game/ui/shop/ShopItemControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/api/SoundManager.h"

namespace {
void Show(eng::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

void ShopItemControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  if (f.Has("itemIcon")) itemIcon = ctx.ResolveComponent<eng::Image>(f["itemIcon"]);
  if (f.Has("selectedFrame")) selectedFrame = ctx.ResolveObject(f["selectedFrame"]);
  if (f.Has("curUseTick")) curUseTick = ctx.ResolveObject(f["curUseTick"]);
  if (f.Has("lockIcon")) lockIcon = ctx.ResolveObject(f["lockIcon"]);
  if (f.Has("button")) button = ctx.ResolveComponent<eng::Button>(f["button"]);
}

void ShopItemControllerTolvik::Start() {
  if (!button) button = GetComponent<eng::Button>();
  if (button) button->onClick.AddListener([this] { OnButtonClick(); });
}

void ShopItemControllerTolvik::Setup(int id, std::shared_ptr<eng::Sprite> icon, ShopItemState state,
                                     std::function<void(int, ShopItemState)> onButtonClick) {
  onItemSelected = std::move(onButtonClick);
  if (itemIcon) {
    itemIcon->sprite = std::move(icon);
    itemIcon->preserveAspect = true;
  }
  itemId = id;
  UpdateState(state);
}

// A change of state also drops the selection: an entry that has just been equipped shows its tick
// without the frame.
void ShopItemControllerTolvik::UpdateState(ShopItemState state) {
  curState = state;
  Show(lockIcon, state == ShopItemState::Lock);
  Show(curUseTick, state == ShopItemState::Used);
  Show(selectedFrame, false);
}

void ShopItemControllerTolvik::OnSelect() { Show(selectedFrame, true); }

void ShopItemControllerTolvik::OnUnSelect() { Show(selectedFrame, false); }

void ShopItemControllerTolvik::OnButtonClick() {
  if (auto* sound = API::Sound::SoundManager::Ins) sound->PlayButtonSFX();
  OnSelect();
  // The state is reported as last stored, so UpdateState has to be called whenever ownership or
  // the equipped item changes.
  if (onItemSelected) onItemSelected(itemId, curState);
}
