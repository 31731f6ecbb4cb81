#pragma once
// Fuzz targets for every reader of outside input. Each takes arbitrary bytes and must end
// cleanly: a ContentError caught by the loader, a logged error, a false or empty result.
// A target that sees something wrong (a crash aside) calls fuzz::Fail, which aborts under
// libFuzzer and becomes a test failure naming the input under the ctest driver.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// JsonDocument::Parse / TryParse, then every JsonNode accessor on every node.
void FuzzJson(const uint8_t* data, size_t size);
// DateTime::ParseRoundTrip: whatever parses formats back to the same text.
void FuzzDateTime(const uint8_t* data, size_t size);
// A prefab file instantiated with World::Instantiate in a temporary content folder.
void FuzzPrefab(const uint8_t* data, size_t size);
// A scene file loaded with SceneManager::LoadScene in a temporary content folder.
void FuzzScene(const uint8_t* data, size_t size);
// A build list read with SceneManager::LoadBuildList.
void FuzzBuildList(const uint8_t* data, size_t size);
// One catalogue table read with its FromJson; the first byte picks the table.
void FuzzCatalogueTable(const uint8_t* data, size_t size);
// The whole catalogue loader (and the profile over it) with one table replaced; the first
// byte picks the table.
void FuzzCatalogueLoad(const uint8_t* data, size_t size);
// A stored map record (MapSaveDataTolvik::FromJson).
void FuzzMapRecord(const uint8_t* data, size_t size);
// The profile loading stored values: a map record, then after the first newline the stored
// next-spin time, then after the second the stored last daily gift time.
void FuzzStoredProfile(const uint8_t* data, size_t size);
// The map builder's blueprint reader and checker, and the scene it writes.
void FuzzBlueprint(const uint8_t* data, size_t size);
// The UI driver's script parser.
void FuzzUiScript(const uint8_t* data, size_t size);
// A remote values file served by the remote-configuration stand-in and published by the
// remote configuration manager: it always completes and every entry holds text of its type.
void FuzzRemoteValues(const uint8_t* data, size_t size);
// The ad settings record (AdsRemoteSetting::FromJson): refusals give a reason, accepted
// records survive ToJson.
void FuzzAdsSetting(const uint8_t* data, size_t size);
// The ad stand-in's settings: the first line as one KEY=VALUE override, the rest as the
// settings file; errors name the file, accepted values are in their ranges.
void FuzzAdsConfig(const uint8_t* data, size_t size);
// The reminder registry (notifications.json) read by the notification stand-in: a refused
// file is kept aside, an accepted one is written back without losing an entry.
void FuzzReminderRegistry(const uint8_t* data, size_t size);
// A match replay (autoplay::DecodeReplay): refusals give a one-line reason; an accepted
// replay encodes back to its bytes with finite inputs and known buttons.
void FuzzReplay(const uint8_t* data, size_t size);
// The remembered window placement (app::ReadWindowPlacement): a refusal names the file; an
// accepted placement is in range and reads back the same once written.
void FuzzWindowPlacement(const uint8_t* data, size_t size);
// The stored key bindings (DesktopSettingsTolvik::Decode): a refusal says why and changes
// nothing; accepted bindings put keys and pad buttons in their slots, no key on two actions,
// and survive Encode.
void FuzzKeyBindings(const uint8_t* data, size_t size);

// Tears down the worlds the content and data targets keep between inputs.
void ReleaseFuzzWorlds();

// Reports a broken expectation. The default handler prints it and aborts.
using FailureHandler = void (*)(const std::string& what);
void SetFailureHandler(FailureHandler handler);
void Fail(const std::string& what);

// The first `n` characters of `s` with control and non-ASCII bytes escaped, for messages.
std::string Printable(const std::string& s, size_t n = 300);

}  // namespace fuzz

#define FUZZ_CHECK(cond, msg)                                                                     \
  do {                                                                                            \
    if (!(cond)) ::fuzz::Fail(std::string(__FILE__) + ":" + std::to_string(__LINE__) + ": " #cond \
                              " does not hold: " + (msg));                                        \
  } while (0)
