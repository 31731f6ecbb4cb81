#pragma once
// The desktop player's page, opened from Settings: the display (text size, colour-blind
// mode, reduced motion, fullscreen) on the left and the controls on the right, one row per
// action with its two keys and its gamepad button. A key button waits for the next key or
// pad button and binds it (Escape gives up); "Reset controls" restores every default.
// Every change is saved and applied at once (DesktopSettingsTolvik).
//
// The rows are built from the shared button style when the page first opens, so a new
// action only needs its entry in DesktopSettingsTolvik.
#include <array>
#include <optional>
#include <vector>

#include "game/api/DesktopSettingsTolvik.h"
#include "game/ui/framework/BasePopupMenu.h"

namespace eng {
class Button;
class RectTransform;
class Text;
}  // namespace eng

class DesktopSettingsPopupControllerTolvik : public API::UI::BasePopupMenu {
 public:
  // Authored: the two columns the rows go into and the buttons of the window.
  eng::RectTransform* displayColumn = nullptr;
  eng::RectTransform* controlsColumn = nullptr;
  eng::Button* closeButton = nullptr;
  eng::Button* resetButton = nullptr;

  void Init(const API::UI::UIParams& initParams) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // What the rows' buttons do (public for tests and the UI driver alike).
  void OnTextSizeClick();
  void OnColorBlindClick();
  void OnReducedMotionClick();
  void OnFullscreenClick();
  void OnKeyClick(DesktopSettingsTolvik::Action a, int slot);
  void OnResetClick();
  void OnCloseClick();
  bool OnBackClick() override;
  // The key button being rebound, if any.
  bool isWaitingForKey() const { return waiting_.has_value(); }

  // Fields: "displayColumn", "controlsColumn", "closeButton", "resetButton" (object
  // paths), plus the popup's.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  struct Row {
    eng::Text* value = nullptr;  // the display rows' value label
  };
  void BuildRows();
  void Refresh();
  void StopWaiting();
  eng::Button* MakeButton(eng::RectTransform* parent, const char* name, eng::Vector2 pos, eng::Vector2 size,
                          eng::Text** label);
  eng::Text* MakeLabel(eng::RectTransform* parent, const char* name, eng::Vector2 pos, eng::Vector2 size, int fontSize);
  DesktopSettingsTolvik* settings() const;

  bool built_ = false;
  std::array<eng::Text*, 4> displayValues_{};
  std::array<std::array<eng::Text*, DesktopSettingsTolvik::kSlots>, DesktopSettingsTolvik::kActionCount> keyLabels_{};
  struct Waiting {
    DesktopSettingsTolvik::Action action;
    int slot;
    long long sinceFrame;
  };
  std::optional<Waiting> waiting_;
  bool resumeNavigation_ = false;
  int changedToken_ = -1;
};
