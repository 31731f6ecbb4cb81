// Nothing a match shows is read from disk inside its frames: the disguises hiders take, the
// skins bots wear, the items that spawn and the effects of a kill are all read before the
// hunt (the pool prepares them behind the menus), so a frame never pays for a mesh, a
// material or a texture the first time it appears.
#include <gtest/gtest.h>

#include "BotTestSupport.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "game/characters/bots/HiderBotControllerTolvik.h"
#include "game/match/GameManagerTolvik.h"

using namespace bottest;

namespace {

struct Case {
  int map;
  Team role;
};

class FirstUse : public testing::TestWithParam<Case> {};

TEST_P(FirstUse, TheHuntReadsNoAssetUntilTheMatchEnds) {
  BotMatch m(31);
  ASSERT_TRUE(m.Start(GetParam().map, GetParam().role)) << m.LogTail();
  ASSERT_TRUE(m.UntilHunt()) << m.LogTail();
  const size_t before = m.world().resources().reads();
  int disguised = 0, dead = 0;
  // Half a minute of hunt is enough for disguises, kills and spawned items to have come up.
  m.test().StepUntil(
      [&] {
        for (auto* h : m.Hiders()) {
          disguised += h->Form() == HiderFormTolvik::Object ? 1 : 0;
          dead += h->isDead ? 1 : 0;
        }
        return m.gm()->CurState == GameState::End || m.world().resources().reads() != before;
      },
      30);
  EXPECT_EQ(m.world().resources().reads(), before) << "an asset was read inside a match frame\n" << m.LogTail();
  EXPECT_GT(disguised + dead, 0) << "the hunt showed nothing that needs an asset";
}

INSTANTIATE_TEST_SUITE_P(Maps, FirstUse,
                         testing::Values(Case{0, Team::Seeker}, Case{0, Team::Hider}, Case{4, Team::Seeker}),
                         [](const testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.map == 0 ? "House" : "Manor") +
                                  (i.param.role == Team::Seeker ? "AsSeeker" : "AsHider");
                         });

}  // namespace
