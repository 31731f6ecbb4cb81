/*
 * Checks that component types are registered by name and that modules are added from a list to a
 * world. The test list holds three modules whose callbacks note themselves in gAdded, so a test
 * can compare which ones ran and in what order. The fixture points gAdded at its own vector first,
 * which the callbacks need. The registry's refusal of a name owned by another module is tested
 * both alone and through the list.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Modules.h"

using namespace eng;

namespace {

namespace deep::inside {
struct Lamp : Behaviour {};
}  // namespace deep::inside
struct Chair : Behaviour {};
struct OtherChair : Behaviour {};

// Three modules as the build would list them: b links a, c stands alone. Each notes its
// name when added; b registers Chair, and c registers OtherChair under Chair's name when
// `clash` is set.
std::vector<std::string>* gAdded = nullptr;
bool gClash = false;
bool gMuteSeen = false;
// The nullptr marks the end of the names. hs_core is given as a need though no entry in kList
// carries that name, and adding still goes through.
const char* const kNoNeeds[] = {"hs_core", nullptr};
const char* const kNeedsA[] = {"hs_core", "hs_a", nullptr};
const ModuleEntry kList[] = {
    {"hs_a", "A", kNoNeeds, [](World&, const ModuleOptions& o) { gAdded->push_back("a"), gMuteSeen = o.mute; }},
    {"hs_b", "B", kNeedsA,
     [](World& w, const ModuleOptions&) {
       gAdded->push_back("b");
       w.registry().Register<Chair>();
     }},
    {"hs_c", "C", kNoNeeds,
     [](World& w, const ModuleOptions&) {
       gAdded->push_back("c");
       if (gClash) w.registry().Register<OtherChair>("Chair");
     }},
};

struct ModulesTest : ::testing::Test {
  ModulesTest() {
    gAdded = &added;
    gClash = false;
  }
  // Keeps the global from pointing at a vector that is about to be destroyed.
  ~ModulesTest() override { gAdded = nullptr; }
  test::TestWorld tw;
  std::vector<std::string> added;
};

}  // namespace

TEST(ComponentRegistry, RegistersATypeByItsOwnClassName) {
  static_assert(TypeNameOf<deep::inside::Lamp>() == "Lamp");
  static_assert(TypeNameOf<Chair>() == "Chair");
  ComponentRegistry reg;
  reg.Register<deep::inside::Lamp>();
  EXPECT_TRUE(reg.Has("Lamp"));
  EXPECT_NE(dynamic_cast<deep::inside::Lamp*>(reg.Create("Lamp").get()), nullptr);
}

TEST(ComponentRegistry, ANameTakenByAnotherModuleIsAnErrorNamingBoth) {
  ComponentRegistry reg;
  // Registrations that follow are recorded under this name until the next SetModule.
  reg.SetModule("hs_game_world (RegisterGameMatchModule)");
  reg.Register<Chair>();
  reg.Register<Chair>();  // the same module again replaces its own entry
  reg.SetModule("hs_game_match (RegisterGameMatchControllerModule)");
  try {
    reg.Register<OtherChair>("Chair");
    FAIL() << "a second module took the name";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(),
                 "component type \"Chair\" is registered twice: by hs_game_world (RegisterGameMatchModule) and by "
                 "hs_game_match (RegisterGameMatchControllerModule)");
  }
  // The first registration stands.
  EXPECT_NE(dynamic_cast<Chair*>(reg.Create("Chair").get()), nullptr);
  reg.SetModule("");
  EXPECT_THROW(reg.Register<OtherChair>("Chair"), std::logic_error);  // nor may code outside modules
}

TEST_F(ModulesTest, AddsEveryModuleInListOrderWithTheProgramsOptions) {
  ModuleOptions o;
  o.mute = true;
  AddModulesFrom(kList, tw.world(), o);
  EXPECT_EQ(added, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(gMuteSeen);
  EXPECT_TRUE(tw->registry().Has("Chair"));
}

TEST_F(ModulesTest, OnlyAddsTheNamedLibrariesAndWhatTheyLinkInListOrder) {
  struct Case {
    std::initializer_list<std::string> only;
    std::vector<std::string> added;
  };
  // hs_b brings in hs_a, which it needs; asking for hs_c before hs_a still gives a, c, the order
  // of kList.
  const Case cases[] = {
      {{"hs_b"}, {"a", "b"}},
      {{"hs_c"}, {"c"}},
      {{"hs_c", "hs_a"}, {"a", "c"}},
  };
  for (const Case& c : cases) {
    // A new world per case, so no registration from an earlier one is left over.
    test::TestWorld fresh;
    added.clear();
    AddModulesFrom(kList, fresh.world(), {}, c.only);
    EXPECT_EQ(added, c.added);
  }
  added.clear();
  // hs_b is in the list, yet it is not added either: the names are checked before the first module
  // runs.
  EXPECT_THROW(AddModulesFrom(kList, tw.world(), {}, {"hs_b", "hs_nowhere"}), std::logic_error);
  EXPECT_TRUE(added.empty()) << "nothing is added when a named library is not linked";
}

TEST_F(ModulesTest, TwoModulesRegisteringOneNameStopTheStartUpNamingBoth) {
  gClash = true;
  try {
    AddModulesFrom(kList, tw.world());
    FAIL() << "the clash went unnoticed";
  } catch (const std::logic_error& e) {
    // An owner is written as its library with the second name in brackets, "hs_b (B)"; hs_b is
    // named first because it registered first.
    EXPECT_STREQ(e.what(), "component type \"Chair\" is registered twice: by hs_b (B) and by hs_c (C)");
  }
  EXPECT_NE(dynamic_cast<Chair*>(tw->registry().Create("Chair").get()), nullptr);
}
