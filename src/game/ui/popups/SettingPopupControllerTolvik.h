#pragma once
// The settings popup ("SettingPopup", Init [int opener: 0 Home, anything else the match]).
// From Home it shows the sound and music switches and the player's name (settingGroup).
// From the match it pauses the game: the switches and a way home (pauseGroup); the match
// is frozen (time scale 0) and the time-warning sound paused until the popup closes or the
// player goes home. The popup itself slides on unscaled time.
//
// Layout: the switches and both groups are rows of one list in the template (Window/Rows),
// so a further setting is one more row there. The "Display & controls" row opens the
// desktop settings popup (text size, colour-blind and reduced-motion switches, the keys)
// above this one, in both forms.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/ui/popups/NamePopupBaseTolvik.h"

namespace eng {
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace eng

class SettingPopupControllerTolvik : public NamePopupBaseTolvik {
 public:
  eng::Ref<eng::Button> closeButton, sfxButton, musicButton;
  eng::Ref<eng::GameObject> pauseGroup;  // the in-match part
  eng::Ref<eng::Button> homeButton;
  eng::Ref<eng::GameObject> settingGroup;  // the Home part
  eng::Ref<eng::Button> controlsButton;     // opens the display and controls page; optional
  // The switches' pictures: [0] off, [1] on.
  std::vector<std::shared_ptr<eng::Sprite>> buttonBg;
  // The title, which says which form is open; optional.
  eng::Ref<eng::Text> titleText;
  std::string settingTitle = "SETTINGS";
  std::string pauseTitle = "PAUSED";

  void Init(const API::UI::UIParams& initParams) override;
  void Start() override;

  void OnCloseButtonClick();
  void OnSFXButtonClick();
  void OnMusicButtonClick();
  void OnHomeButtonClick();
  void OnChangeNameButtonClick();
  void OnControlsButtonClick();

  // Fields: "closeButton", "sfxButton", "musicButton", "pauseGroup", "homeButton",
  // "settingGroup", "controlsButton", "titleText" (object paths), "buttonBg" [off, on] (sprite paths),
  // "settingTitle", "pauseTitle", plus the name field's and the popup's.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 protected:
  const char* NameEventUi() const override { return "setting"; }

 private:
  bool FromMatch() const;
  void ShowSwitch(eng::Button* button, bool on);
};
