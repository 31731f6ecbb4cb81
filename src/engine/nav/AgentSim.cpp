/*
 * Walks agents over a navmesh with Detour, steering them round each other and round circular
 * obstacles. SetDestination plans a polygon corridor; Update then takes all agents through the
 * same stages: desired velocity (Steer), avoidance (Avoid), acceleration limit, pushing overlaps
 * apart, and moving the corridor, which decides the final position. An agent on an off-mesh link
 * leaves these stages until CompleteOffMeshLink puts it back on the mesh. Agents and obstacles
 * live in reusable slots, and their ids carry a generation so that an old id does not reach a
 * slot's new owner.
 */
#include "engine/nav/AgentSim.h"

#include <DetourCommon.h>
#include <DetourObstacleAvoidance.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/SlotHandle.h"
#include "engine/nav/NavMesh_local.h"

namespace eng::nav {

namespace {

// A longer path is cut at this many polygons. It then ends short of the target's polygon, so
// SetDestination reports it as Partial.
constexpr int kMaxPath = 256;
constexpr int kMaxCorners = 32;
const float kSnapExtents[3] = {2, 4, 2};

Vector3 ToV(const float* p) { return {p[0], p[1], p[2]}; }
// Height is left out, so an agent standing a little above or below a link's start can still reach
// it.
float Dist2D(const Vector3& a, const Vector3& b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// The velocities form a chain: Steer writes dvel (wanted), Avoid turns it into nvel (wanted after
// avoidance), and Update moves vel (actual) towards nvel within the acceleration limit.
struct Agent {
  bool used = false;
  AgentParams p;
  dtPathCorridor corridor;
  Vector3 pos;
  Vector3 vel;
  Vector3 dvel;
  Vector3 nvel;
  Vector3 dest;
  bool hasPath = false;
  bool stopped = false;
  PathStatus status = PathStatus::Invalid;
  LinkTraversal link;
  float linkT = 0;  // automatic traversal progress 0..1
  // Corners of the current corridor, refreshed each update.
  float corners[kMaxCorners * 3];
  unsigned char cornerFlags[kMaxCorners];
  dtPolyRef cornerPolys[kMaxCorners];
  int ncorners = 0;
};

struct Obstacle {
  bool used = false;
  Vector3 center;
  float radius = 0.5f;
};

// The kMaxNeighbours nearest of what is offered, nearest first.
constexpr int kMaxNeighbours = 6;
// A small insertion sort. Full with gaps 1 2 3 4 5 6, an offer of 2.5 shifts 3, 4 and 5 up, drops
// 6 and leaves 1 2 2.5 3 4 5. On equal gaps the earlier item stays in front.
template <class T>
struct Nearest {
  T items[kMaxNeighbours];
  float gaps[kMaxNeighbours];
  int count = 0;
  void Offer(float gap, T item) {
    if (count == kMaxNeighbours && gap >= gaps[count - 1]) return;
    int i = count < kMaxNeighbours ? count++ : count - 1;
    for (; i > 0 && gaps[i - 1] > gap; --i) {
      gaps[i] = gaps[i - 1];
      items[i] = items[i - 1];
    }
    gaps[i] = gap;
    items[i] = item;
  }
};

}  // namespace

struct AgentSim::Impl {
  std::shared_ptr<const NavMesh> mesh;
  dtNavMeshQuery* query = nullptr;  // our own, so two simulations never share node pools
  dtObstacleAvoidanceQuery* avoid = nullptr;
  dtObstacleAvoidanceParams avoidParams;
  std::vector<std::unique_ptr<Agent>> agents{};
  std::vector<uint32_t> agentGenerations{};  // per slot, bumped on removal
  // Entry 0 is a placeholder, as in agents, so a valid id never has slot 0 and AddAgent can return
  // 0 for failure.
  std::vector<Obstacle> obstacles{Obstacle{}};
  std::vector<uint32_t> obstacleGenerations{0};
  size_t live = 0;
  std::vector<Agent*> list;   // per-update scratch, kept to avoid allocating every frame
  std::vector<Vector3> next;

