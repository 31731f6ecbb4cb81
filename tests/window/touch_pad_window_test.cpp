// The move pad in a real window: finger events pushed into SDL, as a touch screen sends
// them, bring the ring and the knob under the finger; the pictures show the faint resting
// pad before, the ring round the first touch and the knob under the dragged finger. Then a
// mouse drag and a key through the same window. Without a display the test runs itself
// again under a virtual one.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "PngPicture.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "game/input/GameInputModule.h"
#include "game/input/TouchPadTolvik.h"
#include "game/input/UserInputTolvik.h"

namespace {

namespace fs = std::filesystem;

using eng::test::HasDisplay;

struct Picture : eng::test::PngPicture {
  // Mean brightness (0 … 255) of a 3 × 3 patch at a point with the origin bottom left.
  float Light(eng::Vector2 p) const {
    float sum = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int x = static_cast<int>(p.x) + dx, y = h - 1 - (static_cast<int>(p.y) + dy);
        const unsigned char* c = &px[(static_cast<size_t>(y) * w + x) * 4];
        sum += (c[0] + c[1] + c[2]) / 3.0f;
      }
    return sum / 9;
  }
};

void Finger(Uint32 type, eng::Vector2 screen, eng::Vector2 size) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = 42;
  e.tfinger.x = screen.x / size.x;
  e.tfinger.y = 1.0f - screen.y / size.y;  // SDL counts from the top
  SDL_PushEvent(&e);
}

