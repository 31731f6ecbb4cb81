#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AnimTestRig.h"
#include "TestWorld.h"
#include "engine/anim/AnimationEventHandler.h"
#include "engine/anim/AnimationModule.h"
#include "engine/anim/Animator.h"
#include "engine/core/Modules.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenModule.h"

namespace eng {
namespace {

// Two base states moving the body to different heights, and an override layer that
// raises the right arm. Linear keys make every pose easy to predict.
const char* kController = R"({
  "layers": [
    {"name": "Base", "defaultState": "Idle",
     "states": [
       {"name": "Idle", "clip": {"loop": true, "length": 1,
         "channels": [{"path": "Body", "property": "position", "keys": [[0, [0, 1, 0]], [1, [0, 1, 0]]]}],
         "events": [{"time": 0.25, "name": "IdleQuarter"}]}},
       {"name": "Run", "clip": {"loop": true, "length": 0.5,
         "channels": [{"path": "Body", "property": "position", "keys": [[0, [0, 2, 0]], [0.5, [0, 2, 0]]]},
                      {"path": "Body/LegL", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.5, [90, 0, 0]]]}]}},
       {"name": "Die", "clip": {"length": 0.5,
         "channels": [{"path": "Body", "property": "position", "keys": [[0, [0, 1, 0]], [0.5, [0, 0, 0]]]}],
         "events": [{"time": 0.5, "name": "Die"}]}}
     ],
     "transitions": [
       {"from": "Any", "to": "Idle", "trigger": "Idle", "duration": 0},
       {"from": "Any", "to": "Run", "trigger": "Run", "duration": 0.25},
       {"from": "Any", "to": "Die", "trigger": "Die", "duration": 0}
     ]},
    {"name": "Swing", "weight": 0, "defaultState": "Empty",
     "states": [
       {"name": "Empty", "clip": null},
       {"name": "Swing", "clip": {"length": 0.5,
         "channels": [{"path": "Body/Torso/ArmR", "property": "position", "keys": [[0, [0.3, 1.4, 0]], [0.5, [0.3, 1.4, 0]]]}],
         "events": [{"time": 0.2, "name": "Attack"}, {"time": 0.5, "name": "EndAttack"}]}}
     ],
     "transitions": [
       {"from": "Any", "to": "Swing", "trigger": "Attack", "duration": 0, "canTransitionToSelf": true},
       {"from": "Swing", "to": "Empty", "exitTime": 1, "duration": 0}
     ]}
  ]
})";

struct EventLog : Behaviour, AnimationEventHandler {
  std::vector<std::string> seen;
  std::vector<long long> frames;
  void OnAnimationEvent(const std::string& name) override {
    seen.push_back(name);
    frames.push_back(world().time().frameCount);
  }
};

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() : tw({}, [](World& w) { AddModules(w, {}, {"hs_tween", "hs_anim"}); }) {
    rig = test::MakeRig(tw.world());
    anim = rig->AddComponent<Animator>();
    anim->set_controller(test::ControllerFromText(tw.world(), kController));
    events = rig->AddComponent<EventLog>();
    body = rig->transform()->Find("Body");
    arm = rig->transform()->Find("Body/Torso/ArmR");
  }
  test::TestWorld tw;
  GameObject* rig;
  Animator* anim;
  EventLog* events;
  Transform* body;
  Transform* arm;
};

TEST_F(AnimatorTest, TriggersSwitchStatesWithACrossFade) {
  tw.Step();
  EXPECT_EQ(anim->currentState(0), "Idle");
  EXPECT_FLOAT_EQ(body->localPosition().y, 1.0f);
  ASSERT_TRUE(anim->SetTrigger("Run"));
  EXPECT_FALSE(anim->SetTrigger("Fly"));
  tw.Step(6);  // 0.1 of a 0.25 s fade
  EXPECT_TRUE(anim->IsInTransition(0));
  EXPECT_NEAR(body->localPosition().y, 1.4f, 1e-3f);
  EXPECT_FALSE(anim->GetTrigger("Run"));  // used up
  tw.Step(9);
  EXPECT_FALSE(anim->IsInTransition(0));
  EXPECT_EQ(anim->currentState(0), "Run");
  EXPECT_FLOAT_EQ(body->localPosition().y, 2.0f);
  // A bone only Run animates rests at its bind pose again once Idle is back.
  tw.Step(10);
  EXPECT_GT(Quaternion::Angle(rig->transform()->Find("Body/LegL")->localRotation(), Quaternion::identity()), 1.0f);
  anim->SetTrigger("Idle");
  tw.Step();
  EXPECT_EQ(anim->currentState(0), "Idle");
  EXPECT_NEAR(Quaternion::Angle(rig->transform()->Find("Body/LegL")->localRotation(), Quaternion::identity()), 0.0f,
              1e-3f);
  // The trigger of the state already playing is used up without restarting it.
  float before = anim->GetCurrentStateInfo(0).normalizedTime;
  anim->SetTrigger("Idle");
  tw.Step();
  EXPECT_FALSE(anim->GetTrigger("Idle"));
  EXPECT_GT(anim->GetCurrentStateInfo(0).normalizedTime, before);
}

