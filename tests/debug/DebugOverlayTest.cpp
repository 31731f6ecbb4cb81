#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Modules.h"
#include "engine/debug/DebugOverlay.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Graphics.h"

using namespace eng;

// The overlay's lines come from the physics and navigation services once the module is
// added, and only while one of them (or the overlay) asks for them.
TEST(DebugOverlay, ShowsCollidersOnlyWhileAskedFor) {
  test::TestWorld tw({}, [](World& w) { AddModules(w); });
  auto& lines = tw->GetService<Graphics>()->debugLines();
  EXPECT_EQ(lines.sourceCount(), 2u);
  tw->CreateGameObject("Box")->AddComponent<BoxCollider>()->set_size({1, 2, 3});
  tw.Step();

  const double now = tw->time().unscaledTime;
  EXPECT_TRUE(lines.Collect(now, true).empty()) << "nothing asked for the lines yet";
  tw->GetService<Physics>()->debugView = true;
  EXPECT_EQ(lines.Collect(now, true).size(), 12u);  // the box's edges
  lines.EndFrame(now + 1);
}
