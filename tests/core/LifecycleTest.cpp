/*
 * Runs small worlds frame by frame and compares the callbacks that behaviours report with an exact
 * expected order. Recorder writes entries such as "a:Awake" into a journal owned by the test, and
 * clearing the journal between steps makes a comparison cover just the stretch since then. Further
 * tests follow deferred and delayed destruction, weak references, a scene unload and the order of
 * phases within one frame. Creation, activation and enabling report inside the call itself, while
 * Start and destruction wait for a Step.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TestWorld.h"

using namespace eng;

namespace {

// Records every callback into a shared journal.
struct Recorder : Behaviour {
  // While this is null nothing is recorded, so it has to be set before the component is attached
  // for Awake to show up.
  std::vector<std::string>* journal = nullptr;
  std::string tag;
  void Note(const char* what) {
    if (journal) journal->push_back(tag + ":" + what);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
};

// Attaching calls Awake and OnEnable at once, so the journal and tag are filled in first;
// AddComponent would run both before the caller could set them. The object takes ownership, and
// the returned pointer is just for access.
Recorder* AddRecorder(GameObject* go, std::vector<std::string>& j, std::string tag) {
  auto* r = new Recorder();
  r->journal = &j;
  r->tag = std::move(tag);
  go->AttachComponent(std::unique_ptr<Component>(r));
  return r;
}

}  // namespace

TEST(Lifecycle, OrderFromCreationToDestroy) {
  std::vector<std::string> j;  // outlives the world, which reports to it while tearing down
  test::TestWorld tw;
  GameObject* go = tw->CreateGameObject("A");
  AddRecorder(go, j, "a");
  EXPECT_EQ(j, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));  // inside the call
  j.clear();
  tw.Step();
  EXPECT_EQ(j, (std::vector<std::string>{"a:Start", "a:Update", "a:LateUpdate"}));
  j.clear();
  tw->Destroy(go);
  EXPECT_TRUE(j.empty());  // destroy waits for the end of the frame
  tw.Step();
  // The object still gets its whole last frame, and OnDisable comes ahead of OnDestroy.
  EXPECT_EQ(j, (std::vector<std::string>{"a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
  EXPECT_TRUE(tw->objects().empty());
}

TEST(Lifecycle, InactiveParentGatesChildrenAndAwakeWaitsForActivation) {
  std::vector<std::string> j;  // outlives the world, which reports to it while tearing down
  test::TestWorld tw;
  GameObject* parent = tw->CreateGameObject("P");
  parent->SetActive(false);
  GameObject* child = tw->CreateGameObject("C", parent->transform());
  Recorder* r = AddRecorder(child, j, "c");
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(j.empty());  // not awoken while inactive
  tw.Step();
  EXPECT_TRUE(j.empty());
  parent->SetActive(true);
  EXPECT_EQ(j, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
  j.clear();
  r->set_enabled(false);
  EXPECT_EQ(j, (std::vector<std::string>{"c:OnDisable"}));
  j.clear();
  tw.Step();
  EXPECT_TRUE(j.empty());  // disabled: no Start, no Update
  r->set_enabled(true);
  tw.Step();
  // Start had not run yet, as the component was disabled before its first active frame; it comes
  // now, and Awake is not repeated.
  EXPECT_EQ(j, (std::vector<std::string>{"c:OnEnable", "c:Start", "c:Update", "c:LateUpdate"}));
  j.clear();
  parent->SetActive(false);
  EXPECT_EQ(j, (std::vector<std::string>{"c:OnDisable"}));
}

TEST(Lifecycle, StartRunsInTheFrameAfterCreationEvenWhenCreatedDuringUpdate) {
  std::vector<std::string> j;  // outlives the world, which reports to it while tearing down
  test::TestWorld tw;
  struct Spawner : Behaviour {
    std::vector<std::string>* j;
    bool done = false;
    void Update() override {
      // Update runs again in the second frame, and without this flag another spawn would add its
      // own Awake and OnEnable to the journal checked there.
      if (done) return;
      done = true;
      auto* r = new Recorder();
      r->journal = j;
      r->tag = "late";
      world().CreateGameObject("L")->AttachComponent(std::unique_ptr<Component>(r));
    }
  };
  auto* s = tw->CreateGameObject("S")->AddComponent<Spawner>();
  s->j = &j;
  tw.Step();  // Spawner starts and updates, creating L
  // L exists for the rest of this frame, but gets neither Start nor LateUpdate in it.
  EXPECT_EQ(j, (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
  j.clear();
  tw.Step();
  EXPECT_EQ(j, (std::vector<std::string>{"late:Start", "late:Update", "late:LateUpdate"}));
}

TEST(Lifecycle, PauseDoesNotReachALockstepWorld) {
  // A recorded or replayed match steps in lockstep: the window's focus is not its input.
  std::vector<std::string> j;
  test::TestWorldOptions opts;
  opts.lockstep = true;
  test::TestWorld tw(opts);
  GameObject* go = tw->CreateGameObject("A");
  AddRecorder(go, j, "a");
  tw.Step();
  j.clear();
  tw->SetApplicationPaused(true);
  tw.Step();
  tw->SetApplicationPaused(false);
  tw.Step();
  // Two frames, one stepped while paused and one after resuming, both look ordinary, with no Pause
  // or Resume entry.
  EXPECT_EQ(j, (std::vector<std::string>{"a:Update", "a:LateUpdate", "a:Update", "a:LateUpdate"}));
}

TEST(Lifecycle, PauseReachesLiveBehavioursAndDestroyWithDelayUsesScaledTime) {
  std::vector<std::string> j;  // outlives the world, which reports to it while tearing down
  test::TestWorld tw;
  GameObject* go = tw->CreateGameObject("A");
  AddRecorder(go, j, "a");
  tw.Step();
  j.clear();
  tw->SetApplicationPaused(true);
  tw->SetApplicationPaused(true);  // repeated: reported once
  tw->SetApplicationPaused(false);
  EXPECT_EQ(j, (std::vector<std::string>{"a:Pause", "a:Resume"}));
  tw->Destroy(go, 0.5f);
  // With time stopped, a full second adds nothing to the 0.5 s delay, so the object is still
  // there; the later 0.55 s at normal scale passes it.
  tw->time().timeScale = 0;
  tw.StepSeconds(1.0);
  EXPECT_EQ(tw->objects().size(), 1u);
  tw->time().timeScale = 1;
  tw.StepSeconds(0.55);
  EXPECT_TRUE(tw->objects().empty());
}

TEST(Lifecycle, WeakRefsExpireAtDestroyAndDestroyingParentTakesChildren) {
  test::TestWorld tw;
  GameObject* p = tw->CreateGameObject("P");
  GameObject* c = tw->CreateGameObject("C", p->transform());
  Ref<GameObject> rp(p), rc(c);
  tw->Destroy(c);
  tw->Destroy(p);  // both queued: the child goes with its parent, once
  tw.Step();
  EXPECT_FALSE(rp);
  EXPECT_FALSE(rc);
  EXPECT_TRUE(tw->objects().empty());
}

TEST(Lifecycle, KeepAliveSurvivesSceneUnload) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("hs-keepalive-" + std::to_string(::getpid()));
  fs::create_directories(root / "Scenes");
  std::ofstream(root / "Scenes" / "Level.json") << R"({"objects": [{"name": "LevelRoot"}]})";
  test::TestWorldOptions opts;
  opts.contentRoots = {root};
  test::TestWorld tw(opts);
  tw->scenes().SetBuildList({"Scenes/Level"});
  Scene* s = tw->scenes().LoadScene(0);
  ASSERT_NE(s, nullptr);
  // New objects are placed in the active scene, so Keep and Drop both start out in Level, and the
  // unload would take both but for DontDestroyOnLoad.
  tw->scenes().SetActiveScene(s);
  GameObject* keep = tw->CreateGameObject("Keep");
  GameObject* drop = tw->CreateGameObject("Drop");
  tw->DontDestroyOnLoad(keep);
  Ref<GameObject> rk(keep), rd(drop);
  auto op = tw->scenes().UnloadSceneAsync(0);
  tw.Step(2);
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(rk);
  EXPECT_FALSE(rd);
  EXPECT_EQ(tw->Find("LevelRoot"), nullptr);
  fs::remove_all(root);
}

TEST(Lifecycle, FrameOrderOfBehavioursRoutinesAndSystems) {
  std::vector<std::string> j;
  // One system in each of four phases leaves an entry that marks where its phase falls among the
  // behaviour's own callbacks.
  test::TestWorld tw({}, [&](World& w) {
    w.AddSystem(Phase::FixedUpdate, "physics", [&](World&) { j.push_back("physics"); });
    w.AddSystem(Phase::Tween, "tween", [&](World&) { j.push_back("tween"); });
    w.AddSystem(Phase::Animation, "anim", [&](World&) { j.push_back("anim"); });
    w.AddSystem(Phase::Camera, "camera", [&](World&) { j.push_back("camera"); });
  });
  struct Probe : Behaviour {
    std::vector<std::string>* j;
    void FixedUpdate() override { j->push_back("FixedUpdate"); }
    void Update() override { j->push_back("Update"); }
    void LateUpdate() override { j->push_back("LateUpdate"); }
    Routine Loop() {
      for (;;) {
        co_await WaitForFrame();
        j->push_back("routine");
      }
    }
  };
  GameObject* go = tw->CreateGameObject("P");
  auto* p = go->AddComponent<Probe>();
  p->j = &j;
  p->StartCoroutine(p->Loop());
  p->Invoke("call", 0, [&] { j.push_back("invoke"); });
  tw.Step();  // first frame: Start runs, so every step is seen
  j.clear();
  // A delayed call without a repeat is used up by the first frame, so it is scheduled again for
  // the frame under test.
  p->Invoke("call", 0, [&] { j.push_back("invoke"); });
  tw->Destroy(go);
  tw.Step();
  // The second frame is the first with a fixed step. The behaviour's FixedUpdate runs before the
  // system of that phase, and the routine resumes between Update and the delayed call.
  EXPECT_EQ(j, (std::vector<std::string>{"FixedUpdate", "physics", "Update", "routine", "invoke", "tween", "anim",
                                         "LateUpdate", "camera"}));
  EXPECT_TRUE(tw->objects().empty());  // destroyed after the camera phase
}
