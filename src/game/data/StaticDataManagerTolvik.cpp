/*
 * Fills the catalogue tables from JSON content, then serves their rows by index, by name or at
 * random. Start launches LoadRoutine, which awaits LoadTable for one table after another; a
 * missing or malformed table adds to LoadErrors and does not stop the sequence. When all tables
 * have parsed, CatalogueValidator checks them, and the routine ends by setting IsDataLoaded or by
 * quitting the game. Row pointers handed out point into the tables held by the shared_ptr fields,
 * so a table must stay in place while its rows are in use.
 */
#include "game/data/StaticDataManagerTolvik.h"

#include "engine/core/Json.h"
#include "engine/core/Loop.h"
#include "engine/core/World.h"
#include "game/data/CatalogueValidator.h"

void StaticDataManagerTolvik::Awake() { Ins = this; }

void StaticDataManagerTolvik::OnDestroy() {
  // An older instance destroyed after a newer one has taken Ins must not clear it.
  if (Ins == this) Ins = nullptr;
}

void StaticDataManagerTolvik::Start() { StartCoroutine(LoadRoutine()); }

// One table at a time: the next load starts only when the previous one has finished.
template <class T>
eng::Routine StaticDataManagerTolvik::LoadTable(std::shared_ptr<const T>* field) {
  const std::string path = T::ResourcePath;
  const std::string file = path + ".json";
  // The load puts its result into this shared slot; a null inside it after the wait means that no
  // text arrived.
  auto text = std::make_shared<std::shared_ptr<eng::TextAsset>>();
  auto op = world().resources().LoadAsync<eng::TextAsset>(path, text);
  co_await eng::WaitFor(op);
  if (!*text) {
    // Found but not readable (too big, not a regular file): say that rather than "missing".
    std::string why;
    if (auto found = world().resources().ResolveFile(path, {".json"});
        found && !eng::Resources::ReadFile(*found, eng::Resources::kMaxContentFileBytes, &why))
      LoadErrors.push_back(file + ": " + why);
    else
      LoadErrors.push_back(file + ": the table is missing (no such file in the content folders)");
    co_return;
  }
  try {
    // The field is assigned only once both the JSON and its rows have parsed, so a table that
    // fails stays null and is never half filled.
    auto doc = eng::JsonDocument::Parse((*text)->text, file);
    *field = std::make_shared<const T>(T::FromJson(doc->root()));
  } catch (const eng::ContentError& e) {
    LoadErrors.push_back(e.what());
  }
  // The parsed table is all we keep; drop the text from the resource cache.
  world().resources().Unload(path);
}

eng::Routine StaticDataManagerTolvik::LoadRoutine() {
  // A failed table does not hold back the ones after it, so one run gathers the problems of all
  // tables, in this order.
  co_await LoadTable(&MapData);
  co_await LoadTable(&SeekerSkinData);
  co_await LoadTable(&HiderSkinData);
  co_await LoadTable(&RoomData);
  co_await LoadTable(&ObjectData);
  co_await LoadTable(&BotData);
  co_await LoadTable(&HammerSkinData);
  co_await LoadTable(&LuckySpinData);
  co_await LoadTable(&DailyGiftData);
  co_await LoadTable(&ProgressGiftData);
  co_await LoadTable(&CollectItemData);

  // A table that failed has left an error by now, so the validator runs only when all the table
  // pointers are set.
  if (LoadErrors.empty()) {
    auto report = CatalogueValidator::Check(*this);
    LoadErrors = std::move(report.Errors);
    LoadWarnings = std::move(report.Warnings);
  }
  auto& log = world().log();
  for (const auto& w : LoadWarnings) log.Warning("Catalogue: " + w);
  if (!LoadErrors.empty()) {
    IsDataBroken = true;
    for (const auto& e : LoadErrors) log.Error("Catalogue: " + e);
    log.Error("Catalogue: " + std::to_string(LoadErrors.size()) +
              " problem(s) in the tables under Data/; the game cannot start a match until they are fixed");
    // Nothing can be played over a broken catalogue: end the run, naming the first problem.
    std::string more = LoadErrors.size() > 1 ? " (and " + std::to_string(LoadErrors.size() - 1) + " more, see the log)" : "";
    // With three errors the message names the first and adds "(and 2 more, see the log)".
    world().Quit(eng::ExitCode::BrokenContent, "the catalogue is broken: " + LoadErrors.front() + more);
    co_return;
  }
  IsDataLoaded = true;
}

int StaticDataManagerTolvik::GetRandomObjectId() {
  if (!ObjectData || ObjectData->Data.empty()) return -1;
  // The upper bound is exclusive: 5 rows give an id from 0 to 4.
  return world().random().Range(0, static_cast<int>(ObjectData->Data.size()));
}

int StaticDataManagerTolvik::GetRandomObjectData(const StaticObjectDataTolvik*& data) {
  int id = GetRandomObjectId();
  // An id of 0 or more also proves that ObjectData is set, so no second null check is needed.
  data = id >= 0 ? &ObjectData->Data[static_cast<size_t>(id)] : nullptr;
  return id;
}

const HiderSkinDataTolvik* StaticDataManagerTolvik::GetHiderSkinData(int id) const {
  if (!HiderSkinData || id < 0 || id >= static_cast<int>(HiderSkinData->Data.size())) {
    world().log().Error("GetHiderSkinData: no hider skin " + std::to_string(id));
    return nullptr;
  }
  return &HiderSkinData->Data[static_cast<size_t>(id)];
}

// A linear search; unlike the lookup by id, a miss leaves nothing in the log.
const HiderSkinDataTolvik* StaticDataManagerTolvik::GetHiderSkinData(const std::string& name) const {
  if (!HiderSkinData) return nullptr;
  for (const auto& row : HiderSkinData->Data)
    if (row.Name == name) return &row;
  return nullptr;
}

const SeekerSkinDataTolvik* StaticDataManagerTolvik::GetSeekerSkinData(int id) const {
  if (!SeekerSkinData || id < 0 || id >= static_cast<int>(SeekerSkinData->Data.size())) {
    world().log().Error("GetSeekerSkinData: no seeker skin " + std::to_string(id));
    return nullptr;
  }
  return &SeekerSkinData->Data[static_cast<size_t>(id)];
}

const CollectItemDataTolvik* StaticDataManagerTolvik::GetRandomCollectItem() {
  if (!CollectItemData || CollectItemData->Data.empty()) return nullptr;
  int i = world().random().Range(0, static_cast<int>(CollectItemData->Data.size()));
  return &CollectItemData->Data[static_cast<size_t>(i)];
}
