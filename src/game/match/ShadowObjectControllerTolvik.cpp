/*
 * Fills a pooled object with the mesh and texture of the model it is to copy. Setup relies on the
 * two renderer references, which come from Deserialize or, failing that, from Awake.
 */
#include "game/match/ShadowObjectControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

void ShadowObjectControllerTolvik::Awake() {
  // Only missing references are filled, so authored ones win. With no renderer at all both stay
  // null and Setup does nothing.
  if (!mesh) mesh = GetComponent<eng::MeshRenderer>();
  if (!render) render = mesh;
}

void ShadowObjectControllerTolvik::Setup(std::shared_ptr<eng::Mesh> newMesh, std::shared_ptr<eng::Texture> texture) {
  if (mesh) mesh->mesh = std::move(newMesh);
  if (render) {
    eng::Material* m = render->material();
    m->baseMap = texture;
    m->emissionMap = texture;
  }
}

void ShadowObjectControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  AutoRecycleObjectControllerTolvik::Deserialize(f, ctx);
  if (f.Has("mesh")) mesh = ctx.ResolveComponent<eng::MeshRenderer>(f["mesh"]);
  if (f.Has("render")) render = ctx.ResolveComponent<eng::MeshRenderer>(f["render"]);
}
