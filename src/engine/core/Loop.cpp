/*
 * Runs frames one after another on the caller's thread, then saves the optional screenshot and
 * turns the outcome into an exit status.
 */
#include "engine/core/Loop.h"

#include "engine/core/Platform.h"
#include "engine/core/World.h"

namespace eng {

int RunLoop(World& world, Platform& platform, const LoopOptions& options) {
  double last = platform.NowSeconds();
  long long frames = 0;
  while (!world.quitRequested()) {
    if (options.maxFrames >= 0 && frames >= options.maxFrames) break;
    // The 1e-9 slack absorbs rounding: ten added steps of 0.1 give 0.9999999999999999, which still
    // meets a limit of 1.
    if (options.maxSeconds >= 0 && world.time().unscaledTime >= options.maxSeconds - 1e-9) break;
    double frameStart = platform.NowSeconds();
    platform.PollEvents(world);
    // A quit that arrives with the events ends the run before another step, so that frame is
    // neither drawn nor counted.
    if (world.quitRequested()) break;
    double dt = options.fixedStep > 0 ? options.fixedStep : platform.FrameDelta(frameStart - last);
    last = frameStart;
    world.Step(dt);
    platform.Present(world);
    ++frames;
    if (options.onFrame) options.onFrame(world);
    platform.WaitForNextFrame(frameStart, world.time().targetFrameRate);
  }
  if (!options.screenshotPath.empty()) {
    std::string error;
    if (!platform.SaveScreenshot(options.screenshotPath, &error)) {
      world.log().Error("screenshot: " + error);
      return 1;
    }
    world.log().Info("screenshot written to " + options.screenshotPath);
  }
  return world.exitCode();
}

}  // namespace eng