TEST_F(AnimatorTest, EventsFireOnTheFrameTheirTimeIsReached) {
  long long start = tw->time().frameCount;
  tw.Step(14);
  EXPECT_TRUE(events->seen.empty());
  tw.Step();  // 15 frames = 0.25 s into the looping Idle
  ASSERT_EQ(events->seen, (std::vector<std::string>{"IdleQuarter"}));
  EXPECT_EQ(events->frames[0], start + 15);
  tw.Step(60);  // once more per loop
  EXPECT_EQ(events->seen.size(), 2u);
  EXPECT_EQ(events->frames[1], start + 75);

  // A non-looping state's event at its end fires once, and a disabled handler hears nothing.
  events->seen.clear();
  anim->SetTrigger("Die");
  tw.Step(30);
  EXPECT_EQ(events->seen, (std::vector<std::string>{"Die"}));
  EXPECT_FLOAT_EQ(body->localPosition().y, 0.0f);
  tw.Step(30);
  EXPECT_EQ(events->seen.size(), 1u);
  events->set_enabled(false);
  std::vector<std::string> viaCallback;
  anim->onEvent = [&](const std::string& n) { viaCallback.push_back(n); };
  anim->Play("Die", 0);
  tw.Step(30);
  EXPECT_EQ(events->seen.size(), 1u);
  EXPECT_EQ(viaCallback, (std::vector<std::string>{"Die"}));
}

namespace {
struct BrokenHandler : Behaviour, AnimationEventHandler {
  int calls = 0;
  void OnAnimationEvent(const std::string&) override {
    ++calls;
    throw std::runtime_error("handler broke");
  }
};
int CountLines(const Log& log, const std::string& needle) {
  int n = 0;
  for (const auto& l : log.Lines()) n += l.find(needle) != std::string::npos ? 1 : 0;
  return n;
}
}  // namespace

TEST_F(AnimatorTest, AnEventHandlerThatThrowsIsSwitchedOffAndTheOthersStillHearEveryEvent) {
  auto* broken = rig->AddComponent<BrokenHandler>();  // after EventLog on the same object
  tw.Step(75);  // two loops of Idle: two IdleQuarter events
  EXPECT_EQ(events->seen.size(), 2u);
  EXPECT_EQ(broken->calls, 1);
  EXPECT_FALSE(broken->enabled());
  EXPECT_EQ(CountLines(tw->log(), "animation event 'IdleQuarter' of BrokenHandler on '" + rig->name() +
                                      "' threw: handler broke"),
            1);
  // onEvent belongs to the animator: the animator goes off, and so do its events.
  int callbacks = 0;
  anim->onEvent = [&](const std::string&) {
    ++callbacks;
    throw std::runtime_error("callback broke");
  };
  tw.Step(120);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(events->seen.size(), 3u);
  EXPECT_FALSE(anim->enabled());
  EXPECT_EQ(CountLines(tw->log(), "animation event 'IdleQuarter' of Animator on '" + rig->name() +
                                      "' threw: callback broke"),
            1);
}

// The override layer only pulls the bones it animates, by its weight; fading the weight
// with a tween (as a swing ends) brings the arm back to the base pose step by step.
TEST_F(AnimatorTest, LayerWeightBlendsTheOverrideLayer) {
  Vector3 rest = arm->localPosition();
  int swing = anim->GetLayerIndex("Swing");
  ASSERT_EQ(swing, 1);
  anim->SetLayerWeight(swing, 1);
  anim->SetTrigger("Attack");
  tw.Step();
  EXPECT_EQ(anim->currentState(swing), "Swing");
  EXPECT_NEAR(arm->localPosition().y, 1.4f, 1e-4f);
  EXPECT_FLOAT_EQ(body->localPosition().y, 1.0f);  // the base layer still owns the body
  anim->SetLayerWeight(swing, 0.25f);
  tw.Step();
  EXPECT_NEAR(arm->localPosition().y, rest.y + (1.4f - rest.y) * 0.25f, 1e-4f);

  anim->SetLayerWeight(swing, 1);
  Tween fade = Tweens(tw.world()).Value(1, 0, 0.5f, [this, swing](float w) { anim->SetLayerWeight(swing, w); });
  fade.SetEase(Ease::Linear);
  tw.Step(15);
  EXPECT_NEAR(anim->GetLayerWeight(swing), 0.5f, 1e-3f);
  EXPECT_NEAR(arm->localPosition().y, rest.y + (1.4f - rest.y) * 0.5f, 1e-3f);
  tw.Step(15);
  EXPECT_FLOAT_EQ(anim->GetLayerWeight(swing), 0.0f);
  EXPECT_NEAR(arm->localPosition().y, rest.y, 1e-5f);
  EXPECT_FLOAT_EQ(anim->GetLayerWeight(0), 1.0f);  // the base layer cannot be faded
  anim->SetLayerWeight(0, 0.0f);
  EXPECT_FLOAT_EQ(anim->GetLayerWeight(0), 1.0f);
}

