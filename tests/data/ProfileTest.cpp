// The player profile: a fresh profile, the setters and their stored form, the analytics
// calls, bad stored values, and a restart that finds everything as written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <set>


#include "DataTestSupport.h"
#include "FaultVfs.h"

using datatest::DataWorld;
using ::testing::ElementsAre;

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid round-trip date-time.
eng::DateTime Time(const char* text) { return *eng::DateTime::ParseRoundTrip(text); }

// The sizes and names come from the fixture catalogue: 27 skins, three hammers, two extra spin
// prizes and four maps. The other tests here rely on the same rows.
TEST(Profile, FreshProfile) {
  DataWorld w;
  ASSERT_TRUE(w.LoadProfile());
  auto& p = *w.profile();
  EXPECT_EQ(p.NumCoin(), 300);
  EXPECT_EQ(p.NumGem(), 0);
  EXPECT_EQ(p.CurSkin(), 0);
  EXPECT_EQ(p.CurHammer(), 0);
  ASSERT_EQ(p.SkinUnlockData.size(), 27u);
  EXPECT_EQ(p.SkinUnlockData[0], 1);
  for (size_t i = 1; i < p.SkinUnlockData.size(); ++i) EXPECT_EQ(p.SkinUnlockData[i], 0) << i;
  EXPECT_THAT(p.HammerUnlockData, ElementsAre(1, 0, 0));
  EXPECT_THAT(p.VideoHammerUnlockData, ElementsAre(0, 0, 0));
  EXPECT_THAT(p.LuckySpinExtraPrizeData, ElementsAre(0, 0));
  EXPECT_TRUE(p.IsSkinUnlock("Starter"));
  EXPECT_FALSE(p.IsSkinUnlock("Red Hat"));
  // A name that no row has reads as locked rather than as an error.
  EXPECT_FALSE(p.IsSkinUnlock("nobody"));
  EXPECT_TRUE(p.IsHammerUnlock("Basic Hammer"));

  // Maps 0 and 2 are unlocked by default, map 1 and the announced map 3 are not.
  ASSERT_EQ(p.MapSaveData.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(p.MapSaveData[i].Unlock, i == 0 || i == 2) << i;

  // Written by the first load: the equipment by name and one record per map.
  auto& prefs = w.prefs();
  // The "-" default differs from the expected text, so a key that was never written fails the
  // check.
  EXPECT_EQ(prefs.GetString("CurSkin", "-"), "Starter");
  EXPECT_EQ(prefs.GetString("CurHammer", "-"), "Basic Hammer");
  EXPECT_EQ(prefs.GetString("Test House", "-"), R"({"Unlock":true,"NumWin":0,"NumLose":0})");
  EXPECT_EQ(prefs.GetString("Test Yard", "-"), R"({"Unlock":false,"NumWin":0,"NumLose":0})");
  // The announced map gets a record too, although it cannot be played yet.
  EXPECT_TRUE(prefs.HasKey("Test Soon"));
  // Defaults of the other keys are not written.
  for (const char* key : {"NumCoin", "NumGem", "NextSpinTime", "PreDailyGiftTime", "UserName", "Tutorial", "Starter"})
    EXPECT_FALSE(prefs.HasKey(key)) << key;

  // A new day for the daily gift, and the free spin is due.
  EXPECT_TRUE(p.CheckNewDay());
  // The run starts on 2024-03-05 at 10:00 local time, and the default is midnight of the day
  // before. That puts one calendar day between them, so a new profile can take its first daily
  // gift.
  EXPECT_EQ(p.PreDailyGiftTime(), Time("2024-03-04T00:00:00.0000000+07:00"));
  // The clock moves on while the profile loads, so the exact default is not known. These two
  // checks hold it between the start of the run and now.
  EXPECT_FALSE(w.world().clock().Now() < p.NextSpinTime());
  EXPECT_FALSE(p.NextSpinTime() < Time("2024-03-05T10:00:00.0000000+07:00"));
  const std::string& name = p.UserName();
  // "Username" has eight letters, so a name such as Username07 has ten characters with its digits
  // at positions 8 and 9. rfind with position 0 tests the prefix only.
  EXPECT_TRUE(name.size() == 10 && name.rfind("Username", 0) == 0 && std::isdigit(name[8]) && std::isdigit(name[9]))
      << name;
  EXPECT_TRUE(w.Events().empty()) << "loading logs no analytics";
}

TEST(Profile, UserNameDefaultIsDrawnAnewEachRunUntilSaved) {
  std::set<std::string> names;
  // The seed drives the draw. Two seeds may give the same two digits, so the test asks for more
  // than one distinct name, not for six.
  for (uint64_t seed : {1, 2, 3, 4, 5, 6}) {
    DataWorld w(datatest::FixtureDir(), seed);
    ASSERT_TRUE(w.LoadProfile());
    names.insert(w.profile()->UserName());
  }
  EXPECT_GT(names.size(), 1u);
  DataWorld w;
  ASSERT_TRUE(w.LoadProfile());
  // Once written, the name comes from the store, and the restart must not draw a new one over it.
  w.profile()->SetUserName("Sneaky Sam");
  w.Restart();
  ASSERT_TRUE(w.LoadProfile());
  EXPECT_EQ(w.profile()->UserName(), "Sneaky Sam");
}

TEST(Profile, CheckNewDayCountsWholeCalendarDays) {
  DataWorld w;
  ASSERT_TRUE(w.LoadProfile());
  auto& p = *w.profile();
  // Now is 2024-03-05 10:00 local.
  p.SetPreDailyGiftTime(Time("2024-03-05T00:00:00.0000000+07:00"));
  EXPECT_FALSE(p.CheckNewDay());
  p.SetPreDailyGiftTime(Time("2024-03-04T00:00:00.0000000+07:00"));
  EXPECT_TRUE(p.CheckNewDay());
  // One second before midnight it is still the same date, although almost 24 hours have passed
  // since the stored time.
  w.test().clock().Set(Time("2024-03-05T23:59:59.0000000+07:00"));
  p.SetPreDailyGiftTime(Time("2024-03-05T00:00:00.0000000+07:00"));
  EXPECT_FALSE(p.CheckNewDay());
  // Two seconds after the previous check the date has changed, and that alone makes it a new day.
  w.test().clock().Set(Time("2024-03-06T00:00:01.0000000+07:00"));
  EXPECT_TRUE(p.CheckNewDay());
  // Across the spring clock change the two midnights are only 23 hours apart, but they are
  // still one calendar day apart on the wall clock.
  w.test().clock().Set(Time("2024-03-31T09:00:00.0000000+02:00"));
  // Midnight of the 31st at +02:00 is 22:00 UTC on the 30th, and the stored midnight at +01:00 is
  // 23:00 UTC on the 29th. Dividing those 23 hours by 24 would give zero days, so the dates
  // themselves have to be compared.
  p.SetPreDailyGiftTime(Time("2024-03-30T00:00:00.0000000+01:00"));
  EXPECT_TRUE(p.CheckNewDay());
  // The stored time and the clock have different offsets but the same date on the wall, so no new
  // day is seen.
  p.SetPreDailyGiftTime(Time("2024-03-31T00:00:00.0000000+01:00"));
  EXPECT_FALSE(p.CheckNewDay());
}

TEST(Profile, CameraSizeWrapsAfterTwo) {
  DataWorld w;
  ASSERT_TRUE(w.LoadProfile());
  auto& p = *w.profile();
  // Each pair is the value set and the value expected. Anything above 2 goes back to 0 and is not
  // taken modulo 3: 7 gives 0, where a remainder would give 1.
  const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 0}, {7, 0}, {0, 0}};
  for (auto [set, stored] : cases) {
    p.SetCurCameraSizeId(set);
    EXPECT_EQ(p.CurCameraSizeId(), stored) << set;
    EXPECT_EQ(w.prefs().GetInt("CurCameraSizeId", -1), stored) << set;
  }
}

