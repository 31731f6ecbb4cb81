// A new profile from the first launch to a match's result and back Home with the keyboard
// alone, in the game's own window: the UI script only presses keys (the focus ring moved
// with Tab, Return to press, Escape to go back; the hint's move keys), never taps. The name
// popup of the first launch, Home's map list, the tutorial's hints, the pause popup and its
// Display & controls page (the text set to 150 % and the colour-blind look turned on), the
// result popup, the consolation popup after a loss and the daily gift of the new day are
// all answered that way while autoplay (--autoplay-matches) plays the match itself (and a
// simulated viewer sits through the advertisements, which are the ad network's screens).
// Afterwards the profile holds what the keys set, and the HUD and Home are photographed at
// 150 % in the colour-blind look. Without a display the game runs under a virtual one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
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

std::string Script(const fs::path& out) {
  auto shot = [&](const char* name) { return "screenshot " + (out / name).string() + "\n"; };
  const std::string profileOk = kPopup + "ProfileSetupPopup/Content/Window/NameRow/OkSlot/ChangeNameButton";
  const std::string settings = kPopup + "SettingPopup/Content/Window/";
  const std::string page = kPopup + "DesktopSettingsPopup/Content/Window/";
  const std::string textSize = page + "Display/TextSizeButtonSlot/TextSizeButton";
  const std::string colorBlind = page + "Display/ColorBlindButtonSlot/ColorBlindButton";
  const std::string decline = kPopup + "WinPopup/Content/NoThanksSlot/NoThanksButton|" + kPopup +
                              "LosePopup/Content/NoThanksSlot/NoThanksButton";
  const std::string consolation = kPopup + "LoseCoinPopup/Content/NoThanksSlot/NoThanksButton";
  const std::string gift = kPopup + "DailyGiftPopup/Content/Window/CloseSlot/CloseButton";
  return
      // The first launch asks for a name: the ring onto OK, Return.
      "wait-visible " + profileOk + " 20\n"
      "wait 0.8\n"
      "focus " + profileOk + "\n"
      "key Return\n"
      "wait 0.8\n"
      "assert-hidden " + kPopup + "ProfileSetupPopup/Content\n"
      // Home's first map.
      "focus " + kHome + "Maps/Map0\n"
      "key Return\n"
      // The hider tutorial: walking with the move keys turns the move hint off; the disguise
      // hint's stand-in button is reached by the ring and pressed.
      "wait-visible " + kHints + "Move/Card 60\n"
      "wait 0.6\n"
      "key W 0.4\n"
      "wait 0.3\n"
      "assert-hidden " + kHints + "Move/Card\n"
      "wait-visible " + kHints + "Disguise/Card 20\n"
      "wait 0.6\n"
      "focus " + kHints + "Disguise/StandIn\n"
      "key Return\n"
      "wait 0.3\n"
      "assert-hidden " + kHints + "Disguise/Card\n"
      // Escape pauses; the settings' Display & controls page sets 150 % text and the
      // colour-blind look; Escape twice goes back into the match.
      "wait-visible " + kHud + "Top/Corner/SettingButton 40\n"
      "key Escape\n"
      "wait 0.8\n"
      "assert-visible " + settings + "Rows/PauseGroup\n"
      "focus " + settings + "Rows/ControlsRow/OpenSlot/ControlsButton\n"
      "key Return\n"
      "wait 0.8\n"
      "focus " + textSize + "\n"
      "key Return\n"
      "key Return\n"
      "assert-text " + textSize + "/Label \"150 %\"\n"
      "focus " + colorBlind + "\n"
      "key Return\n"
      "assert-text " + colorBlind + "/Label \"On\"\n"
      "key Escape\n"
      "wait 0.8\n"
      "assert-hidden " + page + "\n"
      "assert-visible " + settings + "Rows/PauseGroup\n"
      "key Escape\n"
      "wait 0.8\n"
      "assert-hidden " + settings + "\n"
      "wait 1.5\n" + shot("hud_150_colorblind.png") +
      // Autoplay plays the match out. Its popup's decline by the ring and Return.
      "wait-visible " + decline + " 300\n"
      "wait 3\n" + shot("result_150_colorblind.png") +
      "focus " + decline + "\n"
      "key Return\n"
      // A loss offers the consolation popup, a win goes Home, where the new day's gift opens:
      // Escape declines the one, closes the other; a second Escape closes the gift after a loss
      // and does nothing on Home after a win.
      "wait-visible " + consolation + "|" + gift + " 20\n"
      "wait 3\n"
      "key Escape\n"
      "wait 5\n"
      "key Escape\n"
      "wait 1.5\n"
      "assert-hidden " + kPopup + "DailyGiftPopup/Content/Window\n"
      "assert-hidden " + kPopup + "LoseCoinPopup/Content/Window\n"
      "assert-visible " + kHome + "Maps/Map0\n"
      "assert-hidden CanvasManager/UI/Menu/Gameplay\n" + shot("home_150_colorblind.png");
}

}  // namespace

TEST(KeyboardWindow, ANewProfileFromHomeToAResultAndBackWithTheKeysOnly) {
  if (!eng::test::HasDisplay() && std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "no display and no xvfb-run";
  const fs::path out = HS_KEYBOARD_WINDOW_OUT, data = out / "data";
  fs::remove_all(out);
  fs::create_directories(data);
  const std::string text = Script(out);
  // Keys only: no step of the script touches the screen.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    for (const char* touch : {"tap ", "drag ", "type "}) ASSERT_NE(line.rfind(touch, 0), 0u) << line;
  const fs::path script = out / "keyboard.script", log = out / "run.log";
  std::ofstream(script) << text;
  const int rc = wintest::RunScriptedGame(data, script, log, " --ads viewer=watch --ads duration=0.5 --ads latency=0.1");
  const std::string run = ReadAll(log);
  ASSERT_EQ(rc, 0) << run.substr(run.size() > 5000 ? run.size() - 5000 : 0);

  // What the keys set is in the profile, and the match was played to its end.
  eng::Log quiet;
  auto prefs = eng::SqlitePrefs::Open((data / "prefs.db").string(), quiet);
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ(prefs->GetInt("TextSize", 0), 150);
  EXPECT_EQ(prefs->GetInt("ColorBlindMode", 0), 1);
  EXPECT_GE(prefs->GetInt("Tutorial", 0), 5) << "the hider tutorial's hints were not turned off";

  for (const char* name : {"hud_150_colorblind.png", "result_150_colorblind.png", "home_150_colorblind.png"}) {
    eng::test::PngPicture p;
    EXPECT_TRUE(p.Load(out / name)) << name;
  }
  std::cout << "[ window ] screenshots in " << out << "\n";
}
