#pragma once
// One frame of what a person's hands give the game during a match: the move pad's vector,
// the camera drag since the last frame, and the HUD buttons pressed in that frame. The
// autoplay brain produces these; a replay feeds them back.
#include <cstdint>

namespace autoplay {

// The HUD buttons, as bits of AutoplayFrame::buttons.
enum Button : uint8_t {
  Attack = 1 << 0,           // seeker: swing the hammer
  Disguise = 1 << 1,         // hider: transform into a room object and back
  Jump = 1 << 2,
  SpeedBooster = 1 << 3,     // both teams, once a match
  ShowHiderBooster = 1 << 4, // seeker: reveal the nearest hider
  CameraZoom = 1 << 5,       // the next of the three fields of view
};
inline constexpr uint8_t AllButtons = 0x3f;

struct AutoplayFrame {
  float padX = 0, padY = 0;    // unit vector or zero, screen up = +y
  float dragX = 0, dragY = 0;  // camera drag in the drag area's local units
  uint8_t buttons = 0;
  bool operator==(const AutoplayFrame&) const = default;
};

}  // namespace autoplay
