/*
 * Runs one popup in two forms, settings and match pause, chosen by the first Init parameter. In
 * the pause form Init tells the game manager and stops time; the close and home buttons each let
 * time run again in a callback given to ClosePopupSequence, so a change to the pausing side needs
 * a matching change in both. The sound switches act on the sound manager at once and redraw from
 * its answer, while the name is stored only by the change-name button, not by closing.
 */
#include "game/ui/popups/SettingPopupControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/api/SoundManager.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/UIConfigTolvik.h"
#include "game/ui/popups/PopupParams.h"

using API::UI::UIConfigTolvik;

namespace {
API::Sound::SoundManager* Sound() { return API::Sound::SoundManager::Ins; }
}  // namespace

void SettingPopupControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  NamePopupBaseTolvik::Deserialize(f, ctx);
  auto button = [&](const char* key, eng::Ref<eng::Button>& out) {
    if (f.Has(key)) out = ctx.ResolveComponent<eng::Button>(f[key]);
  };
  button("closeButton", closeButton);
  button("sfxButton", sfxButton);
  button("musicButton", musicButton);
  button("homeButton", homeButton);
  button("controlsButton", controlsButton);
  if (f.Has("pauseGroup")) pauseGroup = ctx.ResolveObject(f["pauseGroup"]);
  if (f.Has("settingGroup")) settingGroup = ctx.ResolveObject(f["settingGroup"]);
  if (f.Has("titleText")) titleText = ctx.ResolveComponent<eng::Text>(f["titleText"]);
  settingTitle = f.GetString("settingTitle", settingTitle);
  pauseTitle = f.GetString("pauseTitle", pauseTitle);
  if (f.Has("buttonBg")) {
    eng::JsonNode list = f["buttonBg"];
    // The order matters: ShowSwitch takes index 0 for off and 1 for on, and leaves the button's
    // picture alone unless there are exactly two.
    if (!list.IsArray() || list.size() != 2) list.Fail("two sprite paths: [switched off, switched on]");
    buttonBg.clear();
    for (size_t i = 0; i < 2; ++i) {
      auto sprite = ctx.resources().Load<eng::Sprite>(list[i].AsString());
      if (!sprite) list[i].Fail("a sprite path");
      buttonBg.push_back(std::move(sprite));
    }
  }
}

void SettingPopupControllerTolvik::Start() {
  auto wire = [](eng::Ref<eng::Button>& b, auto fn) {
    if (eng::Button* button = b.get()) button->onClick.AddListener(fn);
  };
  wire(closeButton, [this] { OnCloseButtonClick(); });
  wire(sfxButton, [this] { OnSFXButtonClick(); });
  wire(musicButton, [this] { OnMusicButtonClick(); });
  wire(homeButton, [this] { OnHomeButtonClick(); });
  wire(changeNameButton, [this] { OnChangeNameButtonClick(); });
  wire(controlsButton, [this] { OnControlsButtonClick(); });
  WireNameInput();
}

// The pause group's own active flag, set by Init, doubles as the record of which form is showing;
// switching the group anywhere else would change what closing does.
bool SettingPopupControllerTolvik::FromMatch() const { return pauseGroup && pauseGroup->activeSelf(); }

void SettingPopupControllerTolvik::ShowSwitch(eng::Button* button, bool on) {
  if (!button || buttonBg.size() != 2) return;
  if (auto* image = button->GetComponent<eng::Image>()) image->sprite = buttonBg[on ? 1 : 0];
}

