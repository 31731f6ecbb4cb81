// The navigation components: agents, obstacles, geometry sources, surfaces and links.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/Navigation.h"
#include "engine/nav/OffMeshLink.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionWorld.h"

namespace eng {

namespace {
// Takes an area as a name or a number, falling back to `def` when the key is absent. A name that
// GetAreaFromName answers with a negative value is reported through Fail, like a number out of
// range. The limit of 15 matters later: NavMesh::Build turns the area into one bit of a 16-bit
// polygon flag.
int ReadArea(const JsonNode& f, const char* key, int def) {
  if (!f.Has(key)) return def;
  JsonNode n = f[key];
  if (n.IsString()) {
    int a = Navigation::GetAreaFromName(n.AsString());
    if (a < 0) n.Fail("\"Walkable\", \"Not Walkable\" or \"Jump\"");
    return a;
  }
  int a = n.AsInt();
  if (a < 0 || a > 15) n.Fail("an area number from 0 to 15");
  return a;
}
}  // namespace

// ---- NavMeshAgent ---------------------------------------------------------------------------

NavMeshAgent::~NavMeshAgent() {
  // OnDisable only leaves the simulation and keeps the registration, so unregistering happens
  // here. Leave comes first because it reaches the simulation through service_.
  if (service_) {
    Leave();
    service_->Remove(this);
  }
}

// The service found in OnEnable wins. Before that it is looked up through the world, which needs a
// game object, so a detached component gets null.
Navigation* NavMeshAgent::nav() const {
  if (service_) return service_;
  return gameObject() ? world().GetService<Navigation>() : nullptr;
}

// Snapshot of the settings the simulation understands. Turning speed, base offset and the update
// switches are absent because WriteBack and its neighbours apply them on this side.
nav::AgentParams NavMeshAgent::Params() const {
  nav::AgentParams p;
  p.radius = radius;
  p.height = height;
  p.speed = speed;
  p.acceleration = acceleration;
  p.stoppingDistance = stoppingDistance;
  p.priority = avoidancePriority;
  p.areaMask = areaMask;
  p.autoTraverseOffMeshLink = autoTraverseOffMeshLink;
  p.autoBraking = autoBraking;
  return p;
}

// A key that is absent keeps the member's current value, except `enabled`, which falls back to
// true. It is applied last, after the other settings are in place.
void NavMeshAgent::Deserialize(const JsonNode& f, LoadContext&) {
  speed = f.GetFloat("speed", speed);
  angularSpeed = f.GetFloat("angularSpeed", angularSpeed);
  acceleration = f.GetFloat("acceleration", acceleration);
  stoppingDistance = f.GetFloat("stoppingDistance", stoppingDistance);
  radius = f.GetFloat("radius", radius);
  height = f.GetFloat("height", height);
  baseOffset = f.GetFloat("baseOffset", baseOffset);
  avoidancePriority = f.GetInt("avoidancePriority", avoidancePriority);
  autoTraverseOffMeshLink = f.GetBool("autoTraverseOffMeshLink", autoTraverseOffMeshLink);
  autoBraking = f.GetBool("autoBraking", autoBraking);
  updatePosition = f.GetBool("updatePosition", updatePosition);
  updateRotation = f.GetBool("updateRotation", updateRotation);
  // Read as 64 bits and then cut to 32, so both -1 and 4294967295 give a mask with all bits set.
  if (f.Has("areaMask")) areaMask = static_cast<uint32_t>(f["areaMask"].AsInt64());
  set_enabled(f.GetBool("enabled", true));
}

void NavMeshAgent::OnEnable() {
  service_ = nav();
  if (!service_) return;
  service_->Add(this);
  // Joins on first use or on the next frame step, once the scene's mesh is built.
}

// The service pointer and registration stay; only the simulated agent goes, and with it the path.
// Enabling again leads to a new agent through Join.
void NavMeshAgent::OnDisable() {
  if (!service_) return;
  Leave();
}

// Can be called repeatedly: it does nothing once id_ is set. Callers call it and then test id_,
// since it stays 0 when there is no simulation, no mesh nearby, or an obstacle on the same object
// holds the place.
void NavMeshAgent::Join() {
  if (id_ || !service_ || !isActiveAndEnabled()) return;
  // Whichever of agent and obstacle got into the simulation first keeps it.
  if (auto* o = GetComponent<NavMeshObstacle>(); o && o->id()) return;
  nav::AgentSim* sim = service_->sim();  // may build the mesh, which joins us itself
  // The second look at id_ catches that nested join; without it this component would add a second
  // agent and lose the handle of the first.
  if (!sim || id_) return;
  // The simulation works with the point on the mesh, the Transform with that point raised by
  // baseOffset. An object at y = 3 with baseOffset 1 is looked up at y = 2, and the offset is
  // added again on the way out.
  Vector3 p = transform()->position() - Vector3{0, baseOffset, 0};
  id_ = sim->AddAgent(p, Params());
  // A dt of 0 moves the object onto the mesh point found for it without turning it.
  if (id_) WriteBack(0);
}

// Asks currentSim rather than sim, which may build a mesh just to remove an agent from it. The
// handle is dropped even when there is no simulation left.
void NavMeshAgent::Leave() {
  if (!id_) return;
  if (nav::AgentSim* s = service_->currentSim()) s->RemoveAgent(id_);
  id_ = 0;
}

// The inbound half of the exchange with the simulation, WriteBack being the outbound one. It
// expects a joined agent: neither service_ nor id_ is checked.
void NavMeshAgent::PushParams() {
  nav::AgentSim* sim = service_->sim();
  sim->SetParams(id_, Params());
  // Moved by someone else since we last placed it: follow, keeping the destination (not
  // during a link, when the game itself carries the object across). Turning the object
  // is not a move.
  Transform* t = transform();
  // writtenVersion is the Transform's version after our own last write, so an equal version means
  // nobody has touched the object and the rest can be skipped.
  if (t->version() == writtenVersion || sim->isOnOffMeshLink(id_)) return;
  Vector3 here = sim->position(id_) + Vector3{0, baseOffset, 0};
  // Squared distance, so the tolerance is 0.001 units: a shift of 0.0005 gives 2.5e-7 and is
  // ignored, one of 0.01 gives 1e-4 and warps the agent.
  if ((t->position() - here).sqrMagnitude() > 1e-6f) {
    // Both values must be read before Warp, which drops the path; the destination is then planned
    // again from the new place.
    bool had = sim->hasPath(id_);
    Vector3 dest = sim->destination(id_);
    sim->Warp(id_, t->position() - Vector3{0, baseOffset, 0});
    if (had) sim->SetDestination(id_, dest);
  }
  writtenVersion = t->version();
}

// Copies the simulated position and heading to the Transform. Callers that only need the object
// placed pass a dt of 0, which rules out turning.
void NavMeshAgent::WriteBack(float dt) {
  nav::AgentSim* sim = service_->sim();
  Transform* t = transform();
  const nav::LinkTraversal& link = sim->currentLink(id_);
  // With manual traversal the game moves the object over the link. Only the version is recorded,
  // so those moves are not taken for an outside change afterwards.
  if (link.active && !autoTraverseOffMeshLink) {
    writtenVersion = t->version();
    return;
  }
  // Dropping the vertical part keeps the object upright on slopes. The threshold is squared too:
  // below a speed of 0.01 the direction is too weak to turn towards.
  Vector3 v = sim->velocity(id_);
  v.y = 0;
  const bool turn = updateRotation && dt > 0 && v.sqrMagnitude() > 1e-4f;
  // Position and turn in one write, so the object's hierarchy is marked changed once.
  Quaternion rotation;
  // Limits the turn per step: angularSpeed 120 with dt 0.02 allows at most 2.4 of the same angle
  // unit.
  if (turn) rotation = Quaternion::RotateTowards(t->rotation(), Quaternion::LookRotation(v.normalized()), angularSpeed * dt);
  const Vector3 position = sim->position(id_) + Vector3{0, baseOffset, 0};
  if (updatePosition && turn) t->SetPositionAndRotation(position, rotation);
  else if (updatePosition) t->SetPosition(position);
  else if (turn) t->SetRotation(rotation);
  // Taken after the write, otherwise PushParams would see our own change as a move by someone
  // else.
  writtenVersion = t->version();
}

// Joining first lets a destination be set right after enabling, before the next frame step has
// added the agent.
bool NavMeshAgent::SetDestination(const Vector3& target) {
  Join();
  if (!id_) {
    if (service_) world().log().Warning("NavMeshAgent.SetDestination: " + gameObject()->name() + " is not on a navmesh");
    return false;
  }
  return service_->sim()->SetDestination(id_, target);
}
// The getters never join. Without an agent they answer with a neutral value: the object's own
// position, zero, false or Invalid.
Vector3 NavMeshAgent::destination() const { return id_ ? service_->sim()->destination(id_) : transform()->position(); }
Vector3 NavMeshAgent::velocity() const { return id_ ? service_->sim()->velocity(id_) : Vector3::zero(); }
void NavMeshAgent::set_velocity(const Vector3& v) {
  Join();
  if (id_) service_->sim()->SetVelocity(id_, v);
}
Vector3 NavMeshAgent::desiredVelocity() const { return id_ ? service_->sim()->desiredVelocity(id_) : Vector3::zero(); }
// Join may place the agent at its old spot first; the jump follows from there. The Transform is
// updated at once instead of on the next step.
bool NavMeshAgent::Warp(const Vector3& position) {
  Join();
  if (!id_) return false;
  if (!service_->sim()->Warp(id_, position - Vector3{0, baseOffset, 0})) return false;
  WriteBack(0);
  return true;
}
// Writes the position directly instead of through WriteBack, so the object is not turned and an
// active link does not hold the write back.
void NavMeshAgent::Move(const Vector3& offset) {
  Join();
  if (!id_) return;
  service_->sim()->Move(id_, offset);
  Transform* t = transform();
  if (updatePosition) t->SetPosition(service_->sim()->position(id_) + Vector3{0, baseOffset, 0});
  writtenVersion = t->version();
}
bool NavMeshAgent::isStopped() const { return id_ && service_->sim()->isStopped(id_); }
void NavMeshAgent::set_isStopped(bool s) {
  Join();
  if (id_) service_->sim()->SetStopped(id_, s);
}
// Does not join, unlike the setters: an agent outside the simulation has no path to clear.
void NavMeshAgent::ResetPath() {
  if (id_) service_->sim()->ResetPath(id_);
}
float NavMeshAgent::remainingDistance() const { return id_ ? service_->sim()->remainingDistance(id_) : 0; }
bool NavMeshAgent::hasPath() const { return id_ && service_->sim()->hasPath(id_); }
nav::PathStatus NavMeshAgent::pathStatus() const {
  return id_ ? service_->sim()->pathStatus(id_) : nav::PathStatus::Invalid;
}
bool NavMeshAgent::isOnOffMeshLink() const { return id_ && service_->sim()->isOnOffMeshLink(id_); }
// The fields are filled only while a link is being crossed. The link's userId, carried through the
// mesh, leads back to the component that described it.
OffMeshLinkData NavMeshAgent::currentOffMeshLinkData() const {
  OffMeshLinkData d;
  if (!id_) return d;
  const nav::LinkTraversal& l = service_->sim()->currentLink(id_);
  if (!l.active) return d;
  d.valid = true;
  d.activated = true;
  d.startPos = l.start;
  d.endPos = l.end;
  d.offMeshLink = service_->LinkById(l.userId);
  return d;
}
void NavMeshAgent::CompleteOffMeshLink() {
  if (!id_) return;
  service_->sim()->CompleteOffMeshLink(id_);
  // The link is finished by now, so WriteBack no longer stops at its manual-link test and can move
  // the object to the far end.
  WriteBack(0);
}
// Where the simulation has the agent, in Transform terms. It differs from the object's position
// when updatePosition is off.
Vector3 NavMeshAgent::nextPosition() const {
  return id_ ? service_->sim()->position(id_) + Vector3{0, baseOffset, 0} : transform()->position();
}
bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& path) const {
  Navigation* n = nav();
  if (!n) return false;
  // Plans from the simulated point when there is one, otherwise from the object lowered by
  // baseOffset. The query does not join the agent or replace the path it is following.
  Vector3 from = id_ ? service_->sim()->position(id_) : transform()->position() - Vector3{0, baseOffset, 0};
  return n->CalculatePath(from, target, areaMask, path);
}

