/*
 * Keeps a flat arrow ahead of the player, pointing along the navigation path to the current goal.
 * Setup supplies the player and switches the object on; from then on Update picks the goal, renews
 * the cached path when it is stale, and places the arrow from the path's first two corners.
 */
#include "game/characters/player/PlayerArrowControllerTolvik.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/match/CollectItemControllerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/GateControllerTolvik.h"

void PlayerArrowControllerTolvik::OnEnable() {
  path = eng::NavMeshPath{};
  hasPath_ = false;
  curTrans = transform();
}

// Switching the object off by whatever means ends the set-up, so Setup is needed before the arrow
// moves again.
void PlayerArrowControllerTolvik::OnDisable() { isSetup = false; }

void PlayerArrowControllerTolvik::Setup(eng::Transform* player) {
  playerTrans = player;
  gameObject()->SetActive(true);
  isSetup = true;
}

void PlayerArrowControllerTolvik::TurnOff() { gameObject()->SetActive(false); }

int PlayerArrowControllerTolvik::GetTargetItemId() const { return targetItem ? targetItem->GetInstanceID() : -1; }

void PlayerArrowControllerTolvik::Update() {
  auto* gm = GameManagerTolvik::Ins;
  if (!isSetup || !playerTrans || !gm) return;
  const eng::Vector3 from = playerTrans->position();
  targetItem = gm->GetItemClosestToCollect(from);
  eng::Vector3 target;
  if (targetItem) target = targetItem->transform()->position();
  else if (GateControllerTolvik* gate = gm->GetGateController(from)) target = gate->transform()->position();
  else return;

  // A path query is most of the arrow's cost: the path is asked again when the target
  // moves, when the player has gone a little way from where it was asked, or after a
  // moment, not every frame.
  const double now = world().time().time;
  // Distances are compared squared: the limit is 0.25 * 0.25 = 0.0625, so a player 0.3 from the
  // last query (0.09) causes a new one.
  const bool fresh = hasPath_ && target == pathTarget_ && (from - pathFrom_).sqrMagnitude() < RepathDistance * RepathDistance &&
                     now - pathTime_ < RepathSeconds;
  if (!fresh) {
    auto* nav = world().GetService<eng::Navigation>();
    // A failed query leaves hasPath_ false, so the path is asked for again on the next frame
    // without waiting for RepathSeconds.
    hasPath_ = nav && nav->CalculatePath(from, target, ~0u, path);
    pathFrom_ = from;
    pathTarget_ = target;
    pathTime_ = now;
  }
  if (!hasPath_ || path.corners.size() < 2) return;
  const eng::Vector3 c0 = path.corners[0], c1 = path.corners[1];
  curTrans->SetPosition(from);
  eng::Vector3 look = c1 - from;
  // Yaw is measured from +z toward +x, so a corner straight along +x gives 90 degrees. A corner
  // almost directly above or below the player has no usable heading and gives 0.
  float yaw = look.x * look.x + look.z * look.z > 1e-10f ? std::atan2(look.x, look.z) * eng::Mathf::Rad2Deg : 0.0f;
  curTrans->SetRotation(eng::Quaternion::Euler(90, yaw, 0));
  eng::Vector3 u = c1 - c0;
  u = u.magnitude() <= 1e-5f ? eng::Vector3{} : u.normalized();
  // u keeps its vertical part, so on a slope the arrow lies nearer: for u = (0.6, 0.8, 0) it is 6
  // * 0.6 = 3.6 ahead.
  curTrans->SetPosition({from.x + Distance * u.x, from.y + Height, from.z + Distance * u.z});
}
