/*
 * FromJson turns a parsed JSON table into one row per bot name, in the table's order.
 */
#pragma once
// Display names given to bots.
#include <string>
#include <vector>

namespace eng {
class JsonNode;
}

struct BotDataTolvik {
  std::string BotName;
};

struct BotDatabaseTolvik {
  static constexpr const char* ResourcePath = "Data/BotDatabase";
  std::vector<BotDataTolvik> Data;

  static BotDatabaseTolvik FromJson(const eng::JsonNode& root);
};
