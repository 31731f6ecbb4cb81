// The result popups in the real game, in a real window. First the autoplay brain plays a whole
// match on the first map on each side, and the popup the match controller opens at its end
// is photographed and left through its decline path. Then matches are ended on purpose by
// the match controller's own rules (the playing clock is cut to two seconds so time runs
// out quickly: a hider wins, a seeker loses; a seeker's hit on the hiding player is the call
// the hammer makes), and the UI driver taps through every popup path: the win video,
// the extra time and revival videos, declining into the consolation popup and its video and
// no-thanks, the progress gift's offer with its video, and a claim-mode prize popup. Each
// popup is photographed. Without a display the test runs itself again under a virtual one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "PngPicture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Modules.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/ui/UiDriver.h"
#include "game/autoplay/AutoPlayerTolvik.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/TutorialSteps.h"
#include "game/match/GameManagerTolvik.h"
#include "game/ui/framework/BaseUIMenu.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/UIConfigTolvik.h"
#include "game/ui/results/PrizePopupControllerTolvik.h"
#include "sdk/ads/AdsSimulator.h"

namespace {

namespace fs = std::filesystem;
using API::UI::UIConfigTolvik;
using eng::test::HasDisplay;

const std::string kPopup = "CanvasManager/UI/Popup/";
// The end of every path back to Home: the fly-in, the slide out, then Home's map list.
const std::string kLeftToHome = "wait 3.5\nwait-visible CanvasManager/UI/Menu/Home/Safe/Maps/Map0 5\n";

struct Picture : eng::test::PngPicture {
  int DistinctColours() const {
    std::vector<unsigned> seen;
    for (size_t i = 0; i < px.size() && seen.size() < 200; i += 4 * 53) {
      unsigned c = (px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | (px[i + 2] >> 4);
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
    return static_cast<int>(seen.size());
  }
  // Whether some pixel of the box is close to the colour.
  bool HasColour(int x0, int y0, int x1, int y1, int r, int g, int b, int tol = 40) const {
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; x += 2) {
        const unsigned char* p = At(x, y);
        if (std::abs(p[0] - r) < tol && std::abs(p[1] - g) < tol && std::abs(p[2] - b) < tol) return true;
      }
    return false;
  }
};

class ResultsWindow {
 public:
  ResultsWindow(eng::Platform& platform, const fs::path& dataDir) : platform_(platform) {
    eng::WorldConfig cfg;
    cfg.dataDir = dataDir;
    cfg.contentRoots = {HS_GENERATED_CONTENT_DIR, HS_SOURCE_CONTENT_DIR};
    cfg.sqlitePrefs = false;
    cfg.seed = 7;
    // The test steps frames of 1/60 s as fast as the machine draws them, so real time must
    // advance with the frames as it does in a game drawn at 60 frames a second: the waits the
    // game counts in real time (the bots spawning one by one before the countdown, the ads'
    // latencies) would otherwise take as many frames as the machine fits into that wall-clock
    // time, and a budget counted in frames runs out on a fast machine before the match starts.
    cfg.lockstep = true;
    world_ = std::make_unique<eng::World>(cfg, platform);
    world_->log().SetEcho(false);
    eng::ModuleOptions modules;
    modules.nullAudioOutput = true;
    eng::AddModules(*world_, modules);
    // Ads: every video fills and is watched to the end by a simulated viewer in 0.3 s.
    if (auto* sim = world_->GetService<sdk::ads::AdsSimulator>()) {
      sdk::ads::AdsSimulatorConfig c = sim->config();
      c.viewer = sdk::ads::Viewer::Watch;
      c.initLatency = 0.1;
      c.fullscreenPausesApp = false;
      c.endCardSeconds = 0.1;
      for (auto* f : {&c.rewarded, &c.interstitial, &c.appOpen}) {
        f->fillRate = 1;
        f->displayFailRate = 0;
        f->minLatency = f->maxLatency = 0.1;
        f->duration = 0.3;
      }
      c.appOpen.fillRate = 0;
      sim->SetConfig(c);
    }
  }
  eng::World& world() { return *world_; }

