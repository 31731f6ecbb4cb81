#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "TestWorld.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/remoteconfig/RemoteConfig.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty list.
std::vector<std::string> ReadLines(const fs::path& p) {
  std::vector<std::string> out;
  std::ifstream in(p);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the code
// under test reads the complete text.
void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Files turn over before they pass the limit; the newest lines survive, in order, and the
// oldest files beyond the kept number are removed.
TEST(AnalyticsStandIn, FilesAreRotatedAtTheSizeLimit) {
  eng::test::TestWorld tw;
  // At most 300 bytes a file, and 2 older files kept beside the current one.
  sdk::analytics::Settings s{true, tw.dataDir() / "analytics", 300, 2};
  sdk::analytics::RegisterAnalyticsModule(tw.world(), s);
  auto* a = tw->GetService<sdk::analytics::AnalyticsService>();
  ASSERT_NE(a, nullptr);
  // Three files of 300 bytes hold at most 900 bytes, too little for 40 JSON lines, so some of the
  // oldest must be lost.
  for (int i = 0; i < 40; ++i) a->LogEvent("e", {{"n", int64_t(i)}});

  std::vector<std::string> all;
  // Oldest file first: a higher number means an earlier file, so the collected lines end up in the
  // order they were logged.
  for (const char* name : {"analytics.2.jsonl", "analytics.1.jsonl", "analytics.jsonl"}) {
    fs::path p = s.folder / name;
    ASSERT_TRUE(fs::exists(p)) << name;
    EXPECT_LE(fs::file_size(p), 300u) << name;
    for (auto& l : ReadLines(p)) all.push_back(l);
  }
  EXPECT_FALSE(fs::exists(s.folder / "analytics.3.jsonl"));
  ASSERT_FALSE(all.empty());
  // Walks back from the newest event, expecting 39, 38, 37 and so on. A line lost or swapped at a
  // file boundary breaks the count, while the missing oldest lines do not matter.
  int last = 39;
  for (auto it = all.rbegin(); it != all.rend(); ++it, --last)
    EXPECT_EQ(nlohmann::json::parse(*it)["params"]["n"], last);
  EXPECT_LT(all.size(), 40u) << "the oldest file was removed";
}

TEST(AnalyticsStandIn, SwitchedOffItWritesNothing) {
  eng::test::TestWorld tw;
  sdk::analytics::Settings s{false, tw.dataDir() / "analytics", 1 << 20, 3};
  sdk::analytics::RegisterAnalyticsModule(tw.world(), s);
  // The services are registered even when switched off, so callers need no null check; their calls
  // simply leave nothing on disk.
  tw->GetService<sdk::analytics::AnalyticsService>()->LogEvent("e", {});
  auto* attribution = tw->GetService<sdk::analytics::AttributionService>();
  EXPECT_FALSE(attribution->IsEnabled());
  attribution->TrackEvent("first");
  EXPECT_FALSE(fs::exists(s.folder));
}

TEST(AnalyticsStandIn, SettingsFileErrorsNameTheMemberAndKeepItsDefault) {
  struct Case {
    const char* text;
    const char* error;  // nullptr: no error
    bool enabled;
    uint64_t maxBytes;
  };
  // A bad member falls back alone: with "big" as the size, enabled is still read as false while
  // the size stays at 1 << 20, or 1048576. Text that does not parse at all leaves every default in
  // place.
  const Case cases[] = {
      {R"({"enabled": false, "maxFileBytes": 4096, "keepFiles": 1})", nullptr, false, 4096},
      {R"({"enabled": false, "maxFileBytes": "big"})", "analytics.json: /maxFileBytes: expected", false, 1 << 20},
      {R"({"maxFileBytes": 10})", "a size in bytes, 256 or more", true, 1 << 20},
      {R"({"enabled": "no"})", "analytics.json: /enabled: expected true or false", true, 1 << 20},
      {"{enabled", "analytics.json", true, 1 << 20},
  };
  for (const Case& c : cases) {
    eng::test::TestWorld tw;
    fs::path file = tw.dataDir() / "sdk" / "analytics.json";
    Write(file, c.text);
    // Drops what the world logged while starting, otherwise the check for no lines at all could
    // fail on messages that LoadSettings did not write.
    tw->log().ClearCaptured();
    sdk::analytics::Settings s = sdk::analytics::LoadSettings(file, tw.dataDir(), tw->log());
    EXPECT_EQ(s.enabled, c.enabled) << c.text;
    EXPECT_EQ(s.maxFileBytes, c.maxBytes) << c.text;
    EXPECT_EQ(s.folder, tw.dataDir() / "analytics");
    if (c.error) EXPECT_TRUE(tw->log().Contains(c.error)) << c.text;
    else EXPECT_TRUE(tw->log().Lines().empty()) << c.text;
  }
}

TEST(RemoteConfigStandIn, ValuesReadAsTheirTypes) {
  using V = sdk::remoteconfig::ConfigValue;
  // Case and surrounding white space do not matter for a bool. A text that is not a value of the
  // type asked for gives nullopt rather than false or 0, so the caller can tell a bad value from a
  // real one.
  EXPECT_EQ(V{"True"}.AsBool(), true);
  EXPECT_EQ(V{" no\r\n"}.AsBool(), false);
  EXPECT_EQ(V{"maybe"}.AsBool(), std::nullopt);
  EXPECT_EQ(V{"-12"}.AsLong(), -12);
  EXPECT_EQ(V{"+12"}.AsLong(), 12);
  // The whole text must be a number: "1.5" is not cut to 1 here, and "1.5x" below is not read as
  // 1.5.
  EXPECT_EQ(V{"1.5"}.AsLong(), std::nullopt);
  EXPECT_EQ(V{""}.AsLong(), std::nullopt);
  EXPECT_EQ(V{"1e3"}.AsDouble(), 1000.0);
  EXPECT_EQ(V{"inf"}.AsDouble(), std::nullopt);
  EXPECT_EQ(V{"1.5x"}.AsDouble(), std::nullopt);
}

// The dependency check and the fetch answer after the latency; activation makes fetched
// values win over defaults; an unavailable service and a failing fetch say so.
TEST(RemoteConfigStandIn, AnswersComeAfterTheLatency) {
  eng::test::TestWorld tw;
  fs::path values = tw.dataDir() / "values.json";
  Write(values, R"({"k": "remote"})");
  sdk::remoteconfig::Settings s;
  s.valuesFile = values;
  s.latencySeconds = 1;
  sdk::remoteconfig::RegisterRemoteConfigModule(tw.world(), s);
  auto* rc = tw->GetService<sdk::remoteconfig::RemoteConfigService>();
  auto check = rc->CheckAndFixDependencies();
  // 0.9 seconds is short of the latency of 1, and another 0.2 brings it to 1.1.
  tw.StepSeconds(0.9);
  EXPECT_FALSE(check.IsCompleted());
  tw.StepSeconds(0.2);
  EXPECT_TRUE(check.Succeeded());

  // "k" is also in the values file and "d" is not, so after activation one shows the remote value
  // winning and the other the default staying.
  rc->SetDefaults({{"k", "default"}, {"d", "only default"}});
  EXPECT_EQ(rc->GetValue("k").text, "default");
  auto fetch = rc->Fetch(0);
  EXPECT_EQ(rc->lastFetchStatus(), sdk::remoteconfig::FetchStatus::Pending);
  tw.StepSeconds(1.1);
  EXPECT_TRUE(fetch.Succeeded());
  EXPECT_EQ(rc->GetValue("k").text, "default") << "fetched values apply only once activated";
  rc->Activate();
  EXPECT_EQ(rc->GetValue("k").text, "remote");
  EXPECT_EQ(rc->GetValue("k").source, sdk::remoteconfig::ConfigValue::Source::Remote);
  EXPECT_EQ(rc->GetValue("d").source, sdk::remoteconfig::ConfigValue::Source::Default);
  // An unknown key still gives a value; only its source shows that nobody set it.
  EXPECT_EQ(rc->GetValue("none").source, sdk::remoteconfig::ConfigValue::Source::Static);
}

TEST(RemoteConfigStandIn, UnavailableAndFailingFetchesAreReported) {
  eng::test::TestWorld tw;
  fs::path values = tw.dataDir() / "values.json";
  Write(values, R"({"k": "remote"})");
  sdk::remoteconfig::Settings s;
  // The values file exists and is readable, so the failures below can come only from the two
  // flags.
  s.valuesFile = values;
  s.latencySeconds = 0;
  s.unavailable = true;
  s.fetchFails = true;
  sdk::remoteconfig::RegisterRemoteConfigModule(tw.world(), s);
  auto* rc = tw->GetService<sdk::remoteconfig::RemoteConfigService>();
  auto check = rc->CheckAndFixDependencies();
  auto fetch = rc->Fetch(0);
  // Even with no latency the answers are checked after one step of the world.
  tw.Step();
  // Completed and succeeded are separate: code waiting on the check is released even when the
  // service is unavailable.
  EXPECT_TRUE(check.IsCompleted());
  EXPECT_FALSE(check.Succeeded());
  EXPECT_FALSE(fetch.Succeeded());
  EXPECT_EQ(rc->lastFetchStatus(), sdk::remoteconfig::FetchStatus::Failure);
}

TEST(RemoteConfigStandIn, SettingsFileIsRead) {
  eng::test::TestWorld tw;
  fs::path file = tw.dataDir() / "sdk" / "remoteconfig.json";
  Write(file, R"({"latencySeconds": 2, "fetchFails": true, "valuesFile": "values.json", "unavailable": 3})");
  sdk::remoteconfig::Settings s = sdk::remoteconfig::LoadSettings(file, tw.dataDir(), tw->log());
  EXPECT_EQ(s.latencySeconds, 2);
  EXPECT_TRUE(s.fetchFails);
  EXPECT_FALSE(s.unavailable);
  // A relative path is taken from the settings file's own folder, here sdk, and not from the data
  // folder passed in.
  EXPECT_EQ(s.valuesFile, file.parent_path() / "values.json");
  // The 3 is refused for a bool, yet the other three members of the same file were taken.
  EXPECT_TRUE(tw->log().Contains("remoteconfig.json: /unavailable: expected true or false"));
}

}  // namespace
