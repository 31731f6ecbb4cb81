/*
 * Runs one role choice from opening to handover. Init resets the state and, once the popup has
 * slid in, starts the countdown; the buttons, the video callbacks and the end of the countdown all
 * meet in Choose, which accepts the first of them. ShowTeam then swaps the selection for the
 * announcement and starts WaitClose, which passes the role to the match controller and closes the
 * popup. The opening number and the chosen flag are the shared state that keeps late callbacks
 * out.
 */
#include "game/ui/gameplay/SelectRolePopupControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/api/AdPlacements.h"
#include "game/api/LogEventManager.h"
#include "game/api/SoundIds.h"
#include "game/api/SoundManager.h"
#include "game/data/GameplayConstantTolvik.h"
#include "game/data/MapDatabaseTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/ui/framework/PopupEffectControllerTolvik.h"

namespace {

void PlayButtonSound() {
  if (auto* sound = API::Sound::SoundManager::Ins) sound->PlayButtonSFX();
}

// Gives the current map's name in the form used for log events, or an empty string when there is
// no match controller or no current map, so logging works in either case.
std::string MapForLog() {
  auto* gm = GameManagerTolvik::Ins;
  const MapDataTolvik* map = gm ? gm->CurMapData() : nullptr;
  return map ? GameplayConstantTolvik::CheckStringLogEvent(map->MapName) : std::string();
}

void Log(const std::string& name, const std::string& key, const std::string& value) {
  if (auto* log = API::LogEvent::LogEventManager::Ins) log->LogFirebaseEvent(name, {{"map", MapForLog()}, {key, value}});
}

const char* RoleName(Team team) { return team == Team::Hider ? "hider" : "seeker"; }

}  // namespace

void SelectRolePopupControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BasePopupMenu::Deserialize(f, ctx);
  auto object = [&](const char* key, eng::Ref<eng::GameObject>& out) {
    if (f.Has(key)) out = ctx.ResolveObject(f[key]);
  };
  auto text = [&](const char* key, eng::Ref<eng::Text>& out) {
    if (f.Has(key)) out = ctx.ResolveComponent<eng::Text>(f[key]);
  };
  auto button = [&](const char* key, eng::Ref<eng::Button>& out) {
    if (f.Has(key)) out = ctx.ResolveComponent<eng::Button>(f[key]);
  };
  if (f.Has("bgImage")) bgImage = ctx.ResolveComponent<eng::Image>(f["bgImage"]);
  object("selectGroup", selectGroup);
  button("hiderButton", hiderButton);
  button("seekerButton", seekerButton);
  button("babyButton", babyButton);
  button("noThankButton", noThankButton);
  text("waitCountDownText", waitCountDownText);
  object("showTeamGroup", showTeamGroup);
  text("showTeamText", showTeamText);
  text("teamMissionText", teamMissionText);
  if (f.Has("showTeamIcon")) showTeamIcon = ctx.ResolveComponent<eng::Image>(f["showTeamIcon"]);
  eng::JsonNode icons = f["teamIconSprite"];
  // ShowTeam picks a sprite by its position in this list, so the order of the paths matters, and a
  // path that does not load is reported rather than skipped, which would shift the ones after it.
  for (size_t i = 0; i < icons.size(); ++i) {
    auto sprite = ctx.resources().Load<eng::Sprite>(icons[i].AsString());
    if (!sprite) icons[i].Fail("the path of a sprite");
    teamIconSprite.push_back(std::move(sprite));
  }
}

void SelectRolePopupControllerTolvik::Awake() {
  BasePopupMenu::Awake();
  if (!bgImage) bgImage = GetComponent<eng::Image>();
}

void SelectRolePopupControllerTolvik::Start() {
  auto wire = [](eng::Ref<eng::Button>& b, auto fn) {
    if (eng::Button* button = b.get()) button->onClick.AddListener(fn);
  };
  wire(hiderButton, [this] { OnHiderButtonClick(); });
  wire(seekerButton, [this] { OnSeekerButtonClick(); });
  wire(noThankButton, [this] { OnNoThankButtonClick(); });
  wire(babyButton, [this] { OnBabyButtonClick(); });
}

void SelectRolePopupControllerTolvik::Init(const API::UI::UIParams& initParams) {
  BasePopupMenu::Init(initParams);
  // Makes callbacks from earlier openings stale: a video asked for in opening 3 that reports
  // during opening 4 carries 3, and Choose turns it away.
  ++opening_;
  chosen_ = false;
  isSpecial = false;
  // Routines left from an earlier opening must end here. An old WaitClose would otherwise close
  // the new popup and hand over a role nobody has chosen in it.
  StopCoroutine(countDown);
  StopCoroutine(close_);
  isAnimRuning = true;
  if (eng::Image* dim = bgImage.get()) dim->color = {0, 0, 0, 0.6f};
  if (selectGroup) selectGroup->SetActive(true);
  if (showTeamGroup) showTeamGroup->SetActive(false);
  if (waitCountDownText) waitCountDownText->SetText(std::to_string(kRandomTeamSeconds));
  // The countdown starts only when the slide-in has finished, so the player gets the full time.
  // Without an effect this runs at once.
  auto slidIn = [this] {
    isAnimRuning = false;
    countDown = StartCoroutine(WaitRandomTeamCountDown(kRandomTeamSeconds));
  };
  if (effect) effect->OpenPopup(slidIn);
  else slidIn();
}

