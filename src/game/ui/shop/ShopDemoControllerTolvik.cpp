/*
 * Keeps one borrowed character model on a stage of its own and turns camera pictures of it into a
 * sprite. Awake builds the stage, pivot and disabled camera; SetDemo hands back the old model,
 * fetches the next from the pool and hangs it under the pivot. Drags move only targetAngle, which
 * Update makes the pivot follow, and LateUpdate draws the result. ReturnModel undoes the loan and
 * runs on replacement, disabling and destruction.
 */
#include "game/ui/shop/ShopDemoControllerTolvik.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/characters/AnimModelControllerTolvik.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/GameplayConstantTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/ui/shop/ShopRotateInputControllerTolvik.h"

namespace {

// Collects the root as well as its descendants, so that the layer of every object of a model can
// be noted.
void CollectObjects(eng::Transform* t, std::vector<eng::GameObject*>* out) {
  out->push_back(t->gameObject());
  for (eng::Transform* c : t->children()) CollectObjects(c, out);
}

}  // namespace

void ShopDemoControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  if (f.Has("rotateImage")) rotateImage = ctx.ResolveComponent<ShopRotateInputControllerTolvik>(f["rotateImage"]);
  if (f.Has("previewImage")) previewImage = ctx.ResolveComponent<eng::Image>(f["previewImage"]);
  rotateSpeed = f.GetFloat("rotateSpeed", rotateSpeed);
  thresold = f.GetFloat("thresold", thresold);
  if (f.Has("renderSize")) {
    eng::JsonNode s = f["renderSize"];
    if (!s.IsArray() || s.size() != 2 || s[0].AsInt() < 16 || s[1].AsInt() < 16 || s[0].AsInt() > 2048 ||
        s[1].AsInt() > 2048)
      s.Fail("[width, height] in pixels, 16 … 2048 each");
    renderWidth = s[0].AsInt();
    renderHeight = s[1].AsInt();
  }
  stagePosition = f.GetVector3("stagePosition", stagePosition);
  cameraOffset = f.GetVector3("cameraOffset", cameraOffset);
  lookOffset = f.GetVector3("lookOffset", lookOffset);
  fieldOfView = f.GetFloat("fieldOfView", fieldOfView);
}

void ShopDemoControllerTolvik::Awake() {
  eng::GameObject* stage = world().CreateGameObject("ShopPreviewStage");
  stage->transform()->SetPosition(stagePosition);
  stage_ = stage;
  pivot_ = world().CreateGameObject("Pivot", stage->transform())->transform();
  eng::GameObject* cam = world().CreateGameObject("PreviewCamera", stage->transform());
  cam->transform()->SetLocalPosition(cameraOffset);
  // LookAt is given a world position, hence the sum. With the defaults the camera stands at y
  // −2998.75 and looks at y −2998.95, a slight downward tilt.
  cam->transform()->LookAt(stage->transform()->position() + lookOffset);
  camera_ = cam->AddComponent<eng::Camera>();
  camera_->fieldOfView = fieldOfView;
  camera_->nearClipPlane = 0.1f;
  camera_->farClipPlane = 60.0f;
  camera_->cullingMask = 1u << kPreviewLayer;
  camera_->depth = -100;
  camera_->set_enabled(false);  // it draws only into the preview's picture
}

void ShopDemoControllerTolvik::Start() {
  if (rotateImage) rotateToken_ = rotateImage->OnUpdateRotate.Add([this](eng::Vector2 v) { OnChangeRotationInput(v); });
}

void ShopDemoControllerTolvik::OnDestroy() {
  // Comes before the stage is destroyed: the model hangs under the stage's pivot and would
  // otherwise go down with it.
  ReturnModel();
  if (rotateImage && rotateToken_) rotateImage->OnUpdateRotate.Remove(rotateToken_);
  if (eng::GameObject* stage = stage_.get()) world().Destroy(stage);
  stage_.reset();
}

void ShopDemoControllerTolvik::OnDisable() { ReturnModel(); }

void ShopDemoControllerTolvik::ReturnModel() {
  AnimModelControllerTolvik* model = playerModel.get();
  eng::Transform* pivot = pivot_.get();
  // Only a model still standing on the stage is ours to hand back.
  if (model && pivot && model->transform()->parent() == pivot) {
    // The layers go back before the model is turned off, so the pool never holds one still on the
    // preview layer. The references are weak, and an object destroyed in the meantime is skipped.
    for (auto& [go, layer] : modelLayers_)
      if (eng::GameObject* o = go.get()) o->SetLayer(layer);
    model->TurnOffObject();
  }
  modelLayers_.clear();
  playerModel.reset();
}

