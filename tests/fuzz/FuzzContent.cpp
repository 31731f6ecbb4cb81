// Targets for scene and prefab files: the bytes are written into a temporary content folder
// (searched before the game's own, so nested prefabs resolve) and loaded by the world, with
// the engine's component types registered as the game registers them.
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "FuzzTargets.h"
#include "TestWorld.h"
#include "engine/anim/AnimationModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Modules.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/Graphics.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/UiModule.h"

namespace fs = std::filesystem;

namespace fuzz {

void ReleaseDataWorlds();
void ReleaseServicesWorld();

namespace {

class ContentWorld {
 public:
  ContentWorld() {
    std::random_device rd;
    root_ = fs::temp_directory_path() / ("hs-fuzz-content-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(root_ / "Prefabs");
    fs::create_directories(root_ / "Scenes");
    eng::test::TestWorldOptions opts;
    opts.sqlitePrefs = false;
    opts.contentRoots = {root_};
    for (const fs::path& p : eng::test::ContentRoots()) opts.contentRoots.push_back(p);
    tw_ = std::make_unique<eng::test::TestWorld>(opts, [](eng::World& w) {
      // The host's modules only: the fuzzed files name engine component types.
      eng::ModuleOptions modules;
      modules.nullAudioOutput = true;
      eng::AddModules(w, modules, {"hs_ui", "hs_nav", "hs_tween", "hs_anim", "hs_audio"});
    });
  }
  ~ContentWorld() {
    tw_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  eng::World& world() { return tw_->world(); }
  eng::test::TestWorld& test() { return *tw_; }
  // Writes a file of the temporary folder and forgets what was loaded from that folder.
  // The game's own content is read once and stays cached (its meshes, materials, prefabs):
  // only the files written here change between inputs, and a resource path reaches one of
  // them only as written or with ".json" (paths are plain: no "..", no "." segments).
  void Write(const std::string& rel, const uint8_t* data, size_t size) {
    std::ofstream(root_ / rel, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                         std::streamsize(size));
    for (const char* file : kScratchFiles) {
      world().resources().Unload(file);
      world().resources().Unload(std::string(file) + ".json");
    }
    world().log().ClearCaptured();
  }
  // Every file the targets write, without ".json".
  static constexpr const char* kScratchFiles[] = {"Prefabs/FuzzInput", "Scenes/FuzzInput", "Scenes/FuzzList"};

 private:
  fs::path root_;
  std::unique_ptr<eng::test::TestWorld> tw_;
};

std::unique_ptr<ContentWorld> g_content;

ContentWorld& Content() {
  if (!g_content) g_content = std::make_unique<ContentWorld>();
  return *g_content;
}

std::string LastLogLine(eng::World& w) { return w.log().Lines().empty() ? "(empty log)" : w.log().Lines().back(); }

// A refused file is reported with the file it went wrong in: the input itself, or a prefab
// it nests.
bool LogNamesAFile(eng::World& w, const std::string& input) {
  for (const std::string& line : w.log().Lines())
    if (line.find(input) != std::string::npos || line.find(".json: /") != std::string::npos) return true;
  return false;
}

}  // namespace

void ReleaseFuzzWorlds() {
  g_content.reset();
  ReleaseDataWorlds();
  ReleaseServicesWorld();
}

void FuzzPrefab(const uint8_t* data, size_t size) {
  ContentWorld& c = Content();
  eng::World& w = c.world();
  c.Write("Prefabs/FuzzInput.json", data, size);
  const size_t before = w.objects().size();
  eng::GameObject* go = w.Instantiate("Prefabs/FuzzInput");
  if (go) {
    w.Destroy(go);
  } else {
    FUZZ_CHECK(w.objects().size() == before, "a failed instantiate left " +
                                                 std::to_string(w.objects().size() - before) + " objects behind");
    FUZZ_CHECK(LogNamesAFile(w, "Prefabs/FuzzInput.json"), "the error does not name the file: " + LastLogLine(w));
  }
  c.test().Step(2);
}

void FuzzScene(const uint8_t* data, size_t size) {
  ContentWorld& c = Content();
  eng::World& w = c.world();
  c.Write("Scenes/FuzzInput.json", data, size);
  eng::SceneManager& sm = w.scenes();
  sm.SetBuildList({"Scenes/FuzzInput"});
  const size_t before = w.objects().size();
  const int scenesBefore = sm.sceneCount();
  eng::Scene* s = sm.LoadScene(0, eng::LoadSceneMode::Additive);
  if (s) {
    c.test().Step(2);
    sm.UnloadSceneAsync(s);
  } else {
    FUZZ_CHECK(sm.sceneCount() == scenesBefore, "a failed load left a scene behind");
    FUZZ_CHECK(w.objects().size() == before, "a failed load left " + std::to_string(w.objects().size() - before) +
                                                  " objects behind");
    FUZZ_CHECK(LogNamesAFile(w, "Scenes/FuzzInput.json"), "the error does not name the file: " + LastLogLine(w));
  }
  c.test().Step(3);
  FUZZ_CHECK(sm.GetSceneByBuildIndex(0) == nullptr, "the scene did not unload");
}

void FuzzBuildList(const uint8_t* data, size_t size) {
  ContentWorld& c = Content();
  eng::World& w = c.world();
  c.Write("Scenes/FuzzList.json", data, size);
  eng::SceneManager& sm = w.scenes();
  sm.SetBuildList({});
  if (sm.LoadBuildList("Scenes/FuzzList")) {
    for (const std::string& p : sm.buildList()) FUZZ_CHECK(!p.empty(), "an empty scene path was accepted");
  } else {
    FUZZ_CHECK(!w.log().Lines().empty(), "a refused build list logged nothing");
  }
  sm.SetBuildList({});
}

}  // namespace fuzz
