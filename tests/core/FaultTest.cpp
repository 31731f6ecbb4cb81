// What happens when game code throws: the host catches it, logs it once naming the object
// and the component, switches that component off, and the frame goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "TestWorld.h"
#include "engine/core/AsyncOperation.h"

using namespace eng;

namespace {

int CountLines(const Log& log, const std::string& needle) {
  int n = 0;
  for (const auto& l : log.Lines()) n += l.find(needle) != std::string::npos ? 1 : 0;
  return n;
}

// Throws from the one callback named in `throwIn`.
struct Faulty : Behaviour {
  // Shared by every Faulty in the process, so it outlives a test's world: a test that sets it has
  // to clear it again, or a Faulty made by a later test would throw too.
  static inline std::string throwIn;
  int updates = 0;
  void Fail(const char* where) {
    if (throwIn == where) throw std::runtime_error(std::string("boom in ") + where);
  }
  void Awake() override { Fail("Awake"); }
  void OnEnable() override { Fail("OnEnable"); }
  void Start() override { Fail("Start"); }
  void FixedUpdate() override { Fail("FixedUpdate"); }
  void Update() override {
    // Counted before the throw, so a frame whose Update fails is included.
    ++updates;
    Fail("Update");
  }
  void LateUpdate() override { Fail("LateUpdate"); }
  void OnApplicationPause(bool) override { Fail("OnApplicationPause"); }
  void OnDisable() override { Fail("OnDisable"); }
  void OnDestroy() override {
    ++destroyCalls;
    Fail("OnDestroy");
  }
  // Static, because the instances are already gone when the shutdown test reads it.
  static inline int destroyCalls = 0;
};

// Runs after the faulty one in every list and counts its frames.
struct Bystander : Behaviour {
  int updates = 0, lateUpdates = 0;
  void Update() override { ++updates; }
  void LateUpdate() override { ++lateUpdates; }
};

}  // namespace

TEST(Faults, AnExceptionFromAnyCallbackIsLoggedOnceAndSwitchesOnlyThatComponentOff) {
  enum class Trigger { AddComponent, Step, Pause, Deactivate, Destroy };
  struct Case {
    const char* callback;
    Trigger trigger;
  };
  // OnDisable is listed twice because two routes lead to it, deactivating the object and
  // destroying it.
  const Case cases[] = {
      {"Awake", Trigger::AddComponent},      {"OnEnable", Trigger::AddComponent},
      {"Start", Trigger::Step},              {"FixedUpdate", Trigger::Step},
      {"Update", Trigger::Step},             {"LateUpdate", Trigger::Step},
      {"OnApplicationPause", Trigger::Pause}, {"OnDisable", Trigger::Deactivate},
      {"OnDisable", Trigger::Destroy},       {"OnDestroy", Trigger::Destroy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.callback) + " trigger " + std::to_string(static_cast<int>(c.trigger)));
    // Awake and OnEnable run inside AddComponent, so for these the throw is armed beforehand. The
    // other cases must get through creation without a fault and are armed further down.
    Faulty::throwIn = c.trigger == Trigger::AddComponent ? c.callback : "";
    test::TestWorld tw;
    GameObject* root = tw->CreateGameObject("Level");
    GameObject* go = tw->CreateGameObject("Crate", root->transform());
    // A Ref and not a plain pointer, since the Destroy cases have to ask afterwards whether the
    // component is gone.
    Ref<Faulty> faulty(go->AddComponent<Faulty>());
    auto* other = tw->CreateGameObject("Other")->AddComponent<Bystander>();
    Faulty::throwIn = c.callback;
    int updatesBefore = other->updates;
    switch (c.trigger) {
      case Trigger::AddComponent: tw.Step(); break;
      case Trigger::Step: tw.Step(2); break;  // the first fixed step falls in the second frame
      case Trigger::Pause: tw.Step(); tw->SetApplicationPaused(true); tw.Step(); break;
      case Trigger::Deactivate: tw.Step(); go->SetActive(false); tw.Step(); break;
      // Destroy merely queues the object, so the second Step is the one that calls OnDisable and
      // OnDestroy.
      case Trigger::Destroy: tw.Step(); tw->Destroy(go); tw.Step(); break;
    }
    // For the Update case this reads "Update of Faulty on 'Level/Crate' threw: boom in Update";
    // the path comes from Crate being a child of Level.
    const std::string line = std::string(c.callback) + " of Faulty on 'Level/Crate' threw: boom in " + c.callback;
    EXPECT_EQ(CountLines(tw->log(), line), 1) << ::testing::PrintToString(tw->log().Lines());
    // The rest of the frame ran for everyone else.
    EXPECT_GT(other->updates, updatesBefore);
    // Equal counts mean that no frame was cut short between Update and LateUpdate.
    EXPECT_EQ(other->updates, other->lateUpdates);
    if (c.trigger == Trigger::Destroy) {
      EXPECT_FALSE(faulty);  // destruction went through all the same
      // Level and Other are left.
      EXPECT_TRUE(tw->objects().size() == 2u);
    } else {
      ASSERT_TRUE(faulty);
      EXPECT_FALSE(faulty->enabled());
      EXPECT_TRUE(faulty->faulted());
      // In the Update case this is 1: the first frame's Update was counted and then threw, and the
      // second frame skipped it.
      int frozen = faulty->updates;
      tw.Step(3);
      EXPECT_EQ(faulty->updates, frozen);  // switched off: no more Update
    }
    // throwIn is still armed here, so a further call of that callback would add a second line.
    tw.Step(3);
    EXPECT_EQ(CountLines(tw->log(), " threw: "), 1);  // once, however long the game goes on
    // Cleared before the world goes out of scope at the end of the loop body, so its teardown runs
    // without a throw.
    Faulty::throwIn.clear();
  }
}

