/*
 * Checks that prefabs and scenes written as JSON become the right objects, that bad files are
 * refused with a useful message, and that the JSON reader keeps its own limits. The fixture gives
 * each test a temporary content root and a world that reads from it; a test writes its files
 * first, then instantiates or loads them by path or build index. Results are read from the live
 * objects, the captured log or the error of an asynchronous operation. The final test calls the
 * parser directly and needs no world.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestWorld.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// A component with authored fields and a reference to another object of its file.
struct Mover : Behaviour {
  float speed = 0;
  std::string label;
  GameObject* target = nullptr;
  // Holds the speed that Awake found, cut to a whole number; -1 means Awake has not run.
  int awakeSawSpeed = -1;
  // speed is required, so a Mover without it is a content error, which the broken scene below
  // relies on. label falls back to "none", and target may be left out, but if present it must name
  // an object.
  void Deserialize(const JsonNode& f, LoadContext& ctx) override {
    speed = f["speed"].AsFloat();
    label = f.GetString("label", "none");
    if (f.Has("target")) target = ctx.ResolveObject(f["target"]);
  }
  void Awake() override { awakeSawSpeed = static_cast<int>(speed); }
};

class ContentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep the directories of tests running at the same time apart.
    root_ = fs::temp_directory_path() / ("hs-content-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "Prefabs");
    fs::create_directories(root_ / "Scenes");
    tw_ = std::make_unique<test::TestWorld>(test::TestWorldOptions{}, [this](World& w) {
      w.resources().AddRoot(root_, true);
      w.registry().Register<Mover>("Mover");
    });
  }
  void TearDown() override {
    // The world goes first, so nothing in it can still be using the directory when that is
    // deleted.
    tw_.reset();
    fs::remove_all(root_);
  }
  // The stream is a temporary, closed at the end of its statement, so the text is written out
  // before the unload. Unloading makes a later load read the new text instead of something kept
  // from before.
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(root_ / rel) << text;
    (*tw_)->resources().UnloadAll();
  }
  World& w() { return tw_->world(); }
  fs::path root_;
  std::unique_ptr<test::TestWorld> tw_;
};

}  // namespace

TEST_F(ContentFixture, PrefabInstantiatesWithFieldsReferencesAndNesting) {
  Write("Prefabs/Wheel.json", R"({"root": {"name": "Wheel", "scale": 0.5}})");
  // The target path starts below the prefab's root and names an object that appears later in the
  // text. Since Mover resolves it while reading its fields, the children must already exist by
  // then.
  Write("Prefabs/Cart.json", R"({"root": {
      "name": "Cart", "layer": 3, "position": [1, 2, 3],
      "components": [{"type": "Mover", "speed": 4.5, "target": "Body/Seat"}],
      "children": [
        {"name": "Body", "rotation": [0, 90, 0], "children": [{"name": "Seat"}]},
        {"prefab": "Prefabs/Wheel", "name": "FrontWheel", "position": [0, 0, 1]},
        {"name": "Hidden", "active": false}
      ]}})");
  GameObject* parent = w().CreateGameObject("Parent");
  GameObject* cart = w().Instantiate("Prefabs/Cart", parent->transform());
  ASSERT_NE(cart, nullptr);
  auto* m = cart->GetComponent<Mover>();
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->speed, 4.5f);
  EXPECT_EQ(m->label, "none");
  EXPECT_EQ(m->awakeSawSpeed, 4);  // fields are read before Awake
  ASSERT_NE(m->target, nullptr);
  EXPECT_EQ(m->target->name(), "Seat");
  EXPECT_EQ(cart->layer(), 3);
  EXPECT_EQ(cart->transform()->parent(), parent->transform());
  EXPECT_EQ(cart->transform()->localPosition(), Vector3(1, 2, 3));
  Transform* wheel = cart->transform()->Find("FrontWheel");
  ASSERT_NE(wheel, nullptr);
  // Cart.json gives the wheel a new name and position but no scale, so the 0.5 from Wheel.json
  // must survive.
  EXPECT_FLOAT_EQ(wheel->localScale().x, 0.5f);
  EXPECT_FALSE(cart->transform()->Find("Hidden")->gameObject()->activeSelf());
  EXPECT_EQ(cart->transform()->GetChild(1), wheel);  // authored order kept
}

TEST_F(ContentFixture, BadFilesFailCleanlyNamingFilePathAndExpectation) {
  struct Case {
    const char* name;
    const char* text;
    const char* expect;
  };
  // Each name is also the file name, which the "cycle" case needs: its child refers to
  // Prefabs/cycle, the very file being loaded. Where the JSON itself can be read, most expected
  // texts begin with the path of the offending value.
  const Case cases[] = {
      {"syntax", R"({"root": {"name": "X",)", "not valid JSON"},
      {"type", R"({"root": {"components": [{"type": "Nope"}]}})", "/root/components/0/type: expected a registered component type"},
      {"field", R"({"root": {"components": [{"type": "Mover", "speed": "fast"}]}})", "/root/components/0/speed: expected a number"},
      {"ref", R"({"root": {"components": [{"type": "Mover", "speed": 1, "target": "Nowhere"}]}})", "/root/components/0/target: expected the path of an object"},
      {"vector", R"({"root": {"position": [1, 2]}})", "/root/position: expected [x, y, z]"},
      {"layer", R"({"root": {"layer": "NoSuchLayer"}})", "/root/layer: expected a layer number"},
      {"cycle", R"({"root": {"children": [{"prefab": "Prefabs/cycle"}]}})", "nested less than 16 deep"},
      {"children", R"({"root": {"children": {"name": "x"}}})", "/root/children: expected an array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(std::string("Prefabs/") + c.name + ".json", c.text);
    w().log().ClearCaptured();
    // Some cases fail only after an object has been created, such as an unresolved target, so the
    // count shows whether a half-built prefab was removed.
    size_t before = w().objects().size();
    EXPECT_EQ(w().Instantiate(std::string("Prefabs/") + c.name), nullptr);
    EXPECT_EQ(w().objects().size(), before);  // nothing left behind
    EXPECT_TRUE(w().log().Contains(std::string("Prefabs/") + c.name + ".json")) << w().log().Lines().back();
    EXPECT_TRUE(w().log().Contains(c.expect)) << w().log().Lines().back();
  }
  EXPECT_EQ(w().Instantiate("Prefabs/missing"), nullptr);
  EXPECT_TRUE(w().log().Contains("file not found"));
  EXPECT_EQ(w().Instantiate("../etc/passwd"), nullptr);
  EXPECT_TRUE(w().log().Contains("not a plain relative path"));
}

TEST_F(ContentFixture, ScenesLoadAdditivelyByBuildIndexAndUnload) {
  Write("Scenes/A.json", R"({"objects": [{"name": "Root", "components": [{"type": "Mover", "speed": 2, "target": "Other/Child"}]},
                                          {"name": "Other", "children": [{"name": "Child"}]}]})");
  Write("Scenes/B.json", R"({"objects": [{"name": "MapRoot"}]})");
  // The first object is sound and the second lacks the required speed, so the failure leaves
  // "Half" to be cleaned up.
  Write("Scenes/Broken.json", R"({"objects": [{"name": "Half"}, {"components": [{"type": "Mover"}]}]})");
  // A build index is a position in this list: A is 0, B is 1 and Broken is 2.
  w().scenes().SetBuildList({"Scenes/A", "Scenes/B", "Scenes/Broken"});
  Scene* a = w().scenes().LoadScene(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetRootGameObjects().size(), 2u);
  auto* m = w().FindObjectOfType<Mover>();
  ASSERT_NE(m, nullptr);
  // In a scene the reference path starts with the name of a root object, here "Other", which is
  // not the Mover's own object.
  EXPECT_EQ(m->target->name(), "Child");

  auto op = w().scenes().LoadSceneAsync(1);
  // The operation is not finished when it is returned; the world has to be stepped before its
  // result can be checked.
  EXPECT_FALSE(op->IsDone());
  tw_->StepUntil([&] { return op->IsDone(); }, 1);
  EXPECT_FALSE(op->failed());
  Scene* b = w().scenes().GetSceneByBuildIndex(1);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(w().scenes().GetSceneByBuildIndex(0), nullptr);  // additive
  EXPECT_EQ(w().Find("MapRoot")->scene(), b);

  auto bad = w().scenes().LoadSceneAsync(2);
  tw_->StepUntil([&] { return bad->IsDone(); }, 1);
  EXPECT_TRUE(bad->failed());
  // Indices in the path count from zero, so /objects/1 is the second object in the file.
  EXPECT_NE(bad->error().find("Scenes/Broken.json: /objects/1/components/0/speed"), std::string::npos);
  EXPECT_EQ(w().Find("Half"), nullptr);  // cleaned up
  EXPECT_EQ(w().scenes().GetSceneByBuildIndex(2), nullptr);

  auto un = w().scenes().UnloadSceneAsync(1);
  tw_->StepUntil([&] { return un->IsDone(); }, 1);
  EXPECT_EQ(w().scenes().GetSceneByBuildIndex(1), nullptr);
  EXPECT_EQ(w().Find("MapRoot"), nullptr);
  // Unloading B must take only its own objects; those of scene A stay.
  EXPECT_NE(w().Find("Root"), nullptr);
  EXPECT_EQ(w().scenes().LoadScene(7), nullptr);
  EXPECT_TRUE(w().log().Contains("not in the build list"));
}

namespace {
// A transform subclass with a field, standing in for a UI rect.
struct Rect2 : Transform {
  float width = 0;
  // Using the current width as the fallback keeps it when the fields being read have none, so a
  // nested prefab's value is not reset by an outer file that leaves it out.
  void Deserialize(const JsonNode& f, LoadContext&) override { width = f.GetFloat("width", width); }
};
}  // namespace

TEST_F(ContentFixture, NestedPrefabTransformIsOverriddenNotReplaced) {
  w().registry().Register<Rect2>("Rect2");
  w().registry().Register<Transform>("Transform");
  Write("Prefabs/Button.json", R"({"root": {"name": "Button", "components": [{"type": "Rect2", "width": 10}]}})");
  Write("Prefabs/Panel.json", R"({"root": {"name": "Panel", "children": [
      {"prefab": "Prefabs/Button", "name": "Wide", "components": [{"type": "Rect2", "width": 99}]}]}})");
  // Button already has a Rect2 as its transform, so asking for a plain Transform on the same
  // object is a conflict, whereas Panel names the same type and only changes its width.
  Write("Prefabs/Clash.json", R"({"root": {"children": [
      {"prefab": "Prefabs/Button", "components": [{"type": "Transform"}]}]}})");
  GameObject* panel = w().Instantiate("Prefabs/Panel");
  ASSERT_NE(panel, nullptr);
  // The cast succeeds only if the object's transform is itself the Rect2, not a plain one with a
  // Rect2 beside it.
  auto* r = dynamic_cast<Rect2*>(panel->transform()->Find("Wide"));
  ASSERT_NE(r, nullptr);
  EXPECT_FLOAT_EQ(r->width, 99);  // the outer file's value wins
  EXPECT_EQ(w().Instantiate("Prefabs/Clash"), nullptr);
  EXPECT_TRUE(w().log().Contains("expected no second kind of transform"));
}

TEST(Json, HostileNumbersAndShapesFailAsContentErrors) {
  std::string err;
  EXPECT_EQ(JsonDocument::TryParse("[1e400]", "big.json", &err), nullptr);  // beyond a double
  EXPECT_NE(err.find("big.json: not valid JSON"), std::string::npos);
  // The two entry points report the same failure differently: TryParse returns null and fills the
  // string, while Parse throws.
  EXPECT_THROW(JsonDocument::Parse("{\"a\": 1e400}", "big.json"), ContentError);
  // The first number is 2^63, one more than the largest int64, and 1e19 is larger still. 12.0 has
  // no fractional part and so reads as an integer, while 1.5 is refused.
  auto doc = JsonDocument::Parse(R"({"u": 9223372036854775808, "f": 1e19, "ok": 12.0, "frac": 1.5})", "n.json");
  JsonNode r = doc->root();
  EXPECT_THROW(r["u"].AsInt64(), ContentError);  // would wrap to INT64_MIN
  EXPECT_THROW(r["f"].AsInt64(), ContentError);  // outside int64: refused before any cast
  EXPECT_THROW(r["frac"].AsInt(), ContentError);
  EXPECT_EQ(r["ok"].AsInt(), 12);
  // Nesting deep enough to threaten the stack is refused at the door; a wrong-shaped nested
  // value within the limit is described without dumping it.
  std::string deep(20000, '[');
  deep += std::string(20000, ']');
  EXPECT_EQ(JsonDocument::TryParse("{\"position\": " + deep + "}", "deep.json", &err), nullptr);
  EXPECT_NE(err.find("deep.json: not valid JSON: nested more than 256 levels deep"), std::string::npos) << err;
  // With the enclosing object this is 201 levels, under the limit of 256, so parsing succeeds and
  // the error has to come from AsVector3.
  std::string nested = std::string(200, '[') + std::string(200, ']');
  auto d2 = JsonDocument::Parse("{\"position\": " + nested + "}", "nested.json");
  try {
    d2->root()["position"].AsVector3();
    FAIL() << "expected a ContentError";
  } catch (const ContentError& e) {
    // The message gives only the outer array's length, which is 1 because each array holds just
    // the next one.
    EXPECT_NE(std::string(e.what()).find("nested.json: /position: expected [x, y, z], found an array of 1"), std::string::npos)
        << e.what();
  }
}