  void Frame(bool present = true) {
    platform_.PollEvents(*world_);
    world_->Step(1.0 / 60.0);
    if (present) platform_.Present(*world_);
  }
  // Steps (drawing every tenth frame) until `pred` holds or `seconds` of game time passed.
  bool Until(const std::function<bool()>& pred, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (pred()) return true;
      Frame(i % 10 == 0);
    }
    return pred();
  }
  // n frames, drawing every sixth: the game runs as fast as it can, pictures are taken
  // on a drawn frame.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame(i % 6 == 0);
  }
  bool Script(const std::string& text, double maxSeconds = 30) {
    eng::UiDriver driver(*world_);
    std::vector<eng::UiStep> steps;
    std::string error;
    if (!eng::UiDriver::Parse(text, "results", &steps, &error)) {
      failure = error;
      return false;
    }
    driver.SetSteps(std::move(steps));
    int frame = 0;
    const bool ok = driver.Run([this, &frame] { Frame(frame++ % 6 == 0); }, maxSeconds);
    if (!ok) failure = driver.failure();
    return ok;
  }
  bool Shot(const fs::path& file) {
    Frame();
    std::string err;
    if (!platform_.SaveScreenshot(file.string(), &err)) {
      failure = err;
      return false;
    }
    return true;
  }
  API::UI::BaseUIMenu* Screen(const std::string& name) {
    auto* cm = API::UI::CanvasManager::Ins;
    if (!cm) return nullptr;
    auto it = cm->LoadedUI.find(name);
    return it == cm->LoadedUI.end() ? nullptr : it->second;
  }
  bool Showing(const std::string& name) {
    auto* s = Screen(name);
    return s && s->gameObject()->activeInHierarchy();
  }
  // Answers what Home opens by itself on its way in, as a player would: the name popup on the
  // first launch (its OK keeps the drawn name) and the daily gift, which opens every time Home
  // does on a day whose gift is not taken yet (its close button leaves it for later).
  bool AnswerHomeHooks() {
    const std::string name = kPopup + "ProfileSetupPopup/Content/Window/NameRow/OkSlot/ChangeNameButton";
    const std::string gift = kPopup + "DailyGiftPopup/Content/Window/CloseSlot/CloseButton";
    for (int round = 0; round < 4; ++round) {
      if (!Script("wait 1\n")) return false;  // whatever Home opens, it has opened by now
      if (Showing(UIConfigTolvik::ProfileSetup)) {
        if (!Script("wait-visible " + name + " 5\nwait 0.5\ntap " + name + "\nwait 1\n")) return false;
      } else if (Showing(UIConfigTolvik::DailyGift)) {
        if (!Script("wait-visible " + gift + " 5\nwait 0.5\ntap " + gift + "\nwait 1\n")) return false;
      } else {
        return true;
      }
    }
    failure = "Home's popups kept opening";
    return false;
  }
  // Taps the first map on Home with a fixed role (the role popup is skipped) and steps into
  // the playing phase.
  bool PlayMatch(Team role) {
    auto* gm = GameManagerTolvik::Ins;
    if (!gm) return false;
    gm->fixedRole = role;
    bool playing = false;
    const int token = gm->StartGame.Add([&playing] { playing = true; });
    bool ok = Script("wait-visible CanvasManager/UI/Menu/Home/Safe/Maps/Map0 10\n") && AnswerHomeHooks();
    ok = ok && Script("wait-visible CanvasManager/UI/Menu/Home/Safe/Maps/Map0 5\nwait 0.5\n"
                      "tap CanvasManager/UI/Menu/Home/Safe/Maps/Map0\n");
    const double realStart = world_->time().realtimeSinceStartup;
    if (ok && !Until([&playing] { return playing; }, 60)) {
      ok = false;
      failure = "the match did not start within 60 s of tapping the map: state " + std::to_string(int(gm->CurState)) +
                ", " + std::to_string(gm->numHiders) + " hiders placed, Home " + (Showing(UIConfigTolvik::Home) ? "open" : "closed") +
                ", " + std::to_string(world_->time().realtimeSinceStartup - realStart) + " s of real time";
    }
    gm->StartGame.Remove(token);
    return ok;
  }
  // Lets the playing clock run out in two seconds.
  void CutClock() { GameManagerTolvik::Ins->gameplayTime = 2; }

  std::string failure;

 private:
  eng::Platform& platform_;
  std::unique_ptr<eng::World> world_;
};

