// The shop in the real game under a virtual display, played through the UI driver
// (tests/window/shop.script): gems from Home's videos buy a crew skin, two videos unlock
// another, four coin videos pay for a random builder, two videos unlock a hammer, and the
// shop is left through its interstitial. The script's own checks must pass; the pictures
// must show the model drawn into the preview and the roll's strip of icons; the profile must
// hold what was bought, and a match started on that profile must run with it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "PngPicture.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::map<std::string, std::string> Prefs(const fs::path& db) {
  std::map<std::string, std::string> out;
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.string().c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(h, "SELECT key, value FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* v = sqlite3_column_text(st, 1);
      out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = v ? reinterpret_cast<const char*>(v) : "";
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(h);
  return out;
}

// Pixels of a screen rectangle (top-left origin, as the screenshots are looked at) matching `pred`.
template <class Pred>
int Count(const eng::test::PngPicture& pic, int x0, int yTop0, int x1, int yTop1, Pred pred) {
  int n = 0;
  for (int y = yTop0; y < yTop1; ++y)
    for (int x = x0; x < x1; ++x)
      if (pred(pic.At(x, pic.h - 1 - y))) ++n;
  return n;
}

int RunGame(const std::string& args, const fs::path& log) {
  std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 1280x720x24\" \"" + std::string(HS_GAME_BINARY) +
                    "\" --mute --width 1280 --height 720 " + args + " > \"" + log.string() + "\" 2>&1";
  std::cout << "[ window ] " << cmd << "\n";
  return std::system(cmd.c_str());
}

}  // namespace

TEST(ShopWindow, BuyUnlockRollAndEquipThroughTheUi) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  fs::path dir = fs::temp_directory_path() / ("hs_shop_window_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "shots");
  fs::path data = dir / "data";
  // The script names its pictures SHOTS/…; this run writes them here.
  std::string script = ReadFile(HS_SHOP_SCRIPT);
  for (size_t at; (at = script.find("SHOTS")) != std::string::npos;) script.replace(at, 5, (dir / "shots").string());
  std::ofstream(dir / "shop.script") << script;
  int rc = RunGame("--script \"" + (dir / "shop.script").string() + "\" --data-dir \"" + data.string() +
                   "\" --ads viewer=watch --ads duration=0.2 --ads latency=0.05 --ads fillRate=1",
               dir / "shop.log");
  ASSERT_EQ(rc, 0) << ReadFile(dir / "shop.log");

  // The equipped crew skin (red) drawn into the preview, inside the UI.
  eng::test::PngPicture open;
  ASSERT_TRUE(open.Load(dir / "shots/shop_open.png"));
  const int red = Count(open, 46, 126, 496, 686, [](const unsigned char* p) { return p[0] > 150 && p[1] < 90 && p[2] < 90; });
  EXPECT_GT(red, 3000) << "no red model in the preview";
  // The roll: its strip shows a row of icon cards (their pale blue backs) on the dark strip.
  eng::test::PngPicture roll;
  ASSERT_TRUE(roll.Load(dir / "shots/roll_spinning.png"));
  const int cards = Count(roll, 240, 300, 1040, 440, [](const unsigned char* p) {
    return std::abs(p[0] - 0xCF) < 20 && std::abs(p[1] - 0xE8) < 20 && p[2] > 235;
  });
  EXPECT_GT(cards, 5 * 1500) << "fewer than five icon cards on the strip";

  // The profile holds what the script bought: two crew skins, a builder from the roll
  // (equipped), the squeaky hammer from videos (equipped), the coins and gems left.
  auto prefs = Prefs(data / "prefs.db");
  auto skins = nlohmann::json::parse(ReadFile(fs::path(HS_SOURCE_CONTENT_DIR) / "Data/SeekerSkinDatabase.json"))["Data"];
  auto hammers = nlohmann::json::parse(ReadFile(fs::path(HS_SOURCE_CONTENT_DIR) / "Data/HammerDatabase.json"))["Data"];
  EXPECT_EQ(prefs[skins[1]["Name"].get<std::string>()], "1");
  EXPECT_EQ(prefs[skins[2]["Name"].get<std::string>()], "1");
  std::string worn = prefs["CurSkin"];
  bool builder = false;
  for (const auto& s : skins)
    if (s["Name"] == worn) builder = s["Type"] == "MineCraft";
  EXPECT_TRUE(builder) << "wearing " << worn;
  EXPECT_EQ(prefs[worn], "1");
  EXPECT_EQ(prefs["CurHammer"], hammers[1]["Name"].get<std::string>());
  EXPECT_EQ(prefs["NumCoin"], "300");  // 300 + 4 × 500 − 2000
  EXPECT_EQ(prefs["NumGem"], "4");     // 4 × 5 − 20 + 2 + 2

  // The next match starts on that profile with the player wearing them (looked at by eye:
  // the picture is kept with the others).
  rc = RunGame("--map 0 --role seeker --seconds 25 --screenshot \"" + (dir / "shots/match.png").string() + "\" --data-dir \"" +
               data.string() + "\"",
           dir / "match.log");
  EXPECT_EQ(rc, 0) << ReadFile(dir / "match.log");
  EXPECT_EQ(Prefs(data / "prefs.db")["CurSkin"], worn);
  // The pictures stay for a look; the rest goes.
  std::error_code ec;
  fs::remove_all(data, ec);
  std::cout << "[ window ] pictures in " << (dir / "shots").string() << "\n";
}
