/*
 * Checks the key-value preference store, mainly on real SQLite files, first in normal use and then
 * with locked files, refused writes, damaged contents and replacements cut short. Most failure
 * cases start from a StoreFixture, which writes known values and closes the store; the case then
 * disturbs the file through a second connection, a fault-injecting VFS or plain file writes, and
 * opens it again. The outcome is read from saving(), Notice(), the log and the reopened file.
 * Faults are set through static calls, so they outlast a single store and are cleared before the
 * closing check. One case covers the data folder lock.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>

#include "FaultVfs.h"
#include "TestWorld.h"
#include "engine/core/DataFolder.h"

using namespace eng;
namespace fs = std::filesystem;

TEST(Prefs, TypedValuesDefaultsAndDurabilityAcrossRestart) {
  test::TestWorld tw;
  Prefs& p = tw->prefs();
  EXPECT_EQ(p.GetInt("NumCoin", 300), 300);
  // Reading with a default must not create the key: the GetInt above returned 300 without storing
  // it.
  EXPECT_FALSE(p.HasKey("NumCoin"));
  p.SetInt("NumCoin", 450);
  p.SetFloat("Volume", 0.25f);
  // The quote would end a string literal in SQL built by pasting text together, so reading it back
  // unchanged shows that values are handled as data. The accented letter checks that multi-byte
  // text survives too.
  p.SetString("Name", "Mía'; DROP TABLE prefs; --");
  p.SetString("Empty", "");
  EXPECT_EQ(p.GetFloat("NumCoin", -1), -1);  // wrong type reads as the default
  tw.Restart();
  Prefs& q = tw->prefs();
  EXPECT_EQ(q.GetInt("NumCoin", 0), 450);
  EXPECT_FLOAT_EQ(q.GetFloat("Volume", 0), 0.25f);
  EXPECT_EQ(q.GetString("Name", ""), "Mía'; DROP TABLE prefs; --");
  EXPECT_TRUE(q.HasKey("Empty"));
  // An empty string is a stored value and differs from a missing key, so the default "x" must not
  // appear.
  EXPECT_EQ(q.GetString("Empty", "x"), "");
  q.DeleteKey("NumCoin");
  EXPECT_FALSE(q.HasKey("NumCoin"));
  q.SetInt("Volume", 3);  // a key can change type
  EXPECT_EQ(q.GetInt("Volume", 0), 3);
}

TEST(Prefs, CorruptStoreIsMovedAsideAndReplaced) {
  test::TestWorld tw;
  tw->prefs().SetInt("A", 1);
  fs::path db = tw.dataDir() / "prefs.db";
  tw.Restart();  // release the file before damaging it
  // The restarted world has a store of its own, so it is dropped too; a connection still open
  // could write over the bytes placed below.
  tw->SetPrefs(nullptr);
  {
    std::ofstream out(db, std::ios::binary | std::ios::trunc);
    out << "this is not a database, just some bytes that look nothing like one";
  }
  Log log;
  log.SetEcho(false);
  auto prefs = SqlitePrefs::Open(db.string(), log);
  ASSERT_NE(prefs, nullptr);
  // Nothing could be salvaged from plain text, so the old key reads as its default while the new
  // store works normally.
  EXPECT_EQ(prefs->GetInt("A", -1), -1);
  prefs->SetInt("B", 2);
  EXPECT_EQ(prefs->GetInt("B", 0), 2);
  bool aside = false;
  // The moved file's name goes on after this prefix, so the folder is searched for it; rfind with
  // position 0 is a starts-with test.
  for (auto& e : fs::directory_iterator(tw.dataDir()))
    if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) {
      aside = true;
      std::ifstream in(e.path());
      std::string text((std::istreambuf_iterator<char>(in)), {});
      EXPECT_NE(text.find("not a database"), std::string::npos);  // kept as it was
    }
  EXPECT_TRUE(aside);
  EXPECT_TRUE(log.Contains("moved it to"));
}

// Prefix listing compares bytes: no LIKE wildcards, no case folding, multi-byte keys intact.
TEST(Prefs, KeysWithPrefixMatchBytesExactly) {
  test::TestWorld sqliteWorld;
  MemoryPrefs memory;
  // Both implementations must pass the same checks. The cast gives the two list elements one
  // common pointer type, which the braced list needs.
  for (Prefs* p : {&sqliteWorld->prefs(), static_cast<Prefs*>(&memory)}) {
    // Several keys catch one wrong way of matching each: ALARMXd a LIKE underscore, alarm_c case
    // folding, BALARM_e a substring search, and ALARM a key shorter than the prefix.
    for (const char* k : {"ALARM_a", "ALARM_b", "alarm_c", "ALARMXd", "Alarm", "ALARM_é", "ALARM", "BALARM_e"})
      p->SetInt(k, 1);
    EXPECT_EQ(p->KeysWithPrefix("ALARM_"), (std::vector<std::string>{"ALARM_a", "ALARM_b", "ALARM_é"}));
    EXPECT_EQ(p->KeysWithPrefix("ALARM_é"), (std::vector<std::string>{"ALARM_é"}));
    EXPECT_TRUE(p->KeysWithPrefix("%").empty());
    // Every key starts with the empty prefix, so all eight come back; this also relies on both
    // stores being empty at the start.
    EXPECT_EQ(p->KeysWithPrefix("").size(), 8u);
  }
}
// ---- what opening and writing do when the file or the disk misbehaves ----------------------
// Every case ends by reopening the file as the next run would and finding the earlier values.

namespace {

using test::FaultVfs;
using test::FaultVfsScope;
using test::RawStore;

// A scratch folder with a store holding a few values of each type, closed again.
struct StoreFixture {
  fs::path dir;
  std::string path;
  Log log;
  StoreFixture() {
    // The process id separates test programs running at once, and the counter separates fixtures
    // within one program. A folder left by an earlier process with the same id is cleared next.
    dir = fs::temp_directory_path() / ("hs-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "prefs.db").string();
    log.SetEcho(false);
    auto p = SqlitePrefs::Open(path, log);
    p->SetInt("NumCoin", 450);
    p->SetString("Test House", R"({"Unlock":true,"NumWin":3,"NumLose":1})");
    p->SetFloat("Volume", 0.5f);
    // With the three values above this makes 43 rows, the number the damaged-index case expects to
    // see recovered.
    for (int i = 0; i < 40; ++i) p->SetInt("Skin " + std::to_string(i), i % 2);
  }
  ~StoreFixture() { fs::remove_all(dir); }
  // A static local gives all fixtures one counter without a definition outside the class.
  static int& counter() {
    static int n = 0;
    return n;
  }
  // Short waits, so that cases which hold a lock on purpose give up quickly. The vfs field is left
  // alone, so a case that wants faults has to set it.
  SqlitePrefs::Options Quick() const {
    SqlitePrefs::Options o;
    o.busyTimeoutMs = 50;
    o.openAttempts = 2;
    return o;
  }
  // The store as the next run finds it holds every value written above.
  void ExpectEarlierValuesKept() {
    // A separate log keeps the lines of this reopening out of the fixture's log, which the cases
    // search and count.
    Log l;
    l.SetEcho(false);
    auto p = SqlitePrefs::Open(path, l, Quick());
    // Saving must work here, so callers release locks and clear faults first. A failed ASSERT
    // leaves only this helper, not the calling test.
    ASSERT_TRUE(p->saving()) << ::testing::PrintToString(l.Lines());
    EXPECT_EQ(p->GetInt("NumCoin", -1), 450);
    EXPECT_EQ(p->GetString("Test House", ""), R"({"Unlock":true,"NumWin":3,"NumLose":1})");
    EXPECT_FLOAT_EQ(p->GetFloat("Volume", 0), 0.5f);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(p->GetInt("Skin " + std::to_string(i), -1), i % 2) << i;
  }
  // Lists the damaged stores that were moved away, sorted by name. Their -wal and -shm companions
  // are skipped so that the size of the result is the number of stores.
  std::vector<fs::path> Aside() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir)) {
      std::string n = e.path().filename().string();
      if (n.rfind("prefs.db.corrupt-", 0) == 0 && n.find("-wal") == std::string::npos && n.find("-shm") == std::string::npos)
        out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // Overwrites the whole store with the given bytes. The journal files go first, because SQLite
  // could otherwise bring back old pages from them; removing one that does not exist is no error.
  // Call it with no connection open on the file.
  void Damage(const std::string& bytes) {
    for (const char* ext : {"-wal", "-shm"}) fs::remove(path + ext);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
};

// Binary mode keeps the bytes exact for comparisons. A file that cannot be opened reads as an
// empty string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

TEST(PrefsFailures, BusyOrLockedStoreIsLeftAloneAndTheRunKeepsItInMemory) {
  struct Case {
    const char* name;
    const char* otherProgram;  // what another connection holds while the game starts
    bool readable;             // whether the game can still read the values
  };
  // BEGIN IMMEDIATE takes the write lock but still admits readers, so 450 can be read. Exclusive
  // locking shuts readers out as well, so the default -1 is expected.
  for (const Case& c : {Case{"busy: another writer", "BEGIN IMMEDIATE; UPDATE prefs SET value = value;", true},
                        Case{"locked: exclusive lock",
                             "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = value;", false}}) {
    SCOPED_TRACE(c.name);
    StoreFixture f;
    {
      RawStore other(f.path);
      std::string err;
      ASSERT_TRUE(other.Exec(c.otherProgram, &err)) << err;
      auto p = SqlitePrefs::Open(f.path, f.log, f.Quick());
      EXPECT_FALSE(p->saving());
      EXPECT_EQ(p->GetInt("NumCoin", -1), c.readable ? 450 : -1);
      EXPECT_THAT(p->Notice(), ::testing::HasSubstr("another program is using the profile file"));
      EXPECT_TRUE(f.log.Contains("is left as it is")) << ::testing::PrintToString(f.log.Lines());
      p->SetInt("NumCoin", 1);  // kept for this run only
      EXPECT_EQ(p->GetInt("NumCoin", -1), 1);
      // The lock goes while p is still open, so from here the file could be written again. The
      // check after the block still expects 450, so the value 1 must not reach the file when p
      // closes.
      other.Exec("ROLLBACK;");
    }
    // A file in use is not a damaged one, so nothing may be moved aside.
    EXPECT_TRUE(f.Aside().empty());
    f.ExpectEarlierValuesKept();
  }
}

TEST(PrefsFailures, FullReadOnlyOrFailingDiskAtStartIsReportedAndNothingIsReplaced) {
  // Declared first and therefore destroyed last, after the stores opened through the fault VFS.
  FaultVfsScope scope;
  struct Case {
    const char* name;
    int writeError;
    bool readOnly;
    const char* notice;
  };
  // One fault per case: the first two give a write error code, the last passes 0 for it and turns
  // on the read-only switch instead.
  for (const Case& c : {Case{"full disk", SQLITE_FULL, false, "the disk is full"},
                        Case{"disk error", SQLITE_IOERR_WRITE, false, "the disk reported an error"},
                        Case{"write-protected", 0, true, "the profile file is write-protected"}}) {
    SCOPED_TRACE(c.name);
    StoreFixture f;
    // Taken after the fixture closed its store and before a fault is set, so it is the exact
    // content the file must still have at the end.
    const std::string before = ReadAll(f.path);
    FaultVfs::SetWriteError(c.writeError);
    FaultVfs::SetReadOnly(c.readOnly);
    {
      SqlitePrefs::Options o = f.Quick();
      // Only a store opened with this VFS name meets the faults; the fixture wrote its values
      // without it.
      o.vfs = FaultVfs::Name();
      auto p = SqlitePrefs::Open(f.path, f.log, o);
      EXPECT_FALSE(p->saving());
      EXPECT_EQ(p->GetInt("NumCoin", -1), 450);  // what was saved is still there to play with
      EXPECT_EQ(p->Notice(), std::string("Progress is not being saved this time: ") + c.notice + ".");
      // Quick() allows two open attempts, but the failure may still produce only one error line.
      EXPECT_EQ(std::count_if(f.log.Lines().begin(), f.log.Lines().end(),
                              [](const std::string& l) { return l.rfind("error: ", 0) == 0; }),
                1)
          << "reported once: " << ::testing::PrintToString(f.log.Lines());
      // This change lives in memory. The byte comparison below shows that neither it nor the
      // closing of p reached the file.
      p->SetInt("NumCoin", 2);
    }
    FaultVfs::Reset();
    EXPECT_EQ(ReadAll(f.path), before) << "the file is untouched";
    EXPECT_TRUE(f.Aside().empty());
    f.ExpectEarlierValuesKept();
  }
}

TEST(PrefsFailures, AWriteTheDiskRefusesIsKeptReportedOnceAndRetried) {
  FaultVfsScope scope;
  StoreFixture f;
  SqlitePrefs::Options o = f.Quick();
  o.vfs = FaultVfs::Name();
  o.retrySeconds = 2;
  {
    auto p = SqlitePrefs::Open(f.path, f.log, o);
    ASSERT_TRUE(p->saving());
    EXPECT_TRUE(p->Notice().empty());
    // Set only after the store has opened, so opening succeeds and the later writes are what
    // fails.
    FaultVfs::SetWriteError(SQLITE_FULL);
    p->SetInt("NumCoin", 999);
    p->SetString("Test House", R"({"Unlock":true,"NumWin":4,"NumLose":1})");
    p->DeleteKey("Skin 3");
    EXPECT_EQ(p->GetInt("NumCoin", 0), 999) << "the run goes on with the new value";
    EXPECT_FALSE(p->HasKey("Skin 3"));
    // Three different keys were touched, NumCoin, Test House and Skin 3; a deletion counts as a
    // change like the others.
    EXPECT_EQ(p->unsavedChanges(), 3u);
    EXPECT_EQ(p->Notice(), "Progress is not being saved: the disk is full. The game keeps trying.");
    EXPECT_EQ(std::count_if(f.log.Lines().begin(), f.log.Lines().end(),
                            [](const std::string& l) { return l.find("could not save") != std::string::npos; }),
              1);
    // Tick takes a time in seconds. With retrySeconds at 2, the failed try at 10 puts the next one
    // at 12, so 11 does nothing and 12.5 saves.
    p->Tick(10);  // still full: nothing changes
    EXPECT_EQ(p->unsavedChanges(), 3u);
    // The disk accepts writes from here on, so the count still standing at 3 after the next Tick
    // is due to the waiting time alone.
    FaultVfs::Reset();
    p->Tick(11);  // too soon after the last try
    EXPECT_EQ(p->unsavedChanges(), 3u);
    p->Tick(12.5);
    EXPECT_EQ(p->unsavedChanges(), 0u);
    EXPECT_TRUE(p->Notice().empty());
    EXPECT_TRUE(f.log.Contains("saving to " + f.path + " works again"));
  }
  Log l;
  l.SetEcho(false);
  auto p = SqlitePrefs::Open(f.path, l);
  EXPECT_EQ(p->GetInt("NumCoin", 0), 999);
  EXPECT_EQ(p->GetString("Test House", ""), R"({"Unlock":true,"NumWin":4,"NumLose":1})");
  EXPECT_FALSE(p->HasKey("Skin 3"));
  // A neighbour of the deleted row keeps its value: 4 % 2 is 0.
  EXPECT_EQ(p->GetInt("Skin 4", -1), 0);
}

TEST(PrefsFailures, ChangesStillUnsavedAtCloseAreNamedInTheLog) {
  FaultVfsScope scope;
  StoreFixture f;
  SqlitePrefs::Options o = f.Quick();
  o.vfs = FaultVfs::Name();
  {
    auto p = SqlitePrefs::Open(f.path, f.log, o);
    FaultVfs::SetWriteError(SQLITE_FULL);
    p->SetInt("NumGem", 7);
  }
  // The line is written while p closes at the end of the block, with the fault still active. The
  // log belongs to the fixture and so outlives the store.
  EXPECT_TRUE(f.log.Contains("error: preferences: 1 change(s) could not be saved to " + f.path +
                             " before closing: \"NumGem\""))
      << ::testing::PrintToString(f.log.Lines());
  FaultVfs::Reset();
  f.ExpectEarlierValuesKept();
}

TEST(PrefsFailures, DamagedIndexIsFoundAndEveryRowIsRecovered) {
  StoreFixture f;
  int root = 0, pageSize = 0;
  {
    RawStore raw(f.path);
    sqlite3_stmt* s = nullptr;
    // Finds the page where the index on the key column starts. The index holds its own copy of
    // each key, which makes it possible to damage it and leave the table intact.
    sqlite3_prepare_v2(raw.db(), "SELECT rootpage FROM sqlite_master WHERE type = 'index';", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    root = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_prepare_v2(raw.db(), "PRAGMA page_size;", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    pageSize = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
  }  // the last connection to close writes everything into the main file
  // With a journal still present, the main file might lack recent pages, and the edit below could
  // be undone by replaying it.
  ASSERT_FALSE(fs::exists(f.path + "-wal"));
  // One changed byte in a key of the index's page: the table still says "NumCoin".
  std::string bytes = ReadAll(f.path);
  // SQLite numbers pages from 1, so a root page of 3 with 4096-byte pages would start at byte
  // 8192.
  size_t page = size_t(root - 1) * size_t(pageSize);
  size_t at = bytes.find("NumCoin", page);
  // The search runs on to the end of the file, so a match beyond this one page would not be the
  // index entry and is rejected.
  ASSERT_TRUE(at != std::string::npos && at < page + size_t(pageSize));
  // The entry becomes "MumCoin" with its length unchanged. The file still opens as a database, and
  // only comparing the index with the table shows the mismatch.
  bytes[at] = 'M';
  {
    std::ofstream out(f.path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  {
    auto p = SqlitePrefs::Open(f.path, f.log, f.Quick());
    EXPECT_TRUE(p->saving());
    EXPECT_TRUE(f.log.Contains("integrity check failed")) << ::testing::PrintToString(f.log.Lines());
    // All 43 values the fixture wrote: forty skins plus NumCoin, Test House and Volume.
    EXPECT_TRUE(f.log.Contains("recovered 43 value(s)")) << ::testing::PrintToString(f.log.Lines());
    EXPECT_THAT(p->Notice(), ::testing::HasSubstr("damaged"));
  }
  ASSERT_EQ(f.Aside().size(), 1u);
  EXPECT_EQ(ReadAll(f.Aside()[0]), bytes) << "the damaged file is kept as it was";
  f.ExpectEarlierValuesKept();
}

TEST(PrefsFailures, DamagedStoresWithinOneSecondAreAllKeptAndOnlyTheNewestFew) {
  StoreFixture f;
  SqlitePrefs::Options o = f.Quick();
  o.keepAside = 3;
  const char* damage[] = {"first damaged store", "second damaged store", "third damaged store", "fourth damaged store"};
  // The rounds can all fall within one second, so a moved store's name needs more than a time in
  // whole seconds to stay unique.
  for (const char* d : damage) {
    f.Damage(d);
    auto p = SqlitePrefs::Open(f.path, f.log, o);
    EXPECT_TRUE(p->saving());
    p->SetInt("NumCoin", 1);  // each fresh store is written, then damaged again
  }
  auto aside = f.Aside();
  ASSERT_EQ(aside.size(), 3u) << "the newest three are kept";
  // Four stores were damaged and three are kept, so aside[0] holds damage[1], the second one. This
  // also requires the names to sort in the order they were created.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(ReadAll(aside[i]), damage[i + 1]) << aside[i];
  EXPECT_NE(aside[0], aside[1]);
  EXPECT_TRUE(f.log.Contains("removed the old damaged store"));
}

TEST(PrefsFailures, AFolderWhereTheStoreShouldBeIsLeftAlone) {
  StoreFixture f;
  fs::remove(f.path);
  // The inner folder would vanish from this path if the store were deleted, replaced or moved
  // aside, which the last check would notice.
  fs::create_directories(f.path + "/keep");
  auto p = SqlitePrefs::Open(f.path, f.log, f.Quick());
  EXPECT_FALSE(p->saving());
  EXPECT_THAT(p->Notice(), ::testing::HasSubstr("not a file"));
  EXPECT_TRUE(fs::is_directory(f.path + "/keep"));
}

TEST(PrefsFailures, ValuesOfTypesTheGameDoesNotWriteReadAsDefaultsAndCanBeCopiedExactly) {
  StoreFixture f;
  {
    RawStore raw(f.path);
    // Future has an unknown type tag, Big has the int tag with a number too large for an int, and
    // Wrong has the int tag with text in it.
    ASSERT_TRUE(raw.Exec("INSERT INTO prefs VALUES ('Future', 7, x'00ff10'), ('Big', 0, 5000000000), "
                         "('Wrong', 0, 'text under an int tag');"));
  }
  auto p = SqlitePrefs::Open(f.path, f.log);
  EXPECT_EQ(p->KindOf("Future"), PrefKind::Other);
  EXPECT_EQ(p->KindOf("Wrong"), PrefKind::Other);
  EXPECT_EQ(p->GetInt("Wrong", -1), -1);
  EXPECT_EQ(p->KindOf("Big"), PrefKind::Int);
  // Held at the limit, 2147483647. Cutting the number to 32 bits would give 705032704 instead.
  EXPECT_EQ(p->GetInt("Big", 0), INT_MAX);
  EXPECT_TRUE(f.log.Contains("\"Big\" holds 5000000000, beyond the range"));
  EXPECT_EQ(p->KindOf("Test House"), PrefKind::Text);
  EXPECT_EQ(p->KindOf("Nothing"), PrefKind::Absent);
  // The copy has to carry the raw tag and bytes, since the typed getters cannot represent a value
  // of kind Other.
  EXPECT_TRUE(p->CopyKey("Future", "Future_Backup"));
  // Closing the store first makes sure the copied row is in the file before the raw connection
  // reads it.
  p.reset();
  RawStore raw(f.path);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(raw.db(), "SELECT type, hex(value) FROM prefs WHERE key = 'Future_Backup';", -1, &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 7);
  // hex() returns capitals, so x'00ff10' reads as 00FF10. Comparing the hex text also gets past
  // the leading zero byte, which would end a C string.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), "00FF10");
  sqlite3_finalize(s);
}

TEST(DataFolderLock, OneHolderAtATime) {
  StoreFixture f;
  std::unique_ptr<DataFolderLock> first, second;
  std::string err;
  // The fixture made only its own folder, so Acquire has to create "data" itself.
  ASSERT_EQ(DataFolderLock::Acquire(f.dir / "data", &first, &err), DataFolderLock::Result::Held) << err;
  // The second attempt comes from the same process, so the lock must also exclude its own process;
  // POSIX record locks, for example, would let it through.
  EXPECT_EQ(DataFolderLock::Acquire(f.dir / "data", &second, &err), DataFolderLock::Result::InUse);
  EXPECT_THAT(err, ::testing::HasSubstr("already running with the data folder"));
  EXPECT_THAT(err, ::testing::HasSubstr("(process " + std::to_string(::getpid()) + ")"));
  // Dropping the object gives up the lock, and the next attempt gets it.
  first.reset();
  EXPECT_EQ(DataFolderLock::Acquire(f.dir / "data", &second, &err), DataFolderLock::Result::Held) << err;
  // A file where the folder should be, or a folder that cannot be made.
  EXPECT_EQ(DataFolderLock::Acquire(f.path, &first, &err), DataFolderLock::Result::Unusable);
  EXPECT_THAT(err, ::testing::HasSubstr("it is not a folder"));
  EXPECT_EQ(DataFolderLock::Acquire(f.path + "/below", &first, &err), DataFolderLock::Result::Unusable);
}

// A run killed while it replaces a damaged store leaves one of these states; the next start
// must end with every value the replacement holds, and never with an empty store where the
// player's profile was.
TEST(PrefsFailures, AReplacementCutShortByAKillIsFinishedAtTheNextStart) {
  struct Case {
    const char* name;
    bool damagedStillThere;  // the damaged store not yet moved aside
    bool strayWal;           // its journal left behind at the store's name
  };
  for (const Case& c : {Case{"replacement complete, damaged store still in place", true, false},
                        Case{"damaged store moved aside, replacement not yet in place", false, false},
                        Case{"damaged store moved aside but its journal left", false, true}}) {
    SCOPED_TRACE(c.name);
    StoreFixture f;
    // The fixture's own store plays the finished replacement. After the rename nothing is left at
    // the store's name unless the case puts something there.
    fs::rename(f.path, f.path + ".recovered");  // the complete replacement holds every value
    if (c.damagedStillThere) f.Damage("damaged store");
    // The temporary stream closes at the end of this statement, so the journal is on disk before
    // the store opens. Its content must not be applied to the replacement.
    if (c.strayWal) std::ofstream(f.path + "-wal", std::ios::binary) << "a journal of the damaged store";
    {
      auto p = SqlitePrefs::Open(f.path, f.log, f.Quick());
      EXPECT_TRUE(p->saving()) << ::testing::PrintToString(f.log.Lines());
    }
    // The replacement has taken the store's name, so a later start finds nothing left to finish.
    EXPECT_FALSE(fs::exists(f.path + ".recovered"));
    if (c.damagedStillThere) {
      ASSERT_EQ(f.Aside().size(), 1u);
      EXPECT_EQ(ReadAll(f.Aside()[0]), "damaged store");
    }
    f.ExpectEarlierValuesKept();
  }
}

TEST(PrefsFailures, AReplacementCutShortWhileWrittenIsDroppedAndTheDamagedStoreSalvagedAgain) {
  StoreFixture f;
  f.Damage("damaged store");
  // This suffix marks a replacement still being written, while ".recovered" marks a complete one.
  // It may be incomplete, so it is not put in place of the store.
  std::ofstream(f.path + ".recovering", std::ios::binary) << "half a store";
  auto p = SqlitePrefs::Open(f.path, f.log, f.Quick());
  EXPECT_TRUE(p->saving());
  EXPECT_THAT(p->Notice(), ::testing::HasSubstr("damaged"));
  EXPECT_FALSE(fs::exists(f.path + ".recovering"));
  EXPECT_FALSE(fs::exists(f.path + ".recovered"));
  ASSERT_EQ(f.Aside().size(), 1u);
  EXPECT_EQ(ReadAll(f.Aside()[0]), "damaged store");
}
