#pragma once
// How well each room object suits each kind of room.
#include <vector>

namespace eng {
class JsonNode;
}

struct RoomMatchDataTolvik {
  int RoomType = 0;
  std::vector<int> ObjectMatchValue;  // one match rate per object row, by object id
};

struct RoomMatchDatabaseTolvik {
  static constexpr const char* ResourcePath = "Data/RoomMatchDatabase";
  std::vector<RoomMatchDataTolvik> Data;

  static RoomMatchDatabaseTolvik FromJson(const eng::JsonNode& root);
};
