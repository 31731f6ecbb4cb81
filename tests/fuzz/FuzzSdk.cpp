// Targets for the ad settings (stored and remote), the ad stand-in's settings file and its
// KEY=VALUE overrides, and the reminder registry the notification stand-in keeps on disk.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FuzzTargets.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "game/api/AdsRemoteSetting.h"
#include "sdk/ads/AdsSimulator.h"
#include "sdk/notifications/LocalNotifications.h"

namespace fs = std::filesystem;

namespace fuzz {

// The record is read, written with ToJson and read again. FromJson and ToJson are checked against
// each other, so a field that only one of them handles shows up as a difference.
void FuzzAdsSetting(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string why;
  auto s = API::Ads::AdsRemoteSetting::FromJson(text, &why);
  if (!s) {
    FUZZ_CHECK(!why.empty(), "a refusal without a reason: " + Printable(text));
    return;
  }
  // Zero passes for all four fields, only a value below it fails.
  FUZZ_CHECK(s->TimeBetweenRefocusShow >= 0 && s->TimeBetweenShowFull >= 0 && s->MaxClickFull >= 0 && s->MaxClickVideo >= 0,
             "a negative interval or cap accepted: " + Printable(text));
  std::string why2;
  auto again = API::Ads::AdsRemoteSetting::FromJson(s->ToJson(), &why2);
  // The test of again comes first, so a refused second reading is reported with why2 and never
  // dereferenced.
  FUZZ_CHECK(again && *again == *s, "an accepted setting does not survive ToJson: " + Printable(s->ToJson()) + " " + why2);
}

namespace {
// True when each rate, time and price is finite and within its bounds and neither minimum exceeds
// its maximum. A minLatency of 2 with a maxLatency of 1 fails although both lie within 0 to 600;
// equal ends pass.
bool Sane(const sdk::ads::FormatSettings& f) {
  auto in = [](double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; };
  return in(f.fillRate, 0, 1) && in(f.displayFailRate, 0, 1) && in(f.minLatency, 0, 600) && in(f.maxLatency, 0, 600) &&
         f.minLatency <= f.maxLatency && in(f.duration, 0, 600) && in(f.closeButtonDelay, 0, 600) &&
         in(f.minEcpm, 0, 1000) && in(f.maxEcpm, 0, 1000) && f.minEcpm <= f.maxEcpm;
}
}  // namespace

// Both readers write into the same config, the file first and the override over it. The range
// checks then run whether the readers accepted or refused, so a refusal must not leave a bad value
// behind either.
void FuzzAdsConfig(const uint8_t* data, size_t size) {
  // The first line is one KEY=VALUE override, the rest the settings file.
  const std::string all(reinterpret_cast<const char*>(data), size);
  // The input "A=1\n{}" gives the setting "A=1" and the file text "{}". With no newline the whole
  // input is the setting and the file text is empty.
  const size_t nl = all.find('\n');
  const std::string setting = nl == std::string::npos ? all : all.substr(0, nl);
  const std::string text = nl == std::string::npos ? std::string() : all.substr(nl + 1);
  sdk::ads::AdsSimulatorConfig c;
  std::string error;
  if (!sdk::ads::ApplyAdsSimulatorJson(text, "ads.json", &c, &error))
    FUZZ_CHECK(error.find("ads.json") != std::string::npos, "an error that does not name the file: " + Printable(error));
  // Cleared so that a message left by the file reader cannot pass for the reason of a refused
  // override.
  error.clear();
  if (!sdk::ads::ApplyAdsSimulatorSetting(setting, &c, &error))
    FUZZ_CHECK(!error.empty(), "a refused setting without a reason: " + Printable(setting));
  for (auto f : {&c.banner, &c.interstitial, &c.rewarded, &c.appOpen})
    FUZZ_CHECK(Sane(*f), "a format setting out of range accepted: " + Printable(all));
  FUZZ_CHECK(c.countryCode.size() == 2, "country code " + Printable(c.countryCode));
}

// The registry is read by one service, added to, and read again by a second one from the same
// file. Comparing the two lists shows whether writing lost or changed an entry.
void FuzzReminderRegistry(const uint8_t* data, size_t size) {
  // The scratch folder goes when the process ends, so runs leave nothing in the temporary folder.
  static const struct Scratch {
    // The process id keeps fuzzers running side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("hs-fuzz-reminders-" + std::to_string(::getpid()));
    ~Scratch() {
      // The error_code overload reports a failed removal without throwing, which a destructor must
      // not do.
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } scratch;
  const fs::path& dir = scratch.dir;
  std::error_code ec;
  // Emptied for each input, otherwise a file set aside for an earlier one could be taken for this
  // one's.
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  const fs::path file = dir / sdk::notifications::LocalNotificationService::kFileName;
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The unnamed stream is closed at the end of this statement, so the bytes are on disk before the
  // service opens the file.
  std::ofstream(file, std::ios::binary) << text;
  eng::Log log;
  log.SetEcho(false);
  // A fixed time makes a given input behave the same on every run.
  const eng::DateTime now = eng::DateTime::FromUnix(1'700'000'000, 0, 420);
  auto clock = [now] { return now; };
  std::vector<sdk::notifications::ScheduledNotification> before;
  {
    sdk::notifications::LocalNotificationService svc(file, log, clock);
    before = svc.Scheduled();
    // A file missing from its own path is how a refusal is recognised here.
    if (!fs::exists(file, ec)) {
      // Refused: the file is kept aside, byte for byte.
      bool kept = false;
      for (auto& e : fs::directory_iterator(dir, ec)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        kept |= ss.str() == text;
      }
      FUZZ_CHECK(before.empty() && kept, "a refused registry was not kept aside: " + Printable(text));
    }
    sdk::notifications::NotificationRequest r;
    r.id = 424242;
    r.title = "t";
    r.text = "x";
    r.delaySeconds = 60;
    svc.Schedule(r);
  }
  // What was read, and the new one, read back the same.
  sdk::notifications::LocalNotificationService again(file, log, clock);
  auto after = again.Scheduled();
  // Schedule replaces an entry that already has the new id. With ids 1 and 424242 read, the count
  // is 2 + 1 - 1 = 2.
  size_t expected = before.size() + 1;
  for (const auto& b : before)
    if (b.id == 424242) --expected;
  FUZZ_CHECK(after.size() == expected, "the registry lost entries when written back: " + Printable(text));
  for (const auto& b : before) {
    // This entry was overwritten by the request above, so its old content is not expected back.
    if (b.id == 424242) continue;
    bool found = false;
    for (const auto& a : after)
      found |= a.id == b.id && a.title == b.title && a.text == b.text && a.channel == b.channel &&
               a.fireTime.ToRoundTrip() == b.fireTime.ToRoundTrip();
    FUZZ_CHECK(found, "entry " + std::to_string(b.id) + " did not read back the same: " + Printable(text));
  }
}

}  // namespace fuzz
