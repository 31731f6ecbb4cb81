// Whole matches in a real window, from Home through the role popup and the HUD to the end
// of the match and back Home, driven by the UI driver's taps and key steps, with pictures
// of the role popup and of the HUD during the countdown and the hunt. Landscape plays a
// hider match and a seeker match; portrait (with a simulated notch and bar) checks the
// layout up to the hunt. Without a display the game runs under a virtual one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "PngPicture.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace {

namespace fs = std::filesystem;

const std::string kHome = "CanvasManager/UI/Menu/Home/Safe/Maps/Map0";
const std::string kRole = "CanvasManager/UI/Popup/SelectRolePopup";
const std::string kCards = kRole + "/Content/SelectGroup/Window/Cards/";
const std::string kHud = "CanvasManager/UI/Menu/Gameplay/Safe/";
const std::string kActions = kHud + "GameplayGroup/Actions/";

struct Shape {
  const char* name;
  int w, h;
  const char* safeArea;  // pixels covered at the left, bottom, right and top
};

// A data folder whose profile is past the tutorial, so the role popup opens, and whose
// daily gift was taken today, so Home does not open it over the map list.
fs::path FreshDataDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("hs_gameplay_window_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  eng::Log log;
  auto prefs = eng::SqlitePrefs::Open((dir / "prefs.db").string(), log);
  prefs->SetInt("Tutorial", 8);
  prefs->SetString("PreDailyGiftTime", eng::SystemClock().Today().ToRoundTrip());
  return dir;
}

struct Shot : eng::test::PngPicture {
  // Average colour of a box given in fractions of the picture (origin bottom left).
  void Mean(double x0, double y0, double x1, double y1, double out[3]) const {
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = int(y0 * h); y < int(y1 * h); ++y)
      for (int x = int(x0 * w); x < int(x1 * w); ++x, ++n)
        for (int k = 0; k < 3; ++k) sum[k] += At(x, y)[k];
    for (int k = 0; k < 3; ++k) out[k] = n ? sum[k] / n : 0;
  }
};

// Runs the game on `script` in a window of that shape; returns its exit status.
int RunGame(const Shape& s, const fs::path& dir, const std::string& script) {
  fs::path file = dir / "match.script";
  std::ofstream(file) << script;
  std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 " + std::to_string(s.w) + "x" +
                    std::to_string(s.h) + "x24\" \"" HS_GAME_BINARY "\" --mute --seed 7 --width " + std::to_string(s.w) +
                    " --height " + std::to_string(s.h) + " --safe-area " + s.safeArea +
                    " --ads viewer=watch --ads rewarded.fillRate=1 --ads rewarded.duration=1 --ads latency=0.2" +
                    " --data-dir \"" + dir.string() + "\" --script \"" + file.string() + "\" > \"" +
                    (dir / "run.log").string() + "\" 2>&1";
  std::cout << "[ window ] " << cmd << "\n";
  return std::system(cmd.c_str());
}

std::string Tail(const fs::path& log) {
  std::ifstream in(log);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return all.size() > 4000 ? all.substr(all.size() - 4000) : all;
}

// From Home to the role popup; leaves the popup open for a second (the countdown at 4).
std::string ToRolePopup(const fs::path& dir, const std::string& shot) {
  return "wait-visible " + kHome + " 20\n"
         "wait 6.5\n"
         "tap " + kHome + "\n"
         "wait-visible " + kRole + " 60\n"
         "wait 1.5\n"
         "screenshot " + (dir / shot).string() + "\n";
}

bool Ready() {
  return eng::test::HasDisplay() || std::system("command -v xvfb-run > /dev/null 2>&1") == 0;
}

}  // namespace

