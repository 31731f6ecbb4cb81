/*
 * Puts a mesh and materials on the object's renderer and can leave a copy of the current look in a
 * pooled shadow object. Awake fills in renderer references that are still empty, Setup then
 * changes what they show, and CreateShadow reads the result back, so it needs a mesh to be set.
 */
#include "game/characters/StaticModelControllerTolvik.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/data/AssetRef.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/match/ShadowObjectControllerTolvik.h"

void StaticModelControllerTolvik::Awake() {
  if (!meshFilter) meshFilter = GetComponent<eng::MeshRenderer>();
  if (!render) render = meshFilter;
}

void StaticModelControllerTolvik::Setup(const ModelParams& param) {
  if (param.size() > 0 && meshFilter) {
    // The pointer form of any_cast gives null for another type, so an entry that is neither kind
    // leaves the mesh as it was.
    if (auto* m = std::any_cast<std::shared_ptr<eng::Mesh>>(&param[0]))
      meshFilter->mesh = *m;
    else if (auto* ref = std::any_cast<AssetRef>(&param[0]))
      meshFilter->mesh = ref->Get<eng::Mesh>(world().resources());
  }
  if (param.size() > 1) SetBodyMaterials(MaterialsParam(param[1]));
}

void StaticModelControllerTolvik::ExtraSetting(const ModelParams&) {
  throw std::logic_error("StaticModelControllerTolvik::ExtraSetting is not supported");
}

void StaticModelControllerTolvik::CreateShadow() {
  if (!PoolManagerTolvik::Ins || !meshFilter || !meshFilter->mesh) return;
  auto* shadow = PoolManagerTolvik::Ins->GetPoolObject<ShadowObjectControllerTolvik>(PoolManagerTolvik::ShadowPoolId);
  if (!shadow) return;
  std::shared_ptr<eng::Texture> tex;
  // Without a material the shadow is still set up, with a null texture.
  if (render && render->sharedMaterial()) tex = render->sharedMaterial()->baseMap;
  shadow->Setup(meshFilter->mesh, tex);
  // The pose is copied once; nothing here makes the shadow follow later movement.
  shadow->transform()->SetPositionAndRotation(transform()->position(), transform()->rotation());
  shadow->transform()->SetLocalScale(transform()->localScale());
}

void StaticModelControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BaseModelControllerTolvik::Deserialize(f, ctx);
  if (f.Has("meshFilter")) meshFilter = ctx.ResolveComponent<eng::MeshRenderer>(f["meshFilter"]);
}
