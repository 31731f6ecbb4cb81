/*
 * Tests who owns a material and how errors in one are reported. Renderers point to a shared
 * material until material() is called or a colour is loaded for one of them; from then on that
 * renderer draws with its own copy. Pointer comparisons tell sharing from copying, and colours
 * show how far an edit reaches.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace eng {
namespace {

struct MaterialFixture : ::testing::Test {
  test::TestWorld tw{{}, [](World& w) { RegisterRenderModule(w); }};
  MeshRenderer* Make(const char* name) { return tw->CreateGameObject(name)->AddComponent<MeshRenderer>(); }
};

TEST_F(MaterialFixture, EditingOneRenderersCopyLeavesTheOthersAlone) {
  auto shared = std::make_shared<Material>();
  shared->color = Color::white();
  MeshRenderer* a = Make("A");
  MeshRenderer* b = Make("B");
  a->set_sharedMaterial(shared);
  b->set_sharedMaterial(shared);

  // The first call to material() makes the copy and switches the renderer over to it, so even a
  // caller that only wants to read ends the sharing.
  Material* copy = a->material();
  copy->color = Color::red();
  EXPECT_NE(copy, shared.get());
  EXPECT_EQ(a->material(), copy) << "the copy is made once";
  EXPECT_EQ(a->sharedMaterial().get(), copy) << "the renderer now draws with its copy";
  EXPECT_EQ(shared->color, Color::white());
  EXPECT_EQ(b->sharedMaterial(), shared);
  EXPECT_EQ(b->sharedMaterial()->color, Color::white());

  // Editing the shared asset reaches renderers still using it, not the copy.
  shared->color = Color::blue();
  EXPECT_EQ(b->sharedMaterial()->color, Color::blue());
  EXPECT_EQ(a->sharedMaterial()->color, Color::red());

  // Going back to a shared material drops the copy.
  a->set_sharedMaterial(shared);
  EXPECT_FALSE(a->hasOwnMaterial());
  EXPECT_EQ(a->sharedMaterial(), shared);
}

TEST_F(MaterialFixture, LoadedRenderersShareTheAssetUntilTheyTintIt) {
  auto doc = JsonDocument::Parse(
      R"({"plain": {"mesh": "box", "material": "Materials/Furniture"},
          "tinted": {"mesh": "box", "material": "Materials/Furniture", "color": [1, 0, 0]}})",
      "inline");
  LoadContext ctx(tw.world(), {}, true);
  MeshRenderer* a = Make("A");
  MeshRenderer* b = Make("B");
  MeshRenderer* c = Make("C");
  a->Deserialize(doc->root()["plain"], ctx);
  b->Deserialize(doc->root()["plain"], ctx);
  // The "color" beside the material name is what forces a copy. Writing it into the cached asset
  // would turn a and b red as well.
  c->Deserialize(doc->root()["tinted"], ctx);
  ASSERT_TRUE(a->sharedMaterial());
  EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
  EXPECT_EQ(a->mesh, b->mesh) << "primitives are cached resources too";
  EXPECT_TRUE(c->hasOwnMaterial());
  EXPECT_EQ(c->sharedMaterial()->color, Color(1, 0, 0, 1));
  EXPECT_EQ(a->sharedMaterial()->color, Color::white());
}

TEST_F(MaterialFixture, BadMaterialFieldsNameWhereTheyAre) {
  auto doc = JsonDocument::Parse(R"({"mesh": "box", "material": {"renderMode": "Glossy"}})", "Scenes/Bad.json");
  LoadContext ctx(tw.world(), {}, true);
  try {
    // The message has to carry both the name given to Parse and the field at fault, so that a
    // content author can find the spot.
    Make("A")->Deserialize(doc->root(), ctx);
    // Reached only if nothing was thrown; without it an accepted value would pass unnoticed.
    FAIL() << "expected a content error";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("Scenes/Bad.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("renderMode"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace eng