  // The generation check is what rejects stale ids: after a removal the slot may be in use again,
  // but its generation has moved on.
  bool LiveAgent(AgentId id) const {
    uint32_t s = slot_handle::Slot(id);
    return s != 0 && s < agents.size() && agents[s] && agents[s]->used &&
           agentGenerations[s] == slot_handle::Generation(id);
  }
  bool LiveObstacle(ObstacleId id) const {
    uint32_t s = slot_handle::Slot(id);
    return s != 0 && s < obstacles.size() && obstacles[s].used && obstacleGenerations[s] == slot_handle::Generation(id);
  }
  Agent& Get(AgentId id) {
    if (!LiveAgent(id)) throw std::out_of_range("nav agent handle " + std::to_string(id) + " is not a live agent");
    return *agents[slot_handle::Slot(id)];
  }
  // Shares the check of the other overload; the cast changes nothing, since the result is const
  // again.
  const Agent& Get(AgentId id) const { return const_cast<Impl*>(this)->Get(id); }
  // The steps of Update for one agent: its desired velocity, then that bent by avoidance.
  void Steer(Agent& a);
  void Avoid(Agent& a, const std::vector<Agent*>& list);

  // Finds the navmesh point near p that the area mask allows. Since ref is cleared first, a failed
  // lookup reads as not found, and out may be used only when this returns true.
  bool Snap(const Vector3& p, uint32_t mask, dtPolyRef* ref, float* out) const {
    dtQueryFilter f = MakeFilter(mask);
    *ref = 0;
    FindNearestPoly(query, V(p), kSnapExtents, &f, ref, out);
    return *ref != 0;
  }

  // Detour ends the corner list at the first off-mesh link, so the last corner is the path's end,
  // a link's start, or simply the last that fitted. Steer tells these apart by the corner's flags.
  void RefreshCorners(Agent& a) {
    dtQueryFilter f = MakeFilter(a.p.areaMask);
    a.ncorners = a.hasPath ? a.corridor.findCorners(a.corners, a.cornerFlags, a.cornerPolys, kMaxCorners, query, &f) : 0;
  }

