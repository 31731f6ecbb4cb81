/*
 * Converts a map's record to and from its stored text: writing joins strings directly, reading
 * goes through the engine's JSON parser.
 */
#include "game/data/MapSaveDataTolvik.h"

#include "engine/core/Json.h"

std::string MapSaveDataTolvik::ToJson() const {
  return std::string("{\"Unlock\":") + (Unlock ? "true" : "false") + ",\"NumWin\":" + std::to_string(NumWin) +
         ",\"NumLose\":" + std::to_string(NumLose) + "}";
}

std::optional<MapSaveDataTolvik> MapSaveDataTolvik::FromJson(std::string_view text, std::string* error) {
  std::string err;
  auto doc = eng::JsonDocument::TryParse(text, "map record", &err);
  try {
    // Thrown so that a parse failure leaves through the same catch as a wrong member type.
    if (!doc) throw eng::ContentError(err);
    eng::JsonNode root = doc->root();
    if (!root.IsObject()) root.Fail("a JSON object");
    MapSaveDataTolvik r;
    r.Unlock = root.GetBool("Unlock", false);
    r.NumWin = root.GetInt("NumWin", 0);
    r.NumLose = root.GetInt("NumLose", 0);
    return r;
  } catch (const eng::ContentError& e) {
    // A caller that passes no error string learns of the failure from the empty result alone.
    if (error) *error = e.what();
    return std::nullopt;
  }
}
