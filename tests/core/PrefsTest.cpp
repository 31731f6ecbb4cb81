#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestWorld.h"

using namespace eng;
namespace fs = std::filesystem;

TEST(Prefs, TypedValuesDefaultsAndDurabilityAcrossRestart) {
  test::TestWorld tw;
  Prefs& p = tw->prefs();
  EXPECT_EQ(p.GetInt("NumCoin", 300), 300);
  EXPECT_FALSE(p.HasKey("NumCoin"));
  p.SetInt("NumCoin", 450);
  p.SetFloat("Volume", 0.25f);
  p.SetString("Name", "Mía'; DROP TABLE prefs; --");
  p.SetString("Empty", "");
  EXPECT_EQ(p.GetFloat("NumCoin", -1), -1);  // wrong type reads as the default
  tw.Restart();
  Prefs& q = tw->prefs();
  EXPECT_EQ(q.GetInt("NumCoin", 0), 450);
  EXPECT_FLOAT_EQ(q.GetFloat("Volume", 0), 0.25f);
  EXPECT_EQ(q.GetString("Name", ""), "Mía'; DROP TABLE prefs; --");
  EXPECT_TRUE(q.HasKey("Empty"));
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
  tw->SetPrefs(nullptr);
  {
    std::ofstream out(db, std::ios::binary | std::ios::trunc);
    out << "this is not a database, just some bytes that look nothing like one";
  }
  Log log;
  log.SetEcho(false);
  auto prefs = SqlitePrefs::Open(db.string(), log);
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ(prefs->GetInt("A", -1), -1);
  prefs->SetInt("B", 2);
  EXPECT_EQ(prefs->GetInt("B", 0), 2);
  bool aside = false;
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
  for (Prefs* p : {&sqliteWorld->prefs(), static_cast<Prefs*>(&memory)}) {
    for (const char* k : {"ALARM_a", "ALARM_b", "alarm_c", "ALARMXd", "Alarm", "ALARM_é", "ALARM", "BALARM_e"})
      p->SetInt(k, 1);
    EXPECT_EQ(p->KeysWithPrefix("ALARM_"), (std::vector<std::string>{"ALARM_a", "ALARM_b", "ALARM_é"}));
    EXPECT_EQ(p->KeysWithPrefix("ALARM_é"), (std::vector<std::string>{"ALARM_é"}));
    EXPECT_TRUE(p->KeysWithPrefix("%").empty());
    EXPECT_EQ(p->KeysWithPrefix("").size(), 8u);
  }
}