// The Update...Num methods change the amount and store it without telling listeners; the
// Update...Text methods then send the current amount. This lets a caller book a reward first and
// move the number on screen later.
TEST(Profile, CoinsBookedSilentlyUntilTheTextIsUpdated) {
  DataWorld w;
  ASSERT_TRUE(w.LoadProfile());
  auto& p = *w.profile();
  std::vector<int> coinBar, gemBar;
  // Subscribing returns a token, which is the handle needed to unsubscribe below.
  int coinToken = p.OnNumCoinChange += [&](int v) { coinBar.push_back(v); };
  p.OnNumGemChange += [&](int v) { gemBar.push_back(v); };

  // The argument is a change, not a new total: the fresh profile's 300 coins become 350.
  p.UpdateCoinNum(50);
  p.UpdateGemNum(4);
  EXPECT_EQ(p.NumCoin(), 350);
  EXPECT_EQ(w.prefs().GetInt("NumCoin", 0), 350);
  EXPECT_EQ(w.prefs().GetInt("NumGem", 0), 4);
  EXPECT_TRUE(coinBar.empty());
  EXPECT_TRUE(gemBar.empty());

  // Listeners receive the new total, 350, and not the 50 that was added.
  p.UpdateCoinText();
  p.UpdateGemText();
  EXPECT_THAT(coinBar, ElementsAre(350));
  EXPECT_THAT(gemBar, ElementsAre(4));

  // The setters store and notify at once.
  p.SetNumCoin(120);
  p.SetNumGem(9);
  EXPECT_THAT(coinBar, ElementsAre(350, 120));
  EXPECT_THAT(gemBar, ElementsAre(4, 9));
  EXPECT_EQ(w.prefs().GetInt("NumCoin", 0), 120);
  EXPECT_EQ(w.prefs().GetInt("NumGem", 0), 9);

  // A bar that unsubscribed hears nothing more.
  p.OnNumCoinChange -= coinToken;
  p.SetNumCoin(5);
  EXPECT_THAT(coinBar, ElementsAre(350, 120));
}

