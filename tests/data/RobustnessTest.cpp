// Damaged table files and stored records only ever produce a reported error, never a crash
// or a stray exception (the sanitizer build also catches bad memory use here).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "DataTestSupport.h"
#include "engine/core/Json.h"

namespace {

// Damages known-good JSON at random and checks that the readers either accept the result or refuse
// it with a reported error. The table test first requires the untouched fixture to read, then
// sends mutated copies through the same parse-and-read helper, which turns a ContentError into
// false and lets other exceptions escape and fail the test. The record test damages text it has
// just written itself. Each test seeds its own generator with a constant, so its damage can be
// repeated.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Mutate(std::string s, std::mt19937& rng) {
  // Mostly characters that matter to JSON, so edits hit structure, numbers and the words true,
  // false and null. The last two are a raw control character and a byte that is never valid UTF-8.
  static const std::string alphabet = "{}[]\":,-0123456789.etruflsanO \x01\xff";
  int edits = 1 + int(rng() % 4);
  // An erase or a cut at 0 can empty the text; stopping there keeps the modulo below from dividing
  // by zero.
  for (int i = 0; i < edits && !s.empty(); ++i) {
    size_t at = rng() % s.size();
    switch (rng() % 4) {
      case 0: s[at] = alphabet[rng() % alphabet.size()]; break;
      case 1: s.erase(at, 1 + rng() % 8); break;
      case 2: s.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
      default: s.resize(at); break;
    }
  }
  return s;
}

// Parses and reads a table; true when it was accepted, false on a reported content error.
using Reader = std::function<void(const eng::JsonNode&)>;
bool TryRead(const std::string& text, const std::string& file, const Reader& read) {
  try {
    auto doc = eng::JsonDocument::Parse(text, file);
    read(doc->root());
    return true;
  } catch (const eng::ContentError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(file, 0), 0u) << "error does not name the file: " << e.what();
    return false;
  }
}

TEST(Robustness, DamagedTablesAreRejectedCleanly) {
  const std::pair<const char*, Reader> tables[] = {
      {"MapDatabase", [](const eng::JsonNode& n) { MapDatabaseTolvik::FromJson(n); }},
      {"HiderSkinDatabase", [](const eng::JsonNode& n) { HiderSkinDatabaseTolvik::FromJson(n); }},
      {"SeekerSkinDatabase", [](const eng::JsonNode& n) { SeekerSkinDatabaseTolvik::FromJson(n); }},
      {"RoomMatchDatabase", [](const eng::JsonNode& n) { RoomMatchDatabaseTolvik::FromJson(n); }},
      {"ObjectDatabase", [](const eng::JsonNode& n) { ObjectDatabaseTolvik::FromJson(n); }},
      {"BotDatabase", [](const eng::JsonNode& n) { BotDatabaseTolvik::FromJson(n); }},
      {"HammerDatabase", [](const eng::JsonNode& n) { HammerSkinDatabaseTolvik::FromJson(n); }},
      {"LuckySpinDatabase", [](const eng::JsonNode& n) { LuckySpinDatabaseTolvik::FromJson(n); }},
      {"DailyGiftDatabase", [](const eng::JsonNode& n) { DailyGiftDatabaseTolvik::FromJson(n); }},
      {"ProgressGiftDatabase", [](const eng::JsonNode& n) { ProgressGiftDatabaseTolvik::FromJson(n); }},
      {"CollectItemDatabase", [](const eng::JsonNode& n) { CollectItemDatabaseTolvik::FromJson(n); }},
  };
  // One generator serves the whole list, so adding or moving a row changes the damage done to the
  // rows after it.
  std::mt19937 rng(7);
  for (const auto& [name, read] : tables) {
    const std::string file = std::string("Data/") + name + ".json";
    const std::string original = ReadFile(datatest::FixtureDir() / file);
    ASSERT_TRUE(TryRead(original, file, read)) << file;
    int rejected = 0;
    for (int i = 0; i < 200; ++i) rejected += TryRead(Mutate(original, rng), file, read) ? 0 : 1;
    // At least 101 of the 200 copies must be refused, not all, since an edit may leave a valid
    // table, such as one digit swapped for another.
    EXPECT_GT(rejected, 100) << file << ": most damage should be noticed";
  }
}

TEST(Robustness, StoredMapRecords) {
  std::mt19937 rng(11);
  for (int i = 0; i < 300; ++i) {
    MapSaveDataTolvik r{rng() % 2 == 0, int(rng() % 1000), int(rng() % 1000)};
    ASSERT_EQ(MapSaveDataTolvik::FromJson(r.ToJson()), r);
    std::string damaged = Mutate(r.ToJson(), rng);
    std::string error;
    auto back = MapSaveDataTolvik::FromJson(damaged, &error);
    // Damage can leave a readable record, so a value is fine; an empty result without error text
    // is not.
    EXPECT_TRUE(back.has_value() || !error.empty()) << damaged;
  }
}

}  // namespace
