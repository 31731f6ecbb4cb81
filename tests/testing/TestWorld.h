#pragma once
// Boots the host headless in-process for tests: a fresh temporary data folder (removed
// afterwards), a fixed seed, the content folders of this checkout, a manual clock.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Platform.h"
#include "engine/core/World.h"

namespace eng::test {

struct TestWorldOptions {
  uint64_t seed = 1;
  bool sqlitePrefs = true;
  bool echoLog = false;  // print the log to stderr as well
  bool lockstep = false;  // WorldConfig::lockstep
  // Start of the manual clock (local time with offset); default 2024-03-05T10:00+07:00.
  std::string now = "2024-03-05T10:00:00.0000000+07:00";
  // Content folders to use instead of this checkout's (searched in order).
  std::vector<std::filesystem::path> contentRoots;
};

class TestWorld {
 public:
  using ModuleInit = std::function<void(World&)>;
  explicit TestWorld(TestWorldOptions opts = {}, ModuleInit init = nullptr);
  ~TestWorld();

  World& world() { return *world_; }
  World* operator->() { return world_.get(); }
  HeadlessPlatform& platform() { return platform_; }
  ManualClock& clock() { return *clock_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  // Runs n frames of 1/60 s.
  void Step(int frames = 1);
  // Runs frames until `seconds` of unscaled time have passed.
  void StepSeconds(double seconds);
  // Runs frames until pred holds or maxSeconds pass; returns whether it held.
  bool StepUntil(const std::function<bool()>& pred, double maxSeconds = 30);
  // Tears the world down and boots a new one over the same data folder (a restart).
  void Restart();

 private:
  void Boot();
  TestWorldOptions opts_;
  ModuleInit init_;
  std::filesystem::path dataDir_;
  HeadlessPlatform platform_;
  ManualClock* clock_ = nullptr;
  std::unique_ptr<World> world_;
};

// The content folders of this checkout (generated content first).
std::vector<std::filesystem::path> ContentRoots();

}  // namespace eng::test
