// Target for the map builder: a blueprint that passes the reader and the checks must give a
// scene file that is JSON with the map controller in it.
#include <cstdlib>
#include <memory>
#include <string>

#include "Blueprint.h"
#include "FuzzTargets.h"
#include "engine/core/Json.h"

namespace fuzz {

namespace {
const mapbuilder::Catalogue& GameCatalogue() {
  static const mapbuilder::Catalogue cat = [] {
    mapbuilder::Report r;
    const char* dir = std::getenv("HS_CONTENT_DIR");
    mapbuilder::Catalogue c = mapbuilder::ReadCatalogue(std::string(dir ? dir : HS_FUZZ_CONTENT_DIR) + "/Data", r);
    FUZZ_CHECK(r.ok() && c.haveMaps && c.haveRoomTypes, "the game's catalogue does not read for the map builder");
    return c;
  }();
  return cat;
}
}  // namespace

void FuzzBlueprint(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  mapbuilder::Report r;
  mapbuilder::Blueprint bp = mapbuilder::ReadBlueprint(text, "Maps/Fuzz.json", r);
  if (r.ok()) mapbuilder::Validate(bp, GameCatalogue(), r);
  if (!r.ok()) {
    for (const std::string& e : r.errors)
      FUZZ_CHECK(e.rfind("Maps/Fuzz.json: ", 0) == 0, "an error that does not name the blueprint: " + Printable(e));
    return;
  }
  const std::string scene = mapbuilder::WriteScene(bp);
  std::string error;
  auto doc = eng::JsonDocument::TryParse(scene, mapbuilder::ScenePath(bp), &error);
  FUZZ_CHECK(doc != nullptr, "an accepted blueprint writes a scene that is not JSON: " + error);
  FUZZ_CHECK(doc->root()["objects"].IsArray() && doc->root()["objects"].size() > 0, "a scene without objects");
  FUZZ_CHECK(scene.find("\"MapControllerTolvik\"") != std::string::npos, "a map scene without its controller");
}

}  // namespace fuzz