void SettingPopupControllerTolvik::Init(const API::UI::UIParams& initParams) {
  BaseUIMenu::Init(initParams);
  // A missing parameter gives 0, the settings form; any other number, 1 or -1 alike, gives the
  // pause form.
  const bool fromMatch = popup_params::Int(initParams, 0, 0) != 0;
  if (settingGroup) settingGroup->SetActive(!fromMatch);
  if (pauseGroup) pauseGroup->SetActive(fromMatch);
  if (fromMatch) {
    if (auto* gm = GameManagerTolvik::Ins) gm->OnPauseGame(true);
    world().time().timeScale = 0;
  }
  if (eng::Text* title = titleText.get()) title->SetText(fromMatch ? pauseTitle : settingTitle);

  // Held up until the opening sequence has been started, so that a change raised by the fill or
  // the opening is not logged as an edit; lowering it last arms the event for the player's first
  // change.
  isLogChangeNameEvent = true;
  if (auto* profile = DynamicDataManagerTolvik::Ins) FillNameInput(profile->UserName());
  if (auto* sound = Sound()) {
    ShowSwitch(sfxButton.get(), sound->IsSFXOn());
    ShowSwitch(musicButton.get(), sound->IsMusicOn());
  }
  OpenPopupSequence();
  isLogChangeNameEvent = false;
}

void SettingPopupControllerTolvik::OnCloseButtonClick() {
  if (isAnimRuning) return;
  // Time and the match resume in the callback, not in the click handler itself, and only for the
  // pause form; the settings form never stopped them.
  ClosePopupSequence(nullptr, [this] {
    if (!FromMatch()) return;
    world().time().timeScale = 1;
    if (auto* gm = GameManagerTolvik::Ins) gm->OnPauseGame(false);
  });
}

void SettingPopupControllerTolvik::OnSFXButtonClick() {
  if (isAnimRuning) return;
  auto* sound = Sound();
  if (!sound) return;
  // Asked for before the toggle, so the click falls under the old setting; the value the toggle
  // returns then picks the sprite.
  sound->PlayButtonSFX();
  ShowSwitch(sfxButton.get(), sound->TurnOnOffSFX());
}

void SettingPopupControllerTolvik::OnMusicButtonClick() {
  if (isAnimRuning) return;
  auto* sound = Sound();
  if (!sound) return;
  sound->PlayButtonSFX();
  ShowSwitch(musicButton.get(), sound->TurnOnOffMusic());
}

void SettingPopupControllerTolvik::OnChangeNameButtonClick() {
  if (isAnimRuning) return;
  if (auto* sound = Sound()) sound->PlayButtonSFX();
  // No close follows, so the player sees the field change to the cleaned name.
  SaveName();
}

void SettingPopupControllerTolvik::OnControlsButtonClick() {
  if (isAnimRuning) return;
  if (auto* sound = Sound()) sound->PlayButtonSFX();
  auto* cm = API::UI::CanvasManager::Ins;
  if (!cm) return;
  if (!cm->HasScreen(UIConfigTolvik::DesktopSettings)) {
    world().log().Info(std::string("\"") + UIConfigTolvik::DesktopSettings + "\" is not built yet; nothing to open");
    return;
  }
  // Above this popup, which stays (and keeps the match paused) underneath.
  cm->OpenUI(UIConfigTolvik::DesktopSettings, {}, API::UI::CanvasManager::kTopChildIndex);
}

void SettingPopupControllerTolvik::OnHomeButtonClick() {
  if (isAnimRuning) return;
  // Logged on the click itself, ahead of the OnLeaveGame call in the callback below.
  if (auto* gm = GameManagerTolvik::Ins) gm->LogLevel("quit");
  // Quitting records no loss: the match is left, not lost.
  ClosePopupSequence(nullptr, [this] {
    // The time scale is global to the world, so the 0 set by the pause would otherwise carry over
    // to Home. Home is opened before Gameplay is closed; without a canvas manager both are
    // skipped, but the match is still left.
    world().time().timeScale = 1;
    if (auto* gm = GameManagerTolvik::Ins) gm->OnLeaveGame();
    auto* cm = API::UI::CanvasManager::Ins;
    if (cm) cm->OpenUI(UIConfigTolvik::Home, {}, API::UI::CanvasManager::kTopChildIndex);
    if (auto* sound = Sound()) sound->ChangeBGM(0);
    if (cm) cm->CloseUI(UIConfigTolvik::Gameplay);
  });
}