eng::Routine SelectRolePopupControllerTolvik::WaitRandomTeamCountDown(int time) {
  if (waitCountDownText) waitCountDownText->SetText(std::to_string(time));
  // Started with 5, the loop shows 4, 3, 2, 1 and 0 at one-second steps and plays the tick at 2, 1
  // and 0. A time of zero or less goes straight to the draw.
  while (time > 0) {
    co_await eng::WaitForSeconds(1);
    time -= 1;
    if (time <= 2)
      if (auto* sound = API::Sound::SoundManager::Ins) sound->PlaySFX(API::Sound::SfxId::CountdownTick, false, nullptr, false);
    if (waitCountDownText) waitCountDownText->SetText(std::to_string(time));
  }
  Team team = RandomTeam();
  Log("Select_Random", "role", RoleName(team));
  // Keep this last: Choose leads to ShowTeam, which stops countDown, the very coroutine this code
  // runs in.
  Choose(opening_, team, false);
}

Team SelectRolePopupControllerTolvik::RandomTeam() { return TeamOfDraw(world().random().Range(0.0f, 1.0f)); }

void SelectRolePopupControllerTolvik::AskVideo(const char* placement, std::function<void(bool)> onResult) {
  // The handlers passed in hold a raw pointer to this popup, so the token has to be checked before
  // the handler is called, not inside it.
  std::weak_ptr<const void> alive = LifetimeToken();
  API::Ads::ShowRewardedAt(placement, [alive, fn = std::move(onResult)](bool rewarded) {
    if (!alive.expired()) fn(rewarded);
  });
}

void SelectRolePopupControllerTolvik::OnHiderButtonClick() {
  PlayButtonSound();
  Log("Select_Hider", "type", "ads");
  // The opening number is copied when the video is requested, not read when it reports. An
  // unrewarded video changes nothing, and the countdown goes on.
  AskVideo(API::Ads::Placement::SelectHider, [this, opening = opening_](bool rewarded) {
    if (rewarded) Choose(opening, Team::Hider, false);
  });
}

void SelectRolePopupControllerTolvik::OnSeekerButtonClick() {
  PlayButtonSound();
  Log("Select_Seeker", "type", "ads");
  // The seeker is given whatever the video's outcome.
  AskVideo(API::Ads::Placement::SelectSeeker, [this, opening = opening_](bool) { Choose(opening, Team::Seeker, false); });
}

void SelectRolePopupControllerTolvik::OnBabyButtonClick() {
  PlayButtonSound();
  Log("Select_Baby", "type", "ads");
  // Uses the same placement as the normal hider; the Select_Baby event and the special flag passed
  // to Choose are what set the two apart.
  AskVideo(API::Ads::Placement::SelectHider, [this, opening = opening_](bool rewarded) {
    if (rewarded) Choose(opening, Team::Hider, true);
  });
}

void SelectRolePopupControllerTolvik::OnNoThankButtonClick() {
  PlayButtonSound();
  // Checked before the draw, so that a tap after the announcement does not log a random role that
  // Choose would then refuse.
  if (chosen_) return;
  Team team = RandomTeam();
  Log("Select_Random", "role", RoleName(team));
  Choose(opening_, team, false);
}

void SelectRolePopupControllerTolvik::Choose(int opening, Team team, bool special) {
  // Both tests are needed: the number rejects results from another opening, the flag rejects a
  // second choice within this one.
  if (opening != opening_ || chosen_) {
    world().log().Info("SelectRolePopup: a choice after the team was announced is ignored");
    return;
  }
  chosen_ = true;
  curSelectTeam = team;
  isSpecial = special;
  ShowTeam();
}

void SelectRolePopupControllerTolvik::ShowTeam() {
  // Stops the countdown after a choice by button or video, so that it neither ticks on nor draws a
  // team behind the announcement.
  StopCoroutine(countDown);
  countDown = {};
  if (selectGroup) selectGroup->SetActive(false);
  if (showTeamGroup) showTeamGroup->SetActive(true);
  if (eng::Image* dim = bgImage.get()) dim->color = {0, 0, 0, 0};
  size_t icon = 0;
  if (curSelectTeam == Team::Seeker) {
    if (showTeamText) showTeamText->SetText("You Are Seeker");
    if (teamMissionText) teamMissionText->SetText("Smash everything you doubt");
  } else {
    icon = isSpecial ? 2 : 1;
    if (showTeamText) showTeamText->SetText(isSpecial ? "You Are Baby Hider" : "You Are Human");
    if (teamMissionText) teamMissionText->SetText("Disguised to not buster");
  }
  // With a list too short for the index the picture stays as it was: with two sprites, the special
  // form's index 2 changes nothing.
  if (eng::Image* img = showTeamIcon.get(); img && icon < teamIconSprite.size()) img->sprite = teamIconSprite[icon];
  close_ = StartCoroutine(WaitClose());
}

eng::Routine SelectRolePopupControllerTolvik::WaitClose() {
  co_await eng::WaitForSeconds(kAnnounceSeconds);
  // Set again for the slide-out and cleared in gone, after Close.
  isAnimRuning = true;
  auto gone = [this] {
    Close();
    isAnimRuning = false;
  };
  if (effect) effect->ClosePopup(gone);
  // The role is handed over as soon as the slide-out has been started, without waiting for gone.
  // With no effect, the handover comes first and the popup closes after it.
  if (auto* gm = GameManagerTolvik::Ins) gm->SetupPlayerRole(curSelectTeam, isSpecial);
  else world().log().Error("SelectRolePopup: there is no match controller to hand the role to");
  if (!effect) gone();
}
