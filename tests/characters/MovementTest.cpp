// Movement on a small hand-built map: the player's velocity moves with the agent/obstacle
// swap, its jump and landing, the bots' destinations, random targets and the parabola over
// an off-mesh link, and what happens to characters sent or found off the navmesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/Navigation.h"
#include "engine/nav/OffMeshLink.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/characters/BotMoveControllerTolvik.h"
#include "game/characters/GameCharactersModule.h"
#include "game/characters/PlayerMoveControllerTolvik.h"

using eng::Vector3;

namespace {

// Stands in for the player character: pushes its velocity every frame and ends the jump
// on the first collision of the capsule, as the player character does.
struct PadPusher : eng::Behaviour {
  PlayerMoveControllerTolvik* mover = nullptr;
  Vector3 velocity;
  bool onGround = true;
  void Update() override { mover->Move(velocity); }
  void Jump() {
    onGround = false;
    mover->Jump();
  }
  void OnControllerColliderHit(const eng::ControllerColliderHit&) override {
    if (onGround) return;
    onGround = true;
    mover->EndJump();
  }
};

float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Floor A (x −10 … −1) and floor B (x 1 … 10) with a 2-wide gap and a jump across it, a
// wall on floor A at x = −5 from z −4 to 2, and a closed box room on floor B.
struct MovementTest : ::testing::Test {
  eng::test::TestWorld tw{{}, [](eng::World& w) {
                            eng::RegisterPhysicsModule(w);
                            eng::RegisterNavigationModule(w);
                            RegisterGameCharactersModule(w);
                          }};
  eng::World& w = tw.world();
  eng::Navigation& nav = *w.GetService<eng::Navigation>();

  void Slab(const std::string& name, Vector3 center, Vector3 size, bool walkable) {
    eng::GameObject* go = w.CreateGameObject(name);
    go->transform()->SetPosition(center);
    go->AddComponent<eng::BoxCollider>()->set_size(size);
    go->AddComponent<eng::NavMeshSource>()->area = walkable ? eng::nav::kAreaWalkable : eng::nav::kAreaNotWalkable;
  }

  void SetUp() override {
    Slab("FloorA", {-5.5f, -0.1f, 0}, {9, 0.2f, 10}, true);
    Slab("FloorB", {5.5f, -0.1f, 0}, {9, 0.2f, 10}, true);
    Slab("Wall", {-5, 1.5f, -1}, {0.3f, 3, 6}, false);
    Slab("BoxN", {6, 1.5f, 3}, {4, 3, 0.3f}, false);
    Slab("BoxS", {6, 1.5f, -1}, {4, 3, 0.3f}, false);
    Slab("BoxW", {4, 1.5f, 1}, {0.3f, 3, 4}, false);
    Slab("BoxE", {8, 1.5f, 1}, {0.3f, 3, 4}, false);
    eng::GameObject* jump = w.CreateGameObject("Jump");
    eng::GameObject* s = w.CreateGameObject("Start", jump->transform());
    eng::GameObject* e = w.CreateGameObject("End", jump->transform());
    s->transform()->SetPosition({-1.5f, 0, -3});
    e->transform()->SetPosition({1.5f, 0, -3});
    auto* link = jump->AddComponent<eng::OffMeshLink>();
    link->startTransform = s->transform();
    link->endTransform = e->transform();
    nav.MarkDirty();
    ASSERT_TRUE(nav.EnsureBuilt());
  }