// Unlocking by id also equips, and logs both events in that order. Spaces become underscores in
// the analytics text only, while the store keeps the catalogue name as its key.
TEST(Profile, UnlockByIdLogsUnlockThenEquipAndKeepsTheNameAsItIs) {
  DataWorld w;
  ASSERT_TRUE(w.LoadProfile());
  auto& p = *w.profile();
  // Drops the lines captured so far, so that Events() holds just what the next calls log.
  w.ClearLog();
  p.UnlockSkin(5);  // "Red Hat"
  EXPECT_EQ(p.SkinUnlockData[5], 1);
  EXPECT_EQ(p.CurSkin(), 5);
  EXPECT_TRUE(p.IsSkinUnlock("Red Hat"));
  EXPECT_EQ(w.prefs().GetInt("Red Hat", 0), 1);  // the key keeps its space
  EXPECT_FALSE(w.prefs().HasKey("Red_Hat"));
  EXPECT_EQ(w.prefs().GetString("CurSkin", ""), "Red Hat");
  EXPECT_THAT(w.Events(), ElementsAre("LogEvent unlock_skin skin_name=Red_Hat", "LogEvent equip_skin skin_name=Red_Hat"));

  w.ClearLog();
  p.UnlockHammer(1);
  EXPECT_EQ(p.CurHammer(), 1);
  EXPECT_EQ(w.prefs().GetInt("Big Hammer", 0), 1);
  // Equipment is stored by name, not by row number, so the saved choice still finds its row when
  // the catalogue order changes.
  EXPECT_EQ(w.prefs().GetString("CurHammer", ""), "Big Hammer");
  EXPECT_THAT(w.Events(),
              ElementsAre("LogEvent unlock_hammer hammer_name=Big_Hammer", "LogEvent equip_hammer skin_name=Big_Hammer"));
}

// The overloads that take a name store and equip just as the id ones do, but they send no unlock
// event.
TEST(Profile, UnlockByNameLogsOnlyTheEquip) {
  DataWorld w;
  ASSERT_TRUE(w.LoadProfile());
  auto& p = *w.profile();
  w.ClearLog();
  p.UnlockSkin(std::string("Skin 3"));
  EXPECT_EQ(p.SkinUnlockData[3], 1);
  EXPECT_EQ(p.CurSkin(), 3);
  EXPECT_EQ(w.prefs().GetInt("Skin 3", 0), 1);
  p.UnlockHammer(std::string("Gold Hammer"));
  EXPECT_EQ(p.CurHammer(), 2);
  EXPECT_THAT(w.Events(), ElementsAre("LogEvent equip_skin skin_name=Skin_3", "LogEvent equip_hammer skin_name=Gold_Hammer"));

  // A name that no row has changes nothing.
  auto skins = p.SkinUnlockData;
  auto hammers = p.HammerUnlockData;
  w.ClearLog();
  p.UnlockSkin(std::string("Blue Hat"));
  // Names must match exactly, case included: "Skin 3" is a row and "skin 3" is not.
  p.UnlockHammer(std::string("skin 3"));
  EXPECT_EQ(p.SkinUnlockData, skins);
  EXPECT_EQ(p.HammerUnlockData, hammers);
  EXPECT_EQ(p.CurSkin(), 3);
  EXPECT_EQ(p.CurHammer(), 2);
  EXPECT_FALSE(w.prefs().HasKey("Blue Hat"));
  EXPECT_TRUE(w.Events().empty());
}

TEST(Profile, EquipAndLockedLists) {
  DataWorld w;
  ASSERT_TRUE(w.LoadProfile());
  auto& p = *w.profile();
  w.ClearLog();
  p.SetCurSkin(2);
  EXPECT_EQ(w.prefs().GetString("CurSkin", ""), "Skin 2");
  // Equipping and unlocking are separate states: skin 2 can be worn while its unlock flag stays 0.
  EXPECT_EQ(p.SkinUnlockData[2], 0) << "equipping does not unlock";
  EXPECT_THAT(w.Events(), ElementsAre("LogEvent equip_skin skin_name=Skin_2"));
  p.UnlockSkin(4);
  // Skins 0 and 4 are unlocked and drop out; the rest keep the order of the list passed in, so 6
  // comes before 3. Skin 2, equipped above but still locked, is absent because the list did not
  // name it.
  EXPECT_THAT(p.GetLockSkinIdFromList({6, 4, 0, 3}), ElementsAre(6, 3));
  EXPECT_THAT(p.GetLockHammer(), ElementsAre(1, 2));
  p.UnlockHammer(2);
  EXPECT_THAT(p.GetLockHammer(), ElementsAre(1));
  // A wrong id is reported and changes nothing.
  w.ClearLog();
  // 27 is one past the last row, 26, and the -1 below covers the other end of the range.
  p.SetCurSkin(27);
  p.UnlockHammer(-1);
  // Still 4 because UnlockSkin(4) above also equipped it.
  EXPECT_EQ(p.CurSkin(), 4);
  EXPECT_EQ(p.CurHammer(), 2);
  EXPECT_TRUE(w.LogHas("error: CurSkin: no skin 27"));
  EXPECT_TRUE(w.Events().empty());
}