  // Adds up the way from the agent through its cached corners: from (0,0,0) by (3,0,0) to (3,0,4)
  // gives 3 + 4 = 7. With a link ahead this reaches only as far as the link.
  float Remaining(const Agent& a) const {
    if (!a.hasPath) return 0;
    float d = 0;
    Vector3 prev = a.pos;
    for (int i = 0; i < a.ncorners; ++i) {
      Vector3 c = ToV(&a.corners[3 * i]);
      d += (c - prev).magnitude();
      prev = c;
    }
    return d;
  }
};

AgentSim::AgentSim(std::shared_ptr<const NavMesh> mesh) : impl_(std::make_unique<Impl>()) {
  if (!mesh) throw std::invalid_argument("AgentSim needs a navmesh");
  impl_->mesh = std::move(mesh);
  impl_->agents.emplace_back();  // slot 0 unused
  impl_->agentGenerations.push_back(0);
  impl_->query = dtAllocNavMeshQuery();
  // 2048 limits the nodes of one search. A search that runs out still returns the best path found
  // so far, which SetDestination then marks Partial.
  impl_->query->init(impl_->mesh->impl().mesh, 2048);
  impl_->avoid = dtAllocObstacleAvoidanceQuery();
  // Room for 32 circles and 64 segments; Avoid adds at most six agents and six obstacles as
  // circles.
  impl_->avoid->init(32, 64);
  dtObstacleAvoidanceParams& ap = impl_->avoidParams;
  ap.velBias = 0.4f;
  ap.weightDesVel = 2.0f;
  ap.weightCurVel = 0.75f;
  ap.weightSide = 0.75f;
  ap.weightToi = 2.5f;
  ap.horizTime = 2.5f;
  ap.gridSize = 33;
  // Each pass tries 7 directions on 2 rings plus the centre, and 5 passes narrow in on the best,
  // so at most 75 velocities are scored per agent.
  ap.adaptiveDivs = 7;
  ap.adaptiveRings = 2;
  ap.adaptiveDepth = 5;
}

// Detour's objects are raw pointers that Impl does not free itself. They go first, while impl_
// still holds the mesh.
AgentSim::~AgentSim() {
  dtFreeObstacleAvoidanceQuery(impl_->avoid);
  dtFreeNavMeshQuery(impl_->query);
}

const std::shared_ptr<const NavMesh>& AgentSim::mesh() const { return impl_->mesh; }
size_t AgentSim::agentCount() const { return impl_->live; }

// Returns 0 when no allowed navmesh is near the position. The first free slot is reused before the
// list grows.
AgentId AgentSim::AddAgent(const Vector3& position, const AgentParams& params) {
  dtPolyRef ref;
  float p[3];
  if (!impl_->Snap(position, params.areaMask, &ref, p)) return 0;
  uint32_t slot = 0;
  for (size_t i = 1; i < impl_->agents.size(); ++i)
    if (!impl_->agents[i] || !impl_->agents[i]->used) {
      slot = static_cast<uint32_t>(i);
      break;
    }
  if (!slot) {
    slot = static_cast<uint32_t>(impl_->agents.size());
    if (slot > slot_handle::kMaxSlot) throw std::length_error("too many nav agents");
    impl_->agents.emplace_back();
    impl_->agentGenerations.push_back(0);
  }
  // RemoveAgent has already advanced the generation of a reused slot, so the new id differs from
  // the one removed there.
  AgentId id = slot_handle::Make(slot, impl_->agentGenerations[slot]);
  auto a = std::make_unique<Agent>();
  a->used = true;
  a->p = params;
  // init allocates the polygon buffer that reset writes to, so the order matters.
  a->corridor.init(kMaxPath);
  a->corridor.reset(ref, p);
  a->pos = ToV(p);
  a->dest = a->pos;
  impl_->agents[slot] = std::move(a);
  ++impl_->live;
  return id;
}

void AgentSim::RemoveAgent(AgentId id) {
  if (!Valid(id)) return;
  uint32_t slot = slot_handle::Slot(id);
  impl_->agents[slot].reset();
  impl_->agentGenerations[slot] = slot_handle::NextGeneration(impl_->agentGenerations[slot]);
  --impl_->live;
}

bool AgentSim::Valid(AgentId id) const { return impl_->LiveAgent(id); }
void AgentSim::SetParams(AgentId id, const AgentParams& params) { impl_->Get(id).p = params; }
const AgentParams& AgentSim::params(AgentId id) const { return impl_->Get(id).p; }

bool AgentSim::SetDestination(AgentId id, const Vector3& target) {
  Agent& a = impl_->Get(id);
  dtQueryFilter f = MakeFilter(a.p.areaMask);
  dtPolyRef eref;
  float ep[3];
  // With no mesh near the target the old path is dropped too, but dest keeps its previous value.
  if (!impl_->Snap(target, a.p.areaMask, &eref, ep)) {
    ResetPath(id);
    a.status = PathStatus::Invalid;
    return false;
  }
  a.dest = ToV(ep);
  if (a.link.active) {
    // Re-plan from the link's end once the link is done.
    a.hasPath = true;
    // Provisional: the real search runs in CompleteOffMeshLink and may change this status.
    a.status = PathStatus::Complete;
    return true;
  }
  // The search starts from the polygon the corridor already stands on, not from a new lookup by
  // position, which could pick another floor.
  dtPolyRef sref = a.corridor.getFirstPoly();
  dtPolyRef polys[kMaxPath];
  int n = 0;
  dtStatus st = impl_->query->findPath(sref, eref, V(a.pos), ep, &f, polys, &n, kMaxPath);
  if (dtStatusFailed(st) || n == 0) {
    a.hasPath = false;
    a.status = PathStatus::Invalid;
    return false;
  }
  float tgt[3] = {ep[0], ep[1], ep[2]};
  // An unreachable target still gives a path, to the closest polygon found. If it ends in polygon
  // 12 while the target lies in 20, the goal becomes the point of 12 nearest to the target.
  bool partial = polys[n - 1] != eref;
  if (partial) impl_->query->closestPointOnPoly(polys[n - 1], ep, tgt, nullptr);
  a.corridor.setCorridor(tgt, polys, n);
  a.hasPath = true;
  a.status = partial ? PathStatus::Partial : PathStatus::Complete;
  // Makes remainingDistance and PathCorners correct at once, without waiting for the next Update.
  impl_->RefreshCorners(a);
  return true;
}

// Shrinks the corridor to the polygon under the agent. The velocity is kept, so a moving agent
// slows down over the next updates instead of stopping dead.
void AgentSim::ResetPath(AgentId id) {
  Agent& a = impl_->Get(id);
  a.hasPath = false;
  a.ncorners = 0;
  a.corridor.reset(a.corridor.getFirstPoly(), V(a.pos));
}

// If the position is not near the mesh the agent stays exactly as it was. Otherwise path,
// velocities and any link in progress are dropped.
bool AgentSim::Warp(AgentId id, const Vector3& position) {
  Agent& a = impl_->Get(id);
  dtPolyRef ref;
  float p[3];
  if (!impl_->Snap(position, a.p.areaMask, &ref, p)) return false;
  a.corridor.reset(ref, p);
  a.pos = ToV(p);
  a.dest = a.pos;
  a.vel = a.dvel = a.nvel = Vector3::zero();
  a.hasPath = false;
  a.ncorners = 0;
  a.link = LinkTraversal{};
  return true;
}

void AgentSim::Move(AgentId id, const Vector3& offset) {
  Agent& a = impl_->Get(id);
  if (a.link.active) return;
  dtQueryFilter f = MakeFilter(a.p.areaMask);
  Vector3 target = a.pos + offset;
  // The corridor slides along the mesh and stops at its edges, so the position is read back and
  // may fall short of the offset.
  a.corridor.movePosition(V(target), impl_->query, &f);
  a.pos = ToV(a.corridor.getPos());
  if (a.hasPath) impl_->RefreshCorners(a);
}

void AgentSim::SetVelocity(AgentId id, const Vector3& v) {
  Agent& a = impl_->Get(id);
  a.vel = a.nvel = v;
}
void AgentSim::SetStopped(AgentId id, bool s) { impl_->Get(id).stopped = s; }

Vector3 AgentSim::position(AgentId id) const { return impl_->Get(id).pos; }
Vector3 AgentSim::velocity(AgentId id) const { return impl_->Get(id).vel; }
Vector3 AgentSim::desiredVelocity(AgentId id) const { return impl_->Get(id).dvel; }
Vector3 AgentSim::destination(AgentId id) const { return impl_->Get(id).dest; }
bool AgentSim::hasPath(AgentId id) const { return impl_->Get(id).hasPath; }
bool AgentSim::isStopped(AgentId id) const { return impl_->Get(id).stopped; }
PathStatus AgentSim::pathStatus(AgentId id) const { return impl_->Get(id).status; }
float AgentSim::remainingDistance(AgentId id) const { return impl_->Remaining(impl_->Get(id)); }
const LinkTraversal& AgentSim::currentLink(AgentId id) const { return impl_->Get(id).link; }

void AgentSim::PathCorners(AgentId id, std::vector<Vector3>& out) const {
  const Agent& a = impl_->Get(id);
  out.clear();
  if (!a.hasPath) return;
  out.push_back(a.pos);
  for (int i = 0; i < a.ncorners; ++i) out.push_back(ToV(&a.corners[3 * i]));
}

void AgentSim::CompleteOffMeshLink(AgentId id) {
  Agent& a = impl_->Get(id);
  if (!a.link.active) return;
  Vector3 end = a.link.end;
  // Has to be cleared before SetDestination below, which only stores the target while a link is
  // active.
  a.link = LinkTraversal{};
  dtQueryFilter f = MakeFilter(a.p.areaMask);
  a.pos = end;
  // The corridor already starts at the polygon after the link; settle on its surface.
  a.corridor.movePosition(V(end), impl_->query, &f);
  a.pos = ToV(a.corridor.getPos());
  a.vel = Vector3::zero();
  if (a.hasPath) {
    // A destination set during the link is planned from here.
    Vector3 d = a.dest;
    // d is a copy because SetDestination takes its target by reference and writes a.dest.
    SetDestination(id, d);
  }
}

ObstacleId AgentSim::AddObstacle(const Vector3& center, float radius) {
  for (size_t i = 1; i < impl_->obstacles.size(); ++i)
    if (!impl_->obstacles[i].used) {
      impl_->obstacles[i] = Obstacle{true, center, radius};
      return slot_handle::Make(static_cast<uint32_t>(i), impl_->obstacleGenerations[i]);
    }
  uint32_t slot = static_cast<uint32_t>(impl_->obstacles.size());
  if (slot > slot_handle::kMaxSlot) throw std::length_error("too many nav obstacles");
  impl_->obstacles.push_back(Obstacle{true, center, radius});
  impl_->obstacleGenerations.push_back(0);
  return slot_handle::Make(slot, 0);
}
void AgentSim::SetObstacle(ObstacleId id, const Vector3& center, float radius) {
  // A dead obstacle id is ignored here and in RemoveObstacle, whereas the agent setters throw
  // through Get.
  if (!impl_->LiveObstacle(id)) return;
  Obstacle& o = impl_->obstacles[slot_handle::Slot(id)];
  o.center = center;
  o.radius = radius;
}
void AgentSim::RemoveObstacle(ObstacleId id) {
  if (!impl_->LiveObstacle(id)) return;
  uint32_t slot = slot_handle::Slot(id);
  impl_->obstacles[slot].used = false;
  impl_->obstacleGenerations[slot] = slot_handle::NextGeneration(impl_->obstacleGenerations[slot]);
}

// The velocity an agent wants: towards its next corner, braking at the end; stepping
// onto an off-mesh link when it reaches one.
void AgentSim::Impl::Steer(Agent& a) {
  if (a.link.active) {
    a.dvel = a.nvel = Vector3::zero();
    return;
  }
  if (!a.hasPath || a.stopped) {
    // Only the wish is zeroed. Avoid then clears nvel, and Update brakes the agent within its
    // acceleration.
    a.dvel = Vector3::zero();
    return;
  }
  RefreshCorners(a);
  if (a.ncorners == 0) {
    a.dvel = Vector3::zero();
    return;
  }
  // Reaching the start of an off-mesh link: step onto it.
  int last = a.ncorners - 1;
  // Corners end at a link, so a link in first place is also the last corner; with corners before
  // it, the agent walks to those first.
  if ((a.cornerFlags[last] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) && last == 0) {
    Vector3 c = ToV(&a.corners[0]);
    // The floor of 0.25 gives very thin agents a usable range for catching the link's start.
    if (Dist2D(a.pos, c) < std::max(a.p.radius, 0.25f)) {
      dtPolyRef refs[2];
      float sp[3], ep[3];
      dtPolyRef linkRef = a.cornerPolys[0];
      // Moves the corridor past the link and yields both end points. If it fails, the agent just
      // keeps walking towards the corner.
      if (a.corridor.moveOverOffmeshConnection(linkRef, refs, sp, ep, query)) {
        const dtOffMeshConnection* con = mesh->impl().mesh->getOffMeshConnectionByRef(linkRef);
        a.link = LinkTraversal{true, ToV(sp), ToV(ep), con ? con->userId : 0u};
        a.linkT = 0;
        a.vel = a.dvel = a.nvel = Vector3::zero();
        return;
      }
    }
  }
  Vector3 c = ToV(&a.corners[0]);
  Vector3 dir = c - a.pos;
  // Steering is horizontal; height comes from the mesh when the corridor moves.
  dir.y = 0;
  float dist = dir.magnitude();
  float remaining = Remaining(a);
  bool atEnd = (a.cornerFlags[last] & DT_STRAIGHTPATH_END) != 0;
  // Checked only when the path's end is among the corners, as otherwise remaining covers just part
  // of the way.
  if (atEnd && remaining <= std::max(a.p.stoppingDistance, 0.01f)) {
    a.dvel = Vector3::zero();
    return;
  }
  float speed = a.p.speed;
  if (a.p.autoBraking && atEnd && a.p.acceleration > 0) {
    // Distance needed to stop, v² / 2a: speed 4 and acceleration 8 give 1. With 0.25 left the
    // wanted speed is 4 * 0.25 = 1.
    float brake = a.p.speed * a.p.speed / (2 * a.p.acceleration);
    float left = remaining - a.p.stoppingDistance;
    if (left < brake) speed *= std::max(left / brake, 0.0f);
  }
  a.dvel = dist > 1e-5f ? dir / dist * speed : Vector3::zero();
}

// The desired velocity bent around neighbours (by priority) and obstacles.
void AgentSim::Impl::Avoid(Agent& a, const std::vector<Agent*>& list) {
  if (a.link.active) return;
  // An agent that wants to stand still does not dodge; it can only be pushed aside by the overlap
  // step in Update.
  if (a.dvel.sqrMagnitude() < 1e-8f) {
    a.nvel = Vector3::zero();
    return;
  }
  avoid->reset();
  // Two radii plus 2.5 seconds at full speed, the same time as horizTime. Radius 0.5 and speed 4
  // give 1 + 10 = 11.
  float range = a.p.radius * 2 + a.p.speed * 2.5f;
  // Only the nearest few of each kind are steered round, as crowd simulations do: every
  // circle costs each sampled velocity, and a far one is met only after the near ones.
  Nearest<const Agent*> agentsNear;
  for (Agent* b : list) {
    if (b == &a || b->link.active) continue;
    if (b->p.priority > a.p.priority) continue;  // less important: it gives way to us
    Vector3 d = b->pos - a.pos;
    // Skips agents on another floor: with both 2 high, anything more than 2 apart vertically is
    // ignored.
    if (std::fabs(d.y) > (a.p.height + b->p.height) * 0.5f) continue;
    d.y = 0;
    float gap = d.magnitude() - b->p.radius;
    if (gap > range) continue;
    agentsNear.Offer(gap, b);
  }
  Nearest<const Obstacle*> obstaclesNear;
  for (size_t i = 1; i < obstacles.size(); ++i) {
    const Obstacle& o = obstacles[i];
    if (!o.used) continue;
    Vector3 d = o.center - a.pos;
    d.y = 0;
    float gap = d.magnitude() - o.radius;
    if (gap > range) continue;
    obstaclesNear.Offer(gap, &o);
  }
  for (int k = 0; k < agentsNear.count; ++k) {
    const Agent* b = agentsNear.items[k];
    // Equal priority: the usual reciprocal split. More important: we take it all,
    // which the reciprocal formula gives for a velocity of 2 v_b - v_a.
    Vector3 bv = b->p.priority == a.p.priority ? b->vel : b->vel * 2.0f - a.vel;
    avoid->addCircle(V(b->pos), b->p.radius, V(bv), V(b->dvel));
  }
  for (int k = 0; k < obstaclesNear.count; ++k) {
    const Obstacle& o = *obstaclesNear.items[k];
    // The same formula as for a more important agent, 2 v_b - v_a, with v_b zero.
    Vector3 ov = a.vel * -1.0f;  // standing still, and it does not give way
    Vector3 zero{0, 0, 0};
    // Obstacles have no height of their own, so they are taken at the agent's level and block at
    // every height.
    Vector3 c{o.center.x, a.pos.y, o.center.z};
    avoid->addCircle(V(c), o.radius, V(ov), V(zero));
  }
  if (agentsNear.count + obstaclesNear.count == 0) {
    a.nvel = a.dvel;
    return;
  }
  float nv[3];
  avoid->sampleVelocityAdaptive(V(a.pos), a.p.radius, a.p.speed, V(a.vel), V(a.dvel), nv, &avoidParams);
  a.nvel = ToV(nv);
}

void AgentSim::Update(float dt) {
  // Also protects the division by dt at the end.
  if (dt <= 0) return;
  Impl& I = *impl_;
  std::vector<Agent*>& list = I.list;
  list.clear();
  for (auto& a : I.agents)
    if (a && a->used) list.push_back(a.get());

  // Every agent's desired velocity first, so avoidance sees its neighbours' new ones.
  for (Agent* a : list) I.Steer(*a);
  for (Agent* a : list) I.Avoid(*a, list);

  // Integrate, resolve overlaps, keep on the mesh.
  for (Agent* a : list) {
    if (a->link.active) {
      if (a->p.autoTraverseOffMeshLink) {
        float len = (a->link.end - a->link.start).magnitude();
        // Progress is a share of the link's length: speed 4, dt 0.1 and length 2 add 0.2 per
        // update. A link of almost no length finishes at once.
        a->linkT += len > 1e-4f ? a->p.speed * dt / len : 1.0f;
        if (a->linkT >= 1) {
          AgentId id = 0;
          // list holds pointers only, so the id that CompleteOffMeshLink needs is rebuilt from the
          // slot.
          for (size_t i = 1; i < I.agents.size(); ++i)
            if (I.agents[i].get() == a) id = slot_handle::Make(static_cast<uint32_t>(i), I.agentGenerations[i]);
          CompleteOffMeshLink(id);
        } else {
          a->pos = Vector3::Lerp(a->link.start, a->link.end, a->linkT);
        }
      }
      continue;
    }
    Vector3 dv = a->nvel - a->vel;
    float maxDv = a->p.acceleration * dt;
    // Limits the change, not the speed: acceleration 8 and dt 0.05 allow 0.4 per update, so going
    // from 0 to 4 takes ten.
    if (dv.magnitude() > maxDv) dv = dv.normalized() * maxDv;
    a->vel += dv;
  }
  std::vector<Vector3>& next = I.next;
  next.resize(list.size());
  for (size_t i = 0; i < list.size(); ++i) next[i] = list[i]->pos + list[i]->vel * dt;
  // Separating one pair can push an agent into another, hence a second round. This reduces
  // overlaps but need not remove them all.
  for (int iter = 0; iter < 2; ++iter) {
    for (size_t i = 0; i < list.size(); ++i) {
      Agent* a = list[i];
      if (a->link.active) continue;
      Vector3 push{0, 0, 0};
      for (size_t j = 0; j < list.size(); ++j) {
        Agent* b = list[j];
        if (i == j || b->link.active || b->p.priority > a->p.priority) continue;
        Vector3 d = next[i] - next[j];
        if (std::fabs(d.y) > (a->p.height + b->p.height) * 0.5f) continue;
        d.y = 0;
        float dist = d.magnitude(), minD = a->p.radius + b->p.radius;
        if (dist >= minD) continue;
        // Two agents on the same spot have no direction between them, so a fixed one is used.
        Vector3 n = dist > 1e-4f ? d / dist : Vector3{1, 0, 0};
        // Equals share the overlap. With radii 0.5 and a distance of 0.8, the first moves 0.1,
        // then the second sees 0.9 and moves 0.05. Against a more important agent the whole
        // overlap is ours.
        float share = b->p.priority == a->p.priority ? 0.5f : 1.0f;
        push += n * ((minD - dist) * share);
      }
      for (size_t k = 1; k < I.obstacles.size(); ++k) {
        const Obstacle& o = I.obstacles[k];
        if (!o.used) continue;
        Vector3 d = next[i] - o.center;
        d.y = 0;
        float dist = d.magnitude(), minD = a->p.radius + o.radius;
        if (dist >= minD) continue;
        Vector3 n = dist > 1e-4f ? d / dist : Vector3{1, 0, 0};
        push += n * (minD - dist);
      }
      // Written in place, so agents later in the list already react to this move.
      next[i] += push;
    }
  }
  for (size_t i = 0; i < list.size(); ++i) {
    Agent* a = list[i];
    if (a->link.active) continue;
    if ((next[i] - a->pos).sqrMagnitude() < 1e-12f) continue;
    dtQueryFilter f = MakeFilter(a->p.areaMask);
    // Holds the pushed position to the mesh and updates the corridor's polygons along the way. An
    // agent that wanted to go 0.2 but got 0.05 in 0.05 seconds ends with speed 1, not 4.
    a->corridor.movePosition(V(next[i]), I.query, &f);
    Vector3 moved = ToV(a->corridor.getPos());
    // Blocked by the mesh edge: the velocity is what was really travelled.
    a->vel = (moved - a->pos) / dt;
    // Climbing a slope must not count as speed, since steering and avoidance work on the plane.
    a->vel.y = 0;
    a->pos = moved;
  }
}

}  // namespace eng::nav