void ShopDemoControllerTolvik::SetDemo(const SeekerSkinDataTolvik& skin, ShopType shopType) {
  // The old model leaves before any of the early returns below, so a failed lookup gives an empty
  // stage and not the former skin.
  ReturnModel();
  auto* data = StaticDataManagerTolvik::Ins;
  auto* pool = PoolManagerTolvik::Ins;
  if (!data || !pool) return;
  int poolId = skin.PoolId;
  if (shopType == ShopType::Skin) {
    // The two skin tables are joined by name; the hider row supplies only the pool id, while
    // materials and extra objects still come from the seeker row.
    const HiderSkinDataTolvik* hider = data->GetHiderSkinData(skin.Name);
    if (!hider) {
      world().log().Error("shop preview: skin \"" + skin.Name + "\" has no row in the hider skin table");
      return;
    }
    poolId = hider->PoolId;
  }
  eng::Transform* pivot = pivot_.get();
  auto* model = pool->GetPoolObject<AnimModelControllerTolvik>(poolId);
  if (!model || !pivot) return;
  playerModel = model;
  std::vector<eng::GameObject*> all;
  CollectObjects(model->transform(), &all);
  // Has to happen before SetLayerRecursively below overwrites these values.
  for (eng::GameObject* go : all) modelLayers_.emplace_back(go, go->layer());
  model->transform()->SetParent(pivot, false);
  int hammer = DynamicDataManagerTolvik::Ins ? DynamicDataManagerTolvik::Ins->CurHammer() : 0;
  model->Setup({skin.Materials, skin.TurnOnSkinObjects, hammer});
  model->transform()->SetLocalPosition({0, 0, 0});
  float s = GameplayConstantTolvik::ModelScale;
  model->transform()->SetLocalScale({s, s, s});
  model->transform()->SetLocalEulerAngles({0, 180, 0});
  model->gameObject()->SetLayerRecursively(kPreviewLayer);

  bool turn = true;
  float yaw = 0;
  if (shopType == ShopType::Hammer)
    yaw = GameplayConstantTolvik::ShopHammerDemoRotate;
  else if (skin.Type == SkinTypeTolvik::MineCraft)
    yaw = GameplayConstantTolvik::ShopRoboxDemoRotate;
  else if (skin.Type == SkinTypeTolvik::Among)
    yaw = GameplayConstantTolvik::ShopAmongDemoRotate;
  else if (skin.Type == SkinTypeTolvik::Pokemon)
    yaw = GameplayConstantTolvik::ShopPokemonDemoRotate;
  else
    turn = false;
  // Pivot and target are set together, so the preview jumps to the angle; with the target alone,
  // Update would turn it there gradually. Without a fixed angle, both stay as the player left
  // them.
  if (turn) {
    pivot->SetLocalEulerAngles({0, yaw, 0});
    targetAngle = {0, yaw, 0};
  }
}

void ShopDemoControllerTolvik::SetDemo(const HammerSkinDataTolvik& hammer) {
  if (auto* model = playerModel.get()) model->UpdateHammerDemo(hammer.ObjectId);
}

// A drag with x = 40 lowers the target yaw by 40 × 0.25 = 10 degrees. The vertical part is
// ignored, and the zero vector sent on release changes nothing.
void ShopDemoControllerTolvik::OnChangeRotationInput(eng::Vector2 v) { targetAngle.y -= v.x * rotateSpeed; }

void ShopDemoControllerTolvik::Update() {
  eng::Transform* pivot = pivot_.get();
  if (!pivot) return;
  eng::Quaternion target = eng::Quaternion::Euler(targetAngle);
  eng::Quaternion cur = pivot->localRotation();
  // With the default speed and timeScale 1, each frame covers a quarter of the remaining angle: 40
  // degrees become 30, then 22.5, until less than 0.5 is left. At timeScale 0 the factor is 0 and
  // the preview stands still.
  if (eng::Quaternion::Angle(cur, target) >= thresold)
    pivot->SetLocalRotation(eng::Quaternion::SlerpUnclamped(cur, target, rotateSpeed * world().time().timeScale));
}

void ShopDemoControllerTolvik::LateUpdate() { Draw(); }

void ShopDemoControllerTolvik::Draw() {
  if (!playerModel || !previewImage) return;
  auto* gfx = world().GetService<eng::Graphics>();
  if (!gfx || !gfx->hasContext()) return;
  std::vector<uint8_t> px;
  // Alpha 0 leaves the picture transparent around the model, so the backdrop behind the Image
  // shows through.
  eng::Color clear{0, 0, 0, 0};
  if (!gfx->RenderToPixels(camera_, renderWidth, renderHeight, &px, &clear)) return;
  if (!texture_) {
    texture_ = eng::Texture::FromRGBA(renderWidth, renderHeight, px.data());
    texture_->name = "ShopPreview";
    texture_->wrap = eng::TextureWrap::Clamp;
    texture_->mipmaps = false;
    sprite_ = eng::Sprite::FromTexture(texture_);
  } else {
    // Refills the same texture, so the sprite made on the first draw goes on serving.
    texture_->SetPixels(renderWidth, renderHeight, std::move(px));
  }
  previewImage->sprite = sprite_;
  ++framesDrawn_;
}