TEST(Faults, EnablingAFaultedComponentAgainGivesItAFreshStart) {
  test::TestWorld tw;
  Faulty::throwIn = "Update";
  auto* f = tw->CreateGameObject("A")->AddComponent<Faulty>();
  tw.Step(2);
  EXPECT_FALSE(f->enabled());
  // The cause has to go first: with throwIn still set, the next Update would fault the component
  // again.
  Faulty::throwIn.clear();
  f->set_enabled(true);
  EXPECT_FALSE(f->faulted());
  int before = f->updates;
  tw.Step(2);
  EXPECT_EQ(f->updates, before + 2);
  EXPECT_EQ(CountLines(tw->log(), " threw: "), 1);
}

namespace {
struct Worker : Behaviour {
  std::vector<std::string>* j = nullptr;
  // The co_await makes this a coroutine whichever way waitFirst goes; the flag decides whether the
  // throw comes before the routine's first wait or after one.
  Routine Fails(bool waitFirst) {
    if (waitFirst) co_await WaitForFrame();
    throw std::runtime_error("routine broke");
  }
  Routine WaitsOnABrokenCondition() {
    // The return type is spelled out because a lambda that just throws would be deduced as
    // returning void, which cannot serve as a condition.
    co_await WaitUntil([]() -> bool { throw std::runtime_error("condition broke"); });
    j->push_back("condition passed");  // must never run
  }
  Routine Outer() {
    j->push_back("outer starts");
    // The inner routine's exception ends the outer one too, and the log is to show it as one
    // fault, not two.
    co_await Fails(true);
    j->push_back("outer resumed");  // must never run: its step threw
  }
  Routine Ticker() {
    for (;;) {
      co_await WaitForFrame();
      j->push_back("tick");
    }
  }
};
}  // namespace

