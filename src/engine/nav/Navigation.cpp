/*
 * Keeps one navmesh and one agent simulation in step with the registered components, and answers
 * queries against them. Changes to sources, links or settings only set dirty_; the next query,
 * debug draw or frame step passes through EnsureBuilt, which rebuilds mesh and simulation
 * together. A rebuild forgets the ids of the registered agents and obstacles and joins the active
 * ones again, so an id means something only within the current simulation. The lists hold raw
 * pointers, so a component has to be removed before it dies.
 */
#include "engine/nav/Navigation.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/OffMeshLink.h"

namespace eng {

Navigation::Navigation(World& world) : world_(world) {}
// Ids refer to sim_, which dies with this object, so whatever is still registered goes back to 0,
// the value for not joined.
Navigation::~Navigation() {
  for (auto* a : agents_) a->ForgetSimulation();
  for (auto* o : obstacles_) o->ForgetSimulation();
}

int Navigation::GetAreaFromName(std::string_view name) {
  if (name == "Walkable") return nav::kAreaWalkable;
  if (name == "Not Walkable") return nav::kAreaNotWalkable;
  if (name == "Jump") return nav::kAreaJump;
  return -1;
}

void Navigation::SetSettings(const nav::NavBuildSettings& s) {
  settings_ = s;
  dirty_ = true;
}

bool Navigation::EnsureBuilt() {
  if (dirty_) Build();
  return mesh_ != nullptr;
}

void Navigation::Build() {
  // Cleared before any early exit, so a build that yields no mesh is not repeated on every query,
  // only after the next change. An EnsureBuilt call made during the build does not recurse either.
  dirty_ = false;
  for (auto* a : agents_) a->ForgetSimulation();
  for (auto* o : obstacles_) o->ForgetSimulation();
  sim_.reset();
  mesh_.reset();
  nav::NavBuildInput in;
  for (NavMeshSource* s : sources_) s->Collect(in);
  for (OffMeshLink* l : links_) {
    nav::OffMeshLinkDesc d;
    if (!l->Describe(&d)) continue;
    // LinkById applies the same 32-bit cast when it compares, so the two must change together.
    d.userId = static_cast<uint32_t>(l->GetInstanceID());
    in.links.push_back(d);
  }
  // Links alone make no mesh: without triangles mesh_ and sim_ both stay null, and no warning is
  // logged.
  if (in.indices.empty()) return;
  std::string error;
  nav::NavBuildStats stats;
  mesh_ = nav::NavMesh::Build(in, settings_, &error, &stats);
  if (!mesh_) {
    world_.log().Warning("navigation: " + error);
    return;
  }
  lastBuildMs_ = stats.milliseconds;
  world_.log().Info("navigation: built " + std::to_string(stats.polygons) + " polygons, " +
                    std::to_string(mesh_->linkCount()) + " links in " + std::to_string(static_cast<int>(stats.milliseconds)) +
                    " ms");
  // sim_ exists only alongside mesh_, which is why code that has passed EnsureBuilt uses it
  // unchecked.
  sim_ = std::make_unique<nav::AgentSim>(mesh_);
  for (auto* a : agents_)
    if (a->isActiveAndEnabled()) a->Join();
  for (auto* o : obstacles_)
    if (o->isActiveAndEnabled()) o->Join();
}

bool Navigation::SamplePosition(const Vector3& p, NavMeshHit* hit, float maxDistance, uint32_t areaMask) {
  if (hit) *hit = NavMeshHit{};
  if (!EnsureBuilt()) return false;
  Vector3 q;
  if (!mesh_->SamplePosition(p, maxDistance, areaMask, &q)) return false;
  // The distance is a straight line with height included: p (1, 2, 0) and q (1, 0, 0) give 2.
  if (hit) *hit = NavMeshHit{q, (q - p).magnitude(), true, areaMask};
  return true;
}

bool Navigation::CalculatePath(const Vector3& s, const Vector3& t, uint32_t areaMask, NavMeshPath& path) {
  // Cleared first, so a failed build leaves Invalid and no corners instead of an earlier result.
  path.ClearCorners();
  if (!EnsureBuilt()) return false;
  path.status = mesh_->CalculatePath(s, t, areaMask, path.corners);
  // A Partial path also returns true; callers that must reach the target have to check
  // path.status.
  return path.status != nav::PathStatus::Invalid;
}

void Navigation::Update(float dt) {
  if (!EnsureBuilt()) return;
  for (size_t i = 0; i < agents_.size(); ++i) {
    NavMeshAgent* a = agents_[i];
    if (!a->isActiveAndEnabled()) continue;
    // An agent whose Join leaves the id at 0 is tried again every frame, hence the second check
    // before its parameters are pushed.
    if (!a->id()) a->Join();
    if (a->id()) a->PushParams();
  }
  for (size_t i = 0; i < obstacles_.size(); ++i) {
    NavMeshObstacle* o = obstacles_[i];
    if (!o->isActiveAndEnabled()) continue;
    if (!o->id()) o->Join();
    if (o->id()) o->Sync();
  }
  // Runs after both loops so the step sees this frame's parameters and obstacle positions, and
  // before WriteBack, which needs its results.
  sim_->Update(dt);
  for (size_t i = 0; i < agents_.size(); ++i)
    if (agents_[i]->id() && agents_[i]->isActiveAndEnabled()) agents_[i]->WriteBack(dt);
}

void Navigation::CollectDebugLines(std::vector<NavDebugLine>& out) {
  if (!EnsureBuilt()) return;
  std::vector<std::pair<Vector3, Vector3>> segs;
  mesh_->CollectDebugLines(segs);
  for (auto& s : segs) out.push_back({s.first, s.second, Color{0.2f, 0.5f, 1, 1}});
  std::vector<Vector3> corners;
  for (NavMeshAgent* a : agents_) {
    if (!a->id()) continue;
    sim_->PathCorners(a->id(), corners);
    // Each corner is joined to the one before: three corners give two lines, one or none gives
    // nothing.
    for (size_t i = 1; i < corners.size(); ++i) out.push_back({corners[i - 1], corners[i], Color::white()});
  }
}

namespace {
template <class T>
void AddUnique(std::vector<T*>& v, T* p) {
  // A second Add of the same pointer changes nothing; a duplicate source would put its triangles
  // into the build twice.
  if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <class T>
void Erase(std::vector<T*>& v, T* p) {
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
}
}  // namespace

OffMeshLink* Navigation::LinkById(uint32_t id) const {
  for (OffMeshLink* l : links_)
    if (static_cast<uint32_t>(l->GetInstanceID()) == id) return l;
  return nullptr;
}

// Agents and obstacles are no input to the mesh, so unlike sources and links they leave dirty_
// alone.
void Navigation::Add(NavMeshAgent* a) { AddUnique(agents_, a); }
void Navigation::Remove(NavMeshAgent* a) { Erase(agents_, a); }
void Navigation::Add(NavMeshObstacle* o) { AddUnique(obstacles_, o); }
void Navigation::Remove(NavMeshObstacle* o) { Erase(obstacles_, o); }
void Navigation::Add(NavMeshSource* s) {
  AddUnique(sources_, s);
  dirty_ = true;
}
void Navigation::Remove(NavMeshSource* s) {
  Erase(sources_, s);
  dirty_ = true;
}
void Navigation::Add(OffMeshLink* l) {
  AddUnique(links_, l);
  dirty_ = true;
}
void Navigation::Remove(OffMeshLink* l) {
  Erase(links_, l);
  dirty_ = true;
}

void RegisterNavigationModule(World& world) {
  // A repeated call stops here, otherwise a second service and a second frame step would be added.
  if (world.GetService<Navigation>()) return;
  Navigation* n = world.Own(std::make_unique<Navigation>(world));
  world.SetService<Navigation>(n);
  world.AddSystem(Phase::Animation, "navigation", [n](World& w) { n->Update(w.time().deltaTime); });
  world.registry().Register<NavMeshAgent>();
  world.registry().Register<NavMeshObstacle>();
  world.registry().Register<NavMeshSource>();
  world.registry().Register<NavMeshSurface>();
  world.registry().Register<OffMeshLink>();
}

}  // namespace eng