TEST(ResultsWindow, MatchesEndInEveryPopupPathAndEachPopupIsPhotographed) {
  if (!HasDisplay()) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no display and no xvfb-run";
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 1280x720x24\" \"" + self + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return;
  }
  // HS_RESULTS_WINDOW_OUT in the environment puts the pictures elsewhere (runs side by side).
  const char* outEnv = std::getenv("HS_RESULTS_WINDOW_OUT");
  const fs::path out = outEnv ? fs::path(outEnv) : fs::path(HS_RESULTS_WINDOW_OUT);
  fs::create_directories(out);
  const fs::path winShot = out / "win_popup.png", timeUpShot = out / "lose_popup_time_up.png",
                 caughtShot = out / "lose_popup_caught.png", coinShot = out / "lose_coin_popup.png",
                 offerShot = out / "prize_popup_offer.png", claimShot = out / "prize_popup_claim.png";
  for (const fs::path& p : {winShot, timeUpShot, caughtShot, coinShot, offerShot, claimShot}) fs::remove(p);

  eng::PlatformOptions po;
  po.width = 1280;
  po.height = 720;
  po.vsync = false;
  po.mute = true;
  std::string err;
  auto platform = eng::CreateSdlPlatform(po, &err);
  ASSERT_NE(platform, nullptr) << err;
  const fs::path dataDir = fs::temp_directory_path() / ("hs_results_window_" + std::to_string(::getpid()));
  {
    ResultsWindow w(*platform, dataDir);
    eng::World& world = w.world();
    ASSERT_TRUE(world.scenes().LoadBuildList());
    ASSERT_TRUE(world.scenes().LoadScene(0));
    ASSERT_TRUE(w.Until([] { return DynamicDataManagerTolvik::Ins && DynamicDataManagerTolvik::Ins->IsDataLoaded; }, 20));
    auto* profile = DynamicDataManagerTolvik::Ins;
    profile->SetTutorialStep(TutorialSteps::Done);  // past the tutorial matches
    ASSERT_TRUE(w.Until([&] { return w.Showing(UIConfigTolvik::Home) && !w.Showing(UIConfigTolvik::Loading); }, 20));
    auto* gm = GameManagerTolvik::Ins;
    ASSERT_NE(gm, nullptr);
    const int map = 0;

    // 0. Whole matches played by the autoplay brain, one on each side.
    for (bool hider : {true, false}) {
      SCOPED_TRACE(hider ? "autoplay hider" : "autoplay seeker");
      // The autoplay brain starts its match from Home as the map button does; what Home opened
      // on its way in is answered first, or it would stay open over the whole match.
      ASSERT_TRUE(w.Script("wait-visible CanvasManager/UI/Menu/Home/Safe/Maps/Map0 10\n") && w.AnswerHomeHooks())
          << w.failure;
      eng::GameObject* go = world.CreateGameObject("AutoPlayer");
      auto* autoPlayer = go->AddComponent<autoplay::AutoPlayerTolvik>();
      autoPlayer->options.map = map;
      autoPlayer->options.hider = hider;
      autoPlayer->options.seed = 5;
      autoPlayer->options.quitAtEnd = false;
      ASSERT_TRUE(w.Until([&] { return autoPlayer->summary().has_value(); }, 240)) << "the match did not end";
      const bool won = autoPlayer->summary()->win;
      world.Destroy(go);
      const char* popup = won ? UIConfigTolvik::Win : UIConfigTolvik::Lose;
      ASSERT_TRUE(w.Until([&] { return w.Showing(popup); }, 4)) << popup << " did not open";
      w.Frames(won ? 100 : 45);
      ASSERT_TRUE(w.Shot(out / (std::string("autoplay_") + (hider ? "hider_" : "seeker_") + (won ? "win.png" : "lose.png"))))
          << w.failure;
      if (won)
        ASSERT_TRUE(w.Script("wait 2.6\ntap " + kPopup + "WinPopup/Content/NoThanksSlot/NoThanksButton\n" + kLeftToHome))
            << w.failure;
      else
        ASSERT_TRUE(w.Script("tap " + kPopup + "LosePopup/Content/NoThanksSlot/NoThanksButton\nwait 3\n"
                             "tap " + kPopup + "LoseCoinPopup/Content/NoThanksSlot/NoThanksButton\n" + kLeftToHome))
            << w.failure;
      EXPECT_EQ(gm->CurState, GameState::End);
    }

    // 1. A hider outlasts the clock: the win popup; its video pays the arrow's multiple. The
    // autoplay matches may have won up to two: this win must not be the one that fills the
    // progress gift (step 4's), whose prize popup would open over the win popup.
    profile->SetTotalWinNum(0);
    ASSERT_TRUE(w.PlayMatch(Team::Hider)) << w.failure;
    int coins = profile->NumCoin();
    w.CutClock();
    ASSERT_TRUE(w.Until([&] { return w.Showing(UIConfigTolvik::Win); }, 10))
        << "scale " << world.time().timeScale << " state " << static_cast<int>(gm->CurState) << " clock " << gm->gameplayTime << "\n"
        << ::testing::PrintToString(world.log().Lines());
    EXPECT_GT(profile->NumCoin(), coins) << "the win prize is paid when the popup opens";
    w.Frames(100);  // slid in, confetti in the air, the gift filled
    ASSERT_TRUE(w.Shot(winShot)) << w.failure;
    coins = profile->NumCoin();
    ASSERT_TRUE(w.Script("tap " + kPopup + "WinPopup/Content/Window/VideoSlot/VideoButton\n" + kLeftToHome)) << w.failure;
    EXPECT_GE(profile->NumCoin(), coins + 100) << "the video pays at least the x2 zone";
    EXPECT_FALSE(w.Showing(UIConfigTolvik::Win));
    EXPECT_FALSE(w.Showing(UIConfigTolvik::Gameplay));

    // 2. A seeker runs out of time: extra time for a video sends the match on; the second
    // time-up is declined into the consolation popup, whose video pays and goes Home.
    ASSERT_TRUE(w.PlayMatch(Team::Seeker)) << w.failure;
    const int losses = profile->MapSaveData[map].NumLose;
    w.CutClock();
    ASSERT_TRUE(w.Until([&] { return w.Showing(UIConfigTolvik::Lose); }, 10));
    w.Frames(45);
    ASSERT_TRUE(w.Shot(timeUpShot)) << w.failure;
    ASSERT_TRUE(w.Script("tap " + kPopup + "LosePopup/Content/Window/TimeupGroup/Slot/AddTimeButton\nwait 1.5\n")) << w.failure;
    EXPECT_EQ(gm->CurState, GameState::Playing);
    EXPECT_GT(gm->gameplayTime, 15);
    EXPECT_EQ(profile->MapSaveData[map].NumLose, losses) << "extra time counts no loss";
    w.CutClock();
    ASSERT_TRUE(w.Until([&] { return w.Showing(UIConfigTolvik::Lose); }, 10));
    ASSERT_TRUE(w.Script("wait 0.8\ntap " + kPopup + "LosePopup/Content/NoThanksSlot/NoThanksButton\n"
                         "wait-visible " + kPopup + "LoseCoinPopup/Content/Window 3\nwait 1\n"))
        << w.failure;
    EXPECT_EQ(profile->MapSaveData[map].NumLose, losses + 1);
    ASSERT_TRUE(w.Shot(coinShot)) << w.failure;
    coins = profile->NumCoin();
    ASSERT_TRUE(w.Script("tap " + kPopup + "LoseCoinPopup/Content/Window/VideoSlot/VideoButton\n" + kLeftToHome)) << w.failure;
    EXPECT_GT(profile->NumCoin(), coins);

    // 3. A hider is caught: a revival for a video; caught again, declined, and the
    // consolation popup's own no-thanks (shown after its delay) goes Home.
    ASSERT_TRUE(w.PlayMatch(Team::Hider)) << w.failure;
    gm->HiderFound(true, false);
    ASSERT_TRUE(w.Until([&] { return w.Showing(UIConfigTolvik::Lose); }, 5));
    w.Frames(45);
    ASSERT_TRUE(w.Shot(caughtShot)) << w.failure;
    ASSERT_TRUE(w.Script("tap " + kPopup + "LosePopup/Content/Window/DieGroup/Slot/RevivalButton\nwait 1.5\n")) << w.failure;
    EXPECT_EQ(gm->CurState, GameState::Playing);
    gm->HiderFound(true, false);
    ASSERT_TRUE(w.Script("wait 0.8\ntap " + kPopup + "LosePopup/Content/NoThanksSlot/NoThanksButton\nwait 3\n"
                         "tap " + kPopup + "LoseCoinPopup/Content/NoThanksSlot/NoThanksButton\n" + kLeftToHome))
        << w.failure;
    EXPECT_EQ(profile->MapSaveData[map].NumLose, losses + 2);

    // 4. The third counted win fills the progress gift: the offer shows the rendered skin;
    // its video grants it, then the win popup is declined.
    profile->SetTotalWinNum(2);
    profile->SetCurProgressGift(0);
    ASSERT_TRUE(w.PlayMatch(Team::Hider)) << w.failure;
    w.CutClock();
    ASSERT_TRUE(w.Until([&] { return w.Showing(UIConfigTolvik::Prize); }, 12));
    w.Frames(50);
    ASSERT_TRUE(w.Shot(offerShot)) << w.failure;
    auto* prize = dynamic_cast<PrizePopupControllerTolvik*>(w.Screen(UIConfigTolvik::Prize));
    ASSERT_NE(prize, nullptr);
    ASSERT_EQ(prize->prizeData.size(), 1u);
    const std::string gift = prize->prizeData[0].Value;
    EXPECT_FALSE(profile->IsSkinUnlock(gift) || profile->IsHammerUnlock(gift));
    ASSERT_TRUE(w.Script("tap " + kPopup + "PrizePopup/Content/Window/VideoSlot/VideoButton\nwait 1.5\n"
                         "assert-hidden " + kPopup + "PrizePopup/Content/Window\nwait 2.5\n"
                         "tap " + kPopup + "WinPopup/Content/NoThanksSlot/NoThanksButton\n" + kLeftToHome))
        << w.failure;
    EXPECT_TRUE(profile->IsSkinUnlock(gift) || profile->IsHammerUnlock(gift));

    // 5. Claim mode, as the lucky spin and the daily gift open it: prizes already granted.
    PrizeDataTolvik coin, gem, skin;
    // Coins and gems without a picture of their own show the popup's coin and gem glyphs.
    coin.Type = PrizeTypeTolvik::Coin, coin.Value = "250";
    gem.Type = PrizeTypeTolvik::Gem, gem.Value = "10";
    skin.Type = PrizeTypeTolvik::Skin, skin.Value = "Tide Otter";
    API::UI::CanvasManager::Ins->OpenUI(UIConfigTolvik::Prize, {std::vector<PrizeDataTolvik>{coin, gem, skin}, 0}, 99);
    w.Frames(45);
    ASSERT_TRUE(w.Shot(claimShot)) << w.failure;
    ASSERT_TRUE(w.Script("tap " + kPopup + "PrizePopup/Content/Window/ClaimSlot/ClaimButton\n"
                         "assert-hidden " + kPopup + "PrizePopup/Content/Window\n"))
        << w.failure;

    // The pictures: busy, colourful frames; the arrow bar's orange x5 and red x6 zones show
    // on the win and consolation popups, and the claim popup's green claim button.
    Picture p;
    for (const fs::path& f : {winShot, timeUpShot, caughtShot, coinShot, offerShot, claimShot}) {
      ASSERT_TRUE(p.Load(f)) << f;
      EXPECT_EQ(p.w, 1280);
      EXPECT_GT(p.DistinctColours(), 20) << f;
    }
    for (const fs::path& f : {winShot, coinShot}) {
      ASSERT_TRUE(p.Load(f));
      EXPECT_TRUE(p.HasColour(300, 80, 980, 360, 0xFF, 0x9A, 0x3C)) << f << ": no orange x5 zone";
      EXPECT_TRUE(p.HasColour(300, 80, 980, 360, 0xFF, 0x4F, 0x6D)) << f << ": no red x6 zone";
    }
    ASSERT_TRUE(p.Load(claimShot));
    EXPECT_TRUE(p.HasColour(480, 100, 800, 300, 0x3C, 0xCB, 0x5A)) << "no claim button";
    // No errors, but those of a build whose pool has no bot templates yet (its matches have
    // no bots; the match flow is the same).
    for (const std::string& line : world.log().Lines())
      if (line.find("error:") != std::string::npos && line.find("pool") == std::string::npos) ADD_FAILURE() << line;
    std::cout << "[ window ] screenshots in " << out << "\n";
  }
  std::error_code ec;
  fs::remove_all(dataDir, ec);
}

}  // namespace
