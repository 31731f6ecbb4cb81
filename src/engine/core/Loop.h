#pragma once
// The main loop: poll the platform, step the world, draw, keep to the frame rate, until the
// world asks to quit or a frame/time limit is reached.
#include <functional>
#include <string>

namespace eng {

class World;
class Platform;

struct LoopOptions {
  long long maxFrames = -1;    // stop after this many frames (-1: no limit)
  double maxSeconds = -1;      // stop after this much unscaled time (-1: no limit)
  std::string screenshotPath;  // written after the last frame, when set
  std::function<void(World&)> onFrame;  // after each frame (scripts, progress)
};

// Returns 0, or 1 when the screenshot could not be written.
int RunLoop(World& world, Platform& platform, const LoopOptions& options);

}  // namespace eng
