/*
 * Feeds the physics and navigation debug geometry into the renderer's debug lines, through two
 * named callbacks that look up their services again on each call instead of keeping pointers to
 * them.
 */
#include "engine/debug/DebugOverlay.h"

#include <vector>

#include "engine/core/World.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Graphics.h"

namespace eng {

void RegisterDebugOverlayModule(World& world) {
  auto* graphics = world.GetService<Graphics>();
  if (!graphics) return;
  DebugLines* dl = &graphics->debugLines();
  dl->SetSource("physics", [&world](DebugLines& d) {
    auto* p = world.GetService<Physics>();
    auto* g = world.GetService<Graphics>();
    // The service's own debugView is enough by itself; a missing Graphics only rules out the
    // overlay as a reason to draw.
    if (!p || !(p->debugView || (g && g->overlayVisible()))) return;
    std::vector<PhysicsDebugLine> lines;
    p->CollectDebugLines(lines);
    for (auto& l : lines) d.AddLine(l.a, l.b, l.color);
  });
  dl->SetSource("navigation", [&world](DebugLines& d) {
    auto* n = world.GetService<Navigation>();
    auto* g = world.GetService<Graphics>();
    if (!n || !(n->debugView || (g && g->overlayVisible()))) return;
    std::vector<NavDebugLine> lines;
    n->CollectDebugLines(lines);
    for (auto& l : lines) d.AddLine(l.a, l.b, l.color);
  });
}

}  // namespace eng
