/*
 * Runs the engine in an SDL window with an OpenGL context. CreateSdlPlatform opens both or returns
 * null; after that PollEvents turns SDL's queue into pushes on the world's Input service, Present
 * runs the render phase and swaps, and WaitForNextFrame paces the loop. PollEvents and Present
 * first make sure the world's current Graphics is attached to the context. Mouse and touch share
 * one set of finger ids, and positions reach Input in drawable pixels with y growing upwards.
 * Losing focus or going to the background pauses the world and releases held input.
 */
#include "engine/platform/SdlPlatform.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/render/TextRasterizer.h"
#include "engine/platform/SdlKeys_local.h"

namespace eng {

namespace {

class SdlPlatform : public Platform {
 public:
  SdlPlatform() = default;
  // The order matters: Graphics lets go of its context while that context still exists and is
  // current, pads close before their subsystem quits, and the context goes before its window. The
  // lifetime token is checked because gfx_ is a bare pointer and the Graphics may have died first.
  ~SdlPlatform() override {
    if (gfx_ && !gfxAlive_.expired()) {
      SDL_GL_MakeCurrent(window_, ctx_);
      gfx_->DetachContext();
    }
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
    if (gamepads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    TextRasterizer::CloseAll();
    if (ctx_) SDL_GL_DeleteContext(ctx_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // On failure returns false with *error filled in, so error must not be null. A failed try leaves
  // window_ and ctx_ null again, which lets the destructor run after a failure at any point.
  bool Open(const PlatformOptions& o, std::string* error) {
    options_ = o;
    // Without the first two hints SDL may report one press both as mouse and as touch, and it
    // would be pushed twice. The third keeps a fullscreen window up when another window takes the
    // focus.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      *error = std::string("cannot start SDL video: ") + SDL_GetError();
      return false;
    }
    const char* msaaEnv = std::getenv("HS_MSAA");
    // Four samples unless HS_MSAA says otherwise; text that is not a number reads as 0, which
    // turns multisampling off.
    int msaa = msaaEnv ? std::atoi(msaaEnv) : 4;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Desktop GL 3.3 core first, then ES 3.0; with multisampling, then without.
    struct Try {
      bool es;
      int samples;
    };
    // HS_GL=es tries only OpenGL ES (to check the shaders as a phone would compile them).
    const char* glEnv = std::getenv("HS_GL");
    bool esOnly = glEnv && std::string(glEnv) == "es";
    // Where the renderer is surely software, the multisampled try would only be made and
    // thrown away below: skip it, and make it after all if the guess proves wrong.
    bool skipMsaa = msaa > 0 && !msaaEnv && SurelySoftwareRenderer();
    std::string lastError;
    // Runs at most twice: a second pass is asked for only while skipMsaa is set, and it is cleared
    // at the same time.
    for (bool again = true; again;) {
      again = false;
      // With 4 samples the order is core 4, core 0, ES 4, ES 0; with HS_GL=es only the last two
      // remain.
      std::vector<Try> tries;
      for (bool es : {false, true}) {
        if (esOnly && !es) continue;
        if (msaa > 0 && !skipMsaa) tries.push_back({es, msaa});
        tries.push_back({es, 0});
      }
      for (const Try& t : tries) {
        // SDL picks the window's pixel format from these attributes when the window is created, so
        // they come first and each try needs a new window.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, t.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, t.es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, t.samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, t.samples);
        int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
        // A remembered position may lie on a monitor that is no longer connected; the window is
        // then centred.
        if (o.positioned && OnSomeDisplay(o.x, o.y, o.width, o.height)) {
          x = o.x;
          y = o.y;
        }
        window_ = SDL_CreateWindow(o.title.c_str(), x, y, o.width, o.height, flags);
        if (!window_) {
          lastError = SDL_GetError();
          continue;
        }
        ctx_ = SDL_GL_CreateContext(window_);
        // The renderer can be asked for here because creating a context also makes it current. The
        // next entry in the list is the same API without multisampling.
        if (ctx_ && t.samples > 0 && !msaaEnv && IsSoftwareRenderer()) {
          // Multisampling costs a software rasteriser about half its frame rate; keep it for
          // real GPUs (HS_MSAA=N forces a sample count either way).
          SDL_GL_DeleteContext(ctx_);
          ctx_ = nullptr;
          SDL_DestroyWindow(window_);
          window_ = nullptr;
          continue;
        }
        if (ctx_ && skipMsaa && !IsSoftwareRenderer()) {  // a GPU after all: start over with multisampling
          SDL_GL_DeleteContext(ctx_);
          ctx_ = nullptr;
          SDL_DestroyWindow(window_);
          window_ = nullptr;
          skipMsaa = false;
          again = true;
          break;
        }
        if (ctx_) {
          // EnsureGraphics passes this on when it attaches the renderer.
          gles_ = t.es;
          break;
        }
        // Read before the window is destroyed, as further SDL calls may replace the error text.
        lastError = SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
      }
    }
    if (!ctx_) {
      *error = "cannot create an OpenGL 3.3 or OpenGL ES 3.0 context: " + lastError;
      return false;
    }
    SDL_GL_MakeCurrent(window_, ctx_);
    // The swap interval belongs to the current context, so it is set after MakeCurrent.
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    const bool placed = o.positioned && OnSomeDisplay(o.x, o.y, o.width, o.height);
    // Starts from the requested values, so a run that opens in fullscreen still has a windowed
    // size to go back to; RememberWindowed then replaces them with the real ones if the window is
    // not fullscreen.
    placement_ = {o.x, o.y, placed, o.width, o.height, o.fullscreen};
    RememberWindowed();
    start_ = SDL_GetPerformanceCounter();
    UpdateSize();
    // Gamepads are optional: without the subsystem the game still runs on keys and touches.
    gamepads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // There is no world to log to yet; the first PollEvents writes this out.
    if (!gamepads_) gamepadError_ = SDL_GetError();
    return true;
  }

  // Whether a window's title bar would be on a display (at least 64 × 32 pixels of its top).
  static bool OnSomeDisplay(int x, int y, int w, int h) {
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
      SDL_Rect d;
      if (SDL_GetDisplayBounds(i, &d) != 0) continue;
      // Width of the horizontal overlap, negative when there is none. On a display spanning 0 to
      // 1920, a window 800 wide at x = -700 overlaps by 100 and passes; at x = -750 it overlaps by
      // 50 and fails.
      const int ix = std::min(x + w, d.x + d.w) - std::max(x, d.x);
      const bool topInside = y >= d.y && y + 32 <= d.y + d.h;
      if (ix >= 64 && topInside) return true;
    }
    (void)h;
    return false;
  }

  bool fullscreen() const override {
    // The desktop-fullscreen flag has more than one bit and shares one with plain fullscreen, so
    // the whole mask is compared.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  void SetFullscreen(bool on) override {
    if (!window_ || on == fullscreen()) return;
    // Must come before the switch: once the window is fullscreen, RememberWindowed does nothing.
    if (on) RememberWindowed();
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!on) {  // back to the size and place it had (or was given) before fullscreen
      SDL_SetWindowSize(window_, placement_.width, placement_.height);
      if (placement_.positioned) SDL_SetWindowPosition(window_, placement_.x, placement_.y);
    }
    placement_.fullscreen = on;
    UpdateSize();
  }
  // Size and position are the last windowed ones even while fullscreen; only the fullscreen flag
  // is read from the live window. `out` must not be null.
  bool Placement(WindowPlacement* out) const override {
    if (!window_) return false;
    *out = placement_;
    out->fullscreen = fullscreen();
    return true;
  }
  // The windowed size and position, kept while the window is not fullscreen so that leaving
  // fullscreen (and the next run) gets them back.
  void RememberWindowed() {
    // Minimised and maximised windows are left out too, so placement_ keeps the ordinary size and
    // place.
    if (!window_ || fullscreen() || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))) return;
    SDL_GetWindowPosition(window_, &placement_.x, &placement_.y);
    SDL_GetWindowSize(window_, &placement_.width, &placement_.height);
    placement_.positioned = true;
  }