TEST(TouchPadWindow, RingAndKnobShowUnderTheFingerAndDesktopControlsFeedTheSameOutputs) {
  if (!HasDisplay()) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no display and no xvfb-run";
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 1280x720x24\" \"" + self + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return;
  }
  const fs::path out = fs::path(HS_TOUCH_PAD_WINDOW_OUT);
  fs::create_directories(out);
  const fs::path idle = out / "touch_pad_idle.png", held = out / "touch_pad_held.png";
  for (const fs::path& p : {idle, held}) fs::remove(p);

  eng::PlatformOptions po;
  po.width = 1280;
  po.height = 720;
  po.vsync = false;
  std::string err;
  auto platform = eng::CreateSdlPlatform(po, &err);
  ASSERT_NE(platform, nullptr) << err;

  eng::WorldConfig cfg;
  cfg.dataDir = fs::temp_directory_path() / ("hs_touch_pad_window_" + std::to_string(::getpid()));
  cfg.contentRoots = {HS_GENERATED_CONTENT_DIR, HS_SOURCE_CONTENT_DIR};
  cfg.sqlitePrefs = false;
  {
    eng::World world(cfg, *platform);
    world.log().SetEcho(false);
    eng::RegisterInputModule(world);
    eng::RegisterRenderModule(world);
    eng::RegisterUiModule(world);
    RegisterGameInputModule(world);
    eng::GameObject* canvas = world.Instantiate("UI/Canvas");  // 1920 × 1080 reference
    ASSERT_NE(canvas, nullptr);
    eng::GameObject* root = world.Instantiate("UI/UserInput", canvas->transform());
    ASSERT_NE(root, nullptr) << ::testing::PrintToString(world.log().Lines());
    auto* user = root->GetComponent<UserInputTolvik>();
    auto* pad = root->transform()->Find("MoveArea")->gameObject()->GetComponent<TouchPadTolvik>();
    std::vector<eng::Vector2> moves;
    UserInputTolvik::UpdateMove = [&](eng::Vector2 v) { moves.push_back(v); };
    auto frame = [&] {
      platform->PollEvents(world);
      world.Step(1.0 / 60.0);
      platform->Present(world);
    };
    for (int i = 0; i < 3; ++i) frame();
    const eng::Vector2 size = platform->ScreenSize();
    ASSERT_EQ(size.x, 1280);
    const eng::Vector2 restAt = pad->rest->worldRect().center();
    const float ringRadius = pad->rest->worldRect().width / 2;  // on screen, in pixels
    ASSERT_GT(ringRadius, 40);
    ASSERT_TRUE(platform->SaveScreenshot(idle.string(), &err)) << err;

    // Down left of the middle, then a short drag up and to the right, inside the ring.
    const eng::Vector2 start{420, 300}, finger{460, 330};
    Finger(SDL_FINGERDOWN, start, size);
    frame();
    Finger(SDL_FINGERMOTION, finger, size);
    frame();
    frame();
    ASSERT_NE(user->leftTouchId, -1);
    ASSERT_FALSE(moves.empty());
    EXPECT_NEAR(moves.back().x, 0.8f, 1e-3f);
    EXPECT_NEAR(moves.back().y, 0.6f, 1e-3f);
    ASSERT_TRUE(platform->SaveScreenshot(held.string(), &err)) << err;
    EXPECT_FALSE(world.log().Contains("error:")) << ::testing::PrintToString(world.log().Lines());

    Picture before, during;
    ASSERT_TRUE(before.Load(idle));
    ASSERT_TRUE(during.Load(held));
    ASSERT_EQ(during.w, 1280);
    const float background = during.Light({1100, 600});
    // Idle: only the faint resting pad, its rim a little lighter than the background.
    const eng::Vector2 restRim = restAt - eng::Vector2{ringRadius * 0.94f, 0};
    EXPECT_GT(before.Light(restRim), background + 12);
    EXPECT_LT(before.Light(restRim), background + 110);
    EXPECT_LT(before.Light(start) - background, 15.0f) << "nothing where the finger will go";
    // Held: the knob is under the finger, the ring's rim round where it went down, the
    // inside of the ring lets the background through, and the resting pad is gone.
    EXPECT_GT(during.Light(finger), 200) << "no knob under the finger";
    EXPECT_GT(during.Light(start - eng::Vector2{ringRadius * 0.94f, 0}), background + 90) << "no rim left of the start";
    EXPECT_GT(during.Light(start - eng::Vector2{0, ringRadius * 0.94f}), background + 90) << "no rim below the start";
    const float inside = during.Light(start - eng::Vector2{ringRadius * 0.5f, 0});
    EXPECT_GT(inside, background + 10);
    EXPECT_LT(inside, during.Light(finger) - 60);
    EXPECT_LT(std::abs(during.Light(restRim) - background), 6.0f) << "the resting pad still shows";

    // The desktop controls through the same window: the mouse dragged on the right half
    // turns like a finger, and W walks like the pad pushed up.
    Finger(SDL_FINGERUP, finger, size);
    frame();
    std::vector<eng::Vector2> turns;
    UserInputTolvik::UpdateRotate = [&](eng::Vector2 v) { turns.push_back(v); };
    auto mouse = [](Uint32 type, int x, int y) {  // window coordinates, from the top
      SDL_Event e{};
      e.type = type;
      if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
      } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
      }
      SDL_PushEvent(&e);
    };
    mouse(SDL_MOUSEBUTTONDOWN, 900, 360);
    frame();
    mouse(SDL_MOUSEMOTION, 940, 360);
    frame();
    ASSERT_FALSE(turns.empty());
    const float unitsPerPixel = 1080.0f / 720.0f;  // the canvas' reference height over the window's
    EXPECT_NEAR(turns.back().x, 40 * unitsPerPixel, 0.01f);
    EXPECT_NEAR(turns.back().y, 0, 0.01f);
    mouse(SDL_MOUSEBUTTONUP, 940, 360);
    frame();
    moves.clear();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_w;
    SDL_PushEvent(&key);
    frame();
    ASSERT_FALSE(moves.empty());
    EXPECT_NEAR(moves.back().x, 0, 1e-6f);
    EXPECT_NEAR(moves.back().y, 1, 1e-6f);
    std::cout << "[ window ] screenshots in " << out << "\n";
    UserInputTolvik::UpdateMove = nullptr;
    UserInputTolvik::UpdateRotate = nullptr;
  }
  std::error_code ec;
  fs::remove_all(cfg.dataDir, ec);
}

}  // namespace