// ---- NavMeshObstacle --------------------------------------------------------------------------

NavMeshObstacle::~NavMeshObstacle() {
  if (service_) {
    Leave();
    service_->Remove(this);
  }
}

void NavMeshObstacle::Deserialize(const JsonNode& f, LoadContext&) {
  std::string s = f.GetString("shape", "Capsule");
  if (s == "Capsule") shape = Shape::Capsule;
  else if (s == "Box") shape = Shape::Box;
  else f["shape"].Fail("\"Capsule\" or \"Box\"");
  center = f.GetVector3("center", center);
  size = f.GetVector3("size", size);
  radius = f.GetFloat("radius", radius);
  height = f.GetFloat("height", height);
  carving = f.GetBool("carving", false);
  set_enabled(f.GetBool("enabled", true));
}

void NavMeshObstacle::OnEnable() {
  service_ = world().GetService<Navigation>();
  if (service_) service_->Add(this);  // joins on the next frame step, like agents
}
void NavMeshObstacle::OnDisable() { Leave(); }

// Obstacles are circles to the simulation, so a box gets the circle through its corners, which
// holds at any rotation about the vertical. Sizes 6 by 8 at scale 1 give halves 3 and 4 and a
// radius of 5. A capsule takes the larger horizontal scale: radius 0.5 at x scale 2 and z scale 1
// becomes 1.
float NavMeshObstacle::FootprintRadius() const {
  Vector3 s = transform()->lossyScale();
  if (shape == Shape::Capsule) return radius * std::max(std::fabs(s.x), std::fabs(s.z));
  float hx = size.x * std::fabs(s.x) * 0.5f, hz = size.z * std::fabs(s.z) * 0.5f;
  return std::sqrt(hx * hx + hz * hz);
}
Vector3 NavMeshObstacle::WorldCenter() const { return transform()->TransformPoint(center); }