TEST_F(AnimatorTest, SwingEventsExitTimeAndRestartingASwing) {
  // Only the swing layer's events (the base layer's Idle has its own).
  auto swingEvents = [this] {
    std::vector<std::pair<std::string, long long>> out;
    for (size_t i = 0; i < events->seen.size(); ++i)
      if (events->seen[i] != "IdleQuarter") out.emplace_back(events->seen[i], events->frames[i]);
    return out;
  };
  using Seen = std::vector<std::pair<std::string, long long>>;
  anim->SetLayerWeight(1, 1);
  anim->SetTrigger("Attack");
  long long start = tw->time().frameCount;
  tw.Step(30);
  EXPECT_EQ(swingEvents(), (Seen{{"Attack", start + 12}, {"EndAttack", start + 30}}));
  tw.Step();
  EXPECT_EQ(anim->currentState(1), "Empty");  // left by exit time
  // A new swing while one plays starts over.
  events->seen.clear();
  events->frames.clear();
  anim->SetTrigger("Attack");
  tw.Step(6);
  anim->SetTrigger("Attack");
  start = tw->time().frameCount;
  tw.Step(12);
  EXPECT_EQ(swingEvents(), (Seen{{"Attack", start + 12}}));
  EXPECT_NEAR(anim->GetCurrentStateInfo(1).normalizedTime, 0.4f, 1e-3f);
  // Events of a layer at weight 0 are not heard.
  anim->SetLayerWeight(1, 0);
  events->seen.clear();
  events->frames.clear();
  tw.Step(30);
  EXPECT_TRUE(swingEvents().empty());
}

TEST_F(AnimatorTest, PlayJumpsAtOnceAndHandlersMayDisableTheAnimator) {
  EXPECT_TRUE(anim->Play("Die", 0, 0.5f));
  EXPECT_FALSE(anim->Play("Nope"));
  tw.Step();
  EXPECT_EQ(anim->currentState(0), "Die");
  EXPECT_NEAR(body->localPosition().y, 0.5f - 1.0f / 60.0f * 2, 1e-3f);
  // The event handler turns the object off: nothing breaks, nothing more plays.
  anim->onEvent = [this](const std::string&) { rig->SetActive(false); };
  tw.Step(30);
  EXPECT_FALSE(rig->activeInHierarchy());
  EXPECT_EQ(events->seen, (std::vector<std::string>{"Die"}));
  rig->SetActive(true);
  tw.Step();
  EXPECT_EQ(anim->currentState(0), "Die");
  // Destroying the rig mid-run is safe too.
  tw->Destroy(rig);
  tw.Step(2);
}

TEST_F(AnimatorTest, SpeedAndUnscaledTime) {
  anim->speed = 2;
  tw.Step(8);  // 16 frames' worth: past the quarter
  EXPECT_EQ(events->seen.size(), 1u);
  anim->speed = 1;
  tw->time().timeScale = 0;
  events->seen.clear();
  float t = anim->GetCurrentStateInfo(0).normalizedTime;
  tw.Step(60);
  EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo(0).normalizedTime, t);
  anim->unscaledTime = true;
  tw.Step(60);
  EXPECT_NEAR(anim->GetCurrentStateInfo(0).normalizedTime, t + 1.0f, 1e-3f);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// The game's seeker swing as the model drives it: layer 1 up, "Attack" fired; the impact
// and the end arrive at the clip's times, and the layer drops back to its empty state.
TEST(GameAnimations, SeekerSwingRaisesItsEvents) {
  test::TestWorld tw({}, [](World& w) { RegisterAnimationModule(w); });
  GameObject* rig = test::MakeRig(tw.world());
  Animator* a = rig->AddComponent<Animator>();
  a->set_controller(tw->resources().Load<AnimatorController>("Animations/Seeker"));
  ASSERT_TRUE(a->controller());
  std::vector<std::pair<std::string, long long>> seen;
  a->onEvent = [&](const std::string& n) { seen.emplace_back(n, tw->time().frameCount); };
  tw.Step(5);
  Quaternion armAtRest = rig->transform()->Find("Body/Torso/ArmR")->localRotation();
  a->SetLayerWeight(1, 1);
  a->SetTrigger("Attack");
  long long start = tw->time().frameCount;
  tw.Step(15);
  EXPECT_GT(Quaternion::Angle(rig->transform()->Find("Body/Torso/ArmR")->localRotation(), armAtRest), 60.0f);
  tw.Step(30);  // the end at 36 frames, then a 0.1 s fade back to empty
  using Seen = std::vector<std::pair<std::string, long long>>;
  EXPECT_EQ(seen, (Seen{{"Attack", start + 21}, {"EndAttack", start + 36}}));
  EXPECT_EQ(a->currentState(1), "Empty");
  // Dying plays once and says so at its end.
  seen.clear();
  a->SetTrigger("Die");
  start = tw->time().frameCount;
  tw.Step(70);
  EXPECT_EQ(seen, (Seen{{"Die", start + 54}}));
  EXPECT_EQ(a->currentState(0), "Die");
}

}  // namespace
}  // namespace eng
