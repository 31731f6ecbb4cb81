/*
 * Turns reminder settings in JSON into a checked ListNotificationSetting and back. FromJson does
 * the checking and throws at the first bad member; Parse wraps it for text and turns that
 * exception into nullopt and a message. ToJson writes the member names that FromJson reads, so its
 * output can be kept and parsed again.
 */
#include "game/reminders/NotificationSetting.h"

#include "engine/core/Json.h"

namespace {

// Fail leaves by throwing, so only a value within lo..hi, both ends included, is returned: for 0
// and 23, hour 23 passes and 24 does not.
int ReadRanged(const eng::JsonNode& n, int lo, int hi, const char* what) {
  if (!n.IsNumber()) n.Fail(what);
  int v = n.AsInt();
  if (v < lo || v > hi) n.Fail(what);
  return v;
}

}  // namespace

ListNotificationSetting ListNotificationSetting::FromJson(const eng::JsonNode& node) {
  if (!node.IsObject()) node.Fail("an object with a \"settings\" list");
  eng::JsonNode list = node["settings"];
  if (!list.IsArray()) list.Fail("a list of reminder settings");
  ListNotificationSetting out;
  // An empty list is accepted and gives no settings. One bad entry rejects the whole list, because
  // the exception discards `out`.
  for (size_t i = 0; i < list.size(); ++i) {
    eng::JsonNode s = list[i];
    if (!s.IsObject()) s.Fail("a reminder setting object");
    NotificationSetting r;
    r.NotificationString = s["NotificationString"].AsString();
    r.Hour = ReadRanged(s["Hour"], 0, 23, "a whole hour from 0 to 23");
    r.Minute = ReadRanged(s["Minute"], 0, 59, "a whole minute from 0 to 59");
    out.settings.push_back(std::move(r));
  }
  return out;
}

std::optional<ListNotificationSetting> ListNotificationSetting::Parse(std::string_view text, const std::string& source,
                                                                      std::string* error) {
  try {
    return FromJson(eng::JsonDocument::Parse(text, source)->root());
  } catch (const eng::ContentError& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

std::string ListNotificationSetting::ToJson() const {
  std::string out = "{\"settings\":[";
  for (size_t i = 0; i < settings.size(); ++i) {
    const auto& s = settings[i];
    if (i) out += ",";
    out += "{\"NotificationString\":" + eng::JsonQuote(s.NotificationString) + ",\"Hour\":" + std::to_string(s.Hour) +
           ",\"Minute\":" + std::to_string(s.Minute) + "}";
  }
  return out + "]}";
}
