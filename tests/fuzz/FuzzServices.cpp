// Target for the remote values file: the stand-in's reader and the remote configuration's
// typed publication over it.
#include <charconv>
#include <cmath>
#include <fstream>
#include <memory>

#include "FuzzTargets.h"
#include "TestWorld.h"
#include "engine/core/GameObject.h"
#include "game/api/RemoteConfigManager.h"
#include "sdk/remoteconfig/RemoteConfig.h"

namespace fuzz {

namespace {

using API::RemoteConfig::RemoteConfigDataType;

// One world and stand-in for every input; each input gets a fresh manager.
std::unique_ptr<eng::test::TestWorld> g_services;

// Dereferences g_services, so the world must exist before this is called.
std::filesystem::path ValuesFile() { return g_services->dataDir() / "remote.json"; }

// Builds the world on first use. The module is registered once with one file path, which is why
// each input overwrites that same file.
eng::test::TestWorld& Services() {
  if (!g_services) {
    eng::test::TestWorldOptions o;
    o.sqlitePrefs = false;
    // Assigned before the settings are filled in, because ValuesFile reads the data folder from
    // it.
    g_services = std::make_unique<eng::test::TestWorld>(o);
    sdk::remoteconfig::Settings s;
    s.valuesFile = ValuesFile();
    s.latencySeconds = 0;
    sdk::remoteconfig::RegisterRemoteConfigModule(g_services->world(), s);
  }
  return *g_services;
}

// True only when the whole text is a number that fits an int. "12x" stops short of the end and
// "2147483648" is out of range, so both fail.
bool IsInt32Text(const std::string& s) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// from_chars also accepts "inf" and "nan", hence the finite check on top of the full-length one.
bool IsFloatText(const std::string& s) {
  float v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size() && std::isfinite(v);
}

}  // namespace

// Services builds a new world if it is called after this.
void ReleaseServicesWorld() { g_services.reset(); }

void FuzzRemoteValues(const uint8_t* data, size_t size) {
  eng::test::TestWorld& tw = Services();
  // The world lives for the whole run; what it logged for earlier inputs would pile up.
  tw->log().ClearCaptured();
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The stream closes with this statement, so the manager finds the complete file when it fetches.
  std::ofstream(ValuesFile(), std::ios::binary | std::ios::trunc) << text;

  eng::GameObject* go = tw->CreateGameObject("Remote");
  auto* rc = go->AddComponent<API::RemoteConfig::RemoteConfigManager>();
  rc->startDelay = 0;
  // One entry for each type, each with a valid default. The checks below index the list by this
  // order, so a new entry belongs at the end.
  rc->RemoteData = {{"b", RemoteConfigDataType::Bool, "False"},
                    {"i", RemoteConfigDataType::Int, "3"},
                    {"f", RemoteConfigDataType::Float, "0.5"},
                    {"s", RemoteConfigDataType::String, "x"}};
  // Any input, however damaged, must still lead to completion, since callers wait for it.
  bool done = tw.StepUntil([rc] { return rc->IsFetchComplete(); }, 1);
  FUZZ_CHECK(done, "the remote configuration did not complete: " + Printable(text));
  const auto& d = rc->RemoteData;
  // Only these two exact spellings pass; "true" or "1" would fail.
  FUZZ_CHECK(d[0].Data == "True" || d[0].Data == "False", "Bool published as " + Printable(d[0].Data));
  FUZZ_CHECK(IsInt32Text(d[1].Data), "Int published as " + Printable(d[1].Data));
  FUZZ_CHECK(IsFloatText(d[2].Data), "Float published as " + Printable(d[2].Data));
  FUZZ_CHECK(d[3].Data.find('\r') == std::string::npos, "String kept a carriage return: " + Printable(d[3].Data));
  // The world is shared, so the manager is removed here to keep it from running on into the next
  // input.
  tw->DestroyImmediate(go);
}

}  // namespace fuzz
