#pragma once
// The world: every live object, the services the host hands to them, and the frame loop.
//
// One frame (Step):
//   1. queued async work (resource loads, scene loads/unloads) advances
//   2. for each fixed step due: behaviours' FixedUpdate, then Phase::FixedUpdate systems
//      (physics step and trigger events)
//   3. Start for behaviours enabled in an earlier frame that have not started
//   4. Update
//   5. routines, then delayed calls
//   6. Phase::Tween, 7. Phase::Animation (animation events)
//   8. LateUpdate, 9. Phase::Camera (camera rig)
//   10. destroys requested this frame take effect
// Drawing (Phase::Render) happens after Step, from the platform's Present.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace eng {

class Platform;
struct Prefab;
class Scene;

enum class Phase { FixedUpdate, Tween, Animation, Camera, Render, Count };

struct WorldConfig {
  uint64_t seed = 1;
  std::filesystem::path dataDir;               // profile, logs; created when missing
  std::vector<std::filesystem::path> contentRoots;  // generated content first, then source
  std::string productName = "Tolvik Hide & Seek";  // the application's name as players see it
  bool sqlitePrefs = true;                     // false: in-memory store
  // Real time advances by each frame's step, as it does headless, even in a window, and the
  // platform's pauses (the window's focus) do not reach the game: a run then depends on its
  // seed and inputs alone (replays in a window).
  bool lockstep = false;
};

class World {
 public:
  World(WorldConfig config, Platform& platform, std::unique_ptr<Clock> clock = nullptr);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- services -------------------------------------------------------------------------
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Prefs& prefs() { return *prefs_; }
  Resources& resources() { return *resources_; }
  SceneManager& scenes() { return *scenes_; }
  Log& log() { return log_; }
  ComponentRegistry& registry() { return registry_; }
  Layers& layers() { return layers_; }
  Platform& platform() { return platform_; }
  Clock& clock() { return *clock_; }
  void SetClock(std::unique_ptr<Clock> c) { clock_ = std::move(c); }
  void SetPrefs(std::unique_ptr<Prefs> p) { prefs_ = std::move(p); }
  const WorldConfig& config() const { return config_; }

