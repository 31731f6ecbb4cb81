// A new profile in the game's own window, from the first launch through both tutorial
// matches. A UI script answers every screen as a player would (the name popup, the settings
// popup from Home, a locked map's unlock popup with the not-enough popup above it, an
// announced map's notice, the hints, the pause popup and its way home after the first
// match) while autoplay
// (--autoplay-matches) plays the matches: the hider match with the move and disguise hints,
// then the seeker match with the show-hider booster and the smash hint. Afterwards the
// stored profile holds the new name and the tutorial's last step, and the pictures of each
// screen are checked. Without a display the game runs under a virtual one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "PngPicture.h"
#include "ScriptedGame.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace {

namespace fs = std::filesystem;

using wintest::kHints;
using wintest::kHome;
using wintest::kHud;
using wintest::kPopup;
using wintest::ReadAll;

struct Shot : eng::test::PngPicture {
  float Light(int x, int y) const {
    const unsigned char* c = At(x, y);
    return (c[0] + c[1] + c[2]) / 3.0f;
  }
  bool IsFace(int x, int y) const {
    const unsigned char* c = At(x, y);
    return c[0] > 225 && c[1] > 215 && c[2] > 195 && c[0] >= c[2];
  }
};

std::string Script(const fs::path& out) {
  auto shot = [&](const char* name) { return "screenshot " + (out / name).string() + "\n"; };
  const std::string profile = kPopup + "ProfileSetupPopup/Content/Window/";
  const std::string settings = kPopup + "SettingPopup/Content/Window/";
  const std::string unlock = kPopup + "UnlockPopup/Content/Window/";
  const std::string notEnough = kPopup + "NotEnoughPopup/Content/Window/";
  const std::string leave =  // the pause popup from the HUD, and home
      "wait-visible " + kHud + "Top/Corner/SettingButton 40\n"
      "tap " + kHud + "Top/Corner/SettingButton\n"
      "wait 0.8\n"
      "assert-visible " + settings + "Rows/PauseGroup\n"
      "assert-text " + settings + "TitleSlot/Title/Label \"PAUSED\"\n";
  return
      // The first launch: the name.
      "wait-visible " + profile + "NameRow/OkSlot/ChangeNameButton 20\n"
      "wait 0.8\n" + shot("profile_popup.png") +
      "type " + profile + "NameRow/NameField \" Mia\" submit\n"
      "tap " + profile + "NameRow/OkSlot/ChangeNameButton\n"
      "wait 0.8\n"
      "assert-hidden " + profile + "\n"
      // Settings from Home.
      "tap " + kHome + "RightMenu/SettingButton\n"
      "wait 0.8\n"
      "assert-visible " + settings + "Rows/SettingGroup\n"
      "assert-hidden " + settings + "Rows/PauseGroup\n"
      "tap " + settings + "Rows/MusicRow/Switch\n"
      "wait 0.3\n" + shot("settings_home.png") +
      "tap " + settings + "Rows/MusicRow/Switch\n"
      "tap " + settings + "CloseSlot/CloseButton\n"
      "wait 0.8\n"
      // A locked map with too few gems, then an announced one.
      "tap " + kHome + "Maps/Map1\n"
      "wait 0.8\n"
      "assert-text " + unlock + "PriceChip/Price \"40\"\n" + shot("unlock_popup.png") +
      "tap " + unlock + "YesSlot/YesButton\n"
      "wait 0.8\n"
      "assert-visible " + notEnough + "Groups/GemGroup\n"
      "assert-visible " + unlock + "\n" + shot("not_enough_gems.png") +
      "tap " + notEnough + "OkSlot/OkButton\n"
      "wait 0.8\n"
      "tap " + unlock + "NoSlot/NoButton\n"
      "wait 0.8\n"
      "tap " + kHome + "Maps/Map5\n"
      "wait 0.8\n"
      "assert-visible " + notEnough + "Groups/ComingSoonGroup\n" + shot("not_enough_coming_soon.png") +
      "tap " + notEnough + "CloseSlot/CloseButton\n"
      "wait 0.8\n"
      // The hider tutorial: the pad dragged through the move hint's hole turns it off; the
      // disguise hint comes during the preparation, before the HUD shows its button, so its
      // stand-in is tapped. Autoplay plays on between the hints.
      "tap " + kHome + "Maps/Map0\n"
      "wait-visible " + kHints + "Move/Card 60\n"
      "wait 0.6\n" + shot("tutorial_move.png") +
      "drag CanvasManager/UI/Menu/Gameplay/UserInput/MoveArea/Rest 120 60 0.5\n"
      "wait 0.3\n"
      "assert-hidden " + kHints + "Move/Card\n"
      "wait-visible " + kHints + "Disguise/Card 20\n"
      "wait 0.6\n" + shot("tutorial_disguise.png") +
      "tap " + kHints + "Disguise/StandIn\n"
      "wait 0.3\n"
      "assert-hidden " + kHints + "Disguise/Card\n" + shot("tutorial_disguised.png") + leave + shot("settings_paused.png") +
      "tap " + settings + "Rows/PauseGroup/HomeSlot/HomeButton\n"
      "wait 1\n"
      // Back at Home on the profile's first day: the daily gift opens over the map list.
      "wait-visible CanvasManager/UI/Popup/DailyGiftPopup/Content/Window/CloseSlot/CloseButton 15\n"
      "wait 1\n"
      "tap CanvasManager/UI/Popup/DailyGiftPopup/Content/Window/CloseSlot/CloseButton\n"
      "wait 1\n"
      // The seeker tutorial: the show-hider booster at once, the smash hint when autoplay
      // brings the hammer to a hider; the attack key (the HUD's button in the hunt, the hint's
      // stand-in before it) turns it off.
      "tap " + kHome + "Maps/Map0\n"
      "wait-visible CanvasManager/UI/Menu/Gameplay 60\n"
      "wait 3\n" + shot("seeker_start.png") +
      "wait-visible " + kHints + "Smash/Card 150\n"
      "wait 0.6\n" + shot("tutorial_smash.png") +
      "key F\n"
      "wait 0.3\n"
      "assert-hidden " + kHints + "Smash/Card\n"
      "wait 1\n" + shot("seeker_after_smash.png");
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(TutorialWindow, ANewProfileThroughThePopupsAndBothTutorialMatches) {
  if (!eng::test::HasDisplay() && std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "no display and no xvfb-run";
  const fs::path out = HS_TUTORIAL_WINDOW_OUT, data = out / "data";
  fs::remove_all(out);
  fs::create_directories(data);
  const fs::path script = out / "tutorial.script", log = out / "run.log";
  std::ofstream(script) << Script(out);
  const std::string run = (wintest::RunScriptedGame(data, script, log), ReadAll(log));
  ASSERT_EQ(Count(run, "script failed"), 0) << run.substr(run.size() > 5000 ? run.size() - 5000 : 0);

  // The store: the name typed into the popup and the tutorial's last hint done.
  {
    eng::Log quiet;
    auto prefs = eng::SqlitePrefs::Open((data / "prefs.db").string(), quiet);
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->GetInt("Tutorial", -1), 7) << "the smash hint was not turned off";
    const std::string name = prefs->GetString("UserName", "");
    EXPECT_EQ(name.substr(name.size() >= 4 ? name.size() - 4 : 0), " Mia") << name;
  }
  // Each step went by the diagnostic log: home 0→1, the hider hints 1→2→3→4→5, the smash
  // hint 5→6→7 (openers and turn-offs alike).
  EXPECT_GE(Count(run, "AddTutorialStep"), 4) << run.substr(0, 3000);
  EXPECT_EQ(Count(run, "\nerror:"), 0) << run.substr(0, 5000);  // the game's errors (not the sound driver's)

  // The pictures: each popup's cream window face where it is; the hints' spotlights lit
  // against the dimmed match.
  struct Face {
    const char* file;
    int x, y;
  } faces[] = {{"profile_popup.png", 330, 170},   {"settings_home.png", 320, 140},   {"unlock_popup.png", 330, 170},
               {"not_enough_gems.png", 330, 170}, {"not_enough_coming_soon.png", 330, 170},
               {"settings_paused.png", 320, 140}, {"tutorial_move.png", 640, 490}};
  for (const Face& f : faces) {
    Shot s;
    ASSERT_TRUE(s.Load(out / f.file)) << f.file;
    EXPECT_TRUE(s.IsFace(f.x, f.y)) << f.file;
  }
  Shot move;
  ASSERT_TRUE(move.Load(out / "tutorial_move.png"));
  // The move hint's hole is round the pad's ring (210, 190); the middle of the screen is dim.
  EXPECT_GT(move.Light(150, 190), move.Light(900, 120) + 10) << "the spotlight is not lit";
  std::cout << "[ window ] screenshots in " << out << "\n";
}
