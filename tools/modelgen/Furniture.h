#pragma once
// The room objects: furniture and clutter that fill rooms and that hiders turn into.
#include <filesystem>

namespace modelgen {

void WriteFurniture(const std::filesystem::path& out);

}  // namespace modelgen
