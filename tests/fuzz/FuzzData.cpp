// Targets for the catalogue tables, the catalogue loader and the profile's stored values.
#include <functional>
#include <memory>
#include <string>

#include "DataTestSupport.h"
#include "FuzzTargets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "game/data/MapSaveDataTolvik.h"

namespace fuzz {

namespace {

struct Table {
  const char* file;
  std::function<void(const eng::JsonNode&)> read;
};

const std::vector<Table>& Tables() {
  static const std::vector<Table> tables = {
      {"Data/MapDatabase.json", [](const eng::JsonNode& n) { MapDatabaseTolvik::FromJson(n); }},
      {"Data/HiderSkinDatabase.json", [](const eng::JsonNode& n) { HiderSkinDatabaseTolvik::FromJson(n); }},
      {"Data/SeekerSkinDatabase.json", [](const eng::JsonNode& n) { SeekerSkinDatabaseTolvik::FromJson(n); }},
      {"Data/RoomMatchDatabase.json", [](const eng::JsonNode& n) { RoomMatchDatabaseTolvik::FromJson(n); }},
      {"Data/ObjectDatabase.json", [](const eng::JsonNode& n) { ObjectDatabaseTolvik::FromJson(n); }},
      {"Data/BotDatabase.json", [](const eng::JsonNode& n) { BotDatabaseTolvik::FromJson(n); }},
      {"Data/HammerDatabase.json", [](const eng::JsonNode& n) { HammerSkinDatabaseTolvik::FromJson(n); }},
      {"Data/LuckySpinDatabase.json", [](const eng::JsonNode& n) { LuckySpinDatabaseTolvik::FromJson(n); }},
      {"Data/DailyGiftDatabase.json", [](const eng::JsonNode& n) { DailyGiftDatabaseTolvik::FromJson(n); }},
      {"Data/ProgressGiftDatabase.json", [](const eng::JsonNode& n) { ProgressGiftDatabaseTolvik::FromJson(n); }},
      {"Data/CollectItemDatabase.json", [](const eng::JsonNode& n) { CollectItemDatabaseTolvik::FromJson(n); }},
  };
  return tables;
}

// The managers a start of the game makes, on one object as the main scene has them. Each
// input gets new ones in a world that stays up: what they read at start-up (the catalogue's
// tables, the stored profile) is what is fuzzed, not the world's boot, which is the same for
// every input and would cost each input more than the readers do.
eng::GameObject* AddManagers(eng::World& w, bool catalogue) {
  eng::GameObject* go = w.CreateGameObject("FuzzManagers");
  if (catalogue) {
    go->AddComponent<API::LogEvent::LogEventManager>()->sendGate = [] { return true; };
    go->AddComponent<StaticDataManagerTolvik>();
  }
  go->AddComponent<DynamicDataManagerTolvik>();
  return go;
}

// The fixture catalogue copied once; each input replaces one table and puts it back after,
// and loads it with new managers over an emptied store (a first start).
struct CatalogueBench {
  datatest::ContentCopy copy;
  std::unique_ptr<datatest::DataWorld> dw;
  eng::GameObject* managers = nullptr;
  CatalogueBench() : dw(std::make_unique<datatest::DataWorld>(copy.dir())) {
    // The world's own managers go; every input brings its own.
    FUZZ_CHECK(StaticDataManagerTolvik::Ins != nullptr, "the data world made no managers");
    dw->world().DestroyImmediate(StaticDataManagerTolvik::Ins->gameObject());
  }
  void Fresh() {
    eng::World& w = dw->world();
    if (managers) w.DestroyImmediate(managers);
    w.prefs().DeleteAll();
    dw->ClearLog();
    managers = AddManagers(w, true);
  }
};
std::unique_ptr<CatalogueBench> g_catalogue;

// One world over the fixture catalogue and one profile store, kept across inputs; each input
// gives the profile a new manager, which reads the store as the game's start does.
struct ProfileBench {
  datatest::DataWorld dw;
  eng::GameObject* profile = nullptr;
  ProfileBench() {
    FUZZ_CHECK(dw.LoadProfile(), "the fixture profile does not load");
    dw.world().Destroy(dw.profile());  // the one beside the catalogue; inputs get their own
    dw.test().Step(1);
    Fresh();
    FUZZ_CHECK(dw.LoadProfile(), "the fixture profile does not load in a manager of its own");
  }
  void Fresh() {
    if (profile) dw.world().DestroyImmediate(profile);
    profile = AddManagers(dw.world(), false);
  }
};
std::unique_ptr<ProfileBench> g_profile;

}  // namespace

void ReleaseDataWorlds() {
  g_profile.reset();
  g_catalogue.reset();
}

size_t CatalogueTableCount() { return Tables().size(); }
const char* CatalogueTableFile(size_t i) { return Tables()[i].file; }

void FuzzCatalogueTable(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const Table& t = Tables()[data[0] % Tables().size()];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    auto doc = eng::JsonDocument::Parse(text, t.file);
    t.read(doc->root());
  } catch (const eng::ContentError& e) {
    FUZZ_CHECK(std::string(e.what()).rfind(std::string(t.file) + ": ", 0) == 0,
               std::string("the error does not name the table: ") + e.what());
  }
}