TEST(Profile, MapResultsAndUnlock) {
  DataWorld w;
  ASSERT_TRUE(w.LoadProfile());
  auto& p = *w.profile();
  w.ClearLog();
  p.UnlockPlayMapData(1);
  p.OnPlayMapWin(1);
  p.OnPlayMapWin(1);
  p.OnPlayMapLose(1);
  // The members are Unlock, NumWin and NumLose, so this is an unlocked map with two wins and one
  // loss.
  EXPECT_EQ(p.MapSaveData[1], (MapSaveDataTolvik{true, 2, 1}));
  EXPECT_EQ(w.prefs().GetString("Test Yard", ""), R"({"Unlock":true,"NumWin":2,"NumLose":1})");
  // Wins and losses are stored but send no event of their own; the unlock is the one event
  // expected.
  EXPECT_THAT(w.Events(), ElementsAre("LogEvent unlock_map map=Test_Yard"));
  EXPECT_EQ(p.NumCoin(), 300) << "unlocking a map charges nothing";
}

TEST(Profile, StoredLockedMapStaysLockedWhenTheCatalogueUnlocksIt) {
  // The world exists but has not been stepped, so the profile has not loaded yet. Values stored
  // now are what the first load finds, as in the tests below that write before LoadProfile.
  DataWorld w;
  // "Test Barn" is DefaultUnlock in the catalogue; an earlier run stored it locked.
  w.prefs().SetString("Test Barn", R"({"Unlock":false,"NumWin":4,"NumLose":2})");
  w.prefs().SetString("Test Yard", R"({"NumWin":1})");  // missing members read as false / 0
  ASSERT_TRUE(w.LoadProfile());
  auto& p = *w.profile();
  EXPECT_EQ(p.MapSaveData[2], (MapSaveDataTolvik{false, 4, 2}));
  EXPECT_EQ(p.MapSaveData[1], (MapSaveDataTolvik{false, 1, 0}));
  // DefaultUnlock applies only when a map has no usable record. One that can be read is left as it
  // was, so a changed catalogue does not alter a player's saved state.
  EXPECT_EQ(w.prefs().GetString("Test Barn", ""), R"({"Unlock":false,"NumWin":4,"NumLose":2})");
}

TEST(Profile, UnreadableMapRecordIsKeptUnderABackupKeyAndReplaced) {
  // These are ways a record can fail to be read, among them an object cut short, an array in place
  // of an object and a count given as text. The last is "O" with a trailing space, which is not
  // the nothing-stored marker.
  for (const char* bad : {"{\"Unlock\":true,\"NumWin\":3", "[1,2]", R"({"NumWin":"three"})", "", "O "}) {
    SCOPED_TRACE(bad);
    DataWorld w;
    w.prefs().SetString("Test House", bad);
    // With the usual backup name already taken, the profile has to pick the next free one,
    // "_Backup2", and must not overwrite the earlier backup.
    w.prefs().SetString("Test House_Backup", "an earlier backup");
    ASSERT_TRUE(w.LoadProfile());
    auto& p = *w.profile();
    EXPECT_EQ(p.MapSaveData[0], (MapSaveDataTolvik{true, 0, 0}));  // fresh, from DefaultUnlock
    EXPECT_EQ(w.prefs().GetString("Test House", ""), R"({"Unlock":true,"NumWin":0,"NumLose":0})");
    EXPECT_EQ(w.prefs().GetString("Test House_Backup", ""), "an earlier backup");
    // The damaged text is kept unaltered, so it could still be examined or recovered later.
    EXPECT_EQ(w.prefs().GetString("Test House_Backup2", "-"), bad);
    EXPECT_TRUE(w.LogHas("warning: Profile: the saved record of map \"Test House\" cannot be read"));
    EXPECT_TRUE(w.LogHas("kept it under \"Test House_Backup2\""));
    // The replacement is a normal record from then on.
    w.Restart();
    ASSERT_TRUE(w.LoadProfile());
    EXPECT_EQ(w.profile()->MapSaveData[0], (MapSaveDataTolvik{true, 0, 0}));
  }
}

TEST(Profile, UnreadableStoredTimesFallBackToTheirDefaults) {
  DataWorld w;
  w.prefs().SetString("NextSpinTime", "tomorrow");
  // This has the right shape, but there is no month 13, so the parse has to check the values as
  // well as the layout.
  w.prefs().SetString("PreDailyGiftTime", "2024-13-01T00:00:00.0000000+07:00");
  ASSERT_TRUE(w.LoadProfile());
  auto& p = *w.profile();
  // Now, at load: between the start of the run and the present.
  EXPECT_FALSE(p.NextSpinTime() < Time("2024-03-05T10:00:00.0000000+07:00")) << p.NextSpinTime().ToRoundTrip();
  EXPECT_FALSE(w.world().clock().Now() < p.NextSpinTime());
  // The fallback is the same default a fresh profile gets, midnight of the day before, so the
  // daily gift is available at once.
  EXPECT_EQ(p.PreDailyGiftTime(), Time("2024-03-04T00:00:00.0000000+07:00"));
  EXPECT_TRUE(p.CheckNewDay());
  EXPECT_TRUE(w.LogHas("warning: Profile: \"NextSpinTime\" holds \"tomorrow\""));
  // Left in the store until a new value is written.
  EXPECT_EQ(w.prefs().GetString("NextSpinTime", ""), "tomorrow");
  // The first proper write replaces the bad text, and the key then holds the round-trip form.
  p.SetNextSpinTime(Time("2024-03-05T12:00:00.0000000+07:00"));
  EXPECT_EQ(w.prefs().GetString("NextSpinTime", ""), "2024-03-05T12:00:00.0000000+07:00");
}