TEST(Faults, RoutinesAndDelayedCallsThatThrowSwitchTheirComponentOffOnce) {
  enum class Kind { RoutineAtStart, RoutineAfterWait, NestedRoutine, WaitCondition, DelayedCall, RepeatingCall };
  struct Case {
    Kind kind;
    const char* logged;
  };
  const Case cases[] = {
      {Kind::RoutineAtStart, "a routine of Worker on 'W' threw: routine broke"},
      {Kind::RoutineAfterWait, "a routine of Worker on 'W' threw: routine broke"},
      {Kind::NestedRoutine, "a routine of Worker on 'W' threw: routine broke"},
      {Kind::WaitCondition, "a routine's wait condition of Worker on 'W' threw: condition broke"},
      {Kind::DelayedCall, "delayed call 'later' of Worker on 'W' threw: call broke"},
      {Kind::RepeatingCall, "delayed call 'again' of Worker on 'W' threw: call broke"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged + std::to_string(static_cast<int>(c.kind)));
    // Declared ahead of the world and so destroyed after it; the Workers hold pointers to both.
    std::vector<std::string> j, bj;
    test::TestWorld tw;
    auto* w = tw->CreateGameObject("W")->AddComponent<Worker>();
    w->j = &j;
    auto* bystander = tw->CreateGameObject("B")->AddComponent<Worker>();
    bystander->j = &bj;
    bystander->StartCoroutine(bystander->Ticker());
    w->StartCoroutine(w->Ticker());  // the faulty component's other routine
    int calls = 0;
    auto thrower = [&calls] {
      ++calls;
      throw std::runtime_error("call broke");
    };
    switch (c.kind) {
      case Kind::RoutineAtStart: w->StartCoroutine(w->Fails(false)); break;
      case Kind::RoutineAfterWait: w->StartCoroutine(w->Fails(true)); break;
      case Kind::NestedRoutine: w->StartCoroutine(w->Outer()); break;
      case Kind::WaitCondition: w->StartCoroutine(w->WaitsOnABrokenCondition()); break;
      case Kind::DelayedCall: w->Invoke("later", 0.05f, thrower); break;
      // Due again every 0.05 s, so a repeat that survived its own throw would raise calls above 1.
      case Kind::RepeatingCall: w->InvokeRepeating("again", 0.05f, 0.05f, thrower); break;
    }
    tw.Step(10);
    EXPECT_EQ(CountLines(tw->log(), c.logged), 1) << ::testing::PrintToString(tw->log().Lines());
    EXPECT_EQ(CountLines(tw->log(), " threw: "), 1);
    EXPECT_FALSE(w->enabled());
    EXPECT_FALSE(w->IsInvoking());
    EXPECT_TRUE(std::find(j.begin(), j.end(), "outer resumed") == j.end());
    EXPECT_TRUE(std::find(j.begin(), j.end(), "condition passed") == j.end());
    EXPECT_EQ(calls, c.kind == Kind::DelayedCall || c.kind == Kind::RepeatingCall ? 1 : 0);
    // Its other routine stopped with it; the neighbour's goes on.
    size_t ticks = std::count(j.begin(), j.end(), "tick");
    tw.Step(3);
    EXPECT_EQ(static_cast<size_t>(std::count(j.begin(), j.end(), "tick")), ticks);
    // Thirteen frames have passed, 10 and then 3, and the bound of 12 leaves room for one without
    // a tick.
    EXPECT_GE(std::count(bj.begin(), bj.end(), "tick"), 12);
  }
}

TEST(Faults, SceneHandlersAndCompletionCallbacksThatThrowAreLoggedAndTheRestRun) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("hs-faults-" + std::to_string(::getpid()));
  fs::create_directories(root / "Scenes");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // world reads it.
  std::ofstream(root / "Scenes" / "Level.json") << R"({"objects": [{"name": "LevelRoot"}]})";
  test::TestWorldOptions opts;
  opts.contentRoots = {root};
  test::TestWorld tw(opts);
  tw->scenes().SetBuildList({"Scenes/Level"});
  int loadedCalls = 0;
  tw->scenes().sceneLoaded = [&](Scene*) {
    ++loadedCalls;
    throw std::runtime_error("handler broke");
  };
  auto op = tw->scenes().LoadSceneAsync(0);
  bool laterCallbackRan = false;
  op->OnCompleted([](AsyncOperation&) { throw std::runtime_error("callback broke"); });
  // Registered after the throwing one, so its flag shows that the list is carried on past the
  // exception.
  op->OnCompleted([&](AsyncOperation&) { laterCallbackRan = true; });
  tw.Step(3);
  EXPECT_TRUE(op->IsDone());
  EXPECT_NE(tw->Find("LevelRoot"), nullptr);  // the scene loaded all the same
  EXPECT_TRUE(laterCallbackRan);
  EXPECT_EQ(CountLines(tw->log(), "the sceneLoaded handler threw: handler broke"), 1);
  EXPECT_EQ(CountLines(tw->log(), "a scene operation's completion callback threw: callback broke"), 1);
  // A throwing handler is removed, so it is reported once.
  EXPECT_FALSE(tw->scenes().sceneLoaded);
  tw->scenes().LoadScene(0, LoadSceneMode::Single);
  EXPECT_EQ(loadedCalls, 1);
  fs::remove_all(root);
}

TEST(Faults, OnDestroyThatThrowsWhileTheWorldShutsDownDoesNotStopTheTeardown) {
  Faulty::throwIn = "OnDestroy";
  // Earlier tests in the same process can raise this static count, for instance through the
  // Destroy cases.
  Faulty::destroyCalls = 0;
  {
    // Destructors are noexcept by default, so an exception escaping one ends the program; getting
    // past this block at all is part of the check.
    test::TestWorld tw;
    tw->CreateGameObject("A")->AddComponent<Faulty>();
    tw->CreateGameObject("B")->AddComponent<Faulty>();
    tw.Step();
  }  // both OnDestroy calls threw inside the world's destructor
  Faulty::throwIn.clear();
  EXPECT_EQ(Faulty::destroyCalls, 2);  // the first one throwing did not skip the second
}
