/*
 * Fills one map entry and turns taps into a match start or a popup. Setup stores the id, price and
 * currency that the later handlers read, and sets the lock overlay. The overlay's active state
 * doubles as the entry's lock state: OnButtonClick reads it to choose its path, and OnNumGemChange
 * reads it to decide whether the gem text needs writing. UpdateModeState sets it again from the
 * saved profile without a new Setup.
 */
#include "game/ui/home/MapButtonControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/api/SoundManager.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/ui/framework/UIConfigTolvik.h"
#include "game/ui/home/ScreenLink.h"

using API::UI::UIConfigTolvik;

namespace {
void SetText(eng::Text* t, const std::string& s) {
  if (t) t->SetText(s);
}
void Show(eng::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

void MapButtonControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  auto text = [&](const char* key, eng::Ref<eng::Text>& out) {
    if (f.Has(key)) out = ctx.ResolveComponent<eng::Text>(f[key]);
  };
  auto image = [&](const char* key, eng::Ref<eng::Image>& out) {
    if (f.Has(key)) out = ctx.ResolveComponent<eng::Image>(f[key]);
  };
  text("mapNameText", mapNameText);
  text("loseNumText", loseNumText);
  text("winNumText", winNumText);
  text("gemText", gemText);
  image("mapIcon", mapIcon);
  image("mapFrame", mapFrame);
  if (f.Has("lockGroup")) lockGroup = ctx.ResolveObject(f["lockGroup"]);
  if (f.Has("comingSoonText")) comingSoonText = ctx.ResolveObject(f["comingSoonText"]);
  if (f.Has("button")) button = ctx.ResolveComponent<eng::Button>(f["button"]);
}

void MapButtonControllerTolvik::Start() {
  if (!button) button = GetComponent<eng::Button>();
  if (eng::Button* b = button.get()) b->onClick.AddListener([this] { OnButtonClick(); });
  // Without a profile at this point the entry gets no gem events, and its text changes only
  // through Setup.
  if (auto* profile = DynamicDataManagerTolvik::Ins) {
    // The listener is not removed when the entry goes, so it checks this token before touching the
    // captured this.
    std::weak_ptr<const void> alive = LifetimeToken();
    profile->OnNumGemChange.Add([this, alive](int n) {
      if (!alive.expired()) OnNumGemChange(n);
    });
  }
}

void MapButtonControllerTolvik::Setup(int mapId, const MapSaveDataTolvik& saveData, const std::string& mapName,
                                      std::shared_ptr<eng::Sprite> modeIcon, std::shared_ptr<eng::Sprite> modeFrame,
                                      CurrencyTolvik currency, int price) {
  id = mapId;
  unlockPrice = price;
  SetText(mapNameText.get(), mapName);
  SetText(loseNumText.get(), "Lose: " + std::to_string(saveData.NumLose));
  SetText(winNumText.get(), "Win: " + std::to_string(saveData.NumWin));
  if (eng::Image* icon = mapIcon.get(); icon && modeIcon) icon->sprite = std::move(modeIcon);
  if (eng::Image* frame = mapFrame.get(); frame && modeFrame) frame->sprite = std::move(modeFrame);
  // The saved Unlock flag is ignored here, so the overlay shows even for a map saved as unlocked,
  // and unlockCurrency keeps its old value. A price of 0 takes the normal path below.
  if (unlockPrice < 0) {
    Show(comingSoonText.get(), true);
    Show(gemText ? gemText->gameObject() : nullptr, false);
    Show(lockGroup.get(), true);
    return;
  }
  Show(comingSoonText.get(), false);
  Show(gemText ? gemText->gameObject() : nullptr, true);
  unlockCurrency = currency;
  Show(lockGroup.get(), !saveData.Unlock);
  // Must follow the overlay change above, since OnNumGemChange writes nothing while the overlay is
  // inactive.
  if (auto* profile = DynamicDataManagerTolvik::Ins) OnNumGemChange(profile->NumGem());
}

// With 30 gems and a price of 50 the text reads "30/50". An inactive parent also counts as hidden,
// so no text is built for an entry that is off screen.
void MapButtonControllerTolvik::OnNumGemChange(int numGem) {
  eng::GameObject* lock = lockGroup.get();
  if (!lock || !lock->activeInHierarchy()) return;
  // Always gems, whatever the price's currency: the only currency maps are sold for.
  SetText(gemText.get(), std::to_string(numGem) + "/" + std::to_string(unlockPrice));
}

void MapButtonControllerTolvik::UpdateModeState() {
  auto* profile = DynamicDataManagerTolvik::Ins;
  // The id is an index into the saved rows, so an entry beyond their end keeps its overlay as it
  // is.
  if (!profile || id < 0 || id >= static_cast<int>(profile->MapSaveData.size())) return;
  Show(lockGroup.get(), !profile->MapSaveData[static_cast<size_t>(id)].Unlock);
}

void MapButtonControllerTolvik::OnButtonClick() {
  if (auto* sound = API::Sound::SoundManager::Ins) sound->PlayButtonSFX();
  eng::GameObject* lock = lockGroup.get();
  // Tests the overlay's own switch, not its parents', and an entry without an overlay counts as
  // unlocked. Home is closed before the match controller gets the map id.
  if (!lock || !lock->activeSelf()) {
    if (auto* cm = API::UI::CanvasManager::Ins) cm->CloseUI(UIConfigTolvik::Home);
    if (auto* gm = GameManagerTolvik::Ins) gm->OnPlayButtonClick(id);
    return;
  }
  if (unlockPrice < 0) {  // announced: -1 as authored, and any other negative price the same way
    home_link::Open(world(), UIConfigTolvik::NotEnough, {-1});
    return;
  }
  // Passes currency, price and map id, in this order, as the last Setup stored them.
  home_link::Open(world(), UIConfigTolvik::Unlock, {unlockCurrency, unlockPrice, id});
}