  // The authored bot and player movers, placed at `pos` and set up.
  BotMoveControllerTolvik* Bot(Vector3 pos, const std::string& name = "Bot") {
    eng::GameObject* go = w.Instantiate("Prefabs/Characters/BotMover");
    go->set_name(name);
    go->transform()->SetPosition(pos);
    auto* m = go->GetComponent<BotMoveControllerTolvik>();
    m->Setup();
    return m;
  }
  PadPusher* Player(Vector3 pos) {
    eng::GameObject* go = w.Instantiate("Prefabs/Characters/PlayerMover");
    go->set_name("Player");
    go->transform()->SetPosition(pos);
    auto* m = go->GetComponent<PlayerMoveControllerTolvik>();
    auto* pusher = go->AddComponent<PadPusher>();
    pusher->mover = m;
    m->Setup();
    tw.Step();
    return pusher;
  }
  Vector3 Pos(eng::Behaviour* b) { return b->transform()->position(); }
};

TEST_F(MovementTest, AuthoredMoversAreWiredAndRefuseBadValues) {
  BotMoveControllerTolvik* bot = Bot({-8, 0, 3});
  EXPECT_NE(bot->navAgent, nullptr);
  EXPECT_NE(bot->navMeshObstacle, nullptr);
  EXPECT_FALSE(bot->navAgent->autoTraverseOffMeshLink);
  PlayerMoveControllerTolvik* player = Player({-8, 0, -3})->mover;
  EXPECT_NE(player->charController, nullptr);
  EXPECT_NE(player->navObstacle, nullptr);
  EXPECT_FALSE(player->charController->enabled());
  // A jump must clear the map's 2-high platforms.
  EXPECT_GT(player->jumpForce * player->jumpForce / (2 * player->gravityScale), 2.2f);

  struct Bad {
    const char* component;
    const char* field;
  } cases[] = {{"BotMoveControllerTolvik", R"("walkRadius": -1)"},
               {"PlayerMoveControllerTolvik", R"("gravityScale": 0)"},
               {"PlayerMoveControllerTolvik", R"("jumpForce": "high")"}};
  for (const Bad& c : cases) {
    std::string text = std::string(R"({"root": {"name": "M", "components": [{"type": ")") + c.component + "\", " +
                       c.field + "}]}}";
    eng::Prefab prefab{"test/Mover", eng::JsonDocument::Parse(text, "test/Mover.json")};
    w.log().ClearCaptured();
    EXPECT_EQ(w.Instantiate(prefab), nullptr) << c.field << " was accepted";
    std::string field(c.field);
    field = field.substr(1, field.find('"', 1) - 1);
    EXPECT_TRUE(w.log().Contains("test/Mover.json")) << ::testing::PrintToString(w.log().Lines());
    EXPECT_TRUE(w.log().Contains(field)) << ::testing::PrintToString(w.log().Lines());
  }
}

TEST_F(MovementTest, PlayerStoppingSwapsAgentForObstacleInTheSameFrame) {
  PadPusher* p = Player({-8, 0, 3});
  int reports = 0;
  bool last = false;
  p->mover->ChangeState = [&](bool m) {
    ++reports;
    last = m;
  };
  p->velocity = {5, 0, 0};
  tw.Step(10);
  ASSERT_TRUE(p->mover->navAgent->isOnNavMesh());
  EXPECT_TRUE(last);
  p->velocity = Vector3::zero();
  tw.Step();
  EXPECT_FALSE(p->mover->navAgent->enabled());
  EXPECT_TRUE(p->mover->navObstacle->enabled());
  EXPECT_NE(p->mover->navObstacle->id(), 0u);  // in the simulation already: bots steer round it
  tw.Step();
  EXPECT_FALSE(last);
  EXPECT_EQ(reports, 2);
  // A bot sent straight through where the player stands goes round.
  const Vector3 standing = Pos(p);
  BotMoveControllerTolvik* bot = Bot({-9.5f, 0, standing.z});
  bot->Move({-3, 0, standing.z});
  float nearest = 100;
  EXPECT_TRUE(tw.StepUntil(
      [&] {
        nearest = std::min(nearest, Flat(Pos(bot), standing));
        return Flat(Pos(bot), {-3, 0, standing.z}) < 0.2f;
      },
      5));
  EXPECT_GT(nearest, 0.75f);  // agent and obstacle radii 0.4 each
  EXPECT_LT(Flat(Pos(p), standing), 0.01f);  // the player was not pushed
}

TEST_F(MovementTest, PlayerStartingFromStandingMovesOneFrameLater) {
  PadPusher* p = Player({-8, 0, 3});
  tw.Step(3);  // standing: agent off, obstacle on
  ASSERT_TRUE(p->mover->navObstacle->enabled());
  const Vector3 v{6, 0, 0};
  p->velocity = v;
  const float start = Pos(p).x;
  tw.Step();
  EXPECT_FALSE(p->mover->navObstacle->enabled());
  EXPECT_FALSE(p->mover->navAgent->enabled());
  EXPECT_FLOAT_EQ(Pos(p).x, start);
  const float step = v.x / 60.0f;
  tw.Step();
  EXPECT_TRUE(p->mover->navAgent->enabled());
  EXPECT_NEAR(Pos(p).x - start, step, 1e-3f);
  tw.Step();
  EXPECT_NEAR(Pos(p).x - start, 2 * step, 1e-3f);  // one move per frame, none doubled
  // Stopping again before the agent is back cancels the start.
  p->velocity = Vector3::zero();
  tw.Step();
  p->velocity = v;
  tw.Step();
  p->velocity = Vector3::zero();
  tw.Step(3);
  EXPECT_FALSE(p->mover->navAgent->enabled());
  EXPECT_TRUE(p->mover->navObstacle->enabled());
}

TEST_F(MovementTest, JumpKeepsTheRunningVelocityAndGoesStraightUpFromStanding) {
  struct Case {
    Vector3 velocity;
  } cases[] = {{{4, 0, 0}}, {{0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.velocity.x);
    PadPusher* p = Player({-9, 0, 3.5f});
    p->velocity = c.velocity;
    tw.Step(5);
    const Vector3 takeOff = Pos(p);
    p->Jump();
    EXPECT_FALSE(p->mover->navAgent->enabled());
    EXPECT_FALSE(p->mover->navObstacle->enabled());
    p->mover->Move({0, 0, -8});  // ignored in the air
    EXPECT_EQ(p->mover->curMoveVect, c.velocity);
    float peak = 0;
    int frames = 0;
    while (!p->onGround && frames < 120) {
      tw.Step();
      ++frames;
      peak = std::max(peak, Pos(p).y - takeOff.y);
    }
    ASSERT_TRUE(p->onGround);
    const float air = frames / 60.0f;
    const float expectedPeak = p->mover->jumpForce * p->mover->jumpForce / (2 * p->mover->gravityScale);
    EXPECT_NEAR(peak, expectedPeak, 0.25f);
    EXPECT_NEAR(Pos(p).x - takeOff.x, c.velocity.x * air, 0.15f);
    EXPECT_NEAR(Pos(p).z, takeOff.z, 0.05f);
    p->velocity = Vector3::zero();
    tw.Step(3);
    p->gameObject()->SetActive(false);
  }
}

TEST_F(MovementTest, LandingWhilePushingWalksOnAndLandingStillStandsAFrameLater) {
  for (bool pushing : {true, false}) {
    SCOPED_TRACE(pushing);
    PadPusher* p = Player({-9, 0, 3.5f});
    p->velocity = pushing ? Vector3{3, 0, 0} : Vector3::zero();
    tw.Step(5);
    p->Jump();
    ASSERT_TRUE(tw.StepUntil([&] { return p->onGround; }, 3));
    // The landing frame: the agent is back at once.
    EXPECT_FALSE(p->mover->charController->enabled());
    EXPECT_TRUE(p->mover->navAgent->enabled());
    EXPECT_EQ(p->mover->isJumping, !pushing);
    EXPECT_FALSE(p->mover->navObstacle->enabled());
    const Vector3 landed = Pos(p);
    tw.Step();
    EXPECT_FALSE(p->mover->isJumping);
    if (pushing) {
      EXPECT_GT(Pos(p).x - landed.x, 0.04f);
      EXPECT_TRUE(p->mover->navAgent->enabled());
    } else {
      EXPECT_FALSE(p->mover->navAgent->enabled());
      EXPECT_TRUE(p->mover->navObstacle->enabled());
    }
    p->gameObject()->SetActive(false);
  }
}

TEST_F(MovementTest, BotJumpsTheLinkOnAFiveUnitParabolaInOneSecondAndCarriesOn) {
  BotMoveControllerTolvik* bot = Bot({-4, 0, -3});
  bot->Move({8, 0, -3});
  ASSERT_TRUE(tw.StepUntil([&] { return bot->isJumping; }, 5));
  const Vector3 start = Pos(bot);
  float peak = start.y, peakX = 0;
  int frames = 0;
  while (bot->isJumping && frames < 120) {
    tw.Step();
    ++frames;
    if (Pos(bot).y > peak) {
      peak = Pos(bot).y;
      peakX = Pos(bot).x;
    }
  }
  EXPECT_NEAR(frames, 60, 1);
  EXPECT_NEAR(peak - start.y, 5.0f, 0.02f);
  EXPECT_NEAR(peakX, (start.x + 1.5f) / 2, 0.1f);  // highest half-way across
  EXPECT_FALSE(bot->navAgent->isOnOffMeshLink());
  EXPECT_NEAR(Pos(bot).x, 1.5f, 0.2f);
  EXPECT_TRUE(tw.StepUntil([&] { return Flat(Pos(bot), {8, 0, -3}) < 0.2f; }, 5));
}

TEST_F(MovementTest, MovingIsReportedAboveTheSpeedThresholdOnly) {
  BotMoveControllerTolvik* bot = Bot({-8, 0, 3});
  tw.Step();
  std::vector<bool> reports;
  bot->ChangeState = [&](bool m) { reports.push_back(m); };
  struct Case {
    float speed;
    bool moving;
  } cases[] = {{0.2f, true}, {0.051f, true}, {0.05f, false}, {0.0f, false}, {0.06f, true}, {0.0f, false}};
  for (const Case& c : cases) {
    bot->navAgent->set_velocity({0, 0, c.speed});
    bot->CheckUpdateState();
    EXPECT_EQ(bot->IsMoving(), c.moving) << c.speed;
  }
  EXPECT_EQ(reports, (std::vector<bool>{true, false, true, false}));
}

TEST_F(MovementTest, RandomTargetsAreReachableWalkablePointsWithinTheRadius) {
  BotMoveControllerTolvik* bot = Bot({6, 0, -3.5f});  // beside the closed room
  int moves = 0;
  for (int i = 0; i < 40; ++i) {
    Vector3 before = bot->targetMove;
    bot->MoveToRandomPosition();
    if (bot->targetMove == before) continue;
    ++moves;
    EXPECT_LT(Vector3::Distance(bot->targetMove, Pos(bot)), 2 * bot->walkRadius);
    EXPECT_EQ(bot->navAgent->pathStatus(), eng::nav::PathStatus::Complete);
    EXPECT_FALSE(bot->targetMove.x > 4.2f && bot->targetMove.x < 7.8f && bot->targetMove.z > -0.8f &&
                 bot->targetMove.z < 2.8f)
        << "inside the closed room";
  }
  EXPECT_GT(moves, 10);
  EXPECT_FALSE(w.log().Contains("destination"));
  // With its agent off the bot does not wander.
  bot->TurnOnOffMover(false);
  EXPECT_TRUE(bot->navMeshObstacle->enabled());
  const Vector3 kept = bot->targetMove;
  bot->MoveToRandomPosition();
  EXPECT_EQ(bot->targetMove, kept);
}

TEST_F(MovementTest, UnreachableOrOffMeshDestinationsSnapOrStayWithALogLine) {
  struct Case {
    const char* what;
    Vector3 target;
    const char* log;
    bool staysPut;
    Vector3 endsNear;
  } cases[] = {
      {"inside the closed room", {6, 0, -0.3f}, "cannot be reached", false, {6, 0, -1.6f}},
      {"a little off the floor", {-8, 0, 8.5f}, "nearest walkable point", false, {-8, 0, 4.6f}},
      {"far out in the void", {60, 0, 60}, "it stays", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.log().ClearCaptured();
    BotMoveControllerTolvik* bot = Bot({2, 0, -3.5f}, std::string("Bot ") + c.what);
    const Vector3 start = Pos(bot);
    bot->Move(c.target);
    bot->Move(c.target);  // the same refusal is logged once
    int lines = 0;
    for (const auto& l : w.log().Lines()) lines += l.find(c.log) != std::string::npos;
    EXPECT_EQ(lines, 1) << ::testing::PrintToString(w.log().Lines());
    tw.StepSeconds(5);
    if (c.staysPut) EXPECT_LT(Flat(Pos(bot), start), 0.05f);
    else EXPECT_LT(Flat(Pos(bot), c.endsNear), 0.6f) << Pos(bot).x << ", " << Pos(bot).z;
    bot->gameObject()->SetActive(false);
  }
}

TEST_F(MovementTest, CharactersPlacedOffTheMeshOrFallenOffTheMapAreBroughtBack) {
  // Set up beside the floor: snapped onto it.
  BotMoveControllerTolvik* bot = Bot({-8, 0, 7});
  EXPECT_LT(Flat(Pos(bot), {-8, 0, 4.6f}), 0.2f);
  EXPECT_TRUE(w.log().Contains("placed on the nearest walkable point"));
  // Nowhere near the mesh: it stays where it was put, and being outside the map it is
  // brought back on the next frame.
  w.log().ClearCaptured();
  BotMoveControllerTolvik* lost = Bot({80, 0, 80}, "Lost");
  EXPECT_EQ(Pos(lost), (Vector3{80, 0, 80}));
  EXPECT_TRUE(w.log().Contains("Lost: set up at (80.00, 0.00, 80.00), off the navmesh"))
      << ::testing::PrintToString(w.log().Lines());
  tw.Step();
  EXPECT_TRUE(w.log().Contains("Lost: left the map at (80.00, 0.00, 80.00); put back at"));
  EXPECT_LT(Flat(Pos(lost), {9.6f, 0, 4.6f}), 0.3f);
  EXPECT_TRUE(lost->navAgent->isOnNavMesh());

  // A player who jumps off the edge of the map is put back once outside its bounds.
  w.log().ClearCaptured();
  PadPusher* p = Player({-9.5f, 0, 0});
  p->velocity = {-6, 0, 0};
  tw.Step(2);
  p->Jump();
  ASSERT_TRUE(tw.StepUntil([&] { return w.log().Contains("Player: left the map at"); }, 3));
  EXPECT_LT(Flat(Pos(p), {-9.6f, 0, 0}), 0.5f);
  EXPECT_LT(std::fabs(Pos(p).y), 0.2f);
  EXPECT_FALSE(p->mover->isJumping);
  EXPECT_FALSE(p->mover->charController->enabled());
  tw.Step();
  EXPECT_TRUE(p->mover->navAgent->isOnNavMesh());
  // A standing bot (agent off) found below the floor is put back on it.
  bot->TurnOnOffMover(false);
  tw.Step();
  bot->transform()->SetPosition({-7, -6, 3});
  tw.Step();
  EXPECT_LT(Flat(Pos(bot), {-7, 0, 3}), 0.2f);
  EXPECT_GT(Pos(bot).y, -0.2f);
  // A teleport puts it where it was sent.
  p->mover->Teleport({5, 0, 4.8f});
  EXPECT_LT(Flat(Pos(p), {5, 0, 4.8f}), 0.5f);
}

}  // namespace
