#pragma once
// The match's pickup models: the heart power-up, the exit gate and the tutorial marker that
// points at an item, a gate or a heart.
#include <filesystem>

namespace modelgen {

void WritePickups(const std::filesystem::path& out);

}  // namespace modelgen
