#pragma once
// The main loop: poll the platform, step the world, draw, keep to the frame rate, until the
// world asks to quit or a frame/time limit is reached.
#include <functional>
#include <string>

namespace eng {

class World;
class Platform;

// Exit statuses of the game's executable.
namespace ExitCode {
constexpr int Ok = 0;                 // the run did what was asked
constexpr int Failed = 1;             // a script step failed, a screenshot was not written
constexpr int BadArguments = 2;       // a bad flag or value, flags that conflict, a map that cannot be played
constexpr int BrokenContent = 3;      // the catalogue or another content file is missing or broken
constexpr int DataFolderUnusable = 4; // the data folder cannot be created or is not a folder
constexpr int AlreadyRunning = 5;     // another copy of the game uses the same data folder
}  // namespace ExitCode

struct LoopOptions {
  long long maxFrames = -1;    // stop after this many frames (-1: no limit)
  double maxSeconds = -1;      // stop after this much unscaled time (-1: no limit)
  std::string screenshotPath;  // written after the last frame, when set
  std::function<void(World&)> onFrame;  // after each frame (scripts, progress)
  double fixedStep = 0;        // > 0: every frame steps the world by this much, whatever the clock says
};

// Returns the world's exit code when it quit with one, else 0, or 1 when the screenshot
// could not be written.
int RunLoop(World& world, Platform& platform, const LoopOptions& options);

}  // namespace eng
