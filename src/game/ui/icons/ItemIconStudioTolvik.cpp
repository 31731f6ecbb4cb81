/*
 * Renders icons of skins and hammers off screen, using character models borrowed from the pool.
 * StageSkin and StageHammer look up the catalogue rows, let Stage fetch a model and put it on the
 * icon layer, then pick the subject. Render frames that subject, draws it at double size and
 * shrinks the result. One item is staged at a time, held in model_, subject_ and layers_ until
 * Clear hands it back. Failures return false with a reason written through error, which must not
 * be null.
 */
#include "game/ui/icons/ItemIconStudioTolvik.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "game/characters/AnimModelControllerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/PoolManagerTolvik.h"

namespace {

constexpr float kFieldOfView = 28.0f;
constexpr float kMargin = 1.08f;  // the item fills the picture but for this much air

void CollectObjects(eng::Transform* t, std::vector<eng::GameObject*>* out) {
  out->push_back(t->gameObject());
  for (eng::Transform* c : t->children()) CollectObjects(c, out);
}

}  // namespace

// Camera and staged models hang under one root at the given place. The culling mask holds the icon
// layer alone, so objects on other layers stay out of the picture.
ItemIconStudioTolvik::ItemIconStudioTolvik(eng::World& world, eng::Vector3 place) : world_(world), place_(place) {
  root_ = world_.CreateGameObject("ItemIconStudio");
  root_->transform()->SetPosition(place_);
  eng::GameObject* cam = world_.CreateGameObject("IconCamera", root_->transform());
  camera_ = cam->AddComponent<eng::Camera>();
  camera_->fieldOfView = kFieldOfView;
  camera_->nearClipPlane = 0.05f;
  camera_->farClipPlane = 100.0f;
  camera_->cullingMask = 1u << kIconLayer;
  camera_->depth = -100;  // never the main camera
  camera_->set_enabled(false);  // draws only when asked
}

// The staged model is a child of root_, so it is given its layers back and turned off before the
// root is destroyed.
ItemIconStudioTolvik::~ItemIconStudioTolvik() {
  Clear();
  if (root_) world_.Destroy(root_);
}

// Goes from the id to the seeker row, and by that row's name to the hider row, which supplies the
// pool kind, materials and parts. A failed lookup returns before Stage, so an item staged earlier
// remains in place; callers must check the result before rendering.
bool ItemIconStudioTolvik::StageSkin(int skinId, std::string* error) {
  auto* data = StaticDataManagerTolvik::Ins;
  if (!data || !data->IsDataLoaded) return (*error = "the catalogue is not loaded", false);
  const SeekerSkinDataTolvik* seeker = data->GetSeekerSkinData(skinId);
  if (!seeker) return (*error = "skin " + std::to_string(skinId) + " is not in the seeker skin table", false);
  const HiderSkinDataTolvik* hider = data->GetHiderSkinData(seeker->Name);
  if (!hider) return (*error = "skin \"" + seeker->Name + "\" has no row in the hider skin table", false);
  if (!Stage(hider->PoolId, "skin \"" + seeker->Name + "\"", error)) return false;
  model_->Setup({hider->Materials, hider->TurnOnSkinObjects, -1});  // no hammer in the hand
  // Turned a little towards the light, as if stepping forward.
  model_->transform()->SetLocalEulerAngles({0, 160, 0});
  subject_ = model_->gameObject();
  return true;
}

bool ItemIconStudioTolvik::StageHammer(int hammerId, std::string* error) {
  auto* data = StaticDataManagerTolvik::Ins;
  if (!data || !data->IsDataLoaded) return (*error = "the catalogue is not loaded", false);
  const auto& hammers = data->HammerSkinData->Data;
  if (hammerId < 0 || static_cast<size_t>(hammerId) >= hammers.size())
    return (*error = "hammer " + std::to_string(hammerId) + " is not in the hammer table", false);
  const HammerSkinDataTolvik& hammer = hammers[static_cast<size_t>(hammerId)];
  // A hammer is drawn from the model that carries it, and the first seeker skin serves as that
  // model for every hammer.
  const SeekerSkinDataTolvik* holder = data->GetSeekerSkinData(0);
  if (!holder) return (*error = "the seeker skin table is empty; no model holds the hammers", false);
  if (!Stage(holder->PoolId, "hammer \"" + hammer.Name + "\"", error)) return false;
  model_->Setup({holder->Materials, holder->TurnOnSkinObjects, hammer.ObjectId});
  model_->transform()->SetLocalEulerAngles({0, 90, 0});  // the hammer side on
  int id = hammer.ObjectId;
  // hammerId is the row in the table, while ObjectId indexes the model's own hammer list, so it
  // needs its own check. Stage has already borrowed the model by now, hence the Clear before
  // failing.
  if (id < 0 || static_cast<size_t>(id) >= model_->hammerObject.size() || !model_->hammerObject[static_cast<size_t>(id)]) {
    Clear();
    return (*error = "hammer \"" + hammer.Name + "\": the model has no hammer " + std::to_string(id), false);
  }
  subject_ = model_->hammerObject[static_cast<size_t>(id)];
  // Only the hammer is on the icon layer; the hand holding it stays out of the picture.
  model_->gameObject()->SetLayer(0);
  std::vector<eng::GameObject*> all;
  CollectObjects(model_->transform(), &all);
  for (eng::GameObject* go : all) go->SetLayer(0);
  // Must come after the loop, which sets the whole model tree to layer 0. The original layers were
  // saved in Stage, so Clear still restores the right ones.
  subject_->SetLayerRecursively(kIconLayer);
  return true;
}