TEST(Profile, EquipmentWhoseNameIsGoneFallsBackToRowZero) {
  DataWorld w;
  // The equipped skin is looked up by its stored name. When no row has that name, row 0 is used
  // and its name is written back to the key.
  w.prefs().SetString("CurSkin", "Retired Skin");
  w.prefs().SetString("CurHammer", "Gold Hammer");
  ASSERT_TRUE(w.LoadProfile());
  EXPECT_EQ(w.profile()->CurSkin(), 0);
  EXPECT_EQ(w.prefs().GetString("CurSkin", ""), "Starter");
  // The hammer is resolved on its own, so a missing skin does not disturb a valid hammer choice.
  EXPECT_EQ(w.profile()->CurHammer(), 2);
  EXPECT_TRUE(w.Events().empty()) << "the fall-back is not an equip event";
}

TEST(Profile, StoredNothingMarkerReadsAsNothingStored) {
  // "O" is what the text keys are read with when absent; a stored "O" is treated the same.
  DataWorld w;
  w.prefs().SetString("CurSkin", "O");
  w.prefs().SetString("CurHammer", "O");
  w.prefs().SetString("Test Yard", "O");
  ASSERT_TRUE(w.LoadProfile());
  auto& p = *w.profile();
  EXPECT_EQ(p.CurSkin(), 0);
  EXPECT_EQ(p.CurHammer(), 0);
  EXPECT_EQ(w.prefs().GetString("CurSkin", ""), "Starter");
  EXPECT_EQ(w.prefs().GetString("CurHammer", ""), "Basic Hammer");
  EXPECT_EQ(p.MapSaveData[1], (MapSaveDataTolvik{false, 0, 0}));
  EXPECT_EQ(w.prefs().GetString("Test Yard", ""), R"({"Unlock":false,"NumWin":0,"NumLose":0})");
  // The marker counts as an absent value, so the load writes defaults without a backup or a
  // warning, unlike the damaged records above.
  EXPECT_FALSE(w.prefs().HasKey("Test Yard_Backup")) << "nothing was there to keep";
  EXPECT_FALSE(w.LogHas("cannot be read"));
}

TEST(Profile, VideoCountsSurviveARestart) {
  DataWorld w;
  ASSERT_TRUE(w.LoadProfile());
  w.profile()->VideoWatchToUnlockSkin(4);
  w.profile()->VideoWatchToUnlockSkin(4);
  w.profile()->VideoWatchToUnlockHammer(2);
  // The count has its own key, the skin's name followed by "_VideoNum", next to the unlock flag
  // stored under the bare name.
  EXPECT_EQ(w.prefs().GetInt("Skin 4_VideoNum", 0), 2);
  w.Restart();
  ASSERT_TRUE(w.LoadProfile());
  EXPECT_EQ(w.profile()->VideoSkinUnlockData[4], 2);
  // The profile counts videos and no more; comparing the count with a price and calling the unlock
  // is left to the caller.
  EXPECT_EQ(w.profile()->SkinUnlockData[4], 0) << "videos alone do not unlock";
  EXPECT_EQ(w.profile()->VideoHammerUnlockData[2], 1);
}

