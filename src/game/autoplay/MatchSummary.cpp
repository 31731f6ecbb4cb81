/*
 * Writes a match summary as one line of JSON and reads such a line back. The two directions share
 * only the key names, spelled out in each, so a key renamed on one side alone makes reading fail.
 * Some keys differ from their members, as "items" does from itemsCollected. Bad input gives
 * nullopt and a reason in *error, so error must point to a string.
 */
#include "game/autoplay/MatchSummary.h"

#include <nlohmann/json.hpp>

namespace autoplay {

std::string MatchSummary::ToJson() const {
  nlohmann::json j = {{"map", map},
                      {"role", hider ? "hider" : "seeker"},
                      {"seed", seed},
                      {"win", win},
                      {"playSeconds", playSeconds},
                      {"firstKillSeconds", firstKillSeconds},
                      {"items", itemsCollected},
                      {"gateEscapes", gateEscapes},
                      {"hidersFound", hidersFound},
                      {"seekers", seekers},
                      {"playerKills", playerKills},
                      {"frames", frames},
                      {"frameMsMean", frameMsMean},
                      {"frameMsP99", frameMsP99},
                      {"frameMsMax", frameMsMax},
                      {"wallSeconds", wallSeconds}};
  // Without an indent argument dump puts in no line breaks, which keeps the object on one line.
  return j.dump();
}

std::optional<MatchSummary> MatchSummary::FromJson(const std::string& line, std::string* error) {
  // The false turns exceptions off, so broken text comes back as a discarded value, tested next.
  auto j = nlohmann::json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    *error = "not a match summary: " + line.substr(0, 80);
    return std::nullopt;
  }
  // A missing key makes at throw and a wrong type makes get throw; both land in the catch below,
  // so no half-filled summary gets out.
  try {
    MatchSummary s;
    s.map = j.at("map").get<int>();
    s.hider = j.at("role").get<std::string>() == "hider";
    s.seed = j.at("seed").get<uint64_t>();
    s.win = j.at("win").get<bool>();
    s.playSeconds = j.at("playSeconds").get<double>();
    s.firstKillSeconds = j.at("firstKillSeconds").get<double>();
    s.itemsCollected = j.at("items").get<int>();
    s.gateEscapes = j.at("gateEscapes").get<int>();
    s.hidersFound = j.at("hidersFound").get<int>();
    s.seekers = j.at("seekers").get<int>();
    s.playerKills = j.at("playerKills").get<int>();
    s.frames = j.at("frames").get<long long>();
    s.frameMsMean = j.at("frameMsMean").get<double>();
    s.frameMsP99 = j.at("frameMsP99").get<double>();
    s.frameMsMax = j.at("frameMsMax").get<double>();
    s.wallSeconds = j.at("wallSeconds").get<double>();
    return s;
  } catch (const nlohmann::json::exception& e) {
    *error = std::string("a match summary with a missing or wrong field: ") + e.what();
    return std::nullopt;
  }
}

}  // namespace autoplay
