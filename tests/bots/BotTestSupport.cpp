/*
 * Sets up and steps one headless match for the bot tests. The constructor puts the shipped pool
 * templates and a real player into the match world, then the start call boots it and steps until
 * the bots are there, and the hunt wait steps on until the hunt event fires, so they run in that
 * order. The other functions read the lists of the game manager, the map and the log afresh, so a
 * result is a snapshot that the next step can make stale.
 */
#include "BotTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "game/characters/bots/HiderBotControllerTolvik.h"
#include "game/characters/bots/SeekerBotControllerTolvik.h"
#include "game/characters/player/PlayerControllerTolvik.h"
#include "game/data/MapDatabaseTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/MapControllerTolvik.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/match/RoomControllerTolvik.h"

namespace bottest {

BotMatch::BotMatch(uint64_t seed, int tutorialStep) : mw_(seed, tutorialStep) {
  eng::World& w = mw_.world();
  // The shipped pool kinds; kinds the game does not ship yet keep the match world's stand-ins.
  auto shipped = w.LoadPrefab("Prefabs/Managers/PoolManager");
  eng::JsonNode list = shipped->doc->root()["root"]["components"][0]["poolObjectPrefabs"];
  auto& kinds = mw_.pool->poolObjectPrefabs;
  for (size_t i = 0; i < list.size() && i < kinds.size(); ++i) {
    // The index is the pool kind, so a null entry is skipped in place and later kinds keep their
    // numbers.
    if (list[i].IsNull()) continue;
    kinds[i] = {w.LoadPrefab(list[i]["Prefab"].AsString()), list[i]["InitNum"].AsInt()};
  }
  eng::GameObject* go = w.Instantiate("Prefabs/Characters/Player");
  player = go ? go->GetComponent<PlayerControllerTolvik>() : nullptr;
  mw_.gm->player = player;
}

bool BotMatch::Start(int mapIndex, Team role) {
  if (!mw_.Boot()) return false;
  gm()->fixedRole = role;
  gm()->OnPlayButtonClick(mapIndex);
  const MapDataTolvik* row = gm()->CurMapData();
  if (!row) return false;
  // The bot lists leave the player out, so they are compared with the row's bare bot counts.
  return test().StepUntil(
      [&] {
        return gm()->IsLoadDone && Hiders().size() == static_cast<size_t>(row->NumHider) &&
               Seekers().size() == static_cast<size_t>(row->NumSeeker) && player && player->isPlaying;
      },
      30);
}

bool BotMatch::UntilHunt(double maxSeconds) {
  bool hunting = false;
  // The listener writes to a local variable, so it is removed before returning, after a timeout
  // too.
  int token = gm()->StartGame.Add([&] { hunting = true; });
  bool ok = test().StepUntil([&] { return hunting; }, maxSeconds);
  gm()->StartGame.Remove(token);
  return ok;
}

std::vector<HiderBotControllerTolvik*> BotMatch::Hiders() const {
  std::vector<HiderBotControllerTolvik*> out;
  for (auto* h : gm()->hiders)
    if (auto* b = dynamic_cast<HiderBotControllerTolvik*>(h)) out.push_back(b);
  return out;
}

std::vector<SeekerBotControllerTolvik*> BotMatch::Seekers() const {
  std::vector<SeekerBotControllerTolvik*> out;
  for (auto* s : gm()->seekers)
    if (auto* b = dynamic_cast<SeekerBotControllerTolvik*>(s)) out.push_back(b);
  return out;
}

std::multiset<std::pair<int, int>> BotMatch::FreeSpots() const {
  std::multiset<std::pair<int, int>> out;
  for (auto* room : map()->rooms)
    for (int id : room->avalablePos) out.insert({room->roomId, id});
  return out;
}

std::multiset<std::pair<int, int>> BotMatch::ReservedSpots() const {
  std::multiset<std::pair<int, int>> out;
  // A spot is held from arrival on; a bot still walking to one holds nothing.
  for (auto* h : Hiders())
    if (h->isTargetReach && !h->isGoToItem && h->moveData && h->moveData->PosId >= 0)
      out.insert({h->moveData->RoomId, h->moveData->PosId});
  return out;
}

std::string BotMatch::LogTail(size_t lines) const {
  const auto& all = const_cast<BotMatch*>(this)->world().log().Lines();
  std::string out;
  // With 100 lines and 40 asked for, this starts at 60; with 10 lines it starts at 0, as the
  // unsigned subtraction would wrap.
  for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i) out += all[i] + "\n";
  return out;
}

}  // namespace bottest
