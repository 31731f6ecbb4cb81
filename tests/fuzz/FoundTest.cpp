// Inputs under found/ that the fuzz targets showed to be mishandled, one test each. They are
// disabled until the reader is fixed; run them with --gtest_also_run_disabled_tests. A test
// that passes once its fault is fixed should be enabled (and the matching KnownFault entry
// in FuzzDriverTest.cpp removed).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzTargets.h"
#include "engine/core/DateTime.h"
#include "engine/core/Json.h"

namespace {

struct CheckFailed {
  std::string what;
};
void ThrowOnFailure(const std::string& what) { throw CheckFailed{what}; }

std::string Found(const std::string& name) {
  std::ifstream in(std::filesystem::path(HS_FUZZ_SOURCE_DIR) / "found" / name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs a target over a found input; the failure message when it objected, else "".
std::string Replay(void (*target)(const uint8_t*, size_t), const std::string& input) {
  fuzz::SetFailureHandler(ThrowOnFailure);
  std::string problem;
  try {
    target(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  } catch (const CheckFailed& f) {
    problem = f.what;
  } catch (const std::exception& e) {
    problem = std::string("an exception escaped: ") + e.what();
  }
  fuzz::ReleaseFuzzWorlds();
  fuzz::SetFailureHandler(nullptr);
  return problem;
}

// A number beyond the range of a double escapes JsonDocument::TryParse / Parse as
// nlohmann's out_of_range (406) instead of a parse error / ContentError, and from there out of
// World::Instantiate, which only catches ContentError.
TEST(FoundFault, NumberOverflowIsAContentError) {
  const std::string input = Found("json-number-overflow.json");
  std::string error;
  bool failedCleanly = false;
  try {
    failedCleanly = eng::JsonDocument::TryParse(input, "Prefabs/Big.json", &error) == nullptr && !error.empty();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "TryParse threw " << e.what();
  }
  EXPECT_TRUE(failedCleanly);
  EXPECT_EQ(Replay(fuzz::FuzzPrefab, input), "");
}

// The same number in a catalogue table (first byte 'z' picks HiderSkinDatabase; the table is
// "64E422"): the exception escapes the table's load routine, so the catalogue never reports
// loaded or broken and the game would wait on it for ever.
TEST(FoundFault, CatalogueWithNumberOverflowEndsBroken) {
  EXPECT_EQ(Replay(fuzz::FuzzCatalogueLoad, Found("catalogue-number-overflow.bin")), "");
}

// A deeply nested value under a field of the wrong shape: JsonNode::Fail describes the found
// value with json::dump, which recurses once per level and overflows the stack.
TEST(FoundFault, DeepNestingFailsWithoutOverflowingTheStack) {
  EXPECT_EQ(Replay(fuzz::FuzzPrefab, Found("json-deep-nesting.json")), "");
}

// JsonNode::AsInt64 accepts integers above INT64_MAX and returns them wrapped
// (9223372036854775808 -> INT64_MIN, 18446744073709551615 -> -1).
TEST(FoundFault, IntegersAboveInt64AreRefused) {
  const std::string input = Found("json-int64-wrap.json");
  EXPECT_EQ(Replay(fuzz::FuzzJson, input), "");
  auto doc = eng::JsonDocument::Parse(input, "Found.json");
  for (size_t i = 0; i < doc->root().size(); ++i) EXPECT_THROW(doc->root()[i].AsInt64(), eng::ContentError) << i;
}

// JsonNode::AsInt64 converts a float beyond the int64 range (1e19) with static_cast before
// checking the range: undefined behaviour, reported by clang's UBSan (the HS_FUZZ build);
// g++'s sanitizer does not check float casts, so there this only shows the value refused.
TEST(FoundFault, FloatsBeyondInt64AreRefusedWithoutUndefinedBehaviour) {
  const std::string input = Found("json-float-int64-cast.json");
  EXPECT_EQ(Replay(fuzz::FuzzJson, input), "");
  auto doc = eng::JsonDocument::Parse(input, "Found.json");
  for (size_t i = 0; i < doc->root().size(); ++i) EXPECT_THROW(doc->root()[i].AsInt64(), eng::ContentError) << i;
}

// DateTime::ParseRoundTrip accepts offset zero written as Z or -00:00, but ToRoundTrip writes
// +00:00, so a stored value does not read back as the same text.
TEST(FoundFault, OffsetZeroFormatsAsItWasWritten) {
  for (const char* name : {"datetime-utc-z.txt", "datetime-minus-zero.txt"}) {
    const std::string input = Found(name);
    EXPECT_EQ(Replay(fuzz::FuzzDateTime, input), "") << name;
  }
}

// SceneManager::LoadBuildList accepted an empty entry ("") among the scene paths: a build
// index that names no scene file and could never load. It is refused, naming the entry.
TEST(FoundFault, EmptySceneInTheBuildListIsRefused) {
  EXPECT_EQ(Replay(fuzz::FuzzBuildList, Found("BuildList/buildlist-empty-scene-path.json")), "");
  auto doc = eng::JsonDocument::Parse(Found("BuildList/buildlist-empty-scene-path.json"), "Scenes/List.json");
  EXPECT_EQ(doc->root()["scenes"][4].AsString(), "") << "the found input no longer holds the empty entry";
}

}  // namespace
