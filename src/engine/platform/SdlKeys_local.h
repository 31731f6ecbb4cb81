/*
 * Translates what SDL reports into the values the engine's input takes: key codes and controller
 * buttons become KeyCode, and raw stick readings become floats. The functions keep no state and
 * depend on nothing but their argument. Whatever has no counterpart becomes KeyCode::None, for
 * which the event loop in SdlPlatform.cpp pushes nothing. AxisValue divides each sign by its own
 * limit, since the 16-bit range is lopsided: -32768 gives exactly -1 and 32767 exactly 1.
 */
#pragma once
// SDL key codes to the host's KeyCode.
#include <SDL.h>

#include "engine/input/Input.h"

namespace eng {

// Letters and digits go through as a plain cast, so KeyCode must give them the numbers SDL does
// (SDLK_a is 97, SDLK_0 is 48); the other keys are matched by name.
inline KeyCode MapKey(SDL_Keycode k) {
  if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9)) return static_cast<KeyCode>(k);
  switch (k) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    // Both Enter keys give Return, so code that reads the input can't tell them apart.
    case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_QUOTE: return KeyCode::Quote;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_SEMICOLON: return KeyCode::Semicolon;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDLK_BACKSLASH: return KeyCode::Backslash;
    case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    default: break;
  }
  // The offset from F1 is carried over, so F1 to F12 must be consecutive in KeyCode as they are in
  // SDL: F5 is F1 + 4 in both.
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  return KeyCode::None;
}

// SDL game-controller buttons to the host's gamepad key codes (None for the rest).
inline KeyCode MapGamepadButton(Uint8 b) {
  // Buttons outside this list, such as paddles, end in the default case.
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return KeyCode::GamepadSouth;
    case SDL_CONTROLLER_BUTTON_B: return KeyCode::GamepadEast;
    case SDL_CONTROLLER_BUTTON_X: return KeyCode::GamepadWest;
    case SDL_CONTROLLER_BUTTON_Y: return KeyCode::GamepadNorth;
    case SDL_CONTROLLER_BUTTON_BACK: return KeyCode::GamepadBack;
    case SDL_CONTROLLER_BUTTON_GUIDE: return KeyCode::GamepadGuide;
    case SDL_CONTROLLER_BUTTON_START: return KeyCode::GamepadStart;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return KeyCode::GamepadLeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return KeyCode::GamepadRightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return KeyCode::GamepadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return KeyCode::GamepadRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return KeyCode::GamepadDpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KeyCode::GamepadDpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyCode::GamepadDpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyCode::GamepadDpadRight;
    default: return KeyCode::None;
  }
}

// An SDL axis value (-32768 … 32767) as -1 … 1.
inline float AxisValue(Sint16 v) { return v < 0 ? v / 32768.0f : v / 32767.0f; }

}  // namespace eng
