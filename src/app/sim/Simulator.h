#pragma once
// --simulate: whole autoplay matches, headless, as fast as the machine allows. The game's
// managers are process-wide singletons, so each match runs in a worker process of its own
// (this executable with --autoplay --headless --json and a fresh data folder), as many at
// a time as there are cores. A match is a function of its map, side and seed alone.
#include <filesystem>
#include <vector>

#include "AppOptions.h"

namespace app::sim {

// Runs the simulation the options describe and prints the table (or JSON lines); returns
// the process exit status: 0, 1 when a match failed, 3 when the map table is unreadable.
int RunSimulation(const AppOptions& options, const std::vector<std::filesystem::path>& contentRoots);

}  // namespace app::sim