void NavMeshObstacle::Join() {
  if (id_ || !service_ || !isActiveAndEnabled()) return;
  // The counterpart of the test in NavMeshAgent::Join. With both in the simulation, the agent
  // would try to steer around an obstacle centred on itself.
  if (auto* a = GetComponent<NavMeshAgent>(); a && a->isOnNavMesh()) return;
  nav::AgentSim* sim = service_->sim();
  if (!sim || id_) return;
  id_ = sim->AddObstacle(WorldCenter(), FootprintRadius());
}
void NavMeshObstacle::Leave() {
  if (!id_) return;
  if (nav::AgentSim* s = service_->currentSim()) s->RemoveObstacle(id_);
  id_ = 0;
}
// Sends the current centre and radius, so a moved or rescaled object is followed without being
// added again.
void NavMeshObstacle::Sync() {
  if (id_) service_->sim()->SetObstacle(id_, WorldCenter(), FootprintRadius());
}

// ---- NavMeshSource / NavMeshSurface ----------------------------------------------------------

NavMeshSource::~NavMeshSource() {
  if (service_) service_->Remove(this);
}
void NavMeshSource::Deserialize(const JsonNode& f, LoadContext&) {
  area = ReadArea(f, "area", nav::kAreaWalkable);
  set_enabled(f.GetBool("enabled", true));
}
void NavMeshSource::OnEnable() {
  service_ = world().GetService<Navigation>();
  if (service_) service_->Add(this);
}
// Unlike agents and obstacles, a source also unregisters when disabled, so a disabled one no
// longer offers geometry.
void NavMeshSource::OnDisable() {
  if (service_) service_->Remove(this);
}