void FuzzCatalogueLoad(const uint8_t* data, size_t size) {
  if (size == 0) return;
  if (!g_catalogue) g_catalogue = std::make_unique<CatalogueBench>();
  const datatest::ContentCopy& copy = g_catalogue->copy;
  const Table& t = Tables()[data[0] % Tables().size()];
  // The table goes back however this input ends.
  struct Restore {
    const datatest::ContentCopy& copy;
    std::string file, text;
    ~Restore() { copy.Write(file, text); }
  } restore{copy, t.file, copy.Read(t.file)};
  copy.Write(t.file, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  g_catalogue->Fresh();
  datatest::DataWorld& dw = *g_catalogue->dw;
  FUZZ_CHECK(dw.LoadCatalogue(), std::string("the catalogue never finished loading with ") + t.file);
  StaticDataManagerTolvik* cat = dw.catalogue();
  FUZZ_CHECK(cat->IsDataLoaded != cat->IsDataBroken, "loaded and broken at once, or neither");
  if (cat->IsDataBroken) {
    FUZZ_CHECK(!cat->LoadErrors.empty(), "a broken catalogue without an error");
    for (const std::string& e : cat->LoadErrors)
      FUZZ_CHECK(e.rfind("Data/", 0) == 0, "an error that names no table: " + Printable(e));
    FUZZ_CHECK(dw.profile() && !dw.profile()->IsDataLoaded, "the profile loaded over a broken catalogue");
  } else {
    // Whatever passed the checks is something the profile can be read against.
    FUZZ_CHECK(dw.LoadProfile(), std::string("the profile did not load over an accepted ") + t.file);
    dw.test().Step(2);
  }
}

void FuzzMapRecord(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto r = MapSaveDataTolvik::FromJson(text, &error);
  if (!r) {
    FUZZ_CHECK(!error.empty(), "refused without a reason: " + Printable(text));
    return;
  }
  auto back = MapSaveDataTolvik::FromJson(r->ToJson(), &error);
  FUZZ_CHECK(back && *back == *r, "the record does not survive a write: " + Printable(text) + " -> " + r->ToJson());
}

void FuzzStoredProfile(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t nl1 = text.find('\n');
  const size_t nl2 = nl1 == std::string::npos ? std::string::npos : text.find('\n', nl1 + 1);
  const std::string record = text.substr(0, nl1);
  const std::string spin = nl1 == std::string::npos ? "" : text.substr(nl1 + 1, nl2 - (nl1 + 1));
  const std::string gift = nl2 == std::string::npos ? "" : text.substr(nl2 + 1);

  if (!g_profile) g_profile = std::make_unique<ProfileBench>();
  datatest::DataWorld& dw = g_profile->dw;
  const std::string mapKey = dw.catalogue()->MapData->Data.at(0).MapName;
  const bool defaultUnlock = dw.catalogue()->MapData->Data.at(0).DefaultUnlock;
  DynamicDataManagerTolvik* profile = dw.profile();
  const std::string spinKey = profile->NextSpinTimePrefString;
  const std::string giftKey = profile->PreDailyGiftTimePrefString;

  eng::Prefs& store = dw.prefs();
  // Backups of earlier inputs go, so every input sees the first backup key free.
  store.DeleteKey(mapKey + "_Backup");
  for (int i = 2; store.HasKey(mapKey + "_Backup" + std::to_string(i)); ++i)
    store.DeleteKey(mapKey + "_Backup" + std::to_string(i));
  store.SetString(mapKey, record);
  if (nl1 != std::string::npos) store.SetString(spinKey, spin);
  else store.DeleteKey(spinKey);
  if (nl2 != std::string::npos) store.SetString(giftKey, gift);
  else store.DeleteKey(giftKey);
  // What the store hands back is what the profile reads.
  const std::string storedRecord = store.GetString(mapKey, "O");
  const std::string storedSpin = store.GetString(spinKey, "");
  const std::string storedGift = store.GetString(giftKey, "");

  dw.ClearLog();
  g_profile->Fresh();
  FUZZ_CHECK(dw.LoadProfile(), "the profile did not load with " + Printable(text));
  profile = dw.profile();
  eng::Prefs& prefs = dw.prefs();
  FUZZ_CHECK(profile->MapSaveData.size() == dw.catalogue()->MapData->Data.size(), "one record per map");

  std::string error;
  if (auto parsed = MapSaveDataTolvik::FromJson(storedRecord, &error); parsed && storedRecord != "O") {
    FUZZ_CHECK(profile->MapSaveData[0] == *parsed, "the stored record was not taken: " + Printable(storedRecord));
  } else {
    MapSaveDataTolvik fresh;
    fresh.Unlock = defaultUnlock;
    FUZZ_CHECK(profile->MapSaveData[0] == fresh, "an unreadable record did not start afresh: " + Printable(storedRecord));
    if (storedRecord != "O")
      FUZZ_CHECK(prefs.GetString(mapKey + "_Backup", "") == storedRecord,
                 "the unreadable record was not kept: " + Printable(storedRecord));
  }

  auto checkTime = [&](const std::string& key, const std::string& stored, bool present, eng::DateTime got) {
    if (!present) return;
    if (auto t = eng::DateTime::ParseRoundTrip(stored)) {
      FUZZ_CHECK(got == *t, key + ": the stored time " + Printable(stored) + " read as " + got.ToRoundTrip());
    } else {
      FUZZ_CHECK(dw.LogHas("\"" + key + "\" holds"), key + ": an unreadable time was not reported: " + Printable(stored));
      FUZZ_CHECK(prefs.GetString(key, "") == stored, key + ": an unreadable time was overwritten");
    }
  };
  checkTime(spinKey, storedSpin, nl1 != std::string::npos, profile->NextSpinTime());
  checkTime(giftKey, storedGift, nl2 != std::string::npos, profile->PreDailyGiftTime());
}

}  // namespace fuzz
