// The game's own catalogue (content/Data) loads cleanly and has what a good game needs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "DataTestSupport.h"
#include "game/data/CatalogueValidator.h"

using datatest::DataWorld;

namespace {

// LoadCatalogue also returns true when the catalogue ends up broken, so IsDataLoaded is checked on
// its own. Warnings fail the test just as errors do.
TEST(AuthoredCatalogue, LoadsWithoutProblems) {
  DataWorld w(datatest::GameContentDir());
  ASSERT_TRUE(w.LoadCatalogue());
  auto* cat = w.catalogue();
  EXPECT_TRUE(cat->IsDataLoaded);
  EXPECT_THAT(cat->LoadErrors, ::testing::IsEmpty());
  EXPECT_THAT(cat->LoadWarnings, ::testing::IsEmpty());
  ASSERT_TRUE(w.LoadProfile());
}

TEST(AuthoredCatalogue, HasAGoodGamesWorthOfContent) {
  DataWorld w(datatest::GameContentDir());
  ASSERT_TRUE(w.LoadCatalogue());
  // Stops here if loading ended broken, because the rest of the test reads the tables directly.
  ASSERT_TRUE(w.catalogue()->IsDataLoaded);
  const auto& cat = *w.catalogue();

  // Maps: map 0 free, the other playable maps priced in gems, one announced map.
  const auto& maps = cat.MapData->Data;
  int playable = 0, announced = 0;
  std::set<int> sceneIds;
  for (size_t i = 0; i < maps.size(); ++i) {
    const auto& m = maps[i];
    // A negative price marks an announced map. It is counted and skipped, so it needs no scene of
    // its own, no hider count and no place in the price order.
    if (m.UnlockPrice < 0) {
      ++announced;
      continue;
    }
    ++playable;
    // insert reports false in second when the MapId is already in the set, which is how two
    // playable maps with one scene are caught.
    EXPECT_TRUE(sceneIds.insert(m.MapId).second) << m.MapName << " shares a scene";
    EXPECT_GE(m.NumHider, 7) << m.MapName;
    // The comparison works both ways: row 0 must be unlocked by default, and a later playable row
    // must not be.
    EXPECT_EQ(m.DefaultUnlock, i == 0) << m.MapName;
    if (i > 0) {
      EXPECT_EQ(m.UnlockType, CurrencyTolvik::Gem) << m.MapName;
      EXPECT_GT(m.UnlockPrice, maps[i - 1].UnlockPrice) << "maps get dearer down the list";
    }
  }
  EXPECT_GE(playable, 4);
  EXPECT_EQ(announced, 1);

  // Skins: 27 parallel rows over the three families; the block family only from the roll.
  const auto& hider = cat.HiderSkinData->Data;
  // A hard stop, because fixed rows up to hider[26] are read below.
  ASSERT_EQ(hider.size(), 27u);
  std::map<SkinTypeTolvik, int> families;
  for (size_t i = 0; i < hider.size(); ++i) {
    families[hider[i].Type]++;
    // Hider and seeker skins share one index, so row i must belong to the same family in both
    // tables.
    EXPECT_EQ(hider[i].Type, cat.SeekerSkinData->Data[i].Type) << i;
    if (hider[i].Type == SkinTypeTolvik::MineCraft) {
      EXPECT_EQ(hider[i].UnlockType, SkinUnlockTypeTolvik::Random) << hider[i].Name;
    } else {
      EXPECT_EQ(hider[i].UnlockType, SkinUnlockTypeTolvik::Gem) << hider[i].Name;
      // Row 0 is the free starter: it has a Gem unlock type like its neighbours but a price of
      // zero, which is checked after the loop.
      if (i > 0) {
        EXPECT_GT(hider[i].GemPrice, 0) << hider[i].Name;
        EXPECT_GT(hider[i].VideoPrice, 0) << hider[i].Name;
      }
    }
  }
  EXPECT_EQ(families.size(), 3u);
  for (auto [family, count] : families) EXPECT_GE(count, 5) << int(family);
  EXPECT_EQ(hider[0].GemPrice, 0);
  // The special hider has a model of its own.
  for (size_t i = 0; i < 26; ++i) EXPECT_NE(hider[i].PoolId, hider[26].PoolId) << i;

  EXPECT_GE(cat.HammerSkinData->Data.size(), 6u);
  EXPECT_EQ(cat.HammerSkinData->Data[0].Price, 0);
  EXPECT_GE(cat.ObjectData->Data.size(), 15u);
  EXPECT_GE(cat.BotData->Data.size(), 30u);
  std::set<std::string> bots;
  // The set drops repeats, so its size matches the row count only when all names differ. With 30
  // rows and one repeated name it would hold 29.
  for (const auto& b : cat.BotData->Data) bots.insert(b.BotName);
  EXPECT_EQ(bots.size(), cat.BotData->Data.size()) << "bot names repeat";
  EXPECT_GE(cat.CollectItemData->Data.size(), 4u);
  EXPECT_EQ(cat.LuckySpinData->NormalPrizeData.size(), 8u);
  EXPECT_GE(cat.LuckySpinData->ExtraPrizeData.size(), 4u);
  EXPECT_EQ(cat.DailyGiftData->PrizeData.size(), 7u);
  for (const auto& g : cat.ProgressGiftData->PrizeData)
    EXPECT_TRUE(g.PrimaryPrize.Type == PrizeTypeTolvik::Skin || g.PrimaryPrize.Type == PrizeTypeTolvik::Hammer);
  EXPECT_GE(cat.ProgressGiftData->PrizeData.size(), 10u);

  // Prizes never hand out block-family skins: those come from the roll only.
  auto notBlock = [&](const PrizeDataTolvik& p) {
    // Value is used as a hider skin id, which makes sense only for a Skin prize, so other types
    // leave before the lookup.
    if (p.Type != PrizeTypeTolvik::Skin) return;
    EXPECT_NE(cat.GetHiderSkinData(p.Value)->Type, SkinTypeTolvik::MineCraft) << p.Value;
  };
  for (const auto& s : cat.LuckySpinData->NormalPrizeData) notBlock(s.PrimaryPrize);
  for (const auto& s : cat.LuckySpinData->ExtraPrizeData) notBlock(s.PrimaryPrize);
  for (const auto& d : cat.DailyGiftData->PrizeData)
    for (const auto& p : d.Prize) notBlock(p.PrimaryPrize);
  for (const auto& g : cat.ProgressGiftData->PrizeData) notBlock(g.PrimaryPrize);
  // Backups of skin and hammer prizes are currency, so a backup is never itself owned.
  auto currencyBackup = [](const PrizeDataTolvik& primary, const PrizeDataTolvik& backup) {
    // A skin or hammer can already be owned when it is won, while coins and gems can be granted
    // again. Other primary prizes may have any backup.
    if (primary.Type == PrizeTypeTolvik::Skin || primary.Type == PrizeTypeTolvik::Hammer) {
      EXPECT_TRUE(backup.Type == PrizeTypeTolvik::Coin || backup.Type == PrizeTypeTolvik::Gem) << primary.Value;
    }
  };
  for (const auto& s : cat.LuckySpinData->NormalPrizeData) currencyBackup(s.PrimaryPrize, s.BackUpPrize);
  for (const auto& s : cat.LuckySpinData->ExtraPrizeData) currencyBackup(s.PrimaryPrize, s.BackUpPrize);
  for (const auto& d : cat.DailyGiftData->PrizeData)
    for (const auto& p : d.Prize) currencyBackup(p.PrimaryPrize, p.BackUpPrize);
}

}  // namespace
