#pragma once
// Scenes by build index. The build list ("Scenes/BuildList" in content: an array of scene
// resource paths) maps indices to files. Scenes load additively next to the ones already
// loaded and unload on their own; asynchronous operations finish over the next frames.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"

namespace eng {

class Scene;
class World;
class GameObject;

enum class LoadSceneMode { Single, Additive };

class SceneManager {
 public:
  explicit SceneManager(World& world);
  ~SceneManager();

  void SetBuildList(std::vector<std::string> scenePaths) { buildList_ = std::move(scenePaths); }
  // Reads the build list from content; false (with a log line) when it is missing or bad.
  bool LoadBuildList(const std::string& resourcePath = "Scenes/BuildList");
  int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
  const std::vector<std::string>& buildList() const { return buildList_; }

  // Loads now; returns the scene or null (error logged) when the file is bad.
  Scene* LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Additive);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Additive);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);

  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  Scene* GetSceneAt(int i) const;
  Scene* GetSceneByBuildIndex(int buildIndex) const;  // loaded scenes only
  Scene* GetSceneByName(const std::string& name) const;
  Scene* activeScene() const { return active_; }
  void SetActiveScene(Scene* s) { active_ = s; }
  // Holds objects kept alive across loads, and objects made with no scene loaded.
  Scene* persistentScene() const { return persistent_.get(); }

  // Called after a scene's objects are built / after they are destroyed. A handler that
  // throws is logged and removed.
  std::function<void(Scene*)> sceneLoaded;
  std::function<void(Scene*)> sceneUnloaded;

  // Advances asynchronous operations (once per frame, by the world).
  void Tick();

 private:
  Scene* LoadNow(int buildIndex, std::string* error);
  void UnloadNow(Scene* s);
  World& world_;
  std::vector<std::string> buildList_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  struct Pending;
  std::vector<std::unique_ptr<Pending>> pending_;
};

}  // namespace eng
