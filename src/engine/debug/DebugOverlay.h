#pragma once
// The debug overlay's world sources: with the overlay (F3) or a service's own debugView on,
// the debug lines also show colliders and triggers (physics) and the navmesh with the
// agents' paths (navigation). Add the render, physics and navigation modules first.
namespace eng {

class World;

void RegisterDebugOverlayModule(World& world);

}  // namespace eng
