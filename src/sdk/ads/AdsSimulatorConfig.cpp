// The stand-in's settings file and its key=value overrides.
#include <fstream>
#include <sstream>

#include "engine/core/Json.h"
#include "sdk/ads/AdsSimulator.h"

namespace sdk::ads {

namespace {

// Ties each format's JSON member name to its enum value. ApplyRoot walks this table both to spread
// a top-level format setting over the formats and to find a format's own section, so a format
// without a row here cannot be configured.
struct FormatName {
  const char* name;
  AdFormat format;
};
constexpr FormatName kFormats[] = {{"banner", AdFormat::Banner},
                                   {"interstitial", AdFormat::Interstitial},
                                   {"rewarded", AdFormat::Rewarded},
                                   {"appOpen", AdFormat::AppOpen}};

// Relies on Fail leaving by exception: AsDouble is reached only for a number. The range test is
// written as a negated "inside" check so that NaN, which compares false with everything, is
// rejected too. Both bounds are inclusive.
double Number(const eng::JsonNode& n, double lo, double hi, const char* expected) {
  if (!n.IsNumber()) n.Fail(std::string("a number (") + expected + ")");
  double v = n.AsDouble();
  if (!(v >= lo && v <= hi)) n.Fail(std::string("a number ") + expected + ", found " + n.Dump());
  return v;
}

// [min, max] or one number for both.
void Range(const eng::JsonNode& n, double lo, double hi, const char* expected, double* min, double* max) {
  // [0.2, 1] sets min 0.2 and max 1, while a plain 2 sets both to 2, which makes the value fixed.
  // The outputs are written before the order check, so after a failure they may hold a rejected
  // pair; the caller must work on a copy.
  if (n.IsArray()) {
    if (n.size() != 2) n.Fail(std::string("[min, max] (") + expected + ")");
    *min = Number(n[0], lo, hi, expected);
    *max = Number(n[1], lo, hi, expected);
    if (*max < *min) n.Fail("[min, max] with min <= max");
  } else {
    *min = *max = Number(n, lo, hi, expected);
  }
}

// Must list the same keys as ApplyFormatKey, which silently ignores a key it does not know.
bool IsFormatKey(const std::string& k) {
  return k == "fillRate" || k == "latency" || k == "displayFailRate" || k == "duration" || k == "closeButtonDelay" ||
         k == "ecpm";
}

void ApplyFormatKey(const std::string& k, const eng::JsonNode& v, FormatSettings* f) {
  if (k == "fillRate") f->fillRate = Number(v, 0, 1, "from 0 to 1");
  else if (k == "latency") Range(v, 0, 600, "of seconds from 0 to 600", &f->minLatency, &f->maxLatency);
  else if (k == "displayFailRate") f->displayFailRate = Number(v, 0, 1, "from 0 to 1");
  else if (k == "duration") f->duration = Number(v, 0, 600, "of seconds from 0 to 600");
  else if (k == "closeButtonDelay") f->closeButtonDelay = Number(v, 0, 600, "of seconds from 0 to 600");
  else if (k == "ecpm") Range(v, 0, 1000, "of US dollars per thousand from 0 to 1000", &f->minEcpm, &f->maxEcpm);
}

// Members are applied in the order Keys() gives them. When a file has both a top-level fillRate
// and a rewarded section with its own, the one visited later wins for rewarded.
void ApplyRoot(const eng::JsonNode& root, AdsSimulatorConfig* c) {
  if (!root.IsObject()) root.Fail("an object of ad settings");
  for (const std::string& k : root.Keys()) {
    eng::JsonNode v = root[k];
    if (k == "initLatency") c->initLatency = Number(v, 0, 600, "of seconds from 0 to 600");
    else if (k == "countryCode") {
      if (!v.IsString() || v.AsString().size() != 2) v.Fail("a two-letter country code");
      c->countryCode = v.AsString();
    } else if (k == "viewer") {
      std::string s = v.IsString() ? v.AsString() : "";
      if (s == "auto") c->viewer = Viewer::Auto;
      else if (s == "person") c->viewer = Viewer::Person;
      else if (s == "watch") c->viewer = Viewer::Watch;
      else if (s == "close_early") c->viewer = Viewer::CloseEarly;
      else if (s == "click") c->viewer = Viewer::Click;
      else v.Fail("one of \"auto\", \"person\", \"watch\", \"close_early\", \"click\"");
    } else if (k == "closeEarlyAfter") c->closeEarlyAfter = Number(v, 0, 600, "of seconds from 0 to 600");
    else if (k == "endCardSeconds") c->endCardSeconds = Number(v, 0, 600, "of seconds from 0 to 600");
    else if (k == "clickAwaySeconds") c->clickAwaySeconds = Number(v, 0, 600, "of seconds from 0 to 600");
    else if (k == "bannerRefreshSeconds") c->bannerRefreshSeconds = Number(v, 1, 3600, "of seconds from 1 to 3600");
    else if (k == "rewardBeforeHidden" || k == "fullscreenPausesApp") {
      if (!v.IsBool()) v.Fail("true or false");
      (k == "rewardBeforeHidden" ? c->rewardBeforeHidden : c->fullscreenPausesApp) = v.AsBool();
    } else if (k == "seed") c->seed = static_cast<uint64_t>(Number(v, 0, 9e15, "from 0 up"));
    else if (IsFormatKey(k)) {
      // A format setting outside a section goes to every format in the table, so fillRate 0.5
      // overwrites all four fill rates.
      for (const FormatName& f : kFormats) ApplyFormatKey(k, v, &c->Of(f.format));
    } else {
      bool found = false;
      for (const FormatName& f : kFormats) {
        if (k != f.name) continue;
        found = true;
        if (!v.IsObject()) v.Fail("an object of format settings");
        for (const std::string& fk : v.Keys()) {
          // Checked before applying, because a misspelled key would otherwise pass without any
          // effect.
          if (!IsFormatKey(fk))
            v[fk].Fail("one of fillRate, latency, displayFailRate, duration, closeButtonDelay, ecpm (unknown member \"" +
                       fk + "\")");
          ApplyFormatKey(fk, v[fk], &c->Of(f.format));
        }
      }
      if (!found) v.Fail("a known ad setting (unknown member \"" + k + "\"; see docs/ADS.md)");
    }
  }
}

}  // namespace

// Syntax errors come back through TryParse, and wrong members or values arrive as a ContentError
// from ApplyRoot. Either way the result is false and *config keeps its old values.
bool ApplyAdsSimulatorJson(const std::string& text, const std::string& source, AdsSimulatorConfig* config,
                           std::string* error) {
  auto doc = eng::JsonDocument::TryParse(text, source, error);
  if (!doc) return false;
  AdsSimulatorConfig next = *config;  // all or nothing
  try {
    ApplyRoot(doc->root(), &next);
  } catch (const eng::ContentError& e) {
    *error = e.what();
    return false;
  }
  *config = next;
  return true;
}

bool LoadAdsSimulatorConfig(const std::string& path, AdsSimulatorConfig* config, std::string* error) {
  // Binary mode hands the bytes to the parser without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot be read";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return ApplyAdsSimulatorJson(ss.str(), path, config, error);
}

// Turns the override into a small JSON document, so that it passes the same checks as a settings
// file.
bool ApplyAdsSimulatorSetting(const std::string& keyValue, AdsSimulatorConfig* config, std::string* error) {
  // Splits at the first '=', so any later one belongs to the value.
  size_t eq = keyValue.find('=');
  if (eq == std::string::npos || eq == 0) {
    *error = "ad setting '" + keyValue + "': expected KEY=VALUE, e.g. rewarded.fillRate=0";
    return false;
  }
  std::string key = keyValue.substr(0, eq), value = keyValue.substr(eq + 1);
  // The key is pasted into JSON text unescaped below, so quotes and backslashes must not get
  // through. The cast matters because isalnum is undefined for negative char values.
  for (char ch : key)
    if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '_')) {
      *error = "ad setting '" + keyValue + "': the key may hold letters, digits, '_' and '.'";
      return false;
    }
  // A value that is not JSON by itself (close_early) is taken as text.
  std::string probe;
  // 0, true and [0.2,1] parse and stay as they are; US does not and becomes "US". The probe's
  // error is dropped, since failing here is normal.
  std::string json = eng::JsonDocument::TryParse(value, "", &probe) ? value : "\"" + value + "\"";
  std::string wrapped = json;
  size_t dot;
  std::string rest = key;
  std::vector<std::string> parts;
  while ((dot = rest.find('.')) != std::string::npos) {
    parts.push_back(rest.substr(0, dot));
    rest = rest.substr(dot + 1);
  }
  parts.push_back(rest);
  // Wraps from the last part outwards: rewarded.fillRate=0 becomes {"fillRate":0}, then
  // {"rewarded":{"fillRate":0}}.
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) wrapped = "{\"" + *it + "\":" + wrapped + "}";
  return ApplyAdsSimulatorJson(wrapped, "--ads " + keyValue, config, error);
}

}  // namespace sdk::ads
