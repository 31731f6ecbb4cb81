#pragma once
// The maps the player can pick on the home screen, and their match settings.
#include <string>
#include <vector>

#include "game/data/AssetRef.h"
#include "game/data/CurrencyTolvik.h"

namespace eng {
class JsonNode;
}

struct MapDataTolvik {
  std::string MapName;         // also the profile key of the map's save record
  bool DefaultUnlock = false;  // unlocked in a new profile
  int MapId = 0;               // build index of the map's scene
  int NumHider = 0;            // hider bots
  int NumSeeker = 0;           // seeker bots; also the player seeker's spawn index
  int NumItemCollect = 0;      // collectible items per match, all needed to open the gates
  int NumNeedKill = 0;         // kills a seeker player needs for the early win
  int NumGate = 0;             // gates opened once the items are collected
  int PlayTime = 0;            // seconds of the playing phase
  CurrencyTolvik UnlockType = CurrencyTolvik::Gem;
  int UnlockPrice = 0;         // negative: announced ("coming soon"), cannot be unlocked or played
  int WinCoinPrize = 0;
  int WinGemPrize = 0;
  AssetRef HomeIcon;     // picture
  AssetRef HomeFrame;    // picture
};

struct MapDatabaseTolvik {
  static constexpr const char* ResourcePath = "Data/MapDatabase";
  // A match opens its HUD and starts the preparation countdown when hider bot k spawns,
  // with k drawn from 1 … MaxHudHiderIndex; so a map needs MaxHudHiderIndex + 1 hider bots,
  // and one more for the seeker tutorial, which spawns one fewer.
  static constexpr int MaxHudHiderIndex = 5;
  static constexpr int MinHiders = MaxHudHiderIndex + 2;
  std::vector<MapDataTolvik> Data;

  // Reads the authored table; throws eng::ContentError naming the file, the field and what
  // was expected.
  static MapDatabaseTolvik FromJson(const eng::JsonNode& root);
};
