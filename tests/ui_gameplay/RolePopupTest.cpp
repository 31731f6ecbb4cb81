// The role popup on its shipped template in a real match: the random countdown, the paid
// and free choices with their videos and analytics, the announcement and the hand-over to
// the match controller, and one choice per opening.
#include <gtest/gtest.h>

#include "HudTestSupport.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/PopupEffectControllerTolvik.h"
#include "game/ui/gameplay/SelectRolePopupControllerTolvik.h"

using namespace hudtest;

namespace {

SelectRolePopupControllerTolvik* Popup(HudWorld& hw) { return hw.Screen<SelectRolePopupControllerTolvik>("SelectRolePopup"); }

// Starts a match without a fixed team and steps until the popup has just slid in.
SelectRolePopupControllerTolvik* OpenPopup(HudWorld& hw) {
  if (!hw.mw.Boot()) return nullptr;
  hw.mw.gm->OnPlayButtonClick(kHouse);
  if (!hw.mw.test().StepUntil([&] { return Popup(hw) && Shown(Popup(hw)) && !Popup(hw)->isAnimRuning; }, 15)) return nullptr;
  return Popup(hw);
}

}  // namespace

TEST(RolePopup, ADrawUpToOneHalfIsHider) {
  struct Case {
    float draw;
    Team team;
  } cases[] = {{0.0f, Team::Hider}, {0.5f, Team::Hider}, {0.5000001f, Team::Seeker}, {1.0f, Team::Seeker}};
  for (const Case& c : cases) EXPECT_EQ(SelectRolePopupControllerTolvik::TeamOfDraw(c.draw), c.team) << c.draw;
}

// Doing nothing: 5, 4 … 0 at one-second steps after the slide-in, then one random team is
// announced and logged, and two seconds later the match controller gets it, not special.
TEST(RolePopup, IdleDrawsARandomTeamAfterTheCountdownAndHandsItOver) {
  HudWorld hw(11);
  auto* popup = OpenPopup(hw);
  ASSERT_NE(popup, nullptr);
  bool handed = false;
  hw.mw.gm->PlayerChooseRole.Add([&](Team, std::string) { handed = true; });
  EXPECT_TRUE(Shown(popup->selectGroup.get()));
  EXPECT_FALSE(Shown(popup->showTeamGroup.get()));
  for (int left = 5; left >= 1; --left) {
    EXPECT_EQ(popup->waitCountDownText->text(), std::to_string(left));
    hw.mw.test().StepSeconds(1);
  }
  EXPECT_EQ(popup->waitCountDownText->text(), "0");
  EXPECT_EQ(hw.EventCount("select_random"), 1);
  EXPECT_TRUE(Shown(popup->showTeamGroup.get()));
  EXPECT_FALSE(Shown(popup->selectGroup.get()));
  const Team team = popup->curSelectTeam;
  EXPECT_EQ(hw.LastEvent("select_random"),
            std::string("LogEvent select_random map=Cozy_House role=") + (team == Team::Hider ? "hider" : "seeker"));
  EXPECT_EQ(popup->showTeamText->text(), team == Team::Hider ? "You Are Human" : "You Are Seeker");
  EXPECT_EQ(popup->teamMissionText->text(), team == Team::Hider ? "Disguised to not buster" : "Smash everything you doubt");
  EXPECT_FALSE(handed);
  hw.mw.test().StepSeconds(2.1);
  EXPECT_TRUE(handed);
  EXPECT_EQ(hw.mw.gm->CurPlayerTeam(), team);
  EXPECT_FALSE(hw.mw.gm->IsSpecialCharacter);
  ASSERT_TRUE(hw.mw.test().StepUntil([&] { return !Shown(popup); }, 2)) << "the popup slides out and closes";
  hw.mw.test().StepSeconds(6);
  EXPECT_EQ(hw.EventCount("select_random"), 1) << "a second team was drawn";
}

// No thanks during the countdown stops it: exactly one random team.
TEST(RolePopup, NoThanksStopsTheCountdown) {
  HudWorld hw(12);
  auto* popup = OpenPopup(hw);
  ASSERT_NE(popup, nullptr);
  int handed = 0;
  hw.mw.gm->PlayerChooseRole.Add([&](Team, std::string) { ++handed; });
  hw.mw.test().StepSeconds(2);
  popup->OnNoThankButtonClick();
  EXPECT_EQ(hw.EventCount("select_random"), 1);
  EXPECT_TRUE(Shown(popup->showTeamGroup.get()));
  const std::string frozen = popup->waitCountDownText->text();
  hw.mw.test().StepSeconds(8);
  EXPECT_EQ(hw.EventCount("select_random"), 1);
  EXPECT_EQ(popup->waitCountDownText->text(), frozen);
  EXPECT_EQ(handed, 1);
  EXPECT_EQ(hw.mw.gm->CurPlayerTeam(), popup->curSelectTeam);
}