// Clears first, so the previous item is gone even when this call fails.
bool ItemIconStudioTolvik::Stage(int poolId, const std::string& what, std::string* error) {
  Clear();
  auto* pool = PoolManagerTolvik::Ins;
  if (!pool || !pool->IsPrepared()) return (*error = "the pool is not prepared", false);
  model_ = pool->GetPoolObject<AnimModelControllerTolvik>(poolId);
  if (!model_) return (*error = what + ": pool kind " + std::to_string(poolId) + " gives no character model", false);
  std::vector<eng::GameObject*> all;
  CollectObjects(model_->transform(), &all);
  // Saved before the icon layer overwrites them below; Clear needs the old values.
  for (eng::GameObject* go : all) layers_.emplace_back(go, go->layer());
  model_->transform()->SetParent(root_->transform(), false);
  model_->transform()->SetLocalPosition({0, 0, 0});
  model_->gameObject()->SetLayerRecursively(kIconLayer);
  return true;
}

// Returns at once when nothing is staged, so Stage and the destructor can call it freely. Layers
// are restored before the model is turned off, so it does not go back to the pool still on the
// icon layer.
void ItemIconStudioTolvik::Clear() {
  if (!model_) return;
  for (auto& [go, layer] : layers_) go->SetLayer(layer);
  layers_.clear();
  model_->TurnOffObject();
  model_ = nullptr;
  subject_ = nullptr;
}

void ItemIconStudioTolvik::Frame() {
  bool any = false;
  eng::Bounds box{};
  for (eng::Renderer* r : subject_->GetComponentsInChildren<eng::Renderer>()) {
    // The layer test keeps the holder's body out of a hammer's box, which would otherwise make the
    // hammer tiny in the picture.
    if (!r->enabled() || r->gameObject()->layer() != kIconLayer) continue;
    eng::Bounds b = r->worldBounds();
    // The first bounds replace the default box; merging into it would count that box as part of
    // the item.
    if (!any) {
      box = b;
      any = true;
    } else {
      box.Encapsulate(b.min());
      box.Encapsulate(b.max());
    }
  }
  // With nothing to measure, a small box at the subject's position still gives the camera a target
  // and a distance.
  if (!any) box = {subject_->transform()->position(), {0.5f, 0.5f, 0.5f}};
  // Seen from the front (-Z) and a little above; far enough back that the box's widest
  // side fits the square picture.
  float half = std::max({box.extents.x, box.extents.y, box.extents.z * 0.6f}) * kMargin;
  // Half the view angle is 14 degrees, with a tangent of about 0.249. Extents of 0.5, 1 and 0.3
  // give half = 1.08 and a distance of about 4.33 + 0.3 = 4.63; the depth is added because the
  // front of the box is nearer than its centre.
  float dist = half / std::tan(kFieldOfView * 0.5f * 3.14159265f / 180.0f) + box.extents.z;
  // Normalized so that dist is the true distance; 0.22 up for 1 back looks down at about 12
  // degrees.
  eng::Vector3 dir = eng::Vector3{0, 0.22f, -1}.normalized();
  camera_->transform()->SetPosition(box.center + dir * dist);
  camera_->transform()->LookAt(box.center);
}

bool ItemIconStudioTolvik::Render(int size, std::vector<uint8_t>* rgba, std::string* error) {
  if (!model_ || !subject_) return (*error = "nothing is staged", false);
  auto* gfx = world_.GetService<eng::Graphics>();
  if (!gfx || !gfx->hasContext()) return (*error = "no GL context (the studio needs a window)", false);
  Frame();
  std::vector<uint8_t> big;
  // A fully transparent background leaves the item's coverage in the alpha channel, which the
  // halving relies on. For size 128 the render is 256 by 256, and rgba is written only on success.
  eng::Color clear{0, 0, 0, 0};
  if (!gfx->RenderToPixels(camera_, size * 2, size * 2, &big, &clear)) return (*error = "the offscreen render failed", false);
  *rgba = HalveByCoverage(big, size * 2, size * 2);
  return true;
}

// Averages each 2 by 2 block with colours weighted by alpha. One opaque red pixel among three
// clear ones gives red 255 and alpha 64; a plain average would darken the red to 64 and leave a
// dark rim. An odd last row or column is dropped.
std::vector<uint8_t> ItemIconStudioTolvik::HalveByCoverage(const std::vector<uint8_t>& in, int w, int h) {
  int ow = w / 2, oh = h / 2;
  std::vector<uint8_t> out(static_cast<size_t>(ow) * oh * 4, 0);
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      int sum[3] = {0, 0, 0}, alpha = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const uint8_t* p = &in[(static_cast<size_t>(y * 2 + dy) * w + (x * 2 + dx)) * 4];
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * p[3];
          alpha += p[3];
        }
      uint8_t* o = &out[(static_cast<size_t>(y) * ow + x) * 4];
      // A fully clear block keeps its zeros and avoids dividing by zero. Adding alpha / 2 rounds
      // to the nearest value.
      if (alpha > 0)
        for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>((sum[c] + alpha / 2) / alpha);
      o[3] = static_cast<uint8_t>((alpha + 2) / 4);
    }
  return out;
}
