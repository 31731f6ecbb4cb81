#pragma once
// What the world needs from the machine it runs on. The windowed backend (SDL + GL) and the
// headless one implement it; game code cannot tell them apart except by what is drawn.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace eng {

class World;

// Where a desktop window sits and how big it is when it is not fullscreen, in screen
// coordinates (what the window manager uses), and whether it is fullscreen.
struct WindowPlacement {
  int x = 0, y = 0;
  bool positioned = false;  // x, y are meaningful (else the window is centred)
  int width = 1280, height = 720;
  bool fullscreen = false;
};

struct PlatformOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  // Where to put the window (a remembered placement); ignored when it would lie off every
  // display, so a window never opens where nobody can see it.
  bool positioned = false;
  int x = 0, y = 0;
  bool vsync = true;
  bool mute = false;
  std::string title = "Tolvik Hide & Seek";
};

class Platform {
 public:
  virtual ~Platform() = default;
  virtual bool headless() const = 0;
  // Seconds on a monotonic clock. Headless: advances by the fixed step each frame.
  virtual double NowSeconds() = 0;
  // The unscaled frame step to use for the coming frame; headless returns the fixed step.
  virtual double FrameDelta(double measured) { return measured; }
  // Reads window and input events; raises pause/resume and quit on the world.
  virtual void PollEvents(World& world) = 0;
  // Draws the frame (runs the world's render systems) and shows it.
  virtual void Present(World& world) = 0;
  // Sleeps as needed to keep to the target frame rate.
  virtual void WaitForNextFrame(double /*frameStart*/, int /*targetFrameRate*/) {}
  virtual Vector2 ScreenSize() const = 0;
  virtual float dpi() const { return 160.0f; }
  // Writes the last drawn frame as PNG; false with *error filled when it cannot.
  virtual bool SaveScreenshot(const std::string& path, std::string* error) = 0;
  virtual void SetNeverSleep(bool /*on*/) {}
  // Desktop windows: fullscreen on and off (F11 and Alt+Enter do it too), and the placement
  // to remember between runs. Headless: nothing to switch, no placement.
  virtual bool fullscreen() const { return false; }
  virtual void SetFullscreen(bool /*on*/) {}
  virtual bool Placement(WindowPlacement* /*out*/) const { return false; }
  // Opens a web link in the user's browser. Only IsWebUrl links are opened (never a
  // shell): a file: or custom-scheme link from content or remote data must not open local
  // files or programs. False when refused or when it could not be opened.
  virtual bool OpenURL(const std::string& url) = 0;

  // The part of the screen that no notch, rounded corner or system bar covers, in pixels
  // from the bottom-left corner. The whole screen on a desktop, unless insets were set to
  // simulate a phone (hideseek --safe-area L,B,R,T); insets larger than the screen leave an
  // empty area at the screen's centre line rather than a negative size.
  Rect SafeArea() const;
  // Pixels covered at each edge; all zero (the default) means the whole screen.
  void SetSafeAreaInsets(float left, float bottom, float right, float top);

 private:
  float insetLeft_ = 0, insetBottom_ = 0, insetRight_ = 0, insetTop_ = 0;
};

// An http:// or https:// link with no spaces or control characters.
bool IsWebUrl(std::string_view url);

// No window, no GL, no audio: everything but drawing runs on it.
class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(Vector2 screen = {1280, 720}, double step = 1.0 / 60.0) : screen_(screen), step_(step) {}
  bool headless() const override { return true; }
  double NowSeconds() override { return now_; }
  double FrameDelta(double) override { return step_; }
  void PollEvents(World&) override {}
  void Present(World& world) override;
  Vector2 ScreenSize() const override { return screen_; }
  void SetScreenSize(Vector2 s) { screen_ = s; }
  bool SaveScreenshot(const std::string& path, std::string* error) override;
  bool OpenURL(const std::string& url) override;
  // The last link OpenURL accepted (headless runs open nothing).
  const std::string& lastOpenedUrl() const { return lastUrl_; }
  void AdvanceClock() { now_ += step_; }

 private:
  Vector2 screen_;
  double step_;
  double now_ = 0;
  std::string lastUrl_;
};

}  // namespace eng
