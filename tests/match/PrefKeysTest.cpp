// Every key the game writes to the preference store is one of the keys listed in
// PrefKeys.h. A run on the real SQLite store plays a match to a win, leaves it, and goes
// through the profile's and the sound switches' operations; then every key in the store is
// read back with SQLite itself and must be a listed fixed key or a listed pattern over the
// catalogue's names.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "MatchTestSupport.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "game/api/PrefKeys.h"
#include "game/api/SoundManager.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/CollectItemControllerTolvik.h"
#include "game/match/GameManagerTolvik.h"

using namespace matchtest;

namespace {

std::vector<std::string> StoredKeys(const std::string& path) {
  std::vector<std::string> keys;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
    return keys;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key FROM prefs;", -1, &st, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot list the keys of " << path << ": " << sqlite3_errmsg(db);
  } else {
    while (sqlite3_step(st) == SQLITE_ROW) keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return keys;
}

// Who may write `key` according to PrefKeys.h, or empty when nothing listed may.
std::string ListedAs(const std::string& key, const StaticDataManagerTolvik& data) {
  for (const auto& f : PrefKeys::FixedKeys())
    if (key == f.key) return "fixed";
  auto named = [&](const std::string& name) { return key == name || key == PrefKeys::VideoNumKey(name); };
  for (const auto& s : data.HiderSkinData->Data)
    if (named(s.Name)) return "skin";
  for (const auto& h : data.HammerSkinData->Data)
    if (named(h.Name)) return "hammer";
  for (const auto& m : data.MapData->Data) {
    if (key == m.MapName) return "map";
    if (PrefKeys::IsMapBackupKey(key, m.MapName)) return "map backup";
  }
  for (size_t i = 0; i < data.LuckySpinData->ExtraPrizeData.size(); ++i)
    if (key == PrefKeys::LuckySpinExtraGiftKey(int(i))) return "milestone";
  if (key.rfind(PrefKeys::AlarmPrefix, 0) == 0) return "reminder";
  // A listed key's value kept aside by the profile.
  if (size_t at = key.rfind(PrefKeys::MapBackupSuffix); at != std::string::npos && at > 0) {
    const std::string base = key.substr(0, at);
    if (PrefKeys::IsBackupKey(key, base) && !ListedAs(base, data).empty()) return "backup";
  }
  return "";
}

}  // namespace

TEST(PrefKeys, AFullRunWritesOnlyListedKeys) {
  MatchWorld mw(7);
  const std::string path = (mw.test().dataDir() / "listed-keys.db").string();
  mw.world().SetPrefs(eng::SqlitePrefs::Open(path, mw.world().log()));
  // A map record that cannot be read, so that the profile keeps a backup of it.
  mw.world().prefs().SetString("Old School", "{not a record");

  // A hider match played to a win through the gates, then left.
  ASSERT_TRUE(mw.StartMatch(0, Team::Hider));
  bool started = false;
  mw.gm->StartGame.Add([&] { started = true; });
  ASSERT_TRUE(mw.test().StepUntil([&] { return started; }, 20));
  for (auto* item : std::vector<CollectItemControllerTolvik*>(mw.gm->collectItem)) mw.gm->OnItemCollect(item);
  mw.gm->HiderGoThroughGate(true);
  mw.test().StepSeconds(2.5);
  mw.gm->OnLeaveGame();

  // Every operation of the profile that writes, and the sound switches.
  auto* p = DynamicDataManagerTolvik::Ins;
  ASSERT_NE(p, nullptr);
  p->SetNumCoin(10);
  p->SetNumGem(5);
  p->UpdateCoinNum(1);
  p->UpdateGemNum(1);
  p->UnlockSkin(1);
  p->UnlockSkin(StaticDataManagerTolvik::Ins->HiderSkinData->Data[2].Name);
  p->UnlockHammer(1);
  p->UnlockHammer(StaticDataManagerTolvik::Ins->HammerSkinData->Data[0].Name);
  p->SetCurSkin(0);
  p->SetCurHammer(0);
  p->VideoWatchToUnlockSkin(3);
  p->VideoWatchToUnlockHammer(1);
  p->UnlockPlayMapData(1);
  p->OnPlayMapWin(1);
  p->OnPlayMapLose(1);
  p->GetLuckySpinExtraPrizeData(0);
  p->SetNextSpinTime(mw.world().clock().Now());
  p->SetPreDailyGiftTime(mw.world().clock().Now());
  p->SetCurNumSpin(2);
  p->SetUserName("Tester");
  p->SetTutorialStep(3);
  p->SetCurCameraSizeId(2);
  p->SetCurDailyGift(1);
  p->SetTotalWinNum(4);
  p->SetCurProgressGift(1);
  p->SetNumRandomSkin(1);
  API::Sound::SoundManager::Ins->TurnOnOffSFX();
  API::Sound::SoundManager::Ins->TurnOnOffMusic();

  const auto keys = StoredKeys(path);
  std::set<std::string> kinds;
  for (const auto& key : keys) {
    std::string as = ListedAs(key, *StaticDataManagerTolvik::Ins);
    EXPECT_FALSE(as.empty()) << "the key \"" << key << "\" is written but not listed in PrefKeys.h";
    kinds.insert(as);
  }
  // The run reached every writer of the profile and the sound, and every pattern they use.
  for (const auto& f : PrefKeys::FixedKeys()) {
    const std::string writer = f.writer;
    if (writer != "the profile" && writer != "the sound switches") continue;
    EXPECT_NE(std::find(keys.begin(), keys.end(), f.key), keys.end()) << f.key << " was never written";
  }
  for (const char* kind : {"skin", "hammer", "map", "map backup", "milestone"})
    EXPECT_TRUE(kinds.count(kind)) << "no " << kind << " key was written";
}

// A map's backup keys are <MapName>_Backup and <MapName>_Backup2, 3, ...: nothing else.
TEST(PrefKeys, MapBackupKeysAreTheNumberedSeries) {
  struct Case {
    const char* key;
    bool isBackup;
  } cases[] = {
      {"Old School_Backup", true},    {"Old School_Backup2", true},  {"Old School_Backup17", true},
      {"Old School_Backup1", false},  {"Old School_Backup02", false}, {"Old School_Backupx", false},
      {"Old School_Backup2x", false}, {"Old School", false},          {"Old Schoo_Backup", false},
  };
  for (const auto& c : cases) EXPECT_EQ(PrefKeys::IsMapBackupKey(c.key, "Old School"), c.isBackup) << c.key;
  EXPECT_EQ(PrefKeys::MapBackupKey("Old School"), "Old School_Backup");
  EXPECT_EQ(PrefKeys::MapBackupKey("Old School", 3), "Old School_Backup3");
  for (int n = 1; n < 5; ++n) EXPECT_TRUE(PrefKeys::IsMapBackupKey(PrefKeys::MapBackupKey("Old School", n), "Old School"));
}

// Each fixed key is listed once, and none is the "nothing stored" text.
TEST(PrefKeys, FixedKeysAreListedOnce) {
  std::set<std::string> seen;
  for (const auto& f : PrefKeys::FixedKeys()) {
    EXPECT_TRUE(seen.insert(f.key).second) << f.key << " is listed twice";
    EXPECT_NE(std::string(f.key), PrefKeys::NothingStored);
  }
}