// Appends the object's solid colliders to the build input in world space, all with this
// component's area.
void NavMeshSource::Collect(nav::NavBuildInput& in) const {
  Transform* t = transform();
  bool any = false;
  for (Collider* c : gameObject()->GetComponents<Collider>()) {
    if (c->isTrigger()) continue;
    // Set before the mesh test below, so the warning at the end means no solid collider at all,
    // not a mesh collider without a mesh.
    any = true;
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
      in.AddBox(t->TransformPoint(box->center()), t->rotation(), Vector3::Scale(box->size(), t->lossyScale()), area);
    } else if (auto* mc = dynamic_cast<MeshCollider*>(c)) {
      if (!mc->mesh()) continue;
      const auto& m = *mc->mesh();
      // Mesh indices count from the mesh's own first vertex and must be shifted past those already
      // collected: with 100 present, index 3 becomes 103. The base has to be taken before the
      // vertices are added.
      int base = static_cast<int>(in.vertices.size());
      for (const Vector3& v : m.vertices) in.vertices.push_back(t->TransformPoint(v + mc->center()));
      for (uint32_t i : m.indices) in.indices.push_back(base + static_cast<int>(i));
      in.areas.insert(in.areas.end(), m.indices.size() / 3, static_cast<uint8_t>(area));
    } else {
      // Other shapes are approximated by their world bounds, hence the identity rotation. Empty
      // bounds are skipped.
      Bounds b = c->bounds();
      if (b.extents.sqrMagnitude() > 0) in.AddBox(b.center, Quaternion::identity(), b.size(), area);
    }
  }
  if (!any) world().log().Warning("navigation: " + gameObject()->name() + " is marked as navmesh geometry but has no collider");
}

