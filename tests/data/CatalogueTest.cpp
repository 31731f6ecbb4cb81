// The catalogue: load order and readiness, the lookups and their random rules, the
// lucky-spin slot rule, the primary/backup prize rule, and broken tables.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "DataTestSupport.h"
#include "game/data/PrizeRule.h"

using datatest::ContentCopy;
using datatest::DataWorld;
using ::testing::HasSubstr;

namespace {

// Which tables are in place, in load order.
std::vector<bool> TablesPresent(const StaticDataManagerTolvik& c) {
  // The positions carry meaning: the load-order test reads this list as a sequence, so it must
  // follow the order in which the catalogue loads its tables.
  return {c.MapData != nullptr,        c.SeekerSkinData != nullptr, c.HiderSkinData != nullptr,
          c.RoomData != nullptr,       c.ObjectData != nullptr,     c.BotData != nullptr,
          c.HammerSkinData != nullptr, c.LuckySpinData != nullptr,  c.DailyGiftData != nullptr,
          c.ProgressGiftData != nullptr, c.CollectItemData != nullptr};
}

TEST(Catalogue, LoadsTablesOneAfterAnotherInTheFixedOrder) {
  DataWorld w;
  auto* cat = w.catalogue();
  ASSERT_NE(cat, nullptr);
  int loadedBefore = 0;
  // The limit of 60 frames turns a load that never finishes into a failed check after the loop
  // instead of an endless one.
  for (int frame = 0; frame < 60 && !cat->IsDataLoaded; ++frame) {
    w.test().Step(1);
    auto present = TablesPresent(*cat);
    int loaded = 0;
    while (loaded < 11 && present[size_t(loaded)]) ++loaded;
    // A prefix of the fixed order, growing by at most one table a frame.
    for (int i = loaded; i < 11; ++i) EXPECT_FALSE(present[size_t(i)]) << "table " << i << " out of order";
    // Comparing with the previous frame's count catches two tables arriving together, which the
    // order check alone would accept.
    EXPECT_LE(loaded - loadedBefore, 1) << "two loads finished in one frame";
    // Not ready while any table is pending; the profile waits for it.
    if (loaded < 11) {
      EXPECT_FALSE(cat->IsDataLoaded);
    }
    if (!cat->IsDataLoaded) {
      // The profile depends on the catalogue, so it may not report itself ready first.
      EXPECT_FALSE(w.profile()->IsDataLoaded);
    }
    loadedBefore = loaded;
  }
  EXPECT_TRUE(cat->IsDataLoaded);
  EXPECT_FALSE(cat->IsDataBroken);
  EXPECT_TRUE(cat->LoadErrors.empty());
  // The checks from here on read values from the test content, to show that the tables were filled
  // and not merely created.
  EXPECT_EQ(cat->ObjectData->Data.size(), 3u);
  EXPECT_EQ(cat->MapData->Data[1].MapName, "Test Yard");
  EXPECT_EQ(cat->MapData->Data[1].UnlockPrice, 30);
  EXPECT_EQ(cat->HiderSkinData->Data[5].Name, "Red Hat");
  EXPECT_EQ(cat->HammerSkinData->Data[2].ObjectId, 2);
  EXPECT_EQ(cat->LuckySpinData->ExtraPrizeData.back().NumGet, 6);
  EXPECT_EQ(cat->DailyGiftData->PrizeData[1].Prize.size(), 2u);
}

TEST(Catalogue, RandomLookupsStayInsideTheirTables) {
  DataWorld w;
  ASSERT_TRUE(w.LoadCatalogue());
  auto* cat = w.catalogue();
  std::set<int> ids;
  std::set<std::string> items;
  // With three rows drawn evenly, the chance that 300 draws miss one of them is negligible, so the
  // full sets can be expected below.
  for (int i = 0; i < 300; ++i) {
    const StaticObjectDataTolvik* row = nullptr;
    int id = cat->GetRandomObjectData(row);
    ASSERT_TRUE(id >= 0 && id <= 2) << id;
    // Compares addresses: the row handed back must be the entry inside the table that belongs to
    // the returned id, not a copy.
    EXPECT_EQ(row, &cat->ObjectData->Data[size_t(id)]);
    ids.insert(cat->GetRandomObjectId());
    items.insert(cat->GetRandomCollectItem()->ItemName);
  }
  EXPECT_EQ(ids, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(items, (std::set<std::string>{"Donut", "Star"}));
}

TEST(Catalogue, SkinLookups) {
  DataWorld w;
  auto* cat = w.catalogue();
  auto skins = std::make_shared<HiderSkinDatabaseTolvik>();
  for (const char* n : {"a", "x", "b", "x"}) {
    HiderSkinDataTolvik s;
    s.Name = n;
    // Stores the row's own index, 0 to 3, as its price, so the two rows named "x" can be told
    // apart.
    s.GemPrice = static_cast<int>(skins->Data.size());
    skins->Data.push_back(s);
  }
  // The table is put in directly, without loading the catalogue, so the lookups work on these four
  // rows alone.
  cat->HiderSkinData = skins;
  EXPECT_EQ(cat->GetHiderSkinData("nobody"), nullptr);
  ASSERT_NE(cat->GetHiderSkinData("x"), nullptr);
  EXPECT_EQ(cat->GetHiderSkinData("x")->GemPrice, 1);  // the first of the two
  EXPECT_EQ(cat->GetHiderSkinData("X"), nullptr);       // exact comparison
  EXPECT_EQ(cat->GetHiderSkinData(2)->Name, "b");
  // Valid indexes are 0 to 3. An index outside the table returns null and writes a log line, and
  // does not read past the end.
  EXPECT_EQ(cat->GetHiderSkinData(4), nullptr);
  EXPECT_TRUE(w.LogHas("no hider skin 4"));
}

TEST(LuckySpin, DrawTakesTheFirstSlotWhoseRunningSumReachesIt) {
  struct Case {
    std::vector<int> weights;
    int draw;
    int slot;
  };
  // For weights 10, 0, 5 the running sums are 10, 10, 15. A draw of 10 stops at slot 0, and 11 is
  // first reached at slot 2. When all the weights are 0 there is nothing to win, and the result is
  // -1.
  const Case cases[] = {
      {{10, 0, 5}, 0, 0},  {{10, 0, 5}, 10, 0}, {{10, 0, 5}, 11, 2}, {{10, 0, 5}, 15, 2},
      {{0, 10}, 0, 1},     // a slot of weight 0 is never won, not even on a draw of 0
      {{3, 3, 3}, 4, 1},   {{3, 3, 3}, 6, 1},   {{3, 3, 3}, 7, 2},
      {{0, 0}, 0, -1},
  };
  for (const auto& c : cases) {
    LuckySpinDatabaseTolvik t;
    // Only the weight matters to the draw, so both prizes are left empty.
    for (int wgt : c.weights) t.NormalPrizeData.push_back({PrizeDataTolvik{}, PrizeDataTolvik{}, wgt});
    EXPECT_EQ(t.SlotForDraw(c.draw), c.slot) << "draw " << c.draw << " over " << testing::PrintToString(c.weights);
  }
  LuckySpinDatabaseTolvik t;
  for (int wgt : {10, 0, 5}) t.NormalPrizeData.push_back({PrizeDataTolvik{}, PrizeDataTolvik{}, wgt});
  EXPECT_EQ(t.TotalPercent(), 15);
  // The total itself is a possible draw, hence <=. Of the 16 draws from 0 to 15, slot 0 takes 0 to
  // 10 and slot 2 takes 11 to 15.
  for (int draw = 0; draw <= t.TotalPercent(); ++draw) EXPECT_NE(t.SlotForDraw(draw), 1) << draw;
}

TEST(PrizeRule, OwnedSkinsAndHammersGiveTheBackup) {
  DataWorld w;
  ASSERT_TRUE(w.LoadProfile());
  auto& profile = *w.profile();
  // Makes one skin owned by purchase, next to the skin and hammer that a profile has from the
  // start.
  profile.UnlockSkin("Skin 3");
  auto prize = [](PrizeTypeTolvik t, const char* v) { return PrizeDataTolvik{AssetRef{}, t, v}; };
  const PrizeDataTolvik backup = prize(PrizeTypeTolvik::Gem, "5");
  struct Case {
    PrizeDataTolvik primary;
    bool giveBackup;
  };
  const Case cases[] = {
      {prize(PrizeTypeTolvik::Skin, "Skin 3"), true},         // bought above
      {prize(PrizeTypeTolvik::Skin, "Starter"), true},        // every profile owns skin 0
      {prize(PrizeTypeTolvik::Skin, "Red Hat"), false},
      {prize(PrizeTypeTolvik::Hammer, "Basic Hammer"), true},  // and hammer 0
      {prize(PrizeTypeTolvik::Hammer, "Gold Hammer"), false},
      {prize(PrizeTypeTolvik::Coin, "100"), false},
      {prize(PrizeTypeTolvik::Gem, "Starter"), false},  // only skins and hammers are looked up
  };
  for (const auto& c : cases) {
    const PrizeDataTolvik& given = PrizeRule::Choose(c.primary, backup, profile);
    // Choose returns a reference to one of its two arguments, so comparing addresses shows which
    // was picked even if both held equal values. The arguments must therefore outlive the result.
    EXPECT_EQ(&given, c.giveBackup ? &backup : &c.primary) << c.primary.Value;
  }
}

TEST(Catalogue, AssetReferencesResolveOnFirstUseAndKeepTheAsset) {
  DataWorld w;
  auto& res = w.world().resources();
  AssetRef ref("Data/BotDatabase");  // any resource will do; text needs no renderer
  auto first = ref.Get<eng::TextAsset>(res);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first->text.find("Bot A"), std::string::npos);
  // Empties the resource cache, so getting the same pointer afterwards means that the reference
  // holds the asset itself.
  res.UnloadAll();
  EXPECT_EQ(ref.Get<eng::TextAsset>(res), first);  // kept by the reference itself
  // The copy is made after the asset was resolved and returns the same object.
  AssetRef copy = ref;
  EXPECT_EQ(copy.Get<eng::TextAsset>(res), first);
  // A path that leads nowhere and an empty reference both give null, so callers have to check the
  // result.
  EXPECT_EQ(AssetRef("Meshes/Nothing/Here").Get<eng::TextAsset>(res), nullptr);
  EXPECT_EQ(AssetRef().Get<eng::TextAsset>(res), nullptr);
}

// ---- broken tables ---------------------------------------------------------------------------

struct BrokenCase {
  // Also becomes part of the generated test name, so it must be unique and use only letters and
  // digits.
  const char* name;
  const char* file;      // edited file under Data/
  const char* from;      // text to replace ("" removes the file)
  const char* to;
  // The first entry has a second use: the log check puts "error: Catalogue: " directly in front of
  // it, so it must be the very beginning of the error text.
  std::vector<const char*> expected;  // substrings of one error
};

class BrokenCatalogue : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenCatalogue, IsReportedWithFileAndFieldAndNothingStarts) {
  const BrokenCase& c = GetParam();
  // Edits are made on a copy, so one case cannot affect the content of another. They have to be
  // finished before the world is built on that folder.
  ContentCopy content;
  const std::string rel = std::string("Data/") + c.file;
  if (std::string(c.from).empty()) content.Remove(rel);
  else content.Replace(rel, c.from, c.to);

