// The model generator: writes every character model, skin, hammer, room object and pickup of
// the game into the build's generated content folder.
//   modelgen <generated content folder>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "Characters.h"
#include "Furniture.h"
#include "ModelKit.h"
#include "Pickups.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: modelgen <generated content folder>\n");
    return 2;
  }
  std::filesystem::path out = argv[1];
  try {
    modelgen::WriteCharacters(out);
    modelgen::WriteFurniture(out);
    modelgen::WritePickups(out);
    modelgen::WriteText(out, "Models.stamp", "models written\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "modelgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