TEST(Profile, RestartFindsEveryValueAsWritten) {
  DataWorld w;
  ASSERT_TRUE(w.LoadProfile());
  {
    // This reference stays inside the block because Restart boots the game again, and the managers
    // from before it must not be used afterwards.
    auto& p = *w.profile();
    p.SetNumCoin(1234);
    p.SetNumGem(56);
    p.UnlockSkin(7);
    // Unlocked after 7, so 5 ends up equipped while both stay unlocked. The checks below tell the
    // two effects apart.
    p.UnlockSkin(5);
    p.UnlockHammer(2);
    p.SetCurHammer(1);  // equipped without being unlocked
    p.VideoWatchToUnlockSkin(9);
    p.VideoWatchToUnlockHammer(1);
    p.SetCurNumSpin(4);
    // Despite its name this changes state: it marks extra prize 1 as taken, and the flag is
    // stored.
    p.GetLuckySpinExtraPrizeData(1);
    // Seven decimals are the full precision of the round-trip form, so a store that rounded to
    // seconds or milliseconds would fail here.
    p.SetNextSpinTime(Time("2024-03-05T12:07:09.1234567+07:00"));
    p.SetPreDailyGiftTime(Time("2024-03-05T00:00:00.0000000+07:00"));
    p.SetCurDailyGift(3);
    p.SetUserName("Hide King");
    p.SetTutorialStep(5);
    p.SetCurCameraSizeId(2);
    p.SetTotalWinNum(11);
    p.SetCurProgressGift(6);
    p.SetNumRandomSkin(2);
    p.UnlockPlayMapData(1);
    p.OnPlayMapWin(1);
    p.OnPlayMapLose(0);
  }
  w.Restart();
  ASSERT_TRUE(w.LoadProfile());
  auto& p = *w.profile();
  EXPECT_EQ(p.NumCoin(), 1234);
  EXPECT_EQ(p.NumGem(), 56);
  EXPECT_EQ(p.CurSkin(), 5);
  EXPECT_EQ(p.CurHammer(), 1);
  EXPECT_EQ(p.SkinUnlockData[7], 1);
  EXPECT_EQ(p.SkinUnlockData[5], 1);
  EXPECT_EQ(p.SkinUnlockData[6], 0);
  EXPECT_THAT(p.HammerUnlockData, ElementsAre(1, 0, 1));
  EXPECT_EQ(p.VideoSkinUnlockData[9], 1);
  EXPECT_THAT(p.VideoHammerUnlockData, ElementsAre(0, 1, 0));
  EXPECT_EQ(p.CurNumSpin(), 4);
  EXPECT_THAT(p.LuckySpinExtraPrizeData, ElementsAre(0, 1));
  EXPECT_EQ(p.NextSpinTime(), Time("2024-03-05T12:07:09.1234567+07:00"));
  EXPECT_EQ(p.PreDailyGiftTime(), Time("2024-03-05T00:00:00.0000000+07:00"));
  // The stored gift date is the same day as the clock, so a restart alone does not offer the gift
  // again.
  EXPECT_FALSE(p.CheckNewDay());
  EXPECT_EQ(p.CurDailyGift(), 3);
  EXPECT_EQ(p.UserName(), "Hide King");
  EXPECT_EQ(p.TutorialStep(), 5);
  EXPECT_EQ(p.CurCameraSizeId(), 2);
  EXPECT_EQ(p.TotalWinNum(), 11);
  EXPECT_EQ(p.CurProgressGift(), 6);
  EXPECT_EQ(p.NumRandomSkin(), 2);
  // Map 0 had one loss and map 1 one win, so the two records would show results booked on the
  // wrong map or in the wrong count.
  EXPECT_EQ(p.MapSaveData[0], (MapSaveDataTolvik{true, 0, 1}));
  EXPECT_EQ(p.MapSaveData[1], (MapSaveDataTolvik{true, 1, 0}));
  EXPECT_EQ(p.MapSaveData[2], (MapSaveDataTolvik{true, 0, 0}));
  // The stored forms other parts of the game and older saves rely on.
  EXPECT_EQ(w.prefs().GetString("NextSpinTime", ""), "2024-03-05T12:07:09.1234567+07:00");
  EXPECT_EQ(w.prefs().GetInt("LuckySpinExtraGift_1", 0), 1);
  // Several keys differ from their method names: TutorialStep is stored as "Tutorial", TotalWinNum
  // as "TotalNumWin" and NumRandomSkin as "RandomSkin". Renaming a key would lose the value in
  // existing saves.
  EXPECT_EQ(w.prefs().GetInt("Tutorial", 0), 5);
  EXPECT_EQ(w.prefs().GetInt("TotalNumWin", 0), 11);
  EXPECT_EQ(w.prefs().GetInt("RandomSkin", 0), 2);
}

TEST(MapSaveData, JsonForm) {
  EXPECT_EQ((MapSaveDataTolvik{true, 3, 1}).ToJson(), R"({"Unlock":true,"NumWin":3,"NumLose":1})");
  // Reading accepts any member order and spacing, and a missing member keeps its default; here
  // NumWin reads as 0. Writing uses one fixed order without spaces, which lets the tests compare
  // stored records as text.
  EXPECT_EQ(MapSaveDataTolvik::FromJson(R"({ "NumLose": 2, "Unlock": true })"), (MapSaveDataTolvik{true, 0, 2}));
  EXPECT_EQ(MapSaveDataTolvik::FromJson("{}"), (MapSaveDataTolvik{}));
  std::string error;
  // A member of the wrong type fails the whole read: the number 1 is not taken as true. The error
  // text gives the path of the member at fault.
  EXPECT_FALSE(MapSaveDataTolvik::FromJson(R"({"Unlock":1})", &error));
  EXPECT_THAT(error, ::testing::HasSubstr("/Unlock"));
}


// ---- values the profile cannot use, counters at their ends, a disk that refuses writes -------

// A raw row, as another version of the game or a damaged file might have left it; the next
// start of `w` finds it.
void StoreRaw(DataWorld& w, const std::string& sqlValues) {
  // Writes to the database file directly, because the typed setters cannot produce an unknown type
  // tag or a number wider than int.
  eng::test::RawStore raw((w.test().dataDir() / "prefs.db").string());
  // sqlValues is one or more (key, type, value) groups, and a row already under the same key is
  // replaced. A failure here leaves only this helper, before the restart.
  ASSERT_TRUE(raw.Exec("INSERT OR REPLACE INTO prefs(key, type, value) VALUES " + sqlValues + ";"));
  w.Restart();
}