  // Services added by modules (physics, navigation, renderer, input, audio …), by type.
  template <class T>
  void SetService(T* s) { services_[std::type_index(typeid(T))] = s; }
  template <class T>
  T* GetService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }
  // Keeps a module-owned object alive as long as the world (destroyed in reverse order,
  // after every game object).
  template <class T>
  T* Own(std::unique_ptr<T> p) {
    T* raw = p.get();
    owned_.push_back(std::shared_ptr<void>(std::move(p)));
    return raw;
  }
  void AddSystem(Phase phase, std::string name, std::function<void(World&)> fn);
  void RunPhase(Phase phase);

  // ---- objects --------------------------------------------------------------------------
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  // Instantiates a prefab under `parent` (local pose from the file).
  GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
  GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr);
  // Loads "path" as a prefab and instantiates it; null (error logged) when it fails.
  GameObject* Instantiate(const std::string& prefabPath, Transform* parent = nullptr);
  std::shared_ptr<Prefab> LoadPrefab(const std::string& path);
  // Reads a prefab and every prefab nested in it into the cache now, so that a later
  // Instantiate of it reads no prefab file. False (errors logged) when one does not load.
  bool PreloadPrefab(const std::string& path);

  // Takes effect at the end of the frame (or after `delay` seconds of scaled time).
  void Destroy(GameObject* go, float delay = 0);
  void Destroy(Component* c);
  void DestroyImmediate(GameObject* go);
  // Keeps a root object (and its subtree) alive across scene loads and unloads.
  void DontDestroyOnLoad(GameObject* go);

  const std::vector<GameObject*>& objects() const { return objectList_; }
  // First active object with this name (any depth).
  GameObject* Find(const std::string& name) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (GameObject* go : objectList_)
      if (go && (includeInactive || go->activeInHierarchy()))
        if (auto p = go->GetComponent<T>()) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (GameObject* go : objectList_)
      if (go && (includeInactive || go->activeInHierarchy()))
        for (auto* p : go->GetComponents<T>()) out.push_back(p);
    return out;
  }

  // ---- faults ---------------------------------------------------------------------------
  // Runs game code on behalf of `owner` (a callback, a routine step, a delayed call or an
  // event handler). An exception escaping it does not leave the host: it is logged once
  // with the object's path and the component's type, and the component is switched off
  // (disabled, its routines stopped, its delayed calls cancelled); the frame goes on.
  // Returns false when `fn` threw. A null owner only logs.
  template <class F>
  bool Guard(Behaviour* owner, std::string_view callback, F&& fn) {
    Behaviour* outer = running_;
    running_ = owner;
    try {
      fn();
    } catch (...) {
      running_ = outer;
      ReportFault(owner, callback);
      return false;
    }
    running_ = outer;
    return true;
  }
  // The body of Guard's handler: call only while an exception is being handled.
  void ReportFault(Behaviour* owner, std::string_view callback);
  // The behaviour whose guarded code is running (innermost), or null: what it sets up then
  // (tweens, for one) is its own.
  Behaviour* runningBehaviour() const { return running_; }

  // ---- the loop -------------------------------------------------------------------------
  // Runs one frame with the given unscaled step in seconds.
  void Step(double unscaledDelta);
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const { return paused_; }
  void Quit() { quitRequested_ = true; }
  // Quits with a process exit status (see ExitCode in Loop.h) and one line saying why; the
  // first non-zero status asked for is kept.
  void Quit(int exitCode, std::string reason) {
    quitRequested_ = true;
    if (exitCode_ == 0) {
      exitCode_ = exitCode;
      exitReason_ = std::move(reason);
    }
  }
  bool quitRequested() const { return quitRequested_; }
  int exitCode() const { return exitCode_; }
  const std::string& exitReason() const { return exitReason_; }

  // While a batch is open, new objects and components wait to be awoken until it closes
  // (used by file loading so every component is deserialized before any Awake).
  void BeginBatch() { ++batch_; }
  void EndBatch();

  // Internal, for GameObject / Behaviour / Transform.
  void OnComponentAttached(Component* c);
  void RefreshBehaviour(Behaviour* b);
  void RemoveRoutine(RoutineState* s);
  void ScheduleRoutine(std::shared_ptr<RoutineState> s);
  void ResumeRoutine(RoutineState* s);
  struct Invocation {
    Behaviour* owner;
    std::string name;
    double due;
    float repeat;  // <= 0: once
    std::function<void()> fn;
    bool cancelled = false;
  };
  void AddInvocation(Invocation inv);
  void CancelInvocations(Behaviour* owner, const std::string* name);
  bool HasInvocation(const Behaviour* owner, const std::string* name) const;
  // Scene bookkeeping after a re-parent: a new root stays in `previousScene`.
  void OnRootChanged(GameObject* go, Scene* previousScene);
  void AttachToScene(GameObject* root, Scene* scene);
  void DetachFromScene(GameObject* root);
  void DestroyScene(Scene* s);

 private:
  void DestroyNow(GameObject* go);
  // Stops a behaviour that is being destroyed: routines, delayed calls, OnDisable, OnDestroy.
  void Retire(Behaviour* b);
  void FlushDestroys();
  void RunStarts();
  void RunRoutines();
  void RunInvocations();
  // Calls `callback` (the name for the log) through f on every started live behaviour.
  template <class F>
  void ForEachLive(std::string_view callback, F&& f);

  WorldConfig config_;
  Platform& platform_;
  std::unique_ptr<Clock> clock_;
  Log log_;
  Time time_;
  Random random_;
  Layers layers_;
  ComponentRegistry registry_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<SceneManager> scenes_;
  std::map<std::type_index, void*> services_;
  std::vector<std::shared_ptr<void>> owned_;
  struct System {
    std::string name;
    std::function<void(World&)> fn;
  };
  std::vector<System> systems_[static_cast<int>(Phase::Count)];

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> objectList_;  // parallel to objects_, for iteration
  std::vector<Behaviour*> live_;         // enabled behaviours in enabling order (null = removed)
  struct StartEntry {
    Ref<Behaviour> b;
    long long frame;
  };
  std::vector<StartEntry> startQueue_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::vector<Invocation> invocations_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  struct DelayedDestroy {
    Ref<GameObject> go;
    double due;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<Ref<Behaviour>> batchPending_;
  int iterating_ = 0;
  size_t liveHoles_ = 0;
  double realStart_ = 0;
  int batch_ = 0;
  double fixedAccumulator_ = 0;
  bool paused_ = false;
  bool quitRequested_ = false;
  int exitCode_ = 0;
  std::string exitReason_;
  bool tearingDown_ = false;
  Behaviour* running_ = nullptr;
};

}  // namespace eng
