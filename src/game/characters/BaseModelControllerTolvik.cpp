/*
 * Treats a model's main renderer and its limb renderers as one body for materials and visibility.
 * BodyRenderers builds that list, and the material and visibility setters go through it, so a limb
 * cannot drift from the main part.
 */
#include "game/characters/BaseModelControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/data/AssetRef.h"

void BaseModelControllerTolvik::TurnOffObject() {
  // A model that is already inactive is left as it is, so a repeated call does not go through the
  // pool step twice.
  if (!gameObject()->activeSelf()) return;
  PoolableObjectControllerTolvik::TurnOffObject();
  // A disguise may have hidden the body through TurnOnOff(false); without this the next wearer
  // would get an invisible model.
  SetBodyEnabled(true);
}

void BaseModelControllerTolvik::TurnOnOff(bool isOn) { SetBodyEnabled(isOn); }

// `render` comes first when set, and a second listing of it is skipped, so material 0 belongs to
// it.
std::vector<eng::Renderer*> BaseModelControllerTolvik::BodyRenderers() const {
  std::vector<eng::Renderer*> out;
  if (render) out.push_back(render);
  for (eng::Renderer* r : bodyRenderers)
    if (r && r != render) out.push_back(r);
  return out;
}

void BaseModelControllerTolvik::SetBodyMaterials(const std::vector<std::shared_ptr<eng::Material>>& mats) {
  // Besides keeping the current look, this guards the size() - 1 below, which would wrap around on
  // an empty list.
  if (mats.empty()) return;
  // Material i dresses body renderer i; a shorter list repeats its last entry.
  auto body = BodyRenderers();
  // Two materials on four renderers are spread as 0, 1, 1, 1.
  for (size_t i = 0; i < body.size(); ++i) body[i]->set_sharedMaterial(mats[std::min(i, mats.size() - 1)]);
}

void BaseModelControllerTolvik::SetBodyEnabled(bool on) {
  for (eng::Renderer* r : BodyRenderers()) r->set_enabled(on);
}

std::vector<std::shared_ptr<eng::Material>> BaseModelControllerTolvik::MaterialsParam(const std::any& p) const {
  if (auto* mats = std::any_cast<std::vector<std::shared_ptr<eng::Material>>>(&p)) return *mats;
  std::vector<std::shared_ptr<eng::Material>> out;
  if (auto* refs = std::any_cast<std::vector<AssetRef>>(&p)) {
    // References that do not resolve are dropped, so the materials after them move up one place.
    for (const AssetRef& r : *refs)
      if (auto m = r.Get<eng::Material>(world().resources())) out.push_back(m);
  }
  return out;
}

void BaseModelControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  if (f.Has("render")) render = ctx.ResolveComponent<eng::Renderer>(f["render"]);
  eng::JsonNode parts = f["bodyRenderers"];
  for (size_t i = 0; i < parts.size(); ++i) bodyRenderers.push_back(ctx.ResolveComponent<eng::Renderer>(parts[i]));
}
