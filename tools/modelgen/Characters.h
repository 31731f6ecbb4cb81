#pragma once
// The character models: three skin families and the special hider, their skin palettes,
// optional parts, the hammer rack and the pooled model prefabs.
#include <filesystem>

namespace modelgen {

void WriteCharacters(const std::filesystem::path& out);

}  // namespace modelgen
