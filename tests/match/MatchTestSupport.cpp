#include "MatchTestSupport.h"


#include "engine/core/Json.h"
#include "engine/core/Modules.h"
#include "engine/core/Prefab.h"
#include "engine/input/Input.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/Graphics.h"
#include "game/api/LogEventManager.h"
#include "game/api/SoundManager.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/MapControllerTolvik.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"

namespace matchtest {

namespace {
// Each call overwrites the one before, so after a respawn or a second match only the latest Setup
// can be read.
void Record(CallLog& calls, int modelId, eng::Vector3 spawnPos, RoomControllerTolvik* startRoom, const ModelParams& extra) {
  calls.setupSkin = modelId;
  calls.setupPos = spawnPos;
  calls.setupRoom = startRoom;
  calls.setupParams = extra;
}
}  // namespace

void TestHiderBot::Setup(int modelId, eng::Vector3 spawnPos, RoomControllerTolvik* startRoom, const ModelParams& extra) {
  BaseBotControllerTolvik::Setup(modelId, spawnPos, startRoom, extra);
  Record(calls, modelId, spawnPos, startRoom, extra);
}
void TestHiderBot::OnStartPlay() {
  BaseBotControllerTolvik::OnStartPlay();
  ++calls.startPlays;
}
void TestSeekerBot::Setup(int modelId, eng::Vector3 spawnPos, RoomControllerTolvik* startRoom, const ModelParams& extra) {
  BaseBotControllerTolvik::Setup(modelId, spawnPos, startRoom, extra);
  Record(calls, modelId, spawnPos, startRoom, extra);
}
void TestSeekerBot::OnStartPlay() {
  BaseBotControllerTolvik::OnStartPlay();
  ++calls.startPlays;
}
// Counting the calls, rather than setting a flag, lets a test tell one end of the match from two;
// lastIsWin belongs to the latest.
void TestHiderBot::EndGame(bool isWin) {
  BaseBotControllerTolvik::EndGame(isWin);
  ++calls.endGames;
  calls.lastIsWin = isWin;
}
void TestHiderBot::ContinueGame() {
  BaseBotControllerTolvik::ContinueGame();
  ++calls.continues;
}
void TestSeekerBot::EndGame(bool isWin) {
  BaseBotControllerTolvik::EndGame(isWin);
  ++calls.endGames;
  calls.lastIsWin = isWin;
}
void TestSeekerBot::ContinueGame() {
  BaseBotControllerTolvik::ContinueGame();
  ++calls.continues;
}
// Unlike the bots, the player starts play from its own Setup, and keeps the skin and parameters in
// its own fields, leaving the setup fields of calls at their defaults.
void TestPlayer::Setup(int modelId, eng::Vector3 spawnPos, RoomControllerTolvik* startRoom, const ModelParams& extra) {
  BaseCharacterControllerTolvik::Setup(modelId, spawnPos, startRoom, extra);
  setupSkin = modelId;
  setupParams = extra;
  OnStartPlay();
}
void TestPlayer::EndGame(bool isWin) {
  BaseCharacterControllerTolvik::EndGame(isWin);
  ++calls.endGames;
  calls.lastIsWin = isWin;
}
void TestPlayer::ContinueGame() {
  BaseCharacterControllerTolvik::ContinueGame();
  ++calls.continues;
}
// Only the position changes; the base class is not called.
void TestPlayer::OnRevival(eng::Vector3 position, RoomControllerTolvik* room) {
  ++revivals;
  revivalRoom = room;
  transform()->SetPosition(position);
}

// The order matters, since a scene's place is its index: Scenes/Main takes 0, so Scenes/MapHouse
// is 1. A scene inserted in the middle shifts all those after it.
std::vector<std::string> MapBuildList() {
  return {"Scenes/Main", "Scenes/MapHouse", "Scenes/MapSchool", "Scenes/MapWarehouse", "Scenes/MapFarm", "Scenes/MapManor"};
}

namespace {

// rootJson is pasted in unescaped as the value of root, so it must be a complete JSON object.
std::shared_ptr<eng::Prefab> PrefabOf(const std::string& name, const std::string& rootJson) {
  auto p = std::make_shared<eng::Prefab>();
  p->path = "Test/" + name;
  p->doc = eng::JsonDocument::Parse(R"({"root": )" + rootJson + "}", p->path);
  return p;
}

// The one string serves as both object name and component type, so it must match a registered type
// name exactly.
std::string Kind(const std::string& type) { return R"({"name": ")" + type + R"(", "components": [{"type": ")" + type + R"("}]})"; }

eng::test::TestWorldOptions Options(uint64_t seed) {
  eng::test::TestWorldOptions o;
  o.seed = seed;
  o.sqlitePrefs = false;
  return o;
}

}  // namespace

MatchWorld::MatchWorld(uint64_t seed, int tutorialStep) {
  tw_ = std::make_unique<eng::test::TestWorld>(Options(seed), [](eng::World& w) {
    eng::ModuleOptions modules;
    modules.nullAudioOutput = true;
    eng::AddModules(w, modules);
    w.registry().Register<TestHiderBot>("TestHiderBot");
    w.registry().Register<TestSeekerBot>("TestSeekerBot");
    w.registry().Register<ProbeScreen>("ProbeScreen");
    w.resources().AddRoot(HS_MATCH_FIXTURES, true);
  });
  eng::World& w = world();
  w.scenes().SetBuildList(MapBuildList());
  // Written before the data managers are added, so the step is already stored when they load the
  // profile. Step 0 writes nothing and leaves the profile fresh.
  if (tutorialStep) w.prefs().SetInt("Tutorial", tutorialStep);

  eng::GameObject* data = w.CreateGameObject("Managers");
  // No remote configuration here to hold events back: they go out as they are logged.
  data->AddComponent<API::LogEvent::LogEventManager>()->sendGate = [] { return true; };
  data->AddComponent<StaticDataManagerTolvik>();
  data->AddComponent<DynamicDataManagerTolvik>();

  // canvas stays null if the prefab gives no object; Screen allows for that.
  if (eng::GameObject* cm = w.Instantiate("Prefabs/Managers/CanvasManager")) canvas = cm->GetComponent<API::UI::CanvasManager>();
  w.Instantiate("Prefabs/Managers/SoundManager");

  // A kind is known by its index here, so unused places stay as default entries instead of being
  // closed up.
  std::vector<PoolObjectSetting> kinds(20);
  kinds[0] = {PrefabOf("HiderBot", Kind("TestHiderBot")), 4};
  kinds[1] = {PrefabOf("SeekerBot", Kind("TestSeekerBot")), 2};
  kinds[2] = {PrefabOf("RoomObject", Kind("BaseObjectControllerTolvik")), 20};
  kinds[3] = {PrefabOf("Still", R"({"name": "Still", "components": [{"type": "MeshRenderer"}, {"type": "StaticModelControllerTolvik"}]})"), 20};
  kinds[14] = {PrefabOf("Shadow", Kind("PoolableObjectControllerTolvik")), 1};
  // The shipped templates of the heart pickup, its burst, the collectible item and the gate.
  kinds[15] = {w.LoadPrefab("Prefabs/Match/Heart"), 1};
  kinds[16] = {w.LoadPrefab("Prefabs/Match/PickupBurst"), 1};
  kinds[18] = {w.LoadPrefab("Prefabs/Match/CollectItem"), 4};
  kinds[19] = {w.LoadPrefab("Prefabs/Match/Gate"), 2};
  eng::GameObject* poolGo = w.CreateGameObject("Pool");
  // Kept inactive while the component is added and given its kinds, so that the list is complete
  // by the time the pool is activated.
  poolGo->SetActive(false);
  pool = poolGo->AddComponent<PoolManagerTolvik>();
  pool->poolObjectPrefabs = kinds;
  poolGo->SetActive(true);

  eng::GameObject* playerGo = w.CreateGameObject("Player");
  player = playerGo->AddComponent<TestPlayer>();

  eng::GameObject* gmGo = w.CreateGameObject("GameManager");
  gm = gmGo->AddComponent<GameManagerTolvik>();
  gm->player = player;
}

MatchWorld::~MatchWorld() = default;

bool MatchWorld::Boot() {
  // The null test on Ins comes first because the manager may not have set it yet. False means the
  // wait ran out.
  return tw_->StepUntil(
      [this] { return DynamicDataManagerTolvik::Ins && DynamicDataManagerTolvik::Ins->IsDataLoaded && pool->IsPrepared(); }, 10);
}

bool MatchWorld::StartMatch(int mapIndex, std::optional<Team> role, double maxSeconds) {
  if (!Boot()) return false;
  // Set before play is pressed, so the role is already fixed when the match starts; nullopt leaves
  // it open.
  gm->fixedRole = role;
  gm->OnPlayButtonClick(mapIndex);
  const MapDataTolvik* row = gm->CurMapData();
  if (!row) return false;
  const int step = DynamicDataManagerTolvik::Ins->TutorialStep();
  // Tutorial step 5 has one hider bot fewer than the row says, and step 1 one seeker bot fewer: a
  // row with NumHider 6 waits for 5 at step 5. The wait below needs exact equality, so a wrong
  // count here would time out.
  const size_t hiders = static_cast<size_t>(row->NumHider - (step == 5 ? 1 : 0));
  const size_t seekers = static_cast<size_t>(row->NumSeeker - (step == 1 ? 1 : 0));
  return tw_->StepUntil(
      [&] { return gm->IsLoadDone && HiderBots().size() == hiders && SeekerBots().size() == seekers; }, maxSeconds);
}

MapControllerTolvik* MatchWorld::map() const { return gm->CurMap(); }

// Also null when the loaded screen is not a ProbeScreen.
ProbeScreen* MatchWorld::Screen(const std::string& name) const {
  if (!canvas) return nullptr;
  auto it = canvas->LoadedUI.find(name);
  return it == canvas->LoadedUI.end() ? nullptr : dynamic_cast<ProbeScreen*>(it->second);
}

int MatchWorld::Opened(const std::string& name) const {
  auto* s = Screen(name);
  return s ? static_cast<int>(s->inits.size()) : 0;
}

// The cast leaves out any hider that is not a test bot, such as the player. The result is a copy
// in the manager's order, so it does not follow later changes to the list.
std::vector<TestHiderBot*> MatchWorld::HiderBots() const {
  std::vector<TestHiderBot*> out;
  for (auto* h : gm->hiders)
    if (auto* b = dynamic_cast<TestHiderBot*>(h)) out.push_back(b);
  return out;
}

std::vector<TestSeekerBot*> MatchWorld::SeekerBots() const {
  std::vector<TestSeekerBot*> out;
  for (auto* s : gm->seekers)
    if (auto* b = dynamic_cast<TestSeekerBot*>(s)) out.push_back(b);
  return out;
}

// Drops whatever the log puts before the marker, so each entry begins with "LogEvent ".
std::vector<std::string> MatchWorld::Events() const {
  std::vector<std::string> out;
  for (auto& l : tw_->world().log().Lines())
    if (l.find("LogEvent ") != std::string::npos) out.push_back(l.substr(l.find("LogEvent ")));
  return out;
}

// -999 means there is no parameter at i, -998 that it holds another type. The cast converts
// nothing, so a bool or a long also gives -998.
int IntParam(const API::UI::UIParams& p, size_t i) {
  if (i >= p.size()) return -999;
  if (auto* v = std::any_cast<int>(&p[i])) return *v;
  return -998;
}

}  // namespace matchtest
