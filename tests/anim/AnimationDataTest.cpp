/*
 * Checks animation data on its way from numbers to a moving model: curves and keyed channels
 * first, then controller JSON, the game's own assets, and an Animator built from a prefab. The
 * curve test needs no world, while the others each create one with the animation module
 * registered. Controller errors arrive as exceptions, but missing bones and rejected prefabs are
 * found through the world's log, so the tests read that as a result too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AnimTestRig.h"
#include "TestWorld.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/AnimationModule.h"
#include "engine/anim/Animator.h"

namespace eng {
namespace {

TEST(AnimationCurve, HermiteKeysAndVectorChannels) {
  AnimationCurve lin = AnimationCurve::Linear(0, 0, 2, 1);
  EXPECT_FLOAT_EQ(lin.Evaluate(1), 0.5f);
  // Outside its keys a curve holds the nearest end value instead of extending the line.
  EXPECT_FLOAT_EQ(lin.Evaluate(-1), 0.0f);
  EXPECT_FLOAT_EQ(lin.Evaluate(3), 1.0f);
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f);  // slow start
  EXPECT_GT(ease.Evaluate(0.9f), 0.9f);  // slow end
  auto doc = JsonDocument::Parse(R"([[0, 0], [0.5, 1], [1, 0]])", "curve");
  AnimationCurve hill = AnimationCurve::FromJson(doc->root());
  EXPECT_FLOAT_EQ(hill.Evaluate(0.5f), 1.0f);
  // These keys carry only time and value. The hill is symmetric, so the slopes worked out for them
  // must be mirrored as well.
  EXPECT_NEAR(hill.Evaluate(0.25f), hill.Evaluate(0.75f), 1e-6f);

  KeyedVector3 k;
  k.times = {0, 1, 2};
  k.values = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
  // Without an interpolation set the channel is linear: halfway from 0 to 10 gives 5.
  EXPECT_FLOAT_EQ(k.Evaluate(0.5f).x, 5.0f);
  k.interpolation = Interpolation::Step;
  // Step holds the earlier key right up to the time of the next one.
  EXPECT_FLOAT_EQ(k.Evaluate(0.99f).x, 0.0f);
  k.interpolation = Interpolation::Smooth;
  EXPECT_FLOAT_EQ(k.Evaluate(1.0f).x, 10.0f);  // passes through its keys
  // Only the sign is checked, because the exact value between keys depends on the slopes that
  // smoothing chooses.
  EXPECT_GT(k.Evaluate(1.5f).y, 0.0f);
}

TEST(AnimationData, BadFilesNameWhereAndWhat) {
  test::TestWorld tw({}, [](World& w) { RegisterAnimationModule(w); });
  struct Case {
    const char* json;
    const char* where;
    const char* what;
  };
  // The second column is a path into the JSON with array positions counted from 0: keys/1/0 is the
  // time of the second key, where 0.5 follows 1. The last row is well formed and fails only
  // because its clip cannot be loaded.
  const Case cases[] = {
      {R"({"layers": []})", "/layers", "non-empty array of layers"},
      {R"({"layers": [{"states": [{"name": "A", "clip": null}], "transitions": [{"from": "B", "to": "A", "trigger": "t"}]}]})",
       "/layers/0/transitions/0/from", "a state of this layer"},
      {R"({"layers": [{"states": [{"name": "A", "clip": null}], "transitions": [{"to": "A"}]}]})",
       "/layers/0/transitions/0", "trigger"},
      {R"({"layers": [{"states": [{"name": "A", "clip": {"channels": [{"path": "Body", "property": "colour", "keys": [[0, [0,0,0]]]}]}}]}]})",
       "/layers/0/states/0/clip/channels/0/property", "\"position\", \"rotation\" or \"scale\""},
      {R"({"layers": [{"states": [{"name": "A", "clip": {"channels": [{"path": "Body", "property": "position", "keys": [[1, [0,0,0]], [0.5, [0,0,0]]]}]}}]}]})",
       "/layers/0/states/0/clip/channels/0/keys/1/0", "increasing order"},
      {R"({"layers": [{"states": [{"name": "A", "clip": "Animations/Clips/NoSuchClip"}]}]})",
       "/layers/0/states/0/clip", "loadable animation clip"},
  };
  for (const Case& c : cases) {
    try {
      test::ControllerFromText(tw.world(), c.json);
      // Records the failure without leaving the loop, so the remaining rows are still tried.
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const ContentError& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find(c.where), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.what), std::string::npos) << msg;
    }
  }
}

// The game's own controllers load, every clip finds its bones on the standard rig and
// the states, triggers and events the character code relies on are there.
TEST(AnimationData, GameControllersFitTheRig) {
  test::TestWorld tw({}, [](World& w) { RegisterAnimationModule(w); });
  for (const char* path : {"Animations/Hider", "Animations/Seeker"}) {
    SCOPED_TRACE(path);
    auto ctl = tw->resources().Load<AnimatorController>(path);
    ASSERT_TRUE(ctl);
    for (const char* t : {"Idle", "Run", "Win", "Die"}) EXPECT_GE(ctl->FindTrigger(t), 0) << t;
    GameObject* rig = test::MakeRig(tw.world());
    Animator* a = rig->AddComponent<Animator>();
    a->set_controller(ctl);
    tw.Step(3);
    // A clip channel whose bone is missing shows up as a log line and not as an error from the
    // load, so the frames above have to run first.
    for (const std::string& line : tw->log().Lines()) EXPECT_EQ(line.find("does not have"), std::string::npos) << line;
    EXPECT_EQ(a->currentState(0), "Idle");
  }
  auto seeker = tw->resources().Load<AnimatorController>("Animations/Seeker");
  ASSERT_EQ(seeker->layers.size(), 2u);
  EXPECT_GE(seeker->FindTrigger("Attack"), 0);
  int swing = seeker->layers[1].FindState("Swing");
  // Stops the test here if the state is missing, as the result is used as an index below.
  ASSERT_GE(swing, 0);
  std::vector<std::string> names;
  for (auto& e : seeker->layers[1].states[static_cast<size_t>(swing)].clip->events) names.push_back(e.name);
  // The whole list is compared, so the order counts: the hit must come before the end of the
  // swing.
  EXPECT_EQ(names, (std::vector<std::string>{"Attack", "EndAttack"}));
  auto die = tw->resources().Load<AnimationClip>("Animations/Clips/Die");
  ASSERT_TRUE(die);
  ASSERT_EQ(die->events.size(), 1u);
  EXPECT_EQ(die->events[0].name, "Die");
  // A looping clip would raise its Die event again on every pass.
  EXPECT_FALSE(die->loop);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// An animated model authored in a prefab: the Animator reads its controller and options.
TEST(AnimationData, AnimatorFromAPrefab) {
  test::TestWorld tw({}, [](World& w) { RegisterAnimationModule(w); });
  auto dir = tw.dataDir() / "content";
  std::filesystem::create_directories(dir / "Prefabs");
  auto write = [&](const char* name, const char* text) { std::ofstream(dir / "Prefabs" / name) << text; };
  // The children repeat the names and nesting of MakeRig, since the clips find bones by path. Only
  // Body is given a position.
  write("Model.json", R"({"root": {"name": "Model",
      "components": [{"type": "Animator", "controller": "Animations/Seeker", "speed": 1.5, "updateMode": "unscaled"}],
      "children": [{"name": "Body", "position": [0, 1, 0], "children": [
          {"name": "Torso", "children": [{"name": "Head"}, {"name": "ArmL"}, {"name": "ArmR"}]},
          {"name": "LegL"}, {"name": "LegR"}]}]}})");
  write("Broken.json", R"({"root": {"name": "Broken",
      "components": [{"type": "Animator", "controller": "Animations/Seeker", "updateMode": "sometimes"}]}})");
  // The new root adds to the existing ones: the prefabs come from here, while Animations/Seeker
  // still comes from the game's content.
  tw->resources().AddRoot(dir, true);
  GameObject* go = tw->Instantiate("Prefabs/Model");
  ASSERT_NE(go, nullptr);
  Animator* a = go->GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->controller());
  EXPECT_FLOAT_EQ(a->speed, 1.5f);
  EXPECT_TRUE(a->unscaledTime);
  EXPECT_EQ(a->layerCount(), 2);
  a->SetTrigger("Run");
  // With scaled time the state machine would stand still from here on, so reaching Run shows that
  // the prefab's updateMode was applied.
  tw->time().timeScale = 0;  // unscaled: it plays on
  tw.Step(20);
  EXPECT_EQ(a->currentState(0), "Run");
  // One bad option rejects the whole prefab: the caller gets null rather than an exception, and
  // the log names the field.
  EXPECT_EQ(tw->Instantiate("Prefabs/Broken"), nullptr);
  EXPECT_TRUE(tw->log().Contains("updateMode"));
}

}  // namespace
}  // namespace eng
