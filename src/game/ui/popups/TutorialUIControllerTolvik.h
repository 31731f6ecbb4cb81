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
//
// The HUD shows its transform and attack buttons only once the hunt has begun, but the
// disguise hint (and a smash hint, if a hider comes in reach early) can come during the
// preparation countdown, when the control it teaches is not on screen. So a step may carry
// a stand-in (standInButton): a button of the overlay's own, shown in the hole while the
// real control is missing, that makes the same call the HUD button makes (standInAction:
// "transform" or "attack", on the player character). Without it such a hint could never be
// turned off and the match would stay frozen. The action's desktop keys press the stand-in
// too.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/ui/framework/BaseUIMenu.h"

namespace eng {
class Button;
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
  std::vector<eng::Ref<eng::Button>> standInButton;      // by step id; null for none
  std::vector<std::string> standInAction;                // by step id: "transform", "attack" or ""
  float holePadding = 16;

  void Init(const API::UI::UIParams& initParams) override;
  void TurnOnTutorial(int id);
  void TurnOffTutorial();
  void Close() override;

  // The step shown, or -1.
  int ShownStep() const { return IsOn ? shown_ : -1; }
  // The hole of step `id` (null when it has none).
  TutorialHoleControllerTolvik* HoleOf(int id) const;

  // The stand-in's action of step `id`, as the HUD button would make it.
  void OnStandInClick(int id);

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  // Fields: "tutorialGroup" [object paths], "holeFocus" [names], "standInButton" [object
  // paths or null], "standInAction" [names], "holePadding".
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  eng::RectTransform* FindFocus(const std::string& name) const;
  void PlaceHole();

  int shown_ = -1;
  eng::Ref<eng::RectTransform> focus_;
};
