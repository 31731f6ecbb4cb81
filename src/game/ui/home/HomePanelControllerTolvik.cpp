/*
 * Drives the main menu: its map list, its notices and the ways out to other screens. Each Init
 * shows the problem reported by the match controller, if there is one, and restarts a routine that
 * waits for the profile, fills the map list, waits for the loading screen to go and then may open
 * the profile setup or the daily gift. The map entries are kept between openings and set up anew
 * from the catalogue and the profile. Button taps either open a popup over Home, replace Home with
 * another screen, or lead to the gem bonus.
 */
#include "game/ui/home/HomePanelControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/api/AdManager.h"
#include "game/api/AdPlacements.h"
#include "game/api/LogEventManager.h"
#include "game/api/SoundManager.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/MapDatabaseTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/ui/framework/UIConfigTolvik.h"
#include "game/ui/home/LoadingPanelControllerTolvik.h"
#include "game/ui/home/MapButtonControllerTolvik.h"
#include "game/ui/home/ScreenLink.h"
#include "game/ui/widgets/CurrencyGetEffectControllerTolvik.h"

using API::UI::UIConfigTolvik;

namespace {
void PlayButtonSound() {
  if (auto* sound = API::Sound::SoundManager::Ins) sound->PlayButtonSFX();
}
}  // namespace

void HomePanelControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BaseUIMenu::Deserialize(f, ctx);
  auto button = [&](const char* key, eng::Ref<eng::Button>& out) {
    if (f.Has(key)) out = ctx.ResolveComponent<eng::Button>(f[key]);
  };
  button("skinButton", skinButton);
  button("spinButton", spinButton);
  button("settingButton", settingButton);
  button("dailyGiftButton", dailyGiftButton);
  button("addGemButton", addGemButton);
  button("testAdsButton", testAdsButton);
  mapButtonPrefabs = f.GetString("mapButtonPrefabs", mapButtonPrefabs);
  if (f.Has("mapButtonParent")) mapButtonParent = ctx.ResolveObject(f["mapButtonParent"])->transform();
  if (f.Has("currencyGetGemEffect"))
    currencyGetGemEffect = ctx.ResolveComponent<CurrencyGetEffectControllerTolvik>(f["currencyGetGemEffect"]);
  if (f.Has("noticeText")) noticeText = ctx.ResolveComponent<eng::Text>(f["noticeText"]);
  if (f.Has("messageText")) messageText = ctx.ResolveComponent<eng::Text>(f["messageText"]);
  if (f.Has("messageGroup")) messageGroup = ctx.ResolveObject(f["messageGroup"]);
}

void HomePanelControllerTolvik::Start() {
  // The listener holds a raw pointer to this screen, so the token must be kept for OnDestroy to
  // remove it.
  modeStateToken_ = OnUpdateModeState.Add([this] { UpdateModeState(); });
  // A button that did not resolve is skipped, so a layout may leave out some of them.
  auto wire = [](eng::Ref<eng::Button>& b, auto fn) {
    if (eng::Button* button = b.get()) button->onClick.AddListener(fn);
  };
  wire(settingButton, [this] { OnSettingButtonClick(); });
  wire(skinButton, [this] { OnSkinButtonClick(); });
  wire(spinButton, [this] { OnSpinButtonClick(); });
  wire(dailyGiftButton, [this] { OnDailyGiftButtonClick(); });
  wire(addGemButton, [this] { OnAddGemButtonClick(); });
  wire(testAdsButton, [this] { OnTestAdsButtonClick(); });
}

void HomePanelControllerTolvik::OnDestroy() {
  // The event is static and outlives this screen.
  OnUpdateModeState.Remove(modeStateToken_);
}

void HomePanelControllerTolvik::Init(const API::UI::UIParams& initParams) {
  BaseUIMenu::Init(initParams);
  std::string problem = GameManagerTolvik::Ins ? GameManagerTolvik::Ins->TakePlayProblem() : std::string();
  if (eng::Text* t = messageText.get()) t->SetText(problem);
  // Without a messageGroup the text's own object is shown or hidden instead; with neither there is
  // nothing to switch. An empty problem hides the message.
  eng::GameObject* group = messageGroup ? messageGroup.get() : messageText ? messageText->gameObject() : nullptr;
  if (group) group->SetActive(!problem.empty());
  // Opening Home again while the routine still waits would otherwise leave two of them running,
  // and both could open a popup.
  StopCoroutine(init_);
  init_ = StartCoroutine(InitRoutine());
}

void HomePanelControllerTolvik::Update() {
  // Saving can fail and recover at any time; the notice follows the store.
  if (eng::Text* t = noticeText.get(); t && t->text() != world().prefs().Notice()) t->SetText(world().prefs().Notice());
}

eng::Routine HomePanelControllerTolvik::InitRoutine() {
  // The map list reads the saved records, so it cannot be filled before the profile has loaded.
  co_await eng::WaitUntil([] { return DynamicDataManagerTolvik::Ins && DynamicDataManagerTolvik::Ins->IsDataLoaded; });
  RefreshMapList();
  // The list is filled while the loading screen may still be up; only the popups wait for it to
  // go.
  co_await eng::WaitWhile([] { return LoadingPanelControllerTolvik::isOn; });
  // Looked up afresh because any number of frames may have passed in the waits above.
  auto* profile = DynamicDataManagerTolvik::Ins;
  if (!profile) co_return;
  // At step 0 the step becomes 1 and the profile setup opens, with no check for a new day on that
  // pass. From step 1 on, an opening of Home offers the daily gift if the day is new.
  if (profile->TutorialStep() == 0) {
    world().log().Info("AddTutorialStep");
    profile->SetTutorialStep(profile->TutorialStep() + 1);
    home_link::Open(world(), UIConfigTolvik::ProfileSetup);
  } else if (profile->CheckNewDay()) {
    home_link::Open(world(), UIConfigTolvik::DailyGift);
  }
}

