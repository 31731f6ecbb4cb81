#pragma once
// A small photo studio for the catalogue's items: it stands one skin's hider model (without a
// hammer) or one hammer, taken from the pool, far away from everything else on a layer of its
// own, frames it with its own camera and renders it with a transparent background. The build
// writes every item's icon with it (hs_item_icon_bake); nothing in the game uses it while
// running.
//
// Contract: the pool (PoolManagerTolvik::Ins) must be prepared and the catalogue loaded. A
// staged model is the studio's until Clear() or the studio's destruction hands it back to the
// pool with the layers it came with. Render needs the windowed platform (a GL context); the
// model should have been staged at least one frame earlier so its idle pose is applied.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {
class Camera;
class GameObject;
class World;
}  // namespace eng
class AnimModelControllerTolvik;

class ItemIconStudioTolvik {
 public:
  // The layer the staged item is drawn on; nothing else of the game uses it.
  static constexpr int kIconLayer = 30;

  explicit ItemIconStudioTolvik(eng::World& world, eng::Vector3 place = {0, -4000, 0});
  ~ItemIconStudioTolvik();
  ItemIconStudioTolvik(const ItemIconStudioTolvik&) = delete;
  ItemIconStudioTolvik& operator=(const ItemIconStudioTolvik&) = delete;

  // Stands skin `skinId` (seeker skin table position; shown as its hider model) or hammer
  // `hammerId` (hammer table position). False with *error naming the row when the row, its
  // hider twin or its model cannot be had.
  bool StageSkin(int skinId, std::string* error);
  bool StageHammer(int hammerId, std::string* error);
  // Renders the staged item filling a size × size picture (RGBA, top row first; drawn at
  // twice the size and reduced, for smooth edges). False without a staged item or a context.
  bool Render(int size, std::vector<uint8_t>* rgba, std::string* error);
  // Hands the staged model back to the pool.
  void Clear();

  // Halves a w × h RGBA picture (w and h even), averaging colours by their coverage so the
  // edges of a picture on a transparent background keep their colour.
  static std::vector<uint8_t> HalveByCoverage(const std::vector<uint8_t>& rgba, int w, int h);

 private:
  bool Stage(int poolId, const std::string& what, std::string* error);
  void Frame();

  eng::World& world_;
  eng::Vector3 place_;
  eng::GameObject* root_ = nullptr;
  eng::Camera* camera_ = nullptr;
  AnimModelControllerTolvik* model_ = nullptr;
  eng::GameObject* subject_ = nullptr;  // what is framed: the model, or its hammer alone
  std::vector<std::pair<eng::GameObject*, int>> layers_;  // the model's own layers, to restore
};
