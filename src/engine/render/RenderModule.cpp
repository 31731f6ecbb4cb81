#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/VirtualCamera.h"

namespace eng {

void RegisterRenderModule(World& world) {
  if (world.GetService<Graphics>()) return;
  Graphics* g = world.Own(std::make_unique<Graphics>(world));
  world.SetService<Graphics>(g);
  auto& reg = world.registry();
  reg.Register<Camera>();
  reg.Register<Light>();
  reg.Register<MeshRenderer>();
  reg.Register<BlobShadow>();
  reg.Register<ParticleSystem>();
  reg.Register<TextMesh>();
  reg.Register<VirtualCamera>();
  reg.Register<CameraBrain>();
  reg.Register<RenderEnvironment>();
  RegisterRenderLoaders(world.resources());
  // The rig runs after LateUpdate so it sees every pose of the frame; particles advance with
  // it so they are simulated in headless runs as well.
  world.AddSystem(Phase::Camera, "render.camera", [g](World& w) {
    const Time& t = w.time();
    g->TickCameras(t.deltaTime);
    g->TickParticles(t.deltaTime);
  });
  world.AddSystem(Phase::Render, "render.draw", [g](World&) { g->Render(); });
}

}  // namespace eng
