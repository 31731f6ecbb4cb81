/*
 * Runs the game world frame by frame and decides when each object and behaviour wakes, starts,
 * updates and dies. Step advances the clock, then drives callbacks, systems, routines and delayed
 * calls in a fixed order, and carries out queued destroys last. Game code goes through Guard, so
 * an exception ends in ReportFault, which switches off the component at fault. Callbacks may
 * change the very lists being walked, so removals mostly leave a null slot or a flag behind, and
 * the lists are compacted once the walk is over.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <exception>
#include <system_error>

#include "engine/core/Json.h"
#include "engine/core/Platform.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"

namespace eng {

namespace detail {
// Records the current frame, and RunRoutines resumes only when frameCount is greater. A wait made
// in frame 10 is therefore passed over by frame 10's own routine pass and resumes in frame 11.
// Without an owner on an object the frame is 0.
WaitCondition MakeFrameWait(RoutineState* s) {
  WaitCondition w;
  w.kind = WaitCondition::Kind::Frame;
  w.frame = s->owner && s->owner->gameObject() ? s->owner->world().time().frameCount : 0;
  return w;
}
WaitCondition MakeScaledWait(RoutineState* s, double seconds) {
  // With no owner there is no world clock to read, so the timed wait falls back to a frame wait.
  if (!s->owner || !s->owner->gameObject()) return MakeFrameWait(s);
  WaitCondition w;
  w.kind = WaitCondition::Kind::ScaledTime;
  // Scaled time: the wait stretches when timeScale drops and does not end while it is 0.
  w.until = s->owner->world().time().time + seconds;
  return w;
}
WaitCondition MakeRealWait(RoutineState* s, double seconds) {
  if (!s->owner || !s->owner->gameObject()) return MakeFrameWait(s);
  WaitCondition w;
  w.kind = WaitCondition::Kind::RealTime;
  w.until = s->owner->world().time().realtimeSinceStartup + seconds;
  return w;
}
}  // namespace detail

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  // A nested step that threw ends its whole routine instead of handing back to its caller.
  RoutineState* s = h.promise().state;
  if (s && s->stopRequested) return std::noop_coroutine();
  // Returning the caller's handle resumes it directly, within the same ResumeRoutine call, so
  // finishing a nested step costs no extra frame. The noop handle below instead hands control back
  // to ResumeRoutine.
  if (auto c = h.promise().continuation) return c;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  if (!state) return;
  // ResumeRoutine sees this flag once the resume returns and then destroys the routine through
  // RemoveRoutine.
  state->stopRequested = true;  // the frames above this one do not resume
  if (Behaviour* owner = state->owner; owner && owner->gameObject()) owner->world().ReportFault(owner, "a routine");
}

// ---- faults ------------------------------------------------------------------------------

namespace {
// "Root/Child/Leaf".
std::string PathOf(const GameObject* go) {
  std::string path = go->name();
  // Walks upwards and puts each parent's name in front, so the root ends up first.
  for (Transform* p = go->transform()->parent(); p; p = p->parent()) path = p->gameObject()->name() + "/" + path;
  return path;
}

// The class name without its namespaces: "Button", "HiderControllerTolvik".
std::string TypeNameOf(const Behaviour& b) {
  const char* raw = typeid(b).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : raw;
  std::free(demangled);
  // Strip qualifiers outside any template argument list.
  int depth = 0;
  // Start moves past each "::" found at depth 0. "eng::ui::Button" gives 5, then 9, and so
  // "Button"; "eng::Box<eng::Item>" stays at 5 and gives "Box<eng::Item>", because the inner "::"
  // is at depth 1.
  size_t start = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c == '<' || c == '(') ++depth;
    else if (c == '>' || c == ')') --depth;
    else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
  }
  return name.substr(start);
}

// Rethrows the exception being handled in order to read its text. Outside a handler the bare throw
// would end the process.
std::string CurrentExceptionText() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an exception that is not a std::exception";
  }
}
}  // namespace

void World::ReportFault(Behaviour* owner, std::string_view callback) {
  // Read the text first, while the caller's exception is still the current one; the steps below
  // can run other game code.
  std::string what = CurrentExceptionText();
  if (!owner || !owner->gameObject()) {
    log_.Error(std::string(callback) + " threw: " + what);
    return;
  }
  if (owner->faulted_) return;  // already reported; it stays off
  // Set before the component is switched off: if its own code throws during that, the second fault
  // returns at the check above instead of being logged again or recursing.
  owner->faulted_ = true;
  log_.Error(std::string(callback) + " of " + TypeNameOf(*owner) + " on '" + PathOf(owner->gameObject()) +
             "' threw: " + what + " (the component is disabled)");
  owner->StopAllCoroutines();
  CancelInvocations(owner, nullptr);
  owner->set_enabled(false);
}

// ---- construction ------------------------------------------------------------------------

World::World(WorldConfig config, Platform& platform, std::unique_ptr<Clock> clock)
    : config_(std::move(config)), platform_(platform), clock_(clock ? std::move(clock) : std::make_unique<SystemClock>()) {
  random_.Seed(config_.seed);
  std::error_code ec;
  // The log file is opened before preferences and resources are created, so their messages can
  // reach it. A folder or file that cannot be opened is reported, and construction goes on.
  if (!config_.dataDir.empty()) {
    std::filesystem::create_directories(config_.dataDir, ec);
    if (ec) log_.Error("cannot create data folder " + config_.dataDir.string() + ": " + ec.message());
    std::string why;
    if (!log_.OpenFile((config_.dataDir / "hideseek.log").string(), &why)) log_.Warning(why + "; logging to stderr only");
  }
  if (config_.sqlitePrefs && !config_.dataDir.empty()) prefs_ = SqlitePrefs::Open((config_.dataDir / "prefs.db").string(), log_);
  // Reached when SQLite is switched off, when there is no data folder or when opening failed. The
  // memory store keeps prefs_ non-null, which prefs() and Step rely on.
  if (!prefs_) {
    if (config_.sqlitePrefs) log_.Error("preferences: running with an in-memory store; nothing will be saved");
    prefs_ = std::make_unique<MemoryPrefs>();
  }
  resources_ = std::make_unique<Resources>(config_.contentRoots, log_);
  resources_->RegisterLoader<TextAsset>([](Resources& r, const std::string& path) -> std::shared_ptr<TextAsset> {
    auto text = r.ReadText(path, {".txt", ".json"});
    if (!text) return nullptr;
    return std::make_shared<TextAsset>(TextAsset{path, std::move(*text)});
  });
  resources_->RegisterLoader<JsonDocument>(
      [](Resources& r, const std::string& path) -> std::shared_ptr<JsonDocument> { return r.LoadJson(path); });
  resources_->RegisterLoader<Prefab>([](Resources& r, const std::string& path) -> std::shared_ptr<Prefab> {
    auto doc = r.LoadJson(path);
    auto p = std::make_shared<Prefab>(Prefab{path, doc});
    if (!p->root().IsObject()) p->root().Fail("a prefab { \"root\": { ... } }");
    return p;
  });
  scenes_ = std::make_unique<SceneManager>(*this);

  // Layer names, if the content names any.
  if (resources_->ResolveFile("Physics/layers", {".json"})) {
    // A malformed entry ends the loop, but names set before it stay and the world still comes up.
    try {
      auto doc = resources_->LoadJson("Physics/layers");
      JsonNode layers = doc->root()["layers"];
      for (size_t i = 0; i < layers.size(); ++i) {
        int index = layers[i]["index"].AsInt();
        if (index < 0 || index > 31) layers[i]["index"].Fail("a layer number from 0 to 31");
        layers_.SetName(index, layers[i]["name"].AsString());
      }
    } catch (const ContentError& e) {
      log_.Error(e.what());
    }
  }
  // Taken at the end of construction, so realtimeSinceStartup does not include the time spent
  // loading above.
  realStart_ = platform_.NowSeconds();
}

World::~World() {
  tearingDown_ = true;
  // Destroy every object while the module services they talk to still exist.
  for (int guard = 0; guard < 4 && !objects_.empty(); ++guard) {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
      if (o && !o->transform()->parent()) roots.push_back(o.get());
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) DestroyNow(*it);
  }
  routines_.clear();
  invocations_.clear();
  // Scenes outlive the objects because DestroyNow takes each root out of its scene's list. The
  // owned modules go after that, last added first.
  scenes_.reset();
  while (!owned_.empty()) owned_.pop_back();
}

void World::AddSystem(Phase phase, std::string name, std::function<void(World&)> fn) {
  systems_[static_cast<int>(phase)].push_back({std::move(name), std::move(fn)});
}

// Systems of a phase run in the order they were added, without Guard, so an exception from one
// leaves this call.
void World::RunPhase(Phase phase) {
  for (auto& s : systems_[static_cast<int>(phase)]) s.fn(*this);
}

// ---- objects -----------------------------------------------------------------------------

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
  auto go = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = go.get();
  // The size before the push is the object's own slot. DestroyNow uses this index to remove it
  // without a search and keeps it correct when objects move.
  raw->worldIndex_ = objects_.size();
  objects_.push_back(std::move(go));
  objectList_.push_back(raw);
  // A new object begins as a root of the active scene, or of the persistent one when none is
  // active, and is re-parented only after that.
  AttachToScene(raw, scenes_->activeScene() ? scenes_->activeScene() : scenes_->persistentScene());
  if (parent) raw->transform()->SetParent(parent, false);
  return raw;
}

void World::AttachToScene(GameObject* root, Scene* scene) {
  // Leaving the old scene first keeps a root in one scene's list at a time; DontDestroyOnLoad
  // depends on this to move an object out of the scene being unloaded.
  DetachFromScene(root);
  if (!scene) scene = scenes_->persistentScene();
  root->scene_ = scene;
  scene->roots_.push_back(root);
}

void World::DetachFromScene(GameObject* root) {
  if (!root->scene_) return;
  auto& r = root->scene_->roots_;
  r.erase(std::remove(r.begin(), r.end(), root), r.end());
  root->scene_ = nullptr;
}

void World::OnRootChanged(GameObject* go, Scene* previousScene) {
  // Only roots carry a scene pointer. An object that gained a parent gives its own up, and one
  // that became a root without a scene joins the previous one.
  if (go->transform()->parent()) DetachFromScene(go);
  else if (!go->scene_) AttachToScene(go, previousScene);
}

void World::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  if (go->transform()->parent()) {
    log_.Warning("DontDestroyOnLoad only works for root objects: '" + go->name() + "' has a parent");
    return;
  }
  AttachToScene(go, scenes_->persistentScene());
}

GameObject* World::Find(const std::string& name) const {
  for (GameObject* go : objectList_)
    if (go && go->activeInHierarchy() && go->name() == name) return go;
  return nullptr;
}

void World::Destroy(GameObject* go, float delay) {
  if (!go || go->destroyRequested_) return;
  if (delay > 0) {
    // The object is not marked as requested yet, so a plain Destroy can still take it sooner. The
    // Ref lets FlushDestroys drop the entry if the object is gone by then.
    delayedDestroys_.push_back({Ref<GameObject>(go), time_.time + delay});
    return;
  }
  go->destroyRequested_ = true;
  destroyQueue_.push_back(go);
}

void World::Destroy(Component* c) {
  if (!c || c->destroyRequested_) return;
  if (dynamic_cast<Transform*>(c)) {
    log_.Warning("a transform cannot be destroyed on its own; destroy its object");
    return;
  }
  // The flag keeps a second request from queueing the same component twice, and RefreshBehaviour
  // ignores the component from now on.
  c->destroyRequested_ = true;
  componentDestroyQueue_.push_back(c);
}

void World::DestroyImmediate(GameObject* go) {
  if (go) DestroyNow(go);
}

void World::Retire(Behaviour* b) {
  b->StopAllCoroutines();
  CancelInvocations(b, nullptr);
  if (b->live_) {
    // Cleared before the callback, so a refresh triggered from inside OnDisable cannot call it a
    // second time. The slot becomes null rather than being erased because ForEachLive may be
    // walking the list.
    b->live_ = false;
    live_[b->liveIndex_] = nullptr;
    ++liveHoles_;
    Guard(b, "OnDisable", [b] { b->OnDisable(); });
  }
  // OnDestroy pairs with Awake: a behaviour that never woke gets neither.
  if (b->awoken_) Guard(b, "OnDestroy", [b] { b->OnDestroy(); });
}

void World::DestroyNow(GameObject* go) {
  // Every object of the subtree, parents before children.
  std::vector<GameObject*> all{go};
  // The vector grows while it is walked, hence the index. A root with children A and B, and C
  // under A, gives root, A, B, C; the reverse walks then take C, B, A, root.
  for (size_t i = 0; i < all.size(); ++i)
    for (Transform* c : all[i]->transform()->children()) all.push_back(c->gameObject());
  // Marking the whole subtree first makes Destroy calls from the callbacks do nothing and keeps
  // RefreshBehaviour from enabling a behaviour on it again.
  for (auto* g : all) g->destroyRequested_ = true;
  // Children go first, like a deactivation.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    GameObject* g = *it;
    for (auto& c : g->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) Retire(b);
  }
  // Callbacks may have re-parented things; unhook the root from whatever holds it now.
  Transform* t = go->transform();
  if (Transform* p = t->parent()) {
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), t), sib.end());
    p->OnHierarchyChanged();
    t->parent_ = nullptr;
  } else {
    DetachFromScene(go);
  }
  // Recollect (callbacks may have added children) and free.
  std::vector<GameObject*> doomed{go};
  for (size_t i = 0; i < doomed.size(); ++i)
    for (Transform* c : doomed[i]->transform()->children()) doomed.push_back(c->gameObject());
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
    GameObject* g = *it;
    for (auto& c : g->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        for (auto& r : b->routines_) {
          // The world's routine list shares this state and can outlive the owner, so the back
          // pointer is cut. A routine that is running right now cannot have its frame destroyed
          // under it; ResumeRoutine does that when the resume returns.
          r->owner = nullptr;
          r->stopRequested = true;
          if (!r->running && r->root) {
            r->root.destroy();
            r->root = {};
          }
        }
        b->routines_.clear();
        // Clears a slot still held, so live_ keeps no pointer to a freed behaviour.
        if (b->live_) {
          b->live_ = false;
          live_[b->liveIndex_] = nullptr;
          ++liveHoles_;
        }
      }
    DetachFromScene(g);
    size_t idx = g->worldIndex_;
    std::unique_ptr<GameObject> owned = std::move(objects_[idx]);
    // The last object fills the gap, so removal takes constant time but changes the order:
    // removing B from A, B, C, D leaves A, D, C. Both lists must change together, and the moved
    // object needs its new index.
    if (idx + 1 != objects_.size()) {
      objects_[idx] = std::move(objects_.back());
      objects_[idx]->worldIndex_ = idx;
      objectList_[idx] = objects_[idx].get();
    }
    objects_.pop_back();
    objectList_.pop_back();
    // Freed only now, when both lists are consistent again, in case destructors look at the world.
    owned.reset();
  }
}

void World::FlushDestroys() {
  // Delayed destroys that came due.
  for (auto& d : delayedDestroys_)
    if (auto g = d.go.get(); g && d.due <= time_.time) {
      Destroy(g);
      d.go.reset();
    }
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.go; });

  // Callbacks can request more destroys, and each round handles those of the round before.
  // Whatever is left after eight rounds stays queued for the next frame.
  for (int rounds = 0; rounds < 8 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++rounds) {
    // The queue is taken out before the walk, so requests made by callbacks go into the emptied
    // one instead of changing the list being read.
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (Component* c : comps) {
      GameObject* g = c->gameObject();
      if (auto* b = dynamic_cast<Behaviour*>(c)) Retire(b);
      auto& v = g->components_;
      v.erase(std::remove_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; }), v.end());
    }
    auto gos = std::move(destroyQueue_);
    destroyQueue_.clear();
    // Keep only objects whose ancestors are not also queued (they go with their root).
    std::vector<Ref<GameObject>> refs(gos.begin(), gos.end());
    for (auto& r : refs) {
      GameObject* g = r.get();
      if (!g) continue;
      bool ancestorQueued = false;
      for (Transform* p = g->transform()->parent(); p; p = p->parent())
        if (std::find(gos.begin(), gos.end(), p->gameObject()) != gos.end()) ancestorQueued = true;
      if (!ancestorQueued) DestroyNow(g);
    }
  }
}

// ---- lifecycle ---------------------------------------------------------------------------

void World::OnComponentAttached(Component* c) {
  if (auto* b = dynamic_cast<Behaviour*>(c)) RefreshBehaviour(b);
}

void World::EndBatch() {
  // Batches nest: only the outermost EndBatch wakes the waiting behaviours, and an extra call does
  // nothing.
  if (batch_ == 0 || --batch_ > 0) return;
  auto pending = std::move(batchPending_);
  batchPending_.clear();
  for (auto& r : pending)
    if (auto* b = r.get()) RefreshBehaviour(b);
}

// Brings a behaviour in line with its object's active state and its own enabled flag, calling
// Awake, OnEnable or OnDisable as needed. With nothing changed it makes no callback, so it can be
// called freely.
void World::RefreshBehaviour(Behaviour* b) {
  GameObject* go = b->gameObject();
  // On an object marked for destruction a behaviour that is still live passes this check, so that
  // it can be switched off.
  if (!go || b->destroyRequested_ || (go->destroyRequested_ && !tearingDown_ && !b->live_)) return;
  if (batch_ > 0 && !b->awoken_) {
    batchPending_.emplace_back(b);
    return;
  }
  bool goActive = go->activeInHierarchy();
  if (!goActive) {
    // An inactive object ends its behaviours' routines; merely disabling the component does not do
    // so here.
    b->StopAllCoroutines();
  }
  // Awake may destroy this behaviour, and the token reveals that without touching freed memory.
  // Awake may also deactivate the object, so the active state is read again afterwards.
  auto alive = b->LifetimeToken();
  if (goActive && !b->awoken_) {
    b->awoken_ = true;
    Guard(b, "Awake", [b] { b->Awake(); });
    if (alive.expired()) return;
    goActive = go->activeInHierarchy();
  }
  bool want = goActive && b->enabled_ && b->awoken_ && !go->destroyRequested_;
  if (want && !b->live_) {
    b->live_ = true;
    b->liveIndex_ = live_.size();
    live_.push_back(b);
    // Start runs once in a lifetime. The queued flag prevents a second entry when the behaviour is
    // disabled and enabled again before its turn.
    if (!b->started_ && !b->startQueued_) {
      b->startQueued_ = true;
      startQueue_.push_back({Ref<Behaviour>(b), time_.frameCount});
    }
    Guard(b, "OnEnable", [b] { b->OnEnable(); });
  } else if (!want && b->live_) {
    b->live_ = false;
    live_[b->liveIndex_] = nullptr;
    ++liveHoles_;
    Guard(b, "OnDisable", [b] { b->OnDisable(); });
  }
}

template <class F>
void World::ForEachLive(std::string_view callback, F&& f) {
  ++iterating_;
  // The size is read on every turn because callbacks may enable more behaviours. New ones have not
  // started and are skipped, while a started one enabled again lands at the end and is reached in
  // this same pass.
  for (size_t i = 0; i < live_.size(); ++i) {
    Behaviour* b = live_[i];
    if (b && b->started_) Guard(b, callback, [&] { f(b); });
  }
  --iterating_;
  // Compaction waits for the outermost pass, since moving entries would shift the positions of the
  // loops around it. A, null, C becomes A, C, and C's index goes from 2 to 1.
  if (iterating_ == 0 && liveHoles_ > 0) {
    size_t out = 0;
    for (size_t i = 0; i < live_.size(); ++i)
      if (live_[i]) {
        live_[out] = live_[i];
        live_[out]->liveIndex_ = out;
        ++out;
      }
    live_.resize(out);
    liveHoles_ = 0;
  }
}

void World::RunStarts() {
  // Behaviours first enabled in an earlier frame start now, in enabling order; those
  // enabled during these Start calls wait for the next frame.
  std::vector<StartEntry> due, later;
  // A behaviour enabled in frame 10 is due from frame 11 on.
  for (auto& e : startQueue_) (e.frame < time_.frameCount ? due : later).push_back(e);
  startQueue_ = std::move(later);
  for (auto& e : due) {
    Behaviour* b = e.b.get();
    if (!b) continue;
    // Cleared even when the behaviour is disabled at the moment, so that enabling it later queues
    // its Start again.
    b->startQueued_ = false;
    if (b->live_ && !b->started_) {
      b->started_ = true;
      Guard(b, "Start", [b] { b->Start(); });
    }
  }
}

// ---- routines and delayed calls ------------------------------------------------------------

void World::ScheduleRoutine(std::shared_ptr<RoutineState> s) { routines_.push_back(std::move(s)); }

void World::ResumeRoutine(RoutineState* s) {
  if (s->running || s->stopRequested || s->done || !s->current) return;
  s->running = true;
  auto h = s->current;
  // The handle is used up by this resume. Unless the routine's next suspension sets a new one,
  // both this method and RunRoutines pass it over.
  s->current = {};
  h.resume();
  s->running = false;
  // The root frame still exists here, because RemoveRoutine and DestroyNow leave a running
  // routine's frame alone.
  if (s->root && s->root.done()) s->done = true;
  if (s->done || s->stopRequested) RemoveRoutine(s);
}

void World::RemoveRoutine(RoutineState* s) {
  s->stopRequested = true;
  if (s->running) return;  // finished off when its resume returns
  if (s->root) {
    s->root.destroy();
    s->root = {};
  }
  if (Behaviour* owner = s->owner) {
    auto& v = owner->routines_;
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i].get() == s) {
        // This may drop the last reference to the state, so s must not be used after it unless the
        // caller holds a shared pointer, as RunRoutines does.
        v.erase(v.begin() + static_cast<long>(i));
        break;
      }
  }
}

void World::RunRoutines() {
  // Routines scheduled during the pass lie beyond n and are first looked at in the next frame.
  size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    // The copy keeps the state alive even if the resumed code stops the routine or makes the list
    // reallocate.
    std::shared_ptr<RoutineState> s = routines_[i];
    if (s->stopRequested || s->done || !s->current) continue;
    const WaitCondition& w = s->wait;
    bool ready = false;
    switch (w.kind) {
      case WaitCondition::Kind::Frame: ready = time_.frameCount > w.frame; break;
      // The small tolerance keeps rounding in the summed time from costing an extra frame.
      case WaitCondition::Kind::ScaledTime: ready = time_.time >= w.until - 1e-9; break;
      case WaitCondition::Kind::RealTime: ready = time_.realtimeSinceStartup >= w.until - 1e-9; break;
      case WaitCondition::Kind::Predicate:
        // The condition is the routine's own code: if it throws, the routine's owner is at fault.
        ready = !w.ready;
        if (w.ready) Guard(s->owner, "a routine's wait condition", [&] { ready = w.ready(); });
        break;
    }
    if (ready) ResumeRoutine(s.get());
  }
  std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) { return s->stopRequested || s->done; });
}

void World::AddInvocation(Invocation inv) { invocations_.push_back(std::move(inv)); }

void World::CancelInvocations(Behaviour* owner, const std::string* name) {
  // Entries are only marked, as RunInvocations may be in the middle of the list; it erases them at
  // its end. A null name matches all of the owner's calls.
  for (auto& i : invocations_)
    if (i.owner == owner && (!name || i.name == *name)) i.cancelled = true;
}

bool World::HasInvocation(const Behaviour* owner, const std::string* name) const {
  for (auto& i : invocations_)
    if (!i.cancelled && i.owner == owner && (!name || i.name == *name)) return true;
  return false;
}

void World::RunInvocations() {
  size_t n = invocations_.size();
  // Nothing is erased before the loop ends, so indices stay valid, and calls added meanwhile wait
  // for the next frame.
  for (size_t i = 0; i < n; ++i) {
    if (invocations_[i].cancelled || invocations_[i].due > time_.time + 1e-9) continue;
    std::function<void()> fn = invocations_[i].fn;  // the list may grow during the call
    Behaviour* owner = invocations_[i].owner;
    std::string name = invocations_[i].name;
    // The next time counts from the planned one, so lateness does not add up: due at 1.0 with
    // repeat 0.5 and run at 1.1, it is next due at 1.5. This happens before the call, so the call
    // can still cancel its own repeat.
    if (invocations_[i].repeat > 0) invocations_[i].due += invocations_[i].repeat;
    else invocations_[i].cancelled = true;
    if (fn) Guard(owner, "delayed call '" + name + "'", fn);
  }
  std::erase_if(invocations_, [](const Invocation& i) { return i.cancelled; });
}

// ---- the frame ---------------------------------------------------------------------------

void World::SetApplicationPaused(bool paused) {
  // A lockstep run is a function of its steps and of the inputs the game gives itself: the
  // window losing and regaining the focus (another window over it, a click elsewhere) is
  // neither, and the game's answers to it (letting go of the pads, an ad on resuming)
  // would make a replay in a window part from its recording.
  if (config_.lockstep) return;
  // Repeated notices of the same state are dropped, so behaviours hear only of changes.
  if (paused_ == paused) return;
  paused_ = paused;
  ForEachLive("OnApplicationPause", [paused](Behaviour* b) { b->OnApplicationPause(paused); });
}

void World::Step(double unscaledDelta) {
  // A negative step counts as 0 and a long stall as maximumDeltaTime.
  float u = static_cast<float>(std::clamp(unscaledDelta, 0.0, double(time_.maximumDeltaTime)));
  ++time_.frameCount;
  time_.unscaledDeltaTime = u;
  time_.deltaTime = u * time_.timeScale;
  time_.unscaledTime += u;
  time_.time += time_.deltaTime;
  // Headless and lockstep runs sum the clamped steps, which makes them repeatable. Otherwise the
  // platform clock is read, so a stall counts in full here although the step was clamped.
  if (platform_.headless() || config_.lockstep) time_.realtimeSinceStartup += u;
  else time_.realtimeSinceStartup = platform_.NowSeconds() - realStart_;

  // Completion callbacks of async work belong to no component: a throwing one is logged.
  Guard(nullptr, "an asset load's completion callback", [this] { resources_->Tick(); });
  Guard(nullptr, "a scene operation's completion callback", [this] { scenes_->Tick(); });
  // Driven by unscaled time, so it keeps advancing while timeScale is 0.
  prefs_->Tick(time_.unscaledTime);

  fixedAccumulator_ += time_.deltaTime;
  // With a fixed step of 0.02, an accumulated 0.05 runs two steps and carries 0.01 over to the
  // next frame. The tolerance keeps a rounding error from delaying a step that is due.
  for (int steps = 0; fixedAccumulator_ >= time_.fixedDeltaTime - 1e-7 && steps < 8; ++steps) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    ForEachLive("FixedUpdate", [](Behaviour* b) { b->FixedUpdate(); });
    RunPhase(Phase::FixedUpdate);
  }
  // With the same step, an accumulated 0.2 would need ten steps: eight run, the 0.04 left is more
  // than one step, and it is dropped so that the backlog cannot grow from frame to frame.
  if (fixedAccumulator_ > time_.fixedDeltaTime) fixedAccumulator_ = 0;  // too far behind: drop

  RunStarts();
  ForEachLive("Update", [](Behaviour* b) { b->Update(); });
  RunRoutines();
  RunInvocations();
  RunPhase(Phase::Tween);
  RunPhase(Phase::Animation);
  ForEachLive("LateUpdate", [](Behaviour* b) { b->LateUpdate(); });
  RunPhase(Phase::Camera);
  // Last in the frame, so an object passed to Destroy in an earlier phase still exists for the
  // phases that follow.
  FlushDestroys();
}

}  // namespace eng