  // Mesa renders in software on a machine without a GPU device node (a server, a
  // container) or when told to.
  static bool SurelySoftwareRenderer() {
#ifdef __linux__
    const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    // Unset, empty and "0" all count as not forced.
    if (forced && *forced && std::string(forced) != "0") return true;
    std::error_code ec;
    // The error_code overload does not throw; a path that can't be checked counts as absent.
    return !std::filesystem::exists("/dev/dri", ec) && !std::filesystem::exists("/dev/nvidia0", ec);
#else
    return false;
#endif
  }

  // Needs a current context. The names are those of Mesa's software rasterisers; if no name can be
  // read, the renderer is taken for a GPU.
  static bool IsSoftwareRenderer() {
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!r) return false;
    std::string name(r);
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
           name.find("swrast") != std::string::npos;
  }

  bool headless() const override { return false; }

  // Seconds since Open stored start_, from SDL's high-resolution counter.
  double NowSeconds() override {
    return static_cast<double>(SDL_GetPerformanceCounter() - start_) / static_cast<double>(SDL_GetPerformanceFrequency());
  }

  void PollEvents(World& w) override {
    world_ = &w;
    EnsureGraphics(w);
    // May be null, so every push below is guarded; window events and quitting work without it.
    Input* in = w.GetService<Input>();
    // Installed only where none is set, so a handler put there by other code stays.
    if (in && !in->textInputHandler)
      in->textInputHandler = [](bool on) { on ? SDL_StartTextInput() : SDL_StopTextInput(); };
    if (!gamepadError_.empty()) {
      w.log().Warning("gamepads: cannot start SDL's game-controller support: " + gamepadError_);
      gamepadError_.clear();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
          // For this event `which` is a device index; in the other controller events it is the
          // instance id that keys pads_.
          OpenGamepad(w, in, e.cdevice.which);
          break;
        case SDL_CONTROLLERDEVICEREMOVED:
          CloseGamepad(w, in, e.cdevice.which);
          break;
        case SDL_CONTROLLERAXISMOTION: {
          auto it = pads_.find(e.caxis.which);
          // Drops pads that were never opened and axis numbers that would run past the array.
          if (it == pads_.end() || e.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) break;
          it->second.axes[e.caxis.axis] = AxisValue(e.caxis.value);
          // An event carries one axis but a stick needs two, so the other comes from the values
          // stored earlier.
          if (in) PushSticks(*in, it->first, it->second);
          break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
          KeyCode k = MapGamepadButton(e.cbutton.button);
          if (in && k != KeyCode::None && pads_.count(e.cbutton.which))
            in->PushGamepadButton(e.cbutton.which, k, e.type == SDL_CONTROLLERBUTTONDOWN);
          break;
        }
        case SDL_QUIT:
          w.Quit();
          break;
        case SDL_APP_WILLENTERBACKGROUND:
          SetPaused(w, in, true);
          break;
        case SDL_APP_DIDENTERFOREGROUND:
          SetPaused(w, in, false);
          break;
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
              SetPaused(w, in, true);
              break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
              // Gaining focus or being shown does not end the pause while the window is still
              // minimised.
              if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)) SetPaused(w, in, false);
              break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
              UpdateSize();
              RememberWindowed();
              break;
            case SDL_WINDOWEVENT_MOVED:
              RememberWindowed();
              break;
            case SDL_WINDOWEVENT_CLOSE:
              w.Quit();
              break;
          }
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          // Skips mouse events SDL makes from touches; those arrive as finger events.
          if (!in || e.button.which == SDL_TOUCH_MOUSEID) break;
          bool down = e.type == SDL_MOUSEBUTTONDOWN;
          // Left is 0, right is 1, and the middle and extra buttons all become 2.
          int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
          Vector2 p = MousePixels(e.button.x, e.button.y);
          in->PushKey(Input::MouseKey(b), down);
          // The left button also acts as a finger, so pointer code handles mouse and touch alike.
          if (b == 0) {
            if (down) {
              mouseFinger_ = FreeFinger();
              in->PushPointerDown(mouseFinger_, p);
            } else if (mouseFinger_ >= 0) {
              // Reached only if the press is still open; a pause in between has already released
              // it and set mouseFinger_ to -1.
              in->PushPointerUp(mouseFinger_, p);
              mouseFinger_ = -1;
            }
          }
          break;
        }
        case SDL_MOUSEMOTION: {
          if (!in || e.motion.which == SDL_TOUCH_MOUSEID) break;
          Vector2 p = MousePixels(e.motion.x, e.motion.y);
          // Motion with the left button held is a drag of its finger; otherwise it is a hover.
          if (mouseFinger_ >= 0)
            in->PushPointerMove(mouseFinger_, p);
          else
            in->PushHover(p);
          break;
        }
        case SDL_MOUSEWHEEL:
          if (in) in->PushScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          if (!in) break;
          // SDL gives touches as 0 to 1 from the top left. With a drawable height of 1080, y =
          // 0.25 becomes 810 from the bottom.
          Vector2 p{e.tfinger.x * static_cast<float>(drawW_), (1.0f - e.tfinger.y) * static_cast<float>(drawH_)};
          // Finger ids are told apart only within one touch device, so the device id is part of
          // the key.
          auto key = std::make_pair(static_cast<long long>(e.tfinger.touchId), static_cast<long long>(e.tfinger.fingerId));
          if (e.type == SDL_FINGERDOWN) {
            int id = FreeFinger();
            fingers_[key] = id;
            in->PushPointerDown(id, p);
          } else {
            auto it = fingers_.find(key);
            // Touches forgotten during a pause still send motion and release events, which end
            // here.
            if (it == fingers_.end()) break;
            if (e.type == SDL_FINGERMOTION) {
              in->PushPointerMove(it->second, p);
            } else {
              in->PushPointerUp(it->second, p);
              fingers_.erase(it);
            }
          }
          break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          // Input gets one press per key held down, without the system's auto-repeat.
          if (e.key.repeat) break;
          KeyCode k = MapKey(e.key.keysym.sym);
          // F3 toggles the overlay and is still pushed as a key below.
          if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3) {
            if (Graphics* g = w.GetService<Graphics>()) g->SetOverlayVisible(!g->overlayVisible());
          }
          if (in && k != KeyCode::None) in->PushKey(k, e.type == SDL_KEYDOWN);
          break;
        }
        case SDL_TEXTINPUT:
          if (in) in->PushText(e.text.text);
          break;
        default:
          break;
      }
    }
  }

  void Present(World& w) override {
    world_ = &w;
    EnsureGraphics(w);
    SDL_GL_MakeCurrent(window_, ctx_);
    w.RunPhase(Phase::Render);
    SDL_GL_SwapWindow(window_);
    drewFrame_ = true;
  }

  void WaitForNextFrame(double frameStart, int target) override {
    // While paused (minimised, in the background) a few frames a second are plenty.
    if (paused_) target = target > 0 ? std::min(target, 10) : 10;
    if (target <= 0) return;
    double due = frameStart + 1.0 / target;
    double now = NowSeconds();
    // Sleeps until about 1 ms before the due time, since SDL_Delay can oversleep, and the loop
    // below spins through the rest. With 16 ms left it sleeps about 15; waits of 2 ms or less are
    // spun entirely.
    if (due - now > 0.002) SDL_Delay(static_cast<Uint32>((due - now - 0.001) * 1000.0));
    while (NowSeconds() < due) {
    }
  }

  Vector2 ScreenSize() const override { return {static_cast<float>(drawW_), static_cast<float>(drawH_)}; }

  float dpi() const override {
    float d = 0;
    int idx = SDL_GetWindowDisplayIndex(window_);
    if (idx >= 0 && SDL_GetDisplayDPI(idx, &d, nullptr, nullptr) == 0 && d > 0) return d;
    // Fallback when the display reports no density: 96 scaled by the high-DPI ratio, so a drawable
    // 3840 wide in a window of 1920 gives 192.
    return 96.0f * static_cast<float>(drawW_) / std::max(winW_, 1);
  }

  bool SaveScreenshot(const std::string& path, std::string* error) override {
    Graphics* g = world_ ? world_->GetService<Graphics>() : nullptr;
    // `error` may be null here, unlike in Open.
    if (!g || !g->hasContext() || !drewFrame_) {
      if (error) *error = "no frame has been drawn yet";
      return false;
    }
    // The back buffer is undefined after a swap, so draw the frame once more and read it.
    SDL_GL_MakeCurrent(window_, ctx_);
    // This runs the whole render phase an extra time, without a swap.
    world_->RunPhase(Phase::Render);
    glFinish();
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    if (!g->ReadPixels(&w, &h, &px)) {
      if (error) *error = "cannot read the frame back";
      return false;
    }
    // Four bytes a pixel in tightly packed rows, hence the stride of w * 4.
    if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
      if (error) *error = "cannot write " + path;
      return false;
    }
    return true;
  }

  void SetNeverSleep(bool on) override { on ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver(); }

  bool OpenURL(const std::string& url) override {
    // Anything IsWebUrl rejects never reaches the system's URL handler.
    if (!IsWebUrl(url)) return false;
    return SDL_OpenURL(url.c_str()) == 0;
  }

 private:
  // An open controller and its latest axis values, kept because SDL reports axes one at a time.
  struct Gamepad {
    SDL_GameController* controller = nullptr;
    float axes[SDL_CONTROLLER_AXIS_MAX] = {};
  };

  // Hot-plugging: SDL reports every pad present at start and each one plugged in later.
  void OpenGamepad(World& w, Input* in, int deviceIndex) {
    if (!gamepads_) return;
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
      w.log().Warning(std::string("gamepads: cannot open a controller: ") + SDL_GetError());
      return;
    }
    // The instance id stays with the pad while it is connected, whereas device indices shift as
    // pads come and go.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    if (pads_.count(id)) {  // already open (reported twice at start)
      // SDL counts opens of the same controller, so this undoes only the second one and the stored
      // handle stays valid.
      SDL_GameControllerClose(gc);
      return;
    }
    pads_[id].controller = gc;
    const char* name = SDL_GameControllerName(gc);
    std::string n = name ? name : "gamepad";
    if (in) in->PushGamepadConnected(id, n);
    w.log().Info("gamepads: connected " + n);
  }

  // SDL's stick Y grows downwards (towards the player); the host's points away.
  static void PushSticks(Input& in, SDL_JoystickID id, const Gamepad& pad) {
    in.PushGamepadStick(id, GamepadStick::Left, {pad.axes[SDL_CONTROLLER_AXIS_LEFTX], -pad.axes[SDL_CONTROLLER_AXIS_LEFTY]});
    in.PushGamepadStick(id, GamepadStick::Right,
                        {pad.axes[SDL_CONTROLLER_AXIS_RIGHTX], -pad.axes[SDL_CONTROLLER_AXIS_RIGHTY]});
  }

  void CloseGamepad(World& w, Input* in, SDL_JoystickID id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    // The name belongs to the controller, so it is used before the close.
    const char* name = SDL_GameControllerName(it->second.controller);
    w.log().Info(std::string("gamepads: disconnected ") + (name ? name : "gamepad"));
    SDL_GameControllerClose(it->second.controller);
    pads_.erase(it);
    if (in) in->PushGamepadDisconnected(id);
  }

  void EnsureGraphics(World& w) {
    Graphics* g = w.GetService<Graphics>();
    if (!g) return;
    // Comparing pointers is not enough: a new Graphics may sit at the address of a destroyed one,
    // which the expired token reveals.
    if (g != gfx_ || gfxAlive_.expired() || !g->hasContext()) {
      std::string err;
      SDL_GL_MakeCurrent(window_, ctx_);
      if (!g->AttachContext(gles_, &err)) {
        // A failed attach may be tried again on later calls, so the error is logged only once.
        if (!reported_) w.log().Error("renderer: " + err);
        reported_ = true;
      } else if (!announced_) {
        auto str = [](GLenum e) {
          const char* v = reinterpret_cast<const char*>(glGetString(e));
          return std::string(v ? v : "?");
        };
        w.log().Info("renderer: " + str(GL_VERSION) + " on " + str(GL_RENDERER));
        announced_ = true;
      }
      gfx_ = g;
      gfxAlive_ = g->lifetime();
    }
    // Passed on at every call, so a resize reaches the renderer without a handler of its own.
    g->SetScreenSize(drawW_, drawH_);
  }

  void UpdateSize() {
    // The two sizes differ on high-DPI displays: the drawable is in pixels, the window in the
    // units SDL uses for the mouse.
    SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
    SDL_GetWindowSize(window_, &winW_, &winH_);
  }

  Vector2 MousePixels(int x, int y) const {
    float sx = winW_ > 0 ? static_cast<float>(drawW_) / static_cast<float>(winW_) : 1.0f;
    float sy = winH_ > 0 ? static_cast<float>(drawH_) / static_cast<float>(winH_) : 1.0f;
    // Aims at the pixel's centre and flips y. With an 800 × 600 window and a 1600 × 1200 drawable,
    // (10, 20) becomes (21, 1159).
    return {(static_cast<float>(x) + 0.5f) * sx, static_cast<float>(drawH_) - (static_cast<float>(y) + 0.5f) * sy};
  }

  // The lowest id that neither the mouse nor a touch holds. With the mouse on 0 and touches on 1
  // and 2, lifting 1 makes 1 the next id given out.
  int FreeFinger() const {
    for (int id = 0;; ++id) {
      bool used = id == mouseFinger_;
      for (auto& [k, v] : fingers_) used = used || v == id;
      if (!used) return id;
    }
  }

  void SetPaused(World& w, Input* in, bool paused) {
    // One change can bring several events, such as minimised and focus lost; only the first acts.
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
      // Releases that happen while the window is inactive may never arrive, so held keys and
      // pointers are let go now and the finger ids forgotten with them.
      if (in) in->ReleaseAll();
      mouseFinger_ = -1;
      fingers_.clear();
    } else if (in) {
      // Sticks were centred by the pause; read where they are now.
      for (auto& [id, pad] : pads_) {
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
          pad.axes[a] = AxisValue(SDL_GameControllerGetAxis(pad.controller, static_cast<SDL_GameControllerAxis>(a)));
        PushSticks(*in, id, pad);
      }
    }
    w.SetApplicationPaused(paused);
  }

  PlatformOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext ctx_ = nullptr;
  bool gles_ = false;
  Uint64 start_ = 0;
  int drawW_ = 0, drawH_ = 0, winW_ = 0, winH_ = 0;
  World* world_ = nullptr;
  Graphics* gfx_ = nullptr;
  // Expires with the Graphics behind gfx_, which must not be followed after that.
  std::weak_ptr<const void> gfxAlive_;
  bool reported_ = false;
  bool announced_ = false;
  bool paused_ = false;
  bool drewFrame_ = false;
  // Finger id the held left button uses, or -1 when it is up.
  int mouseFinger_ = -1;
  std::map<std::pair<long long, long long>, int> fingers_;
  bool gamepads_ = false;
  WindowPlacement placement_;
  std::string gamepadError_;
  std::map<SDL_JoystickID, Gamepad> pads_;
};

}  // namespace

std::unique_ptr<Platform> CreateSdlPlatform(const PlatformOptions& options, std::string* error) {
  auto p = std::make_unique<SdlPlatform>();
  // Open writes its message without a null check, so it gets a local string and the caller's
  // pointer stays optional. On failure `p` is destroyed on return, which shuts down what Open had
  // started.
  std::string err;
  if (!p->Open(options, &err)) {
    if (error) *error = err;
    return nullptr;
  }
  return p;
}

}  // namespace eng
