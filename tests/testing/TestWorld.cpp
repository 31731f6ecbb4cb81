/*
 * Runs a World in-process on a manual clock and a temporary data folder. The constructor makes the
 * folder and calls Boot, which builds the clock and the world from the options; the step methods
 * then all advance through Step, one 1/60 s frame at a time. Restart repeats Boot over the same
 * folder, so only what was saved there carries over in the new world.
 */
#include "TestWorld.h"

#include <cstdlib>
#include <random>
#include <stdexcept>

namespace eng::test {

namespace fs = std::filesystem;

std::vector<fs::path> ContentRoots() {
  std::vector<fs::path> roots;
  // The environment wins (tests may point at their own content); otherwise this build's
  // generated content and the checkout's content folder.
  if (const char* g = std::getenv("HS_GENERATED_CONTENT_DIR")) roots.emplace_back(g);
#ifdef HS_BUILD_CONTENT_DIR
  else roots.emplace_back(HS_BUILD_CONTENT_DIR);
#endif
  if (const char* c = std::getenv("HS_CONTENT_DIR")) roots.emplace_back(c);
#ifdef HS_SOURCE_CONTENT_DIR
  else roots.emplace_back(HS_SOURCE_CONTENT_DIR);
#endif
  return roots;
}

TestWorld::TestWorld(TestWorldOptions opts, ModuleInit init) : opts_(std::move(opts)), init_(std::move(init)) {
  std::random_device rd;
  dataDir_ = fs::temp_directory_path() / ("hs-test-" + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(dataDir_);
  Boot();
}

TestWorld::~TestWorld() {
  // The world goes first so that it no longer uses the folder being removed. Removal errors are
  // dropped, as a destructor must not throw.
  world_.reset();
  std::error_code ec;
  fs::remove_all(dataDir_, ec);
}

void TestWorld::Boot() {
  auto start = DateTime::ParseRoundTrip(opts_.now);
  if (!start) throw std::runtime_error("TestWorld: bad start time " + opts_.now);
  auto clock = std::make_unique<ManualClock>(*start);
  // The world takes ownership of the clock; this pointer is renewed at each boot.
  clock_ = clock.get();
  WorldConfig cfg;
  cfg.seed = opts_.seed;
  cfg.dataDir = dataDir_;
  cfg.contentRoots = opts_.contentRoots.empty() ? ContentRoots() : opts_.contentRoots;
  cfg.sqlitePrefs = opts_.sqlitePrefs;
  cfg.lockstep = opts_.lockstep;
  world_ = std::make_unique<World>(cfg, platform_, std::move(clock));
  world_->log().SetEcho(opts_.echoLog);
  // Runs again on Restart, since the new world starts without the modules.
  if (init_) init_(*world_);
}

void TestWorld::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    world_->Step(1.0 / 60.0);
    platform_.Present(*world_);
    clock_->Advance(1.0 / 60.0);
  }
}

void TestWorld::StepSeconds(double seconds) {
  // The small slack keeps rounding in the summed frame times from costing an extra frame.
  double end = world_->time().unscaledTime + seconds - 1e-9;
  while (world_->time().unscaledTime < end) Step(1);
}

bool TestWorld::StepUntil(const std::function<bool()>& pred, double maxSeconds) {
  double end = world_->time().unscaledTime + maxSeconds;
  // Checked before stepping, so a condition that already holds takes no frames.
  while (!pred()) {
    if (world_->time().unscaledTime >= end) return false;
    Step(1);
  }
  return true;
}

// The clock goes back to the configured start time, while the platform object stays the same.
void TestWorld::Restart() {
  world_.reset();
  Boot();
}

}  // namespace eng::test