// Brings the entries in line with the catalogue by index, reusing those that exist and creating
// the rest. If the catalogue, the profile or the map data is absent, the list stays as it is.
void HomePanelControllerTolvik::RefreshMapList() {
  auto* data = StaticDataManagerTolvik::Ins;
  auto* profile = DynamicDataManagerTolvik::Ins;
  if (!data || !data->MapData || !profile) return;
  const auto& maps = data->MapData->Data;
  eng::Transform* parent = mapButtonParent ? mapButtonParent.get() : transform();
  for (size_t i = 0; i < maps.size(); ++i) {
    MapButtonControllerTolvik* entry = i < mapButtons.size() ? mapButtons[i].get() : nullptr;
    if (i < mapButtons.size() && entry) {
      entry->gameObject()->SetActive(true);
    } else {
      eng::GameObject* go = world().Instantiate(mapButtonPrefabs, parent);
      entry = go ? go->GetComponent<MapButtonControllerTolvik>() : nullptr;
      // The remaining rows would use the same template, so one failure ends the refresh. An object
      // that was created without the needed component is destroyed, not left in the list.
      if (!entry) {
        world().log().Error("Home: the map entry template \"" + mapButtonPrefabs +
                            "\" does not load or has no MapButtonControllerTolvik");
        if (go) world().Destroy(go);
        return;
      }
      go->set_name("Map" + std::to_string(i));
      mapButtons.emplace_back(entry);
    }
    const MapDataTolvik& map = maps[i];
    // The profile keeps one record per catalogue row; a row without one shows as new.
    MapSaveDataTolvik save = i < profile->MapSaveData.size() ? profile->MapSaveData[i] : MapSaveDataTolvik{};
    eng::Resources& res = world().resources();
    entry->Setup(static_cast<int>(i), save, map.MapName, map.HomeIcon.Get<eng::Sprite>(res),
                 map.HomeFrame.Get<eng::Sprite>(res), map.UnlockType, map.UnlockPrice);
  }
  // Entries beyond the catalogue are hidden, not destroyed, so a later refresh can reuse them:
  // with 7 entries and 5 maps, numbers 5 and 6 are switched off.
  for (size_t i = maps.size(); i < mapButtons.size(); ++i)
    if (MapButtonControllerTolvik* extra = mapButtons[i].get()) extra->gameObject()->SetActive(false);
}

// Runs when the static OnUpdateModeState event fires and passes it on to the entries, hidden ones
// included; destroyed ones are skipped.
void HomePanelControllerTolvik::UpdateModeState() {
  for (auto& entry : mapButtons)
    if (MapButtonControllerTolvik* b = entry.get()) b->UpdateModeState();
}

void HomePanelControllerTolvik::OnSettingButtonClick() {
  if (auto* log = API::LogEvent::LogEventManager::Ins) log->LogFirebaseEvent("UI_Btn_Click", {{"btn", "setting"}, {"ui", "home"}});
  PlayButtonSound();
  home_link::Open(world(), UIConfigTolvik::Setting, {0});
}

void HomePanelControllerTolvik::LeaveFor(const char* screen) {
  PlayButtonSound();
  auto* cm = API::UI::CanvasManager::Ins;
  if (!cm) return;
  // Has to be tested before Close; otherwise a screen that does not exist would cost the player
  // Home and put nothing in its place.
  if (!cm->HasScreen(screen)) {
    world().log().Info(std::string("\"") + screen + "\" is not built yet; Home stays");
    return;
  }
  Close();
  cm->OpenUI(screen, {}, API::UI::CanvasManager::kTopChildIndex);
}

void HomePanelControllerTolvik::OnSkinButtonClick() { LeaveFor(UIConfigTolvik::Shop); }

void HomePanelControllerTolvik::OnSpinButtonClick() { LeaveFor(UIConfigTolvik::LuckySpin); }

void HomePanelControllerTolvik::OnDailyGiftButtonClick() {
  PlayButtonSound();
  home_link::Open(world(), UIConfigTolvik::DailyGift);
}

void HomePanelControllerTolvik::OnAddGemButtonClick() {
  PlayButtonSound();
  auto* ads = API::Ads::AdManager::Ins;
  // With no ad manager there is no video to wait for, and the bonus is given at once.
  if (!ads) {
    GrantGemBonus();
    return;
  }
  // The video may report after Home has been destroyed, so the token is tested before this is
  // used. In that case, or without a reward, no gems are added.
  std::weak_ptr<const void> alive = LifetimeToken();
  ads->ShowRewardedVideo(API::Ads::Placement::HomeAddGem, [this, alive](bool rewarded) {
    if (rewarded && !alive.expired()) GrantGemBonus();
  });
}

void HomePanelControllerTolvik::GrantGemBonus() {
  // The gems are credited before the effect starts, so the amount does not depend on the animation
  // finishing. Without an effect, the counters are refreshed directly.
  if (auto* profile = DynamicDataManagerTolvik::Ins) profile->UpdateGemNum(kAddGemAmount);
  // The counters show the new amount when the icons land.
  if (CurrencyGetEffectControllerTolvik* fx = currencyGetGemEffect.get()) fx->PlayEffect();
  else if (auto* profile = DynamicDataManagerTolvik::Ins) profile->UpdateGemText();
}

void HomePanelControllerTolvik::OnTestAdsButtonClick() {
  if (auto* ads = API::Ads::AdManager::Ins) ads->ShowMediationDebugger();
}
