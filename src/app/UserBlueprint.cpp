/*
 * Turns a player's blueprint file into a scene on disk that can stand in for a catalogue map. The
 * catalogue is located first, then the blueprint is parsed, validated against it and matched to a
 * row by mapName; the scene is written last. One report collects the builder's problems, and
 * validation and the row lookup run only while it holds no errors.
 */
#include "UserBlueprint.h"

#include <fstream>
#include <sstream>

#include "Blueprint.h"

namespace fs = std::filesystem;

namespace app {

std::optional<UserMap> BuildUserBlueprint(const std::string& file, const std::vector<fs::path>& contentRoots,
                                          const fs::path& dataDir, std::vector<std::string>* errors) {
  std::error_code ec;
  fs::path data;
  for (const fs::path& root : contentRoots)
    if (fs::is_regular_file(root / "Data" / "MapDatabase.json", ec)) {
      data = root / "Data";
      break;
    }
  if (data.empty()) {
    errors->push_back(file + ": the game's catalogue (Data/MapDatabase.json) is in none of the content folders");
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  // Opening a folder for reading can succeed on Linux, so the stream test alone would let one
  // through as an empty blueprint.
  if (!in || fs::is_directory(file, ec)) {
    errors->push_back(file + ": cannot be read");
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();

  mapbuilder::Report report;
  const mapbuilder::Catalogue cat = mapbuilder::ReadCatalogue(data.string(), report);
  mapbuilder::Blueprint bp = mapbuilder::ReadBlueprint(text.str(), file, report);
  // Both reads run regardless, so problems in the catalogue and in the blueprint come out
  // together. Validation needs both to have been read without errors.
  if (report.ok()) mapbuilder::Validate(bp, cat, report);
  UserMap map;
  if (report.ok()) {
    for (size_t i = 0; i < cat.maps.size(); ++i)
      if (cat.maps[i].MapName == bp.mapName) {
        // The row position and the row's MapId can differ: a match in row 2 with MapId 5 gives
        // mapIndex 2 and buildIndex 5.
        map.mapIndex = static_cast<int>(i);
        map.buildIndex = cat.maps[i].MapId;
        break;
      }
    // Validate checks the name against the catalogue; this covers a catalogue without maps.
    if (map.mapIndex < 0) report.errors.push_back(file + ": /mapName: no catalogue map is called \"" + bp.mapName + "\"");
  }
  if (!report.ok()) {
    *errors = report.errors;
    return std::nullopt;
  }
  map.warnings = report.warnings;

  // The name is letters and digits only (the builder checks it), so it is safe as a file name.
  map.contentRoot = dataDir / "blueprints";
  // The resource path carries no extension; only the file does. The name Attic gives
  // Scenes/UserMapAttic, stored as blueprints/Scenes/UserMapAttic.json.
  map.scenePath = "Scenes/UserMap" + bp.name;
  const fs::path out = map.contentRoot / (map.scenePath + ".json");
  fs::create_directories(out.parent_path(), ec);
  // Writing beside the target and renaming keeps an earlier scene of the same name whole if the
  // write fails.
  fs::path tmp = out;
  tmp += ".tmp";
  {
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o << mapbuilder::WriteScene(bp);
    // Here ec still holds the result of create_directories, so a folder that could not be made is
    // named as the reason.
    if (!o) {
      errors->push_back(out.string() + ": cannot be written (" + (ec ? ec.message() : std::string("write failed")) + ")");
      return std::nullopt;
    }
  }
  fs::rename(tmp, out, ec);
  if (ec) {
    errors->push_back(out.string() + ": cannot be written (" + ec.message() + ")");
    return std::nullopt;
  }
  return map;
}

}  // namespace app
