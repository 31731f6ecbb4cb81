#pragma once
// The read-only catalogue: maps, room objects, skins, hammers, bot names, collectible kinds,
// the room/object match table and the prize tables. Loaded once, table by table, from
// "Data/..." when the game starts; everyone reads the tables through Ins.
//
// A table that is missing or does not read, or a catalogue whose tables do not fit together
// (see CatalogueValidator), is reported in LoadErrors and in the log with its file and
// field; IsDataLoaded then stays false, so the profile is never loaded over a broken
// catalogue and no match can start.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/data/BotDatabaseTolvik.h"
#include "game/data/CollectItemDatabaseTolvik.h"
#include "game/data/DailyGiftDatabaseTolvik.h"
#include "game/data/HammerSkinDatabaseTolvik.h"
#include "game/data/HiderSkinDatabaseTolvik.h"
#include "game/data/LuckySpinDatabaseTolvik.h"
#include "game/data/MapDatabaseTolvik.h"
#include "game/data/ObjectDatabaseTolvik.h"
#include "game/data/ProgressGiftDatabaseTolvik.h"
#include "game/data/RoomMatchDatabaseTolvik.h"
#include "game/data/SeekerSkinDatabaseTolvik.h"

class StaticDataManagerTolvik : public eng::Behaviour {
 public:
  static inline StaticDataManagerTolvik* Ins = nullptr;

  bool IsDataLoaded = false;  // all eleven tables are in place and fit together; never reset
  std::shared_ptr<const MapDatabaseTolvik> MapData;
  std::shared_ptr<const SeekerSkinDatabaseTolvik> SeekerSkinData;
  std::shared_ptr<const HiderSkinDatabaseTolvik> HiderSkinData;
  std::shared_ptr<const RoomMatchDatabaseTolvik> RoomData;
  std::shared_ptr<const ObjectDatabaseTolvik> ObjectData;
  std::shared_ptr<const BotDatabaseTolvik> BotData;
  std::shared_ptr<const HammerSkinDatabaseTolvik> HammerSkinData;
  std::shared_ptr<const LuckySpinDatabaseTolvik> LuckySpinData;
  std::shared_ptr<const DailyGiftDatabaseTolvik> DailyGiftData;
  std::shared_ptr<const ProgressGiftDatabaseTolvik> ProgressGiftData;
  std::shared_ptr<const CollectItemDatabaseTolvik> CollectItemData;

  // Loading finished with problems; LoadErrors says which ("file: /path: what").
  bool IsDataBroken = false;
  std::vector<std::string> LoadErrors;
  std::vector<std::string> LoadWarnings;  // odd but playable content

  // Uniform random object id in 0 ... count - 1 (-1 when there are no objects).
  int GetRandomObjectId();
  // The same draw; also hands out the row.
  int GetRandomObjectData(const StaticObjectDataTolvik*& data);
  // Row `id`, or null (with an error in the log) when there is no such row.
  const HiderSkinDataTolvik* GetHiderSkinData(int id) const;
  // The first row whose Name equals `name` exactly, or null.
  const HiderSkinDataTolvik* GetHiderSkinData(const std::string& name) const;
  const SeekerSkinDataTolvik* GetSeekerSkinData(int id) const;
  // Uniform random row of the collectible item table (null when it is empty).
  const CollectItemDataTolvik* GetRandomCollectItem();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  eng::Routine LoadRoutine();
  template <class T>
  eng::Routine LoadTable(std::shared_ptr<const T>* field);
};
