#pragma once
// A player's own map: `hideseek --blueprint FILE` checks a map blueprint with the map
// builder's rules (the same ones the build applies to content/Maps) and, when it passes,
// writes its scene into the data folder so that the match plays it in place of the
// catalogue map the blueprint names in "mapName" (docs/MAPS.md).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct UserMap {
  int mapIndex = -1;        // the catalogue row the blueprint is played as (--map's number)
  int buildIndex = -1;      // that row's MapId: the build-list entry the scene replaces
  std::string scenePath;    // resource path of the written scene, "Scenes/UserMap<Name>"
  std::filesystem::path contentRoot;  // the folder to put first among the content roots
  std::vector<std::string> warnings;  // the builder's warnings, "file: /path: what"
};

// Checks `file` against the catalogue tables found under `contentRoots` (the first root
// with Data/MapDatabase.json) and writes the scene under `dataDir`/blueprints/Scenes. On
// any problem returns nullopt with every problem in *errors, each as
// "file: /path/in/blueprint: what is wrong"; nothing is written then.
std::optional<UserMap> BuildUserBlueprint(const std::string& file, const std::vector<std::filesystem::path>& contentRoots,
                                          const std::filesystem::path& dataDir, std::vector<std::string>* errors);

}  // namespace app
