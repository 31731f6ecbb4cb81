#pragma once
// Room objects: what rooms are furnished with and what hiders disguise as.
#include <vector>

#include "game/data/StaticObjectDataTolvik.h"

namespace eng {
class JsonNode;
}

struct ObjectDatabaseTolvik {
  static constexpr const char* ResourcePath = "Data/ObjectDatabase";
  std::vector<StaticObjectDataTolvik> Data;

  static ObjectDatabaseTolvik FromJson(const eng::JsonNode& root);
};
