/*
 * Turns build list indices into live scenes and removes them again. Loading and unloading are done
 * by LoadNow and UnloadNow, which the immediate and the asynchronous calls share. Asynchronous
 * calls only append to a queue, and Tick works on its front entry, so requests finish in the order
 * they were made.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Json.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace eng {

void BuildSceneObjects(World& w, const JsonDocument& doc, Scene* scene);  // Prefab.cpp

struct SceneManager::Pending {
  enum class Kind { Load, Unload } kind;
  int buildIndex = -1;
  Scene* scene = nullptr;
  std::shared_ptr<AsyncOperation> op;
  // Used by loads: 0 until the first Tick reaches the entry, then 1, which means build on the next
  // Tick.
  int stage = 0;
  std::shared_ptr<JsonDocument> doc;
};

// The persistent scene is kept outside scenes_, so lookups and Single loads pass over it.
SceneManager::SceneManager(World& world) : world_(world), persistent_(std::make_unique<Scene>()) {
  persistent_->name_ = "DontDestroyOnLoad";
  persistent_->loaded_ = true;
}

// Defined here because destroying the unique_ptr members needs the full types of Scene and
// Pending, which the header only declares.
SceneManager::~SceneManager() = default;

bool SceneManager::LoadBuildList(const std::string& resourcePath) {
  try {
    auto doc = world_.resources().LoadJson(resourcePath);
    JsonNode scenes = doc->root()["scenes"];
    if (!scenes.IsArray()) scenes.Fail("an array of scene paths");
    std::vector<std::string> list;
    for (size_t i = 0; i < scenes.size(); ++i) {
      std::string path = scenes[i].AsString();
      // An empty entry names no scene file: its build index could never load.
      if (path.empty()) scenes[i].Fail("a scene path, not an empty one");
      list.push_back(std::move(path));
    }
    // Replaced only after each entry has passed, so a bad file leaves the previous list in use.
    buildList_ = std::move(list);
    return true;
  } catch (const ContentError& e) {
    world_.log().Error(e.what());
    return false;
  }
}

Scene* SceneManager::GetSceneAt(int i) const {
  return i >= 0 && i < sceneCount() ? scenes_[static_cast<size_t>(i)].get() : nullptr;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) const {
  for (auto& s : scenes_)
    if (s->buildIndex_ == buildIndex && s->loaded_) return s.get();
  return nullptr;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
  for (auto& s : scenes_)
    if (s->name_ == name && s->loaded_) return s.get();
  return nullptr;
}

Scene* SceneManager::LoadNow(int buildIndex, std::string* error) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    *error = "scene build index " + std::to_string(buildIndex) + " is not in the build list (it has " +
             std::to_string(sceneCountInBuildSettings()) + " scenes)";
    return nullptr;
  }
  const std::string& path = buildList_[static_cast<size_t>(buildIndex)];
  auto scene = std::make_unique<Scene>();
  scene->buildIndex_ = buildIndex;
  scene->path_ = path;
  // Keeps what follows the last slash: "Scenes/Town" gives "Town", and a path without a slash is
  // used whole.
  scene->name_ = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  Scene* raw = scene.get();
  scenes_.push_back(std::move(scene));
  Scene* previousActive = active_;
  // Set before the build, so an active scene exists while the objects are being made; a failure
  // puts the old value back.
  if (!active_) active_ = raw;
  try {
    auto doc = world_.resources().LoadJson(path);
    BuildSceneObjects(world_, *doc, raw);
  } catch (const ContentError& e) {
    *error = e.what();
    active_ = previousActive;
    // Found by pointer, which does not rely on the scene still being last in the list.
    scenes_.erase(std::find_if(scenes_.begin(), scenes_.end(), [raw](auto& p) { return p.get() == raw; }));
    return nullptr;
  }
  raw->loaded_ = true;
  // loaded_ is already true here, so the handler can find the scene through the lookups.
  if (sceneLoaded && !world_.Guard(nullptr, "the sceneLoaded handler", [&] { sceneLoaded(raw); })) sceneLoaded = nullptr;
  return raw;
}

Scene* SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  if (mode == LoadSceneMode::Single)
    for (auto& s : std::vector<Scene*>([&] {
           // Pointers are copied first because UnloadNow erases from scenes_, which would
           // invalidate a loop over it.
           std::vector<Scene*> v;
           for (auto& p : scenes_) v.push_back(p.get());
           return v;
         }()))
      UnloadNow(s);
  std::string error;
  Scene* s = LoadNow(buildIndex, &error);
  if (!s) world_.log().Error("cannot load scene: " + error);
  return s;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  auto p = std::make_unique<Pending>();
  p->kind = Pending::Kind::Load;
  p->buildIndex = buildIndex;
  p->op = std::make_shared<AsyncOperation>();
  // The unloads are queued ahead of the load. With two scenes loaded and an empty queue, the load
  // finishes on the fourth Tick: two for the unloads, two for itself.
  if (mode == LoadSceneMode::Single)
    for (auto& s : scenes_) UnloadSceneAsync(s.get());
  auto op = p->op;
  pending_.push_back(std::move(p));
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
  Scene* s = GetSceneByBuildIndex(buildIndex);
  if (!s) {
    // Callers get an already finished operation with an error instead of null, so they can wait on
    // the result either way.
    auto op = std::make_shared<AsyncOperation>();
    op->Finish("scene " + std::to_string(buildIndex) + " is not loaded");
    world_.log().Warning("UnloadSceneAsync: scene " + std::to_string(buildIndex) + " is not loaded");
    return op;
  }
  return UnloadSceneAsync(s);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
  auto p = std::make_unique<Pending>();
  p->kind = Pending::Kind::Unload;
  p->scene = scene;
  p->op = std::make_shared<AsyncOperation>();
  auto op = p->op;
  pending_.push_back(std::move(p));
  return op;
}

void SceneManager::UnloadNow(Scene* s) {
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [s](auto& p) { return p.get() == s; });
  // The pointer is compared with the list before it is read, because a queued unload may name a
  // scene destroyed in the meantime.
  if (it == scenes_.end()) return;
  s->loaded_ = false;
  auto roots = s->roots_;
  for (auto r = roots.rbegin(); r != roots.rend(); ++r) world_.DestroyImmediate(*r);
  if (sceneUnloaded && !world_.Guard(nullptr, "the sceneUnloaded handler", [&] { sceneUnloaded(s); }))
    sceneUnloaded = nullptr;
  if (active_ == s) active_ = nullptr;
  // Searched again because destroying objects or running the handler may have changed scenes_ and
  // invalidated the first iterator. This frees the scene, so s must not be read afterwards.
  scenes_.erase(std::find_if(scenes_.begin(), scenes_.end(), [s](auto& p) { return p.get() == s; }));
  if (!active_ && !scenes_.empty()) active_ = scenes_.front().get();
}

void SceneManager::Tick() {
  // One operation at a time, in order: a load reads its file in one frame and builds the
  // objects in the next; an unload takes one frame.
  if (pending_.empty()) return;
  // Refers to the heap object, so it stays valid when a handler queues more work and pending_
  // reallocates.
  Pending& p = *pending_.front();
  bool finished = false;
  std::string error;
  if (p.kind == Pending::Kind::Unload) {
    UnloadNow(p.scene);
    finished = true;
  } else if (p.stage == 0) {
    p.op->SetProgress(0.5f);
    p.stage = 1;
  } else {
    Scene* s = LoadNow(p.buildIndex, &error);
    if (!s) world_.log().Error("cannot load scene: " + error);
    finished = true;
  }
  if (finished) {
    // Erasing the entry destroys p, so the operation is held separately to be finished afterwards.
    auto op = p.op;
    pending_.erase(pending_.begin());
    op->Finish(error);
  }
}

}  // namespace eng