// Landscape: a hider match (disguise, jump, last out the clock) and a seeker match (swing,
// zoom, the speed booster for a video, the clock runs out), each ending on its popup and
// back Home.
TEST(GameplayWindow, HiderAndSeekerMatchesFromHomeAndBack) {
  if (!Ready()) GTEST_SKIP() << "no display and no xvfb-run";
  const Shape s{"landscape", 1280, 720, "0,0,0,0"};
  fs::path dir = FreshDataDir(s.name);
  std::string script = ToRolePopup(dir, "role.png") +
      "tap " + kCards + "HiderButton\n"
      "wait-visible " + kRole + "/Content/ShowTeamGroup 10\n"
      "assert-text " + kRole + "/Content/ShowTeamGroup/Banner/Team \"You Are Human\"\n"
      "wait 0.4\n"
      "screenshot " + (dir / "announce.png").string() + "\n"
      "wait 2.4\n"
      "assert-hidden " + kRole + "\n"
      "assert-visible " + kHud + "WaitGroup/Banner/CountDown\n"
      "assert-text " + kHud + "WaitGroup/Chat/Chat1/Label \"Let's DO THIS!\"\n"
      "tap " + kHud + "WaitGroup/Chat/Chat0\n"
      "wait 1\n"
      "screenshot " + (dir / "countdown.png").string() + "\n"
      "wait-visible " + kHud + "GameplayGroup 30\n"
      "assert-visible " + kActions + "TransformButton\n"
      "assert-hidden " + kActions + "AttackButton\n"
      "assert-hidden " + kActions + "ShowHiderButton\n"
      "key E 0.3\n"
      "wait 0.5\n"
      "key Space 0.2\n"
      "wait 1\n"
      "screenshot " + (dir / "hunt_hider.png").string() + "\n"
      // Lasting out the clock wins; a seeker bot may find the player first. Either way the
      // popup's decline leads Home (a loss through the consolation popup first).
      "wait-visible CanvasManager/UI/Popup/WinPopup/Content/Window|CanvasManager/UI/Popup/LosePopup/Content/Window 120\n"
      "wait 3\n"  // the decline button grows in 2 s after the slide-in
      "tap CanvasManager/UI/Popup/WinPopup/Content/NoThanksSlot/NoThanksButton|"
      "CanvasManager/UI/Popup/LosePopup/Content/NoThanksSlot/NoThanksButton\n"
      "wait-visible CanvasManager/UI/Menu/Home/Safe/TopBar/Logo|CanvasManager/UI/Popup/LoseCoinPopup/Content/Window 15\n"
      "wait 3\n"
      "tap CanvasManager/UI/Popup/LoseCoinPopup/Content/NoThanksSlot/NoThanksButton|"
      "CanvasManager/UI/Menu/Home/Safe/TopBar/Logo\n"
      "wait-visible " + kHome + " 15\n"
      "assert-hidden CanvasManager/UI/Menu/Gameplay\n"
      "tap " + kHome + "\n"
      "wait-visible " + kCards + "SeekerButton 60\n"
      "wait 1\n"
      "tap " + kCards + "SeekerButton\n"
      "wait-visible " + kHud + "GameplayGroup 60\n"
      "assert-visible " + kActions + "AttackButton\n"
      "assert-visible " + kActions + "ShowHiderButton\n"
      "assert-hidden " + kActions + "TransformButton\n"
      "key F 0.3\n"
      "key Z 0.2\n"
      "tap " + kActions + "SpeedButton\n"
      "wait 4\n"
      "screenshot " + (dir / "hunt_seeker.png").string() + "\n"
      // The clock runs out on a seeker who smashes nothing, unless the seeker bots find
      // every hider first: either popup's decline leads Home.
      "wait-visible CanvasManager/UI/Popup/WinPopup/Content/Window|CanvasManager/UI/Popup/LosePopup/Content/Window 120\n"
      "wait 3\n"
      "tap CanvasManager/UI/Popup/WinPopup/Content/NoThanksSlot/NoThanksButton|"
      "CanvasManager/UI/Popup/LosePopup/Content/NoThanksSlot/NoThanksButton\n"
      "wait-visible CanvasManager/UI/Menu/Home/Safe/TopBar/Logo|CanvasManager/UI/Popup/LoseCoinPopup/Content/Window 15\n"
      "wait 3\n"  // the consolation popup's decline button appears after 2 s
      "tap CanvasManager/UI/Popup/LoseCoinPopup/Content/NoThanksSlot/NoThanksButton|"
      "CanvasManager/UI/Menu/Home/Safe/TopBar/Logo\n"
      "wait-visible " + kHome + " 15\n";
  int rc = RunGame(s, dir, script);
  ASSERT_EQ(rc, 0) << Tail(dir / "run.log");

  double c[3];
  Shot role;
  ASSERT_TRUE(role.Load(dir / "role.png"));
  role.Mean(0.16, 0.30, 0.18, 0.50, c);  // the window's cream face left of the hider card
  EXPECT_GT(c[0], 200) << "no popup window in the middle";
  role.Mean(0.21, 0.40, 0.35, 0.55, c);  // the blue hider card
  EXPECT_GT(c[2], c[0] + 60);
  Shot hunt;
  ASSERT_TRUE(hunt.Load(dir / "hunt_hider.png"));
  hunt.Mean(0.85, 0.08, 0.95, 0.2, c);  // the green disguise button, bottom right
  EXPECT_GT(c[1], c[0] + 50);
  Shot seeker;
  ASSERT_TRUE(seeker.Load(dir / "hunt_seeker.png"));
  seeker.Mean(0.85, 0.08, 0.95, 0.2, c);  // the red attack button in the same place
  EXPECT_GT(c[0], c[1] + 50);
  std::cout << "[ window ] pictures in " << dir << "\n";
}

// Portrait with a notch and a bottom bar: the role popup, the countdown and the hunt stay
// inside the safe area.
TEST(GameplayWindow, PortraitLayoutInsideTheSafeArea) {
  if (!Ready()) GTEST_SKIP() << "no display and no xvfb-run";
  const Shape s{"portrait", 720, 1280, "0,60,0,90"};
  fs::path dir = FreshDataDir(s.name);
  std::string script = ToRolePopup(dir, "role.png") +
      "tap " + kRole + "/Content/SelectGroup/Window/NoThanksSlot/NoThankButton\n"
      "wait 3\n"
      "assert-hidden " + kRole + "\n"
      "screenshot " + (dir / "countdown.png").string() + "\n"
      "wait-visible " + kHud + "GameplayGroup 30\n"
      "wait 1\n"
      "screenshot " + (dir / "hunt.png").string() + "\n";
  int rc = RunGame(s, dir, script);
  ASSERT_EQ(rc, 0) << Tail(dir / "run.log");
  Shot hunt;
  ASSERT_TRUE(hunt.Load(dir / "hunt.png"));
  // The top 90 pixels are the notch: the clock's dark pill lies below it, near the top.
  double c[3];
  bool clock = false;
  for (int top = 90; top <= 280 && !clock; top += 10) {
    hunt.Mean(0.45, 1 - (top + 30.0) / 1280, 0.55, 1 - top / 1280.0, c);
    clock = c[0] + c[1] + c[2] < 3 * 110.0;
  }
  EXPECT_TRUE(clock) << "the clock's dark pill is not just below the notch";
  std::cout << "[ window ] pictures in " << dir << "\n";
}
