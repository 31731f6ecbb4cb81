#pragma once
// The tutorial overlay ("Tutorial", Init [int step id]), on the Top layer. Each step id
// shows one entry of tutorialGroup: a card that says what to do and a spotlight whose hole
// (TutorialHoleControllerTolvik) lets only the taught control be touched; everything else
// is dimmed and takes no touches. While a step shows, the match is frozen (time scale 0).
// The match controller turns the step off through its TurnOffTutorial callback when the
// player has done what it asks (moved, disguised, swung the hammer): the match runs again,
// the profile's tutorial step advances and the overlay closes.
//
// Each step's hole is put over the control it teaches: holeFocus names that control (an
// object among the shown screens of the Menu and Popup layers, the Gameplay screen's
// "Rest" pad or "TransformButton", say), and the hole follows it every frame, holePadding
// units wider on each side. A step without a focus, or whose control is not on screen,
// keeps the hole where its template put it.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/ui/framework/BaseUIMenu.h"

namespace eng {
class GameObject;
class RectTransform;
}  // namespace eng
class TutorialHoleControllerTolvik;

class TutorialUIControllerTolvik : public API::UI::BaseUIMenu {
 public:
  // True while a step is shown.
  static inline bool IsOn = false;

  std::vector<eng::Ref<eng::GameObject>> tutorialGroup;  // by step id
  std::vector<std::string> holeFocus;                    // by step id; "" for none
  float holePadding = 16;

  void Init(const API::UI::UIParams& initParams) override;
  void TurnOnTutorial(int id);
  void TurnOffTutorial();
  void Close() override;

  // The step shown, or -1.
  int ShownStep() const { return IsOn ? shown_ : -1; }
  // The hole of step `id` (null when it has none).
  TutorialHoleControllerTolvik* HoleOf(int id) const;

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  // Fields: "tutorialGroup" [object paths], "holeFocus" [names], "holePadding".
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  eng::RectTransform* FindFocus(const std::string& name) const;
  void PlaceHole();

  int shown_ = -1;
  eng::Ref<eng::RectTransform> focus_;
};