// The paid choices without an ad manager are free: each button's event, announcement and
// hand-over, the special form's texts and flag among them.
TEST(RolePopup, PaidChoicesAnnounceTheirTeamAndFlag) {
  struct Case {
    const char* button;
    const char* event;
    Team team;
    bool special;
    const char* title;
    const char* mission;
  } cases[] = {
      {"hider", "select_hider", Team::Hider, false, "You Are Human", "Disguised to not buster"},
      {"seeker", "select_seeker", Team::Seeker, false, "You Are Seeker", "Smash everything you doubt"},
      {"baby", "select_baby", Team::Hider, true, "You Are Baby Hider", "Disguised to not buster"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    HudWorld hw(13);
    auto* popup = OpenPopup(hw);
    ASSERT_NE(popup, nullptr);
    std::string b = c.button;
    if (b == "hider") popup->OnHiderButtonClick();
    else if (b == "seeker") popup->OnSeekerButtonClick();
    else popup->OnBabyButtonClick();
    EXPECT_EQ(hw.LastEvent(c.event), std::string("LogEvent ") + c.event + " map=Cozy_House type=ads");
    EXPECT_EQ(popup->showTeamText->text(), c.title);
    EXPECT_EQ(popup->teamMissionText->text(), c.mission);
    hw.mw.test().StepSeconds(2.1);
    EXPECT_EQ(hw.mw.gm->CurPlayerTeam(), c.team);
    EXPECT_EQ(hw.mw.gm->IsSpecialCharacter, c.special);
    EXPECT_EQ(hw.EventCount("select_random"), 0);
  }
}

// With videos: a hider video closed early leaves the choice open (the countdown goes on and
// draws a random team); a seeker video closed early still gives Seeker.
TEST(RolePopup, VideoClosedEarlyKeepsTheHiderChoiceOpenButStillGivesSeeker) {
  {
    HudWorld hw(14, sdk::ads::Viewer::CloseEarly);
    auto* popup = OpenPopup(hw);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(hw.VideoReady());
    popup->OnHiderButtonClick();
    hw.mw.test().StepSeconds(1.5);
    EXPECT_TRUE(Shown(popup->selectGroup.get())) << "the choice stays open";
    EXPECT_EQ(hw.EventCount("select_random"), 0);
    ASSERT_TRUE(hw.mw.test().StepUntil([&] { return hw.EventCount("select_random") == 1; }, 6)) << "the countdown went on";
  }
  {
    HudWorld hw(15, sdk::ads::Viewer::CloseEarly);
    auto* popup = OpenPopup(hw);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(hw.VideoReady());
    popup->OnSeekerButtonClick();
    ASSERT_TRUE(hw.mw.test().StepUntil([&] { return Shown(popup->showTeamGroup.get()); }, 3));
    EXPECT_EQ(popup->curSelectTeam, Team::Seeker);
    hw.mw.test().StepSeconds(2.1);
    EXPECT_EQ(hw.mw.gm->CurPlayerTeam(), Team::Seeker);
  }
}

// A video that ends after the countdown has announced a random team changes nothing: one
// choice per opening, one hand-over.
TEST(RolePopup, AVideoThatEndsAfterTheRandomTeamIsIgnored) {
  HudWorld hw(16, sdk::ads::Viewer::Watch, 8);
  auto* popup = OpenPopup(hw);
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(hw.VideoReady());
  int handed = 0;
  hw.mw.gm->PlayerChooseRole.Add([&](Team, std::string) { ++handed; });
  popup->OnBabyButtonClick();
  ASSERT_TRUE(hw.mw.test().StepUntil([&] { return hw.EventCount("select_random") == 1; }, 7));
  const Team drawn = popup->curSelectTeam;
  hw.mw.test().StepSeconds(8);  // the video reports its reward meanwhile
  EXPECT_EQ(handed, 1);
  EXPECT_EQ(hw.mw.gm->CurPlayerTeam(), drawn);
  EXPECT_FALSE(hw.mw.gm->IsSpecialCharacter);
  EXPECT_EQ(popup->curSelectTeam, drawn);
  EXPECT_FALSE(popup->isSpecial);
}
