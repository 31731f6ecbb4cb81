#pragma once
// The shop's preview: the selected skin on its real animated model (from the pool), lit,
// turned by drags, and drawn by a camera of its own into a texture that an Image of the
// shop shows in front of the screen's backdrop.
//
// The model stands on a stage far from every map (`stagePosition`, on layer kPreviewLayer,
// which only the preview camera draws); "the preview" that turns is the stage's pivot.
// The model is the shop's while it is on show: it goes back to the pool with its own layers
// when another skin replaces it and when the shop is hidden (a later match recycles and lends
// the pool's models to bots, so the preview must not hold on to one it no longer owns).
// Without a GL context (headless runs) everything but the drawing happens.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/ui/shop/ShopTypes.h"

namespace eng {
class Camera;
class GameObject;
class Image;
class Texture;
struct Sprite;
}  // namespace eng
class AnimModelControllerTolvik;
class ShopRotateInputControllerTolvik;
struct SeekerSkinDataTolvik;
struct HammerSkinDataTolvik;

class ShopDemoControllerTolvik : public eng::Behaviour {
 public:
  static constexpr int kPreviewLayer = 29;

  eng::Ref<AnimModelControllerTolvik> playerModel;  // weak: the pool owns it
  ShopRotateInputControllerTolvik* rotateImage = nullptr;
  float rotateSpeed = 0.25f;  // degrees of yaw per dragged pixel, and the per-frame turning factor
  float thresold = 0.5f;      // degrees: closer than this to the target, the preview stops turning
  eng::Vector3 targetAngle{0, 0, 0};

  // Where the drawing goes, and its size in pixels.
  eng::Image* previewImage = nullptr;
  int renderWidth = 440;
  int renderHeight = 520;
  eng::Vector3 stagePosition{0, -3000, 0};
  eng::Vector3 cameraOffset{0, 1.25f, -6.6f};  // from the pivot
  eng::Vector3 lookOffset{0, 1.05f, 0};
  float fieldOfView = 30.0f;

  // Shows `skin`: its hider model for the skin tab, its seeker model (holding the equipped
  // hammer) for the hammer tab, and turns the preview to the tab's or family's angle.
  void SetDemo(const SeekerSkinDataTolvik& skin, ShopType shopType);
  // Swaps the hammer in the shown model's hand.
  void SetDemo(const HammerSkinDataTolvik& hammer);
  void OnChangeRotationInput(eng::Vector2 rotateVector);
  // The model back to the pool (also when the shop hides).
  void ReturnModel();

  eng::Transform* pivot() const { return pivot_.get(); }
  eng::Camera* previewCamera() const { return camera_; }
  // How many pictures have been drawn (the window tests read it).
  int framesDrawn() const { return framesDrawn_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Fields: "rotateImage", "previewImage" (object paths), "rotateSpeed", "thresold",
  // "renderSize" [w, h], "stagePosition", "cameraOffset", "lookOffset", "fieldOfView".
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  void Draw();

  eng::Ref<eng::GameObject> stage_;
  eng::Ref<eng::Transform> pivot_;
  eng::Camera* camera_ = nullptr;
  std::vector<std::pair<eng::Ref<eng::GameObject>, int>> modelLayers_;
  std::shared_ptr<eng::Texture> texture_;
  std::shared_ptr<eng::Sprite> sprite_;
  int rotateToken_ = 0;
  int framesDrawn_ = 0;
};