void NavMeshSurface::Deserialize(const JsonNode& f, LoadContext&) {
  settings.agentRadius = f.GetFloat("agentRadius", settings.agentRadius);
  settings.agentHeight = f.GetFloat("agentHeight", settings.agentHeight);
  settings.agentMaxClimb = f.GetFloat("agentClimb", settings.agentMaxClimb);
  settings.agentMaxSlope = f.GetFloat("agentSlope", settings.agentMaxSlope);
  settings.cellSize = f.GetFloat("cellSize", settings.cellSize);
  settings.cellHeight = f.GetFloat("cellHeight", settings.cellHeight);
  // Written as a negated comparison so that NaN fails as well as zero and negatives.
  // NavMesh::Build divides by both sizes.
  if (!(settings.cellSize > 0) || !(settings.cellHeight > 0)) f.Fail("positive cell sizes");
  set_enabled(f.GetBool("enabled", true));
}
void NavMeshSurface::OnEnable() {
  if (auto* n = world().GetService<Navigation>()) n->SetSettings(settings);
}
bool NavMeshSurface::BuildNavMesh() {
  auto* n = world().GetService<Navigation>();
  if (!n) return false;
  // Settings go in before the build is requested, so changes made since OnEnable are handed over
  // too.
  n->SetSettings(settings);
  return n->EnsureBuilt();
}

// ---- OffMeshLink ------------------------------------------------------------------------------

OffMeshLink::~OffMeshLink() {
  if (service_) service_->Remove(this);
}
void OffMeshLink::Deserialize(const JsonNode& f, LoadContext& ctx) {
  if (f.Has("start")) startTransform = ctx.ResolveObject(f["start"])->transform();
  if (f.Has("end")) endTransform = ctx.ResolveObject(f["end"])->transform();
  // The all-lowercase spelling wins when both are present; with neither the link works both ways.
  biDirectional = f.GetBool("bidirectional", f.GetBool("biDirectional", true));
  area = ReadArea(f, "area", nav::kAreaJump);
  activated = f.GetBool("activated", true);
  set_enabled(f.GetBool("enabled", true));
}
void OffMeshLink::OnEnable() {
  service_ = world().GetService<Navigation>();
  if (service_) service_->Add(this);
}
void OffMeshLink::OnDisable() {
  if (service_) service_->Remove(this);
}
// Returns false and leaves `out` untouched when the link is deactivated or an end is missing. The
// end positions are read at the moment of the call, and userId is not set here, so the caller has
// to supply it.
bool OffMeshLink::Describe(nav::OffMeshLinkDesc* out) const {
  Transform* s = startTransform.get();
  Transform* e = endTransform.get();
  if (!activated || !s || !e) return false;
  out->start = s->position();
  out->end = e->position();
  out->bidirectional = biDirectional;
  out->area = area;
  // Build hands this to Detour as the connection radius, the reach within which an end can attach
  // to a polygon.
  out->radius = 0.5f;
  return true;
}

}  // namespace eng
