#pragma once
// A hider bot. From the moment it spawns (the preparation countdown included) it walks to a
// free hiding spot of a random room, disguises itself as a random room object as soon as it
// is inside that room, stays at the spot for 12 to 15 s (the spot reserved) and moves on to
// another. In a seeker match one bot is told to collect items: it alternates spot, nearest
// item, spot, ... A disguised bot that a seeker bot swings at may drop the disguise and run
// (runChance). When the gates open every bot leaves its spot at once, in human form, heads
// for the nearest gate and, once through, wanders beyond the gates. A killed bot fades out
// after its death animation and goes back to the pool.
//
// For a fair hunt: no stay runs out before the hunt begins, and then every bot draws its
// first stay (12 to 32 s; one still on its way stops and disguises where it stands); a bot
// whose stay is over keeps still while a hunting seeker is near; a bot jammed on its way
// chooses another spot (or gate).
//
// Spots are never lost: every way of leaving a reached spot gives it back (moving on, an
// item, the gates, fleeing, and dying). When no room has a free spot the bot wanders and
// asks again every frame until one frees. An escaped bot has left the match: it cannot be
// targeted, hit or take pickups any more.
//
// Set-up parameters (extraParm): [0] display name, [1] hammer model index, [2] navigation
// avoidance priority.
#include <optional>

#include "game/characters/BaseBotControllerTolvik.h"
#include "game/characters/IBaseHiderControllerTolvik.h"
#include "game/match/MapRecords.h"

class WorldMoveEffectControllerTolvik;
class BotMoveControllerTolvik;

class HiderBotControllerTolvik : public BaseBotControllerTolvik, public IBaseHiderControllerTolvik {
 public:
  // A spot counts as reached within this distance, an item within ItemReachDistance.
  static constexpr float SpotReachDistance = 0.7f;
  static constexpr float ItemReachDistance = 0.5f;
  // Seconds at a reached spot, and at a reached item.
  static constexpr float SpotStayMin = 12, SpotStayMax = 15;
  // Before the hunt a bot at its spot stays there; when the hunt begins each bot draws its
  // first stay from this wider range (one still on its way stops and disguises where it
  // stands), so the bots are settled and disguised when the seekers are let loose and set
  // off one by one, not together.
  static constexpr float FirstStayMin = 12, FirstStayMax = 32;
  static constexpr float ItemStayMin = 0.5f, ItemStayMax = 1;
  // A bot walking to a spot that has not got BlockedDistance further in BlockedSeconds
  // (jammed against a staying bot or in a doorway) gives up that spot for another.
  static constexpr float BlockedSeconds = 1.5f, BlockedDistance = 0.5f;
  // A bot whose stay is over keeps still while a hunting seeker is this near (a walking
  // hider is seen; a still disguised one is not), and looks again every SeekerNearRecheck
  // seconds.
  static constexpr float SeekerNearDistance = 8, SeekerNearRecheck = 1;
  // Effects by index.
  static constexpr size_t DisguiseEffect = 0, DeathEffect = 1;

  // Authored.
  float runChance = 0.5f;  // chance, 0 to 1, of fleeing from a seeker bot's swing
  WorldMoveEffectControllerTolvik* boosterArrow = nullptr;

  // State.
  bool canFindItem = false;  // not used
  bool isGoToItem = false;
  bool canGoThroughtGate = false;
  HiderFormTolvik form = HiderFormTolvik::Human;
  std::optional<BotHiderMoveData> moveData;
  float countDownToMove = 0;
  bool isTargetReach = false;
  bool isGoThroughtGate = false;
  bool canGoCollectItem = false;
  bool huntStarted = false;  // a stay runs out only once the hunt has begun
  // Headway on the way to the current target: where the last check stood and for how long.
  eng::Vector3 headwayFrom;
  float blockedFor = 0;

  int CurObjectId() const override { return form == HiderFormTolvik::Object ? curObjectId : -1; }
  HiderFormTolvik Form() const override { return form; }
  void SetForm(HiderFormTolvik) override {}
  bool CanBoosterShow() const override { return !isDead && !isGoThroughtGate; }

  // modelId: a row of the hider skin table.
  void Setup(int modelId, eng::Vector3 spawnPos, RoomControllerTolvik* startRoom, const ModelParams& extraParm) override;
  void OnHit(bool isPlayerHit) override;
  void OnDie(bool isPlayerKill) override;
  void EndGame(bool isWin) override;
  // Alive and still in the match (not through a gate).
  bool CanBeTarget() override;
  void SetupRole(Team playerTeam) override;

  void Transform() override;
  void BoosterShow() override;
  bool CollectBoosterItem() override;
  bool CollectItem() override;
  void CanGoThroughGate() override { canGoThroughtGate = true; }
  void CanCollectItem() override { canGoCollectItem = true; }
  // Every bot draws its first stay of the hunt (FirstStayMin..FirstStayMax): at its spot, or
  // where it stands, disguised, when it is still on its way.
  void OnHuntStart() override;
  void GoThroughGate() override;

  // A seeker bot started a swing that found this bot: a disguised bot may flee.
  void OnTargetAttack();

  // One frame of the target choice and of the disguise rule (public for the tests).
  void UpdateMoveTarget();
  void CheckTransform();

  // Fields: "runChance" (0 to 1), "boosterArrow" (object path), and the character's.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  BotMoveControllerTolvik* botMover() const;
  void TurnOnOffMover(bool on);
  void MoveToTarget();
  // True (once) when the bot has made no headway for BlockedSeconds.
  bool Blocked(float dt);
  // A living seeker on the hunt stands within SeekerNearDistance.
  bool SeekerNear() const;
  void StopHere();
  // Gives the spot back when the current target is a spot this bot has reached.
  void ReleaseReachedSpot();
  // A free spot of a random room; none when every spot is taken (the bot wanders meanwhile).
  void TakeNewSpot();
  // A free spot other than the current one (which stays free).
  void TakeOtherSpot();
  std::optional<BotHiderMoveData> GateTarget() const;
  std::optional<BotHiderMoveData> ItemTarget() const;
  void HideBoosterArrow();
};