TEST(ProfileStoredValues, EachWrongTypeIsKeptUnderItsBackupKeyBeforeItIsReplaced) {
  DataWorld w;
  auto& prefs = w.prefs();
  prefs.SetString("NumCoin", "lots");      // a count stored as text
  prefs.SetInt("Test House", 5);           // a map record stored as a number
  prefs.SetInt("CurSkin", 3);              // an equipped skin stored as a number
  prefs.SetString("CurHammer", "Old Axe"); // an equipped hammer no row has
  prefs.SetFloat("UserName", 2.5f);        // text stored as a real number
  prefs.SetString("Skin 4_VideoNum", "2"); // a video count stored as text
  // Red Hat is skin 5 and Test Yard is map 1, so these rows damage an unlock flag and a map
  // record. The restart inside StoreRaw comes before the first load, which then meets all eight
  // bad values together.
  StoreRaw(w, "('Test Yard', 7, x'01ff'), ('Red Hat', 9, 'from a newer version')");  // unknown type tags
  ASSERT_TRUE(w.LoadProfile());
  auto& p = *w.profile();
  // Each bad value reads as the default a fresh profile would have, and one bad key does not stop
  // the others from loading.
  EXPECT_EQ(p.NumCoin(), 300);
  EXPECT_EQ(p.MapSaveData[0], (MapSaveDataTolvik{true, 0, 0}));
  EXPECT_EQ(p.MapSaveData[1], (MapSaveDataTolvik{false, 0, 0}));
  EXPECT_EQ(p.CurSkin(), 0);
  EXPECT_EQ(p.CurHammer(), 0);
  EXPECT_EQ(p.VideoSkinUnlockData[4], 0);
  EXPECT_EQ(p.SkinUnlockData[5], 0);
  EXPECT_EQ(p.UserName().rfind("Username", 0), 0u);
  // The profile now writes over the keys; what they held is kept.
  p.SetNumCoin(10);
  p.SetUserName("Sam");
  p.VideoWatchToUnlockSkin(4);
  p.UnlockSkin(5);
  w.Restart();
  ASSERT_TRUE(w.LoadProfile());
  // Asked for again after the restart; the reference taken at the top belongs to the earlier run.
  auto& q = w.prefs();
  EXPECT_EQ(q.GetString("NumCoin_Backup", ""), "lots");
  EXPECT_EQ(q.GetInt("Test House_Backup", 0), 5);
  // A backup keeps the kind of the original as well as its content: text stays text, numbers stay
  // numbers, and a row with an unknown tag is still Other.
  EXPECT_EQ(q.KindOf("Test Yard_Backup"), eng::PrefKind::Other);
  EXPECT_EQ(q.KindOf("Red Hat_Backup"), eng::PrefKind::Other);
  EXPECT_EQ(q.GetInt("CurSkin_Backup", 0), 3);
  EXPECT_EQ(q.GetString("CurHammer_Backup", ""), "Old Axe");
  EXPECT_FLOAT_EQ(q.GetFloat("UserName_Backup", 0), 2.5f);
  EXPECT_EQ(q.GetString("Skin 4_VideoNum_Backup", ""), "2");
  EXPECT_EQ(q.GetInt("NumCoin", 0), 10);
  EXPECT_EQ(q.GetString("UserName", ""), "Sam");
  EXPECT_EQ(w.profile()->SkinUnlockData[5], 1);
  EXPECT_FALSE(q.HasKey("NumCoin_Backup2")) << "a backup is made once, when the value is found";
}

TEST(ProfileStoredValues, EachReplacementIsLogged) {
  DataWorld w;
  w.prefs().SetString("NumGem", "x");
  w.prefs().SetInt("Test Yard", 1);
  w.prefs().SetString("CurSkin", "Retired Skin");
  ASSERT_TRUE(w.LoadProfile());
  // The message names the key, what it held, the value used in its place and the backup key, so a
  // lost value can be traced from the log alone.
  EXPECT_TRUE(w.LogHas("warning: Profile: \"NumGem\" holds text, not a whole number; reading it as 0; kept it under \"NumGem_Backup\""));
  EXPECT_TRUE(w.LogHas("warning: Profile: \"Test Yard\" should hold the map's saved record but holds a whole number; started a "
                       "fresh record; kept it under \"Test Yard_Backup\""));
  EXPECT_TRUE(w.LogHas("warning: Profile: \"CurSkin\" names \"Retired Skin\", which no row has; equipping \"Starter\"; kept it "
                       "under \"CurSkin_Backup\""));
}

TEST(ProfileStoredValues, NegativeAndAbsurdCountsReadAsZeroOrTheLargest) {
  DataWorld w;
  w.prefs().SetInt("NumGem", -5);
  w.prefs().SetInt("TotalNumWin", -1);
  w.prefs().SetInt("CurCameraSizeId", 7);
  w.prefs().SetString("Test House", R"({"Unlock":true,"NumWin":-3,"NumLose":2})");
  // Nine thousand million does not fit an int, whose largest value is 2147483647, so it has to go
  // in as a raw row. Tag 0 is read as a whole number.
  StoreRaw(w, "('NumCoin', 0, 9000000000)");
  ASSERT_TRUE(w.LoadProfile());
  auto& p = *w.profile();
  // Too large a count is cut to the largest int, whereas a negative one reads as zero.
  EXPECT_EQ(p.NumCoin(), INT_MAX);
  EXPECT_TRUE(w.LogHas("\"NumCoin\" holds 9000000000, beyond the range"));
  EXPECT_EQ(p.NumGem(), 0);
  EXPECT_EQ(w.prefs().GetInt("NumGem_Backup", 0), -5);
  EXPECT_EQ(p.TotalWinNum(), 0);
  // The load follows the same rule as SetCurCameraSizeId: 7 becomes 0, not 2.
  EXPECT_EQ(p.CurCameraSizeId(), 0);
  EXPECT_TRUE(w.LogHas("\"CurCameraSizeId\" holds 7, not a zoom step from 0 to 2"));
  EXPECT_EQ(p.MapSaveData[0], (MapSaveDataTolvik{true, 0, 2}));
  EXPECT_EQ(w.prefs().GetString("Test House_Backup", ""), R"({"Unlock":true,"NumWin":-3,"NumLose":2})");
  // Only the bad member is replaced. NumWin goes from -3 to 0 while the unlock and the two losses
  // stay, and the whole original is kept in the backup.
  EXPECT_EQ(w.prefs().GetString("Test House", ""), R"({"Unlock":true,"NumWin":0,"NumLose":2})");
}