  DataWorld w(content.dir());
  w.prefs().SetInt("NumCoin", 1234);  // a profile from an earlier run
  // True means here that loading came to an end, not that it succeeded; the two flags below tell
  // the outcomes apart.
  ASSERT_TRUE(w.LoadCatalogue());
  auto* cat = w.catalogue();
  EXPECT_TRUE(cat->IsDataBroken);
  EXPECT_FALSE(cat->IsDataLoaded);
  bool matched = false;
  for (const auto& e : cat->LoadErrors) {
    bool all = true;
    // All the parts must occur in the same error. Finding the file name in one message and the
    // reason in another is not enough.
    for (const char* part : c.expected) all = all && e.find(part) != std::string::npos;
    matched = matched || all;
  }
  EXPECT_TRUE(matched) << "no error with all of the expected parts; errors: "
                       << testing::PrintToString(cat->LoadErrors);
  EXPECT_TRUE(w.LogHas("error: Catalogue: " + std::string(c.expected[0])));

  // The profile is never read over a broken catalogue, and nothing in the store changes.
  w.test().StepSeconds(1.0);
  EXPECT_FALSE(w.profile()->IsDataLoaded);
  EXPECT_EQ(w.prefs().GetInt("NumCoin", 0), 1234);
  // Only NumCoin was put into the store, so finding either of these keys would mean that something
  // had been written.
  EXPECT_FALSE(w.prefs().HasKey("CurSkin"));
  EXPECT_FALSE(w.prefs().HasKey("Test House"));
}

