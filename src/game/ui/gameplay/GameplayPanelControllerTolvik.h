#pragma once
// The in-match overlay ("Gameplay"). Before the hunt it shows the wait group: the
// preparation countdown and three chat buttons. During the hunt it shows the match clock
// with a large counter for the last ten seconds, the two team counts, the mission line, the
// action buttons of the player's team (attack for a seeker, disguise for a hider, jump for
// both), the two boosters paid with rewarded videos (speed for both teams, show-hider for
// seekers), the camera-distance button and the settings button.
//
// It keeps no match state of its own: it mirrors the match controller's events and forwards
// taps to the player character and the match controller. The subscriptions are made once,
// in Start (or at the first opening after the match controller appeared), and kept: the
// same instance serves every match, and Init resets what it shows.
//
// The desktop keys of the player's actions (PlayerActionKeysTolvik: F / right mouse /
// gamepad A, E, Space, Z) press the matching button while this screen is up, and the button
// shows the press for as long as the key is held. A key whose button is hidden or greyed
// does nothing, as a finger on it would.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/characters/Team.h"
#include "game/ui/framework/BaseUIMenu.h"

namespace eng {
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace eng

class GameplayPanelControllerTolvik : public API::UI::BaseUIMenu {
 public:
  eng::Ref<eng::GameObject> waitGroup;
  eng::Ref<eng::Text> waitCountDownText;
  std::vector<eng::Ref<eng::Button>> commentButton;  // 3 chat buttons
  std::vector<eng::Ref<eng::Text>> commentText;      // their labels
  eng::Ref<eng::GameObject> gameplayGroup;
  eng::Ref<eng::Button> settingButton;
  eng::Ref<eng::Button> cameraControlButton;
  eng::Ref<eng::Image> cameraControlIcon;
  std::vector<std::shared_ptr<eng::Sprite>> cameraButtonSprite;  // one per camera-size index
  eng::Ref<eng::Text> countDownText;
  eng::Ref<eng::Text> extraCountDownText;
  eng::Ref<eng::Text> curTeamNumText, enemyTeamNumText;
  // The team chips' badges (a circle each in the normal look; in the colour-blind look the
  // hiders' a circle and the seekers' a triangle, in the safe colours). By default the
  // "Badge" next to each count.
  eng::Ref<eng::Image> hiderBadge, seekerBadge;
  eng::Ref<eng::Text> missionText;
  eng::Ref<eng::Button> transformButton, attackButton, jumpButton;
  eng::Ref<eng::Button> speedButton, showHiderButton;
  std::vector<std::shared_ptr<eng::Sprite>> buttonBoosterSprite;  // [0] available, [1] used
  std::string collectItemName;
  Team curPlayerTeam = Team::Seeker;

  void Init(const API::UI::UIParams& initParams) override;

  // Match controller events.
  void OnWaitCountDown(int time);
  void OnStartGame();
  void OnGameplayCountDown(int time);
  void OnHiderFound(int curTeamNum, int enemyTeamNum);
  void SetupRole(Team curPlayerTeam, const std::string& collectItemName);
  // 0: the speed booster (greys its button for the rest of the match and speeds the
  // player up); 1: the show-hider booster (stays available); anything else: nothing.
  void UseBooster(int id);
  void OnItemCollected(int curNum, int totalNum);

  void OnSettingButtonClick();
  void OnCameraControlButtonClick();
  void OnTransformButtonClick();
  void OnAttackButtonClick();
  void OnJumpButtonClick();
  void OnSpeedButtonClick();
  void OnShowHiderButtonClick();
  void OnCommentButtonClick(int id);

  // Seconds as minutes:seconds, both at least two digits: 75 → "01:15", 3600 → "60:00".
  static std::string ShowTimeString(int second);
  // Both boosters back to their available picture, at native size, usable.
  void ResetButton();
  // The team chips in the look the settings ask for (TeamLook); again at every change.
  void ApplyTeamLook();

  // Fields: object paths of every group, text, button and image above ("commentButton" and
  // "commentText" as lists); "cameraButtonSprite" and "buttonBoosterSprite" as lists of
  // sprite paths.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The button a desktop key presses, by PlayerActionKeysTolvik::Action.
  eng::Button* KeyButton(int action) const;
  void PressKeys();
  void ApplyBoosterPicture(eng::Button* button, size_t spriteIndex, bool usable);
  std::string RoleForLog() const;
  // Subscribes to the match controller's events, once it is there.
  void Follow();

  // Counts the openings: a video that reports after the match it was asked in has ended
  // gives nothing to the next one.
  int match_ = 0;
  bool wired_ = false;      // Start has run
  bool following_ = false;  // subscribed to the match controller
  struct BadgeLook {
    eng::Color color;
    std::shared_ptr<eng::Sprite> sprite;
    eng::Vector2 iconSize, iconAt;  // the badge's "Icon" child as authored
  };
  BadgeLook authoredHider_, authoredSeeker_;
  bool badgesRead_ = false;
};
