#pragma once
// Base of the pooled looks that characters and room objects wear. A model is set up from a
// catalogue row, shown or hidden, and can leave a short-lived after-image of itself.
#include <memory>
#include <vector>

#include "game/characters/ModelParams.h"
#include "game/match/PoolableObjectControllerTolvik.h"

namespace eng {
class Material;
class Renderer;
}  // namespace eng

class BaseModelControllerTolvik : public PoolableObjectControllerTolvik {
 public:
  // The model's main renderer.
  eng::Renderer* render = nullptr;

  // Back to the pool; the main renderer is shown again for the next user.
  void TurnOffObject() override;
  virtual void Setup(const ModelParams& param) = 0;
  virtual void ExtraSetting(const ModelParams& param) = 0;
  virtual void TurnOnOff(bool isOn);
  virtual void CreateShadow() = 0;

  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

  // A material list parameter: materials, or catalogue asset references resolved here.
  std::vector<std::shared_ptr<eng::Material>> MaterialsParam(const std::any& p) const;

 protected:
  // The renderers that make up the body and wear its materials: `render` and the others
  // listed in bodyRenderers (a rig of rigid parts has one per limb).
  std::vector<eng::Renderer*> BodyRenderers() const;
  void SetBodyMaterials(const std::vector<std::shared_ptr<eng::Material>>& mats);
  void SetBodyEnabled(bool on);

 public:
  // Limb renderers that follow `render` (materials, visibility); may be empty.
  std::vector<eng::Renderer*> bodyRenderers;
};