// Every case makes one change to otherwise valid content. Several break rules between tables:
// seeker rows must match hider rows by name, prizes must name existing skins, and names serve as
// profile keys, so they may not clash with each other or with reserved keys. In the overflow case
// the other weights add up to 5, so 2147483645 + 5 = 2147483650 exceeds the int limit of
// 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Tables, BrokenCatalogue,
    ::testing::Values(
        BrokenCase{"MissingTable", "HammerDatabase.json", "", "", {"Data/HammerDatabase.json", "missing"}},
        BrokenCase{"NotJson", "MapDatabase.json", "\"Data\": [", "\"Data\": [[", {"Data/MapDatabase.json", "not valid JSON"}},
        BrokenCase{"WrongType",
                   "MapDatabase.json",
                   "\"NumHider\": 7",
                   "\"NumHider\": \"seven\"",
                   {"Data/MapDatabase.json: /Data/0/NumHider: expected an integer"}},
        BrokenCase{"MissingField",
                   "CollectItemDatabase.json",
                   "\"ItemName\": \"Star\",",
                   "",
                   {"Data/CollectItemDatabase.json: /Data/1/ItemName", "missing field"}},
        BrokenCase{"UnknownField",
                   "HammerDatabase.json",
                   "\"VideoPrice\"",
                   "\"VidoePrice\"",
                   {"Data/HammerDatabase.json: /Data/0/VidoePrice", "unknown field"}},
        BrokenCase{"BadEnum",
                   "HiderSkinDatabase.json",
                   "\"UnlockType\": \"Gem\"",
                   "\"UnlockType\": \"Gems\"",
                   {"Data/HiderSkinDatabase.json: /Data/0/UnlockType", "\"Random\""}},
        BrokenCase{"SeekerRowNotParallel",
                   "SeekerSkinDatabase.json",
                   "\"Skin 4\"",
                   "\"Skin Four\"",
                   {"Data/SeekerSkinDatabase.json: /Data/4/Name", "\"Skin 4\""}},
        BrokenCase{"MatchValuePerObject",
                   "RoomMatchDatabase.json",
                   "20,",
                   "",
                   {"Data/RoomMatchDatabase.json: /Data/1/ObjectMatchValue", "expected 3 values"}},
        BrokenCase{"PrizeNamesNoSkin",
                   "LuckySpinDatabase.json",
                   "\"Value\": \"Red Hat\"",
                   "\"Value\": \"Blue Hat\"",
                   {"Data/LuckySpinDatabase.json: /NormalPrizeData/1/PrimaryPrize/Value", "\"Blue Hat\""}},
        BrokenCase{"PrizeAmountNotANumber",
                   "DailyGiftDatabase.json",
                   "\"Value\": \"50\"",
                   "\"Value\": \"fifty\"",
                   {"Data/DailyGiftDatabase.json: /PrizeData/1/Prize/1/PrimaryPrize/Value", "whole amount"}},
        BrokenCase{"NameIsAFixedKey",
                   "HammerDatabase.json",
                   "\"Gold Hammer\"",
                   "\"NumCoin\"",
                   {"Data/HammerDatabase.json: /Data/2/Name", "profile key \"NumCoin\""}},
        BrokenCase{"NameIsAServiceKey",
                   "HammerDatabase.json",
                   "\"Gold Hammer\"",
                   "\"AdsSetting\"",
                   {"Data/HammerDatabase.json: /Data/2/Name", "profile key \"AdsSetting\"", "the ads"}},
        BrokenCase{"NameTakesAReminderKey",
                   "HammerDatabase.json",
                   "\"Gold Hammer\"",
                   "\"ALARM_Morning\"",
                   {"Data/HammerDatabase.json: /Data/2/Name", "\"ALARM_\""}},
        BrokenCase{"SkinAndMapShareAKey",
                   "MapDatabase.json",
                   "\"Test Barn\"",
                   "\"Red Hat\"",
                   {"Data/MapDatabase.json: /Data/2/MapName", "\"Red Hat\"", "hider skin 5"}},
        BrokenCase{"ModelFromAFixedPool",
                   "ObjectDatabase.json",
                   "\"PoolId\": 3",
                   "\"PoolId\": 15",
                   {"Data/ObjectDatabase.json: /Data/0/PoolId", "fixed pool kind"}},
        BrokenCase{"TooFewHiders",
                   "MapDatabase.json",
                   "\"NumHider\": 8",
                   "\"NumHider\": 5",
                   {"Data/MapDatabase.json: /Data/1/NumHider", "at least 7"}},
        // Each weight is a valid int, their sum is not: every draw would land on slot 0.
        BrokenCase{"WeightsOverflowAnInt",
                   "LuckySpinDatabase.json",
                   "\"Percent\": 10",
                   "\"Percent\": 2147483645",
                   {"Data/LuckySpinDatabase.json: /NormalPrizeData", "at most 2147483646", "found 2147483650"}},
        BrokenCase{"MilestonesMustGoUp",
                   "LuckySpinDatabase.json",
                   "\"NumGet\": 6",
                   "\"NumGet\": 2",
                   {"Data/LuckySpinDatabase.json: /ExtraPrizeData/1/NumGet"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Catalogue, AMissingTableDoesNotStopTheOthersFromLoading) {
  ContentCopy content;
  // One table is removed and another gets a number where a string belongs, so both kinds of
  // failure occur in the same load, with further tables still to come after them.
  content.Remove("Data/RoomMatchDatabase.json");
  content.Replace("Data/BotDatabase.json", "\"BotName\": \"Bot B\"", "\"BotName\": 2");
  DataWorld w(content.dir());
  ASSERT_TRUE(w.LoadCatalogue());
  auto* cat = w.catalogue();
  EXPECT_EQ(cat->RoomData, nullptr);
  EXPECT_EQ(cat->BotData, nullptr);
  EXPECT_NE(cat->CollectItemData, nullptr);  // the last table still loaded
  // Exactly one error per broken table: checks that would need the absent tables must not add
  // errors of their own.
  EXPECT_EQ(cat->LoadErrors.size(), 2u) << testing::PrintToString(cat->LoadErrors);
}

}  // namespace
