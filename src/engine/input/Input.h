#pragma once
// Touches, mouse and keyboard for the current frame (world.GetService<Input>()).
//
// Positions are in drawable pixels with the origin at the bottom left of the window, +X to
// the right and +Y up (the UI's convention). The mouse acts as finger 0 while its left
// button is down; real touches get the lowest free finger ids.
//
// Phases: a touch is Began in the frame it goes down, Moved in frames it moved, Stationary
// in frames it did not, and Ended (or Canceled) in the frame it lifts; it is gone the frame
// after. A touch that goes down and up between two frames is still seen as Began, then
// Ended a frame later, so quick taps are never lost. Keys work the same way (down in the
// frame pressed, up in the frame released). Application pause cancels every touch and
// releases every key.
//
// Gamepads (plugged in and out at any time) give two sticks and their buttons. Buttons are
// keys (KeyCode::GamepadSouth …); sticks read -1..1 per axis with +X right and +Y pushed
// away from the player, taken from whichever connected pad pushes that stick furthest,
// with a radial dead zone. Pause centres the sticks.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class World;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;   // since the previous frame
  Vector2 startPosition;   // where it went down
  TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Quote = 39,
  Comma = 44,
  Minus = 45,
  Period = 46,
  Slash = 47,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Semicolon = 59,
  Equals = 61,
  LeftBracket = 91,
  Backslash = 92,
  RightBracket = 93,
  BackQuote = 96,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  UpArrow = 273, DownArrow, RightArrow, LeftArrow, Insert, Home, End, PageUp, PageDown,
  F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  RightShift = 303, LeftShift, RightControl, LeftControl, RightAlt, LeftAlt,
  Mouse0 = 323, Mouse1, Mouse2,
  // Gamepad buttons by position: South is A on most pads (Cross on others).
  GamepadSouth = 350, GamepadEast, GamepadWest, GamepadNorth, GamepadBack, GamepadGuide, GamepadStart,
  GamepadLeftStick, GamepadRightStick, GamepadLeftShoulder, GamepadRightShoulder,
  GamepadDpadUp, GamepadDpadDown, GamepadDpadLeft, GamepadDpadRight,
};

enum class GamepadStick { Left = 0, Right = 1 };

class Input {
 public:
  // `frameCounter` tells which frame it is; events queued before a frame are applied the
  // first time that frame asks anything. Without one, BeginFrame applies them.
  // `pausedProbe`, when given, tells whether the application is paused: the first frame
  // that sees it paused releases everything, whoever paused it.
  explicit Input(std::function<long long()> frameCounter = nullptr, std::function<bool()> pausedProbe = nullptr);

  // ---- queries ---------------------------------------------------------------------------
  int touchCount();
  Touch GetTouch(int index);  // index in [0, touchCount())
  const std::vector<Touch>& touches();
  bool GetKey(KeyCode k);
  bool GetKeyDown(KeyCode k);
  bool GetKeyUp(KeyCode k);
  bool anyKey();
  bool anyKeyDown();
  // Last known pointer position (hovering mouse included).
  Vector2 mousePosition();
  // 0 left, 1 right, 2 middle.
  bool GetMouseButton(int b) { return GetKey(MouseKey(b)); }
  bool GetMouseButtonDown(int b) { return GetKeyDown(MouseKey(b)); }
  bool GetMouseButtonUp(int b) { return GetKeyUp(MouseKey(b)); }
  // UTF-8 text typed since the previous frame.
  const std::string& inputString();
  // Seconds per unit of mouse wheel are not tracked; this is the wheel travel this frame.
  Vector2 mouseScrollDelta();

  // Gamepads connected now (ids as the platform gave them, in the order they came).
  int gamepadCount();
  std::vector<std::string> gamepadNames();
  // The stick pushed furthest among the connected pads, with a radial dead zone.
  Vector2 GetGamepadStick(GamepadStick stick, float deadZone = kStickDeadZone);
  static constexpr float kStickDeadZone = 0.2f;
  // Zero inside `deadZone` of the centre; beyond it the length rises from 0 at the edge of
  // the dead zone to 1 at full tilt, keeping the direction (so small pushes are precise and
  // diagonals are not favoured).
  static Vector2 ApplyRadialDeadZone(Vector2 raw, float deadZone);

  // Text entry (on-screen keyboard on phones): the platform installs the handler.
  void StartTextInput() { if (textInputHandler) textInputHandler(true); textInputActive_ = true; }
  void StopTextInput() { if (textInputHandler) textInputHandler(false); textInputActive_ = false; }
  bool textInputActive() const { return textInputActive_; }
  std::function<void(bool)> textInputHandler;

  // ---- feeding (the platform, and tests) -------------------------------------------------
  void PushPointerDown(int fingerId, Vector2 pos);
  void PushPointerMove(int fingerId, Vector2 pos);
  void PushPointerUp(int fingerId, Vector2 pos);
  void PushPointerCancel(int fingerId);
  void PushHover(Vector2 pos);
  void PushKey(KeyCode k, bool down);
  void PushText(const std::string& utf8);
  void PushScroll(Vector2 delta);
  void PushGamepadConnected(int id, const std::string& name);
  // Releases the buttons that pad held.
  void PushGamepadDisconnected(int id);
  // A button (one of the Gamepad… key codes) of pad `id`.
  void PushGamepadButton(int id, KeyCode button, bool down);
  // Raw stick position, each axis -1..1, +Y away from the player.
  void PushGamepadStick(int id, GamepadStick stick, Vector2 value);
  // Cancels every touch and releases every key (application pause, focus loss).
  void ReleaseAll();
  // Applies queued events as a new frame (done automatically with a frame counter).
  void BeginFrame();

  static KeyCode MouseKey(int button) { return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button); }

 private:
  enum class Ev { Down, Move, Up, Cancel, Key, Hover };
  struct Event {
    Ev type;
    int id;  // finger id, or key code
    Vector2 pos;
    bool down = false;
  };
  void Sync();
  void Process();
  Touch* Find(int id);

  std::function<long long()> frame_;
  std::function<bool()> paused_;
  bool wasPaused_ = false;
  long long processedFrame_ = -1;
  bool everProcessed_ = false;
  std::vector<Event> queue_;
  std::vector<Touch> touches_;
  std::set<int> held_, down_, up_;
  Vector2 mouse_;
  std::string text_, pendingText_;
  Vector2 scroll_, pendingScroll_;
  bool textInputActive_ = false;
  struct Pad {
    int id = 0;
    std::string name;
    Vector2 stick[2];
    std::set<int> held;  // buttons (key codes) down on this pad
  };
  Pad* FindPad(std::vector<Pad>& pads, int id);
  std::vector<Pad> pads_, pendingPads_;
};

// Registers the Input service, fed by the platform each frame.
void RegisterInputModule(World& world);

}  // namespace eng
