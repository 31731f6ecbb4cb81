#pragma once
// The role popup ("SelectRolePopup"), opened by the match controller at the start of every
// match outside the tutorial. The player picks Hider, Seeker or the special "baby" hider
// form, each behind a rewarded video, or takes a free random team; doing nothing for five
// seconds after the slide-in draws a random team. The chosen team is announced for two
// seconds, then the popup slides out and hands the choice to the match controller with
// SetupPlayerRole(team, isSpecial).
//
// One choice per opening: the countdown keeps running while a video plays, so a video can
// report after a random team has already been announced; such a late result is ignored, as
// is any result that arrives after the popup was opened again.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/characters/Team.h"
#include "game/ui/framework/BasePopupMenu.h"

namespace eng {
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace eng

class SelectRolePopupControllerTolvik : public API::UI::BasePopupMenu {
 public:
  static constexpr int kRandomTeamSeconds = 5;
  static constexpr float kAnnounceSeconds = 2;

  eng::Ref<eng::Image> bgImage;  // the full-screen dimmer (default: the root's image)
  eng::Ref<eng::GameObject> selectGroup;
  eng::Ref<eng::Button> hiderButton, seekerButton, babyButton, noThankButton;
  eng::Ref<eng::Text> waitCountDownText;
  eng::Ref<eng::GameObject> showTeamGroup;
  eng::Ref<eng::Text> showTeamText, teamMissionText;
  // The announcement's picture: [0] seeker, [1] hider, [2] the special form.
  eng::Ref<eng::Image> showTeamIcon;
  std::vector<std::shared_ptr<eng::Sprite>> teamIconSprite;
  Team curSelectTeam = Team::Hider;
  eng::Coroutine countDown;
  bool isSpecial = false;

  void Init(const API::UI::UIParams& initParams) override;

  void OnHiderButtonClick();
  void OnSeekerButtonClick();
  void OnBabyButtonClick();
  void OnNoThankButtonClick();

  // A uniform draw from [0, 1]: up to one half is Hider, above it Seeker.
  Team RandomTeam();
  static Team TeamOfDraw(float draw) { return draw <= 0.5f ? Team::Hider : Team::Seeker; }
  void ShowTeam();
  eng::Routine WaitRandomTeamCountDown(int time);
  eng::Routine WaitClose();

  // Fields: "UILayer", "effect", object paths of the groups, buttons, texts, "bgImage" and
  // "showTeamIcon"; "teamIconSprite" a list of sprite paths.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
  void Awake() override;
  void Start() override;

 private:
  // Takes the first choice of this opening and announces it; later ones are ignored.
  void Choose(int opening, Team team, bool special);
  // Shows a rewarded video at `placement`; `onResult` runs with its result unless the
  // popup was destroyed meanwhile.
  void AskVideo(const char* placement, std::function<void(bool)> onResult);

  int opening_ = 0;
  bool chosen_ = false;
  eng::Coroutine close_;
};
