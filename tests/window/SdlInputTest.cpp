// The SDL backend's event translation, with a real window. Without a display the test runs
// itself again under a virtual one.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Modules.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Graphics.h"

namespace eng {
namespace {

// An empty DISPLAY counts as no display, the same as an unset one.
bool HasDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

// Runs the tests matching `filter` in a child process under a virtual display.
void RunUnderXvfb(const char* filter) {
  // The link resolves to the running test binary, so the child is the same executable whatever the
  // working directory is.
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // xvfb-run sets DISPLAY for the child, so HasDisplay() is true there and the child runs the test
  // body instead of starting another child. The -a switch picks a free display number, which lets
  // several such runs overlap.
  std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 1280x720x24\" \"" + self +
                    "\" --gtest_filter=" + filter;
  // A failed check in the child reaches the parent only as a non-zero exit status; the child's own
  // output says which one.
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

// A macro, because the skip and the return have to leave the test body itself. The filter must
// stay equal to the test's own full name, or the child will not run that test.
#define NEEDS_DISPLAY(filter)                                                   \
  if (!HasDisplay()) {                                                          \
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)               \
      GTEST_SKIP() << "no display and xvfb-run is not installed";               \
    RunUnderXvfb(filter);                                                       \
    return;                                                                     \
  }

// One window with a world on top of it. Events are pushed into SDL's global queue and take effect
// at the next Frame().
struct Rig {
  std::unique_ptr<Platform> platform;
  std::unique_ptr<World> world;
  std::filesystem::path dir;
  Input* input = nullptr;
  Rig() {
    PlatformOptions po;
    po.width = 320;
    po.height = 240;
    std::string err;
    platform = CreateSdlPlatform(po, &err);
    // A constructor cannot return a failure, so world and input stay null here; each test asserts
    // platform before touching them.
    if (!platform) return;
    WorldConfig cfg;
    dir = std::filesystem::temp_directory_path() / ("hs_sdl_input_" + std::to_string(::getpid()));
    cfg.dataDir = dir;
    cfg.sqlitePrefs = false;
    world = std::make_unique<World>(cfg, *platform);
    AddModules(*world);
    input = world->GetService<Input>();
    Frame();  // let the window settle (shown, focus) before the test's own events
    // Drops what the window's opening left in the queue, so the touches counted later come from
    // the test's own events.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // The world was built on a reference to the platform, so it goes first, and the folder is
  // removed once both are gone. The error_code overload keeps a failed removal from throwing out
  // of the destructor.
  ~Rig() {
    world.reset();
    platform.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Polling comes before the step, so events pushed before this call show in the input state right
  // after it.
  void Frame() {
    platform->PollEvents(*world);
    world->Step(1.0 / 60.0);
  }
  // Takes window coordinates with y counted down from the top. SDL copies the event into its
  // queue, so a local one is enough.
  static void Mouse(Uint32 type, int x, int y) {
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
  }
  static void Key(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
  }
  static void Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  }
};

TEST(SdlInput, MouseIsFingerZeroWithBottomLeftPixels) {
  NEEDS_DISPLAY("SdlInput.MouseIsFingerZeroWithBottomLeftPixels");
  Rig r;
  ASSERT_TRUE(r.platform) << "no window";
  Vector2 size = r.platform->ScreenSize();
  Rig::Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  r.Frame();
  ASSERT_EQ(r.input->touchCount(), 1);
  Touch t = r.input->GetTouch(0);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  // Drawable pixels per window unit: 1 at 320 pixels across, 2 at 640. The expected position is
  // the centre of the unit, so at scale 1 and height 240, (10, 20) becomes (10.5, 219.5).
  float sx = size.x / 320.0f;
  EXPECT_NEAR(t.position.x, 10.5f * sx, 0.01f);
  EXPECT_NEAR(t.position.y, size.y - 20.5f * sx, 0.01f) << "y counts up from the bottom";
  EXPECT_TRUE(r.input->GetMouseButtonDown(0));
  r.Frame();
  EXPECT_EQ(r.input->GetTouch(0).phase, TouchPhase::Stationary);
  Rig::Mouse(SDL_MOUSEMOTION, 40, 20);
  r.Frame();
  EXPECT_EQ(r.input->GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_NEAR(r.input->GetTouch(0).deltaPosition.x, 30 * sx, 0.01f);
  Rig::Mouse(SDL_MOUSEBUTTONUP, 40, 20);
  r.Frame();
  EXPECT_EQ(r.input->GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(r.input->GetMouseButtonUp(0));
  // The ended touch stays listed for the frame that reports it and is gone one frame later.
  r.Frame();
  EXPECT_EQ(r.input->touchCount(), 0);
}

TEST(SdlInput, TouchesGetTheLowestFreeIdsBesideTheMouse) {
  NEEDS_DISPLAY("SdlInput.TouchesGetTheLowestFreeIdsBesideTheMouse");
  Rig r;
  ASSERT_TRUE(r.platform) << "no window";
  Vector2 size = r.platform->ScreenSize();
  // SDL gives finger positions as fractions of the window, 0 to 1 from the top left, and its
  // finger ids can be arbitrary numbers.
  auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  };
  Rig::Mouse(SDL_MOUSEBUTTONDOWN, 5, 5);       // the mouse takes id 0
  finger(SDL_FINGERDOWN, 777, 0.25f, 0.75f);   // then 1
  finger(SDL_FINGERDOWN, 12345, 0.5f, 0.5f);   // then 2
  r.Frame();
  ASSERT_EQ(r.input->touchCount(), 3);
  Touch t1 = r.input->GetTouch(1);
  EXPECT_EQ(t1.fingerId, 1);
  EXPECT_NEAR(t1.position.x, 0.25f * size.x, 0.01f);
  EXPECT_NEAR(t1.position.y, 0.25f * size.y, 0.01f) << "0.75 down from the top is 0.25 up from the bottom";
  finger(SDL_FINGERUP, 777, 0.25f, 0.75f);
  r.Frame();
  EXPECT_EQ(r.input->GetTouch(1).phase, TouchPhase::Ended);
  // The ended touch still holds id 1 during its last frame; this extra frame releases it before
  // the next finger lands.
  r.Frame();
  finger(SDL_FINGERDOWN, 999, 0.1f, 0.1f);    // id 1 is free again
  r.Frame();
  ASSERT_EQ(r.input->touchCount(), 3);
  EXPECT_EQ(r.input->GetTouch(1).phase, TouchPhase::Began);
  EXPECT_EQ(r.input->GetTouch(2).phase, TouchPhase::Stationary);
}

TEST(SdlInput, KeysOverlayPauseAndClose) {
  NEEDS_DISPLAY("SdlInput.KeysOverlayPauseAndClose");
  Rig r;
  ASSERT_TRUE(r.platform) << "no window";
  Graphics* g = r.world->GetService<Graphics>();
  EXPECT_FALSE(g->overlayVisible());
  Rig::Key(SDL_KEYDOWN, SDLK_F3);
  Rig::Key(SDL_KEYDOWN, SDLK_w);
  Rig::Mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
  r.Frame();
  EXPECT_TRUE(g->overlayVisible());
  EXPECT_TRUE(r.input->GetKeyDown(KeyCode::W));
  r.Frame();
  EXPECT_TRUE(r.input->GetKey(KeyCode::W));

  // Losing focus pauses and lets go of everything.
  Rig::Window(SDL_WINDOWEVENT_FOCUS_LOST);
  r.Frame();
  EXPECT_TRUE(r.world->applicationPaused());
  // No key-up event was pushed: the release comes from the loss of focus alone.
  EXPECT_TRUE(r.input->GetKeyUp(KeyCode::W));
  ASSERT_EQ(r.input->touchCount(), 1);
  EXPECT_EQ(r.input->GetTouch(0).phase, TouchPhase::Canceled);
  Rig::Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  r.Frame();
  EXPECT_FALSE(r.world->applicationPaused());
  EXPECT_EQ(r.input->touchCount(), 0);

  Rig::Window(SDL_WINDOWEVENT_CLOSE);
  r.Frame();
  EXPECT_TRUE(r.world->quitRequested());
}

TEST(SdlInput, OnlyWebLinksAreOpened) {
  NEEDS_DISPLAY("SdlInput.OnlyWebLinksAreOpened");
  Rig r;
  ASSERT_TRUE(r.platform) << "no window";
  // The https entry contains a space, so a web scheme alone is not enough to be accepted.
  for (const char* bad : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "https://x.test/a b",
                          "ftp://x.test/"})
    EXPECT_FALSE(r.platform->OpenURL(bad)) << bad;
}

}  // namespace
}  // namespace eng
