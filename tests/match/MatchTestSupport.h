#pragma once
// A headless world for the match: every module a map scene and a match use, the real
// catalogue and profile, a canvas manager whose result and role screens are probes that
// record how they were opened, a pool whose kinds are built in code, and stand-ins for the
// player and the two bots (their own behaviour is not what these tests are about) that
// record what the match controller asks of them.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "game/characters/BaseBotControllerTolvik.h"
#include "game/characters/IBaseHiderControllerTolvik.h"
#include "game/characters/IBaseSeekerControllerTolvik.h"
#include "game/match/IMatchPlayer.h"
#include "game/ui/framework/BaseUIMenu.h"

class GameManagerTolvik;
class MapControllerTolvik;
class PoolManagerTolvik;
class RoomControllerTolvik;
namespace API::UI {
class CanvasManager;
}

namespace matchtest {

// Records the calls every character gets from the match controller.
struct CallLog {
  int endGames = 0;
  bool lastIsWin = false;
  int continues = 0;
  int canCollect = 0;
  int canGate = 0;
  int boosterShown = 0;
  int startPlays = 0;
  // The last Setup: skin, spawn position, start room and the loose parameters.
  int setupSkin = -1;
  eng::Vector3 setupPos;
  RoomControllerTolvik* setupRoom = nullptr;
  std::vector<std::any> setupParams;
};

class TestHiderBot : public BaseBotControllerTolvik, public IBaseHiderControllerTolvik {
 public:
  CallLog calls;
  void Setup(int modelId, eng::Vector3 spawnPos, RoomControllerTolvik* startRoom, const ModelParams& extra) override;
  void OnStartPlay() override;
  void EndGame(bool isWin) override;
  void ContinueGame() override;
  void SetupRole(Team) override {}
  void Transform() override {}
  void BoosterShow() override { ++calls.boosterShown; }
  bool CollectBoosterItem() override {
    ++boostersTaken;
    return true;
  }
  bool CollectItem() override { return true; }
  void CanGoThroughGate() override { ++calls.canGate; }
  void CanCollectItem() override { ++calls.canCollect; }
  void GoThroughGate() override { ++gatesPassed; }
  bool CanBoosterShow() const override { return !isDead; }
  HiderFormTolvik Form() const override { return form; }
  HiderFormTolvik form = HiderFormTolvik::Human;
  int boostersTaken = 0;
  int gatesPassed = 0;
  void SetForm(HiderFormTolvik) override {}
};

class TestSeekerBot : public BaseBotControllerTolvik, public IBaseSeekerControllerTolvik {
 public:
  CallLog calls;
  eng::Vector3 startPos;
  int teleports = 0;
  void Setup(int modelId, eng::Vector3 spawnPos, RoomControllerTolvik* startRoom, const ModelParams& extra) override;
  void OnStartPlay() override;
  void EndGame(bool isWin) override;
  void ContinueGame() override;
  void SetupRole(Team) override {}
  bool itemOn = false;  // a hider's power-up is in force
  void Attack() override {}
  void TurnOnOffItem(bool on) override { itemOn = on; }
  void TeleportToStartPos(eng::Vector3 pos) override {
    startPos = pos;
    ++teleports;
  }
};

class TestPlayer : public BaseCharacterControllerTolvik,
                   public IBaseHiderControllerTolvik,
                   public IBaseSeekerControllerTolvik,
                   public IMatchPlayer {
 public:
  CallLog calls;
  Team role = Team::Seeker;
  int roleSetups = 0;
  int setupSkin = -1;
  std::vector<std::any> setupParams;
  int arrows = 0;
  int revivals = 0;
  RoomControllerTolvik* revivalRoom = nullptr;

  void Setup(int modelId, eng::Vector3 spawnPos, RoomControllerTolvik* startRoom, const ModelParams& extra) override;
  void EndGame(bool isWin) override;
  void ContinueGame() override;
  void OnAnimationEvent(const std::string&) override {}
  void SetupRole(Team t) override {
    role = t;
    ++roleSetups;
  }
  void Transform() override {}
  void BoosterShow() override {}
  // As the real player: a power-up only as a hider.
  bool CollectBoosterItem() override { return role == Team::Hider; }
  bool CollectItem() override { return role == Team::Hider; }
  void CanGoThroughGate() override { ++calls.canGate; }
  void CanCollectItem() override { ++calls.canCollect; }
  void GoThroughGate() override { ++gatesPassed; }
  int gatesPassed = 0;
  bool CanBoosterShow() const override { return false; }
  HiderFormTolvik Form() const override { return HiderFormTolvik::Human; }
  void SetForm(HiderFormTolvik) override {}
  void Attack() override {}
  void TurnOnOffItem(bool) override {}
  void TeleportToStartPos(eng::Vector3) override {}
  void TurnOnArrow() override { ++arrows; }
  void OnRevival(eng::Vector3 position, RoomControllerTolvik* room) override;
};

// A screen that records every opening and its parameters.
class ProbeScreen : public API::UI::BaseUIMenu {
 public:
  std::vector<API::UI::UIParams> inits;
  void Init(const API::UI::UIParams& p) override {
    BaseUIMenu::Init(p);
    inits.push_back(p);
  }
};

// The build list of the map scenes: index = the catalogue's MapId.
std::vector<std::string> MapBuildList();

class MatchWorld {
 public:
  // `tutorialStep`: the profile's step when the match world boots (a fresh profile is 0).
  explicit MatchWorld(uint64_t seed = 1, int tutorialStep = 0);
  ~MatchWorld();
  eng::World& world() { return tw_->world(); }
  eng::test::TestWorld& test() { return *tw_; }

  GameManagerTolvik* gm = nullptr;
  TestPlayer* player = nullptr;
  PoolManagerTolvik* pool = nullptr;
  API::UI::CanvasManager* canvas = nullptr;

  // Steps until the profile, the pool and the canvas are ready.
  bool Boot();
  // Starts map row `mapIndex` and steps until its map is set up and every bot has spawned
  // (the HUD is open). With a role, the role popup is skipped.
  bool StartMatch(int mapIndex, std::optional<Team> role, double maxSeconds = 30);
  MapControllerTolvik* map() const;
  // The probe screen of that name, or null when it was never opened.
  ProbeScreen* Screen(const std::string& name) const;
  int Opened(const std::string& name) const;
  std::vector<TestHiderBot*> HiderBots() const;
  std::vector<TestSeekerBot*> SeekerBots() const;
  std::vector<std::string> Events() const;

 private:
  std::unique_ptr<eng::test::TestWorld> tw_;
};

// An int parameter of a screen opening.
int IntParam(const API::UI::UIParams& p, size_t i);

}  // namespace matchtest
