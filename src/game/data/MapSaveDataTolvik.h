#pragma once
// The profile's record of one map, stored as compact JSON under the map's name:
// {"Unlock":true,"NumWin":3,"NumLose":1}
#include <optional>
#include <string>
#include <string_view>

struct MapSaveDataTolvik {
  bool Unlock = false;
  int NumWin = 0;
  int NumLose = 0;

  // Members in declared order, no white space.
  std::string ToJson() const;
  // Missing members read as false / 0. None (with *error set) when the text is not a JSON
  // object or a member has the wrong type.
  static std::optional<MapSaveDataTolvik> FromJson(std::string_view text, std::string* error = nullptr);

  bool operator==(const MapSaveDataTolvik&) const = default;
};