TEST(ProfileStoredValues, CountersAtTheirLargestStayThere) {
  DataWorld w;
  const std::string max = std::to_string(INT_MAX);
  // Puts the largest int into the JSON text for both counts, so the next win and the next loss
  // would each overflow if simply added.
  w.prefs().SetString("Test House", R"({"Unlock":true,"NumWin":)" + max + R"(,"NumLose":)" + max + "}");
  w.prefs().SetInt("Skin 4_VideoNum", INT_MAX);
  w.prefs().SetInt("Gold Hammer_VideoNum", INT_MAX);
  // One below the limit, so adding 5 has to stop at INT_MAX, not wrap to a negative number.
  w.prefs().SetInt("NumGem", INT_MAX - 1);
  ASSERT_TRUE(w.LoadProfile());
  auto& p = *w.profile();
  p.OnPlayMapWin(0);
  p.OnPlayMapLose(0);
  p.VideoWatchToUnlockSkin(4);
  p.VideoWatchToUnlockHammer(2);
  p.UpdateGemNum(5);
  p.UpdateCoinNum(INT_MAX);
  p.UpdateCoinNum(INT_MAX);
  EXPECT_EQ(p.MapSaveData[0], (MapSaveDataTolvik{true, INT_MAX, INT_MAX}));
  EXPECT_EQ(p.VideoSkinUnlockData[4], INT_MAX);
  EXPECT_EQ(p.NumGem(), INT_MAX);
  EXPECT_EQ(p.NumCoin(), INT_MAX);
  // From INT_MAX the three steps give 0, then -INT_MAX, then a sum below the int range, which
  // stops at INT_MIN.
  p.UpdateCoinNum(-INT_MAX);
  p.UpdateCoinNum(-INT_MAX);
  p.UpdateCoinNum(-INT_MAX);
  EXPECT_EQ(p.NumCoin(), INT_MIN) << "spending is the caller's to check; the sum still never wraps";
  w.Restart();
  ASSERT_TRUE(w.LoadProfile());
  EXPECT_EQ(w.profile()->MapSaveData[0], (MapSaveDataTolvik{true, INT_MAX, INT_MAX}));
  EXPECT_EQ(w.profile()->VideoHammerUnlockData[2], INT_MAX);
  EXPECT_EQ(w.profile()->NumGem(), INT_MAX);
}

TEST(ProfileStoredValues, AResultTheDiskRefusesIsSavedWhenItCanBe) {
  // Declared before the world so that it is destroyed after it; the store opened through this file
  // system is then closed before the scope ends.
  eng::test::FaultVfsScope faults;
  DataWorld w;
  w.prefs().SetString("Test House", R"({"Unlock":true,"NumWin":4,"NumLose":0})");
  eng::SqlitePrefs::Options o;
  o.vfs = eng::test::FaultVfs::Name();
  // Swaps the world's store for one on the same file that goes through the fault file system, so
  // the record written above is still there to load.
  w.world().SetPrefs(eng::SqlitePrefs::Open((w.test().dataDir() / "prefs.db").string(), w.world().log(), o));
  ASSERT_TRUE(w.LoadProfile());
  // Set after the load, so the profile's first writes succeed and just the later results meet the
  // full disk.
  eng::test::FaultVfs::SetWriteError(SQLITE_FULL);
  w.profile()->OnPlayMapWin(0);
  w.profile()->UpdateCoinNum(25);
  // The profile in memory moves on even though the write failed: four stored wins plus this one
  // make five.
  EXPECT_EQ(w.profile()->MapSaveData[0].NumWin, 5);
  EXPECT_EQ(w.prefs().Notice(), "Progress is not being saved: the disk is full. The game keeps trying.");
  EXPECT_TRUE(w.LogHas("error: preferences: could not save"));
  // Long enough for the world to retry; the error is still in force, so the notice has to stay up.
  w.test().StepSeconds(3);
  EXPECT_FALSE(w.prefs().Notice().empty()) << "still full";
  eng::test::FaultVfs::Reset();
  w.test().StepSeconds(3);  // the world retries
  EXPECT_TRUE(w.prefs().Notice().empty());
  w.Restart();
  ASSERT_TRUE(w.LoadProfile());
  // After the restart the values come from the file, which proves that the held-back writes
  // reached it: five wins, and 300 + 25 = 325 coins.
  EXPECT_EQ(w.profile()->MapSaveData[0], (MapSaveDataTolvik{true, 5, 0}));
  EXPECT_EQ(w.profile()->NumCoin(), 325);
}

}  // namespace
