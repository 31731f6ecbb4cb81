/*
 * Keeps the list of scheduled reminders in step with the preference store and the platform's
 * notifications. Public calls go through Init, which loads the list once per bound world.
 * Registering runs from RegisterAt to RegisterInternal, which picks an id, schedules it and saves;
 * the id is then stored under the key so that Unregister can find it. The state is static and has
 * no locking, so calls belong on one thread.
 */
#include "game/reminders/Alarm.h"

#include <algorithm>

#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "game/reminders/AlarmAndroid.h"

namespace {

std::vector<Alarm::Entry> ParseEntries(const std::string& text) {
  auto doc = eng::JsonDocument::Parse(text, std::string("preference \"") + Alarm::kEntriesKey + "\"");
  eng::JsonNode list = doc->root();
  if (!list.IsArray()) list.Fail("a list of scheduled reminders");
  std::vector<Alarm::Entry> out;
  for (size_t i = 0; i < list.size(); ++i) {
    eng::JsonNode n = list[i];
    if (!n.IsObject()) n.Fail("a reminder object");
    Alarm::Entry e;
    e.index = n["index"].AsInt();
    e.title = n["title"].AsString();
    e.msg = n["msg"].AsString();
    auto date = eng::DateTime::ParseRoundTrip(n["date"].AsString());
    // The next line dereferences the date, so this relies on Fail not returning.
    if (!date) n["date"].Fail("a date-time like 2024-03-05T20:00:00.0000000+07:00");
    e.date = *date;
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace

void Alarm::Use(eng::World* world) {
  world_ = world;
  initialised_ = false;
  // Drops the old world's entries from memory only; its stored list and scheduled notifications
  // are untouched.
  entrys.clear();
  AlarmAndroid::Use(world);
}

void Alarm::Init() {
  if (initialised_ || !world_) return;
  // Set before the load, so it is attempted once per binding, whether it succeeds or not.
  initialised_ = true;
  entrys.clear();
  AlarmAndroid::Init();
  eng::Prefs& prefs = world_->prefs();
  if (!prefs.HasKey(kEntriesKey)) return;
  std::string text = prefs.GetString(kEntriesKey);
  try {
    // Assigned only when the whole text parses; a single bad entry leaves the list empty instead
    // of half filled.
    entrys = ParseEntries(text);
  } catch (const eng::ContentError& e) {
    // Keep the unreadable text under a key of its own for inspection and start with no
    // entries; the next start clears the platform's notifications anyway.
    std::string base = std::string(kEntriesKey) + ".unreadable-" +
                       std::to_string(world_->clock().Now().unixSeconds());
    std::string aside = base;
    // If the name is taken, -1, -2 and so on are tried, so an earlier kept text is not
    // overwritten.
    for (int n = 1; prefs.HasKey(aside); ++n) aside = base + "-" + std::to_string(n);
    // Copied before the original key is deleted, so the text is always stored under at least one
    // key.
    prefs.SetString(aside, text);
    prefs.DeleteKey(kEntriesKey);
    world_->log().Error(std::string("Alarm: ") + e.what() + "; kept the text under \"" + aside +
                        "\" and started with no scheduled reminders");
  }
}

int Alarm::AlarmCount() {
  Init();
  return int(entrys.size());
}

// The reference is to the live list, so a later register or unregister changes what the caller
// sees and invalidates its iterators.
const std::vector<Alarm::Entry>& Alarm::Entries() {
  Init();
  return entrys;
}

void Alarm::Register(const std::string& key, const std::string& title, const std::string& message,
                     const eng::DateTime& alarmTime, bool isSoundEnabled) {
  if (!world_) return;
  // A past time returns before RegisterAt, so a notification already registered under the key
  // stays scheduled.
  if (alarmTime.SecondsSince(world_->clock().Now()) <= 0) return;
  RegisterAt(key, title, message, alarmTime, isSoundEnabled);
}

void Alarm::Register(const std::string& key, const std::string& title, const std::string& message,
                     double intervalHours, bool isSoundEnabled) {
  if (!world_) return;
  // Hours become seconds: 1.5 hours is 5400.
  RegisterAt(key, title, message, world_->clock().Now().AddSeconds(intervalHours * 3600.0), isSoundEnabled);
}

void Alarm::RegisterAt(const std::string& key, const std::string& title, const std::string& message,
                       const eng::DateTime& date, bool isSoundEnabled) {
  Init();
  // Runs before the new id is chosen, so the key's old id is free again and can be handed out at
  // once.
  Unregister(key);
  int id = RegisterInternal(title, message, date, isSoundEnabled);
  world_->prefs().SetInt(PREFIX + key, id);
}

void Alarm::Unregister(const std::string& key) {
  if (!world_) return;
  Init();
  eng::Prefs& prefs = world_->prefs();
  // A key without a record was never scheduled or is already cancelled; reading an id for it could
  // cancel someone else's notification.
  if (!prefs.HasKey(PREFIX + key)) return;
  int id = prefs.GetInt(PREFIX + key);
  UnregisterInternal(id);
  prefs.DeleteKey(PREFIX + key);
}

void Alarm::AllUnregister() {
  if (!world_) return;
  Init();
  AlarmAndroid::AllUnregister(entrys);
  entrys.clear();
  Save();
  // The key records go with the entries: an id recorded in an earlier run may by now belong
  // to a reminder scheduled in this one, and unregistering the old key would cancel it.
  eng::Prefs& prefs = world_->prefs();
  for (const std::string& k : prefs.KeysWithPrefix(PREFIX)) prefs.DeleteKey(k);
}

int Alarm::RegisterInternal(const std::string& title, const std::string& message, const eng::DateTime& date,
                            bool isSoundEnabled) {
  // The search below needs ascending ids: in the order 1, 0 it would stop at 1 and hand out 0,
  // which is in use. New entries are appended at the end, so the list is sorted on each call.
  std::stable_sort(entrys.begin(), entrys.end(), [](const Entry& a, const Entry& b) { return a.index < b.index; });
  int id = 0;
  for (const Entry& e : entrys) {
    // Moves past each id in use and stops at the first gap. With 0, 1, 3 the candidate goes to 1,
    // then 2, and 3 ends the loop, giving 2. Repeated ids do no harm, and an empty list gives 0.
    if (e.index == id) ++id;
    else if (e.index > id) break;
  }
  entrys.push_back(Entry{id, title, message, date});
  AlarmAndroid::Register(id, title, message, date, isSoundEnabled);
  Save();
  return id;
}

void Alarm::UnregisterInternal(int id) {
  std::vector<Entry> matching;
  for (const Entry& e : entrys)
    if (e.index == id) matching.push_back(e);
  AlarmAndroid::Unregister(matching, id);
  // Removes every entry with this id, so the id is really free afterwards.
  std::erase_if(entrys, [id](const Entry& e) { return e.index == id; });
  Save();
}

// Rewrites the whole list on each change. The field names and the date format must match what
// ParseEntries reads, or the next start sets the text aside as unreadable.
void Alarm::Save() {
  std::string out = "[";
  for (size_t i = 0; i < entrys.size(); ++i) {
    const Entry& e = entrys[i];
    if (i) out += ",";
    out += "{\"index\":" + std::to_string(e.index) + ",\"title\":" + eng::JsonQuote(e.title) +
           ",\"msg\":" + eng::JsonQuote(e.msg) + ",\"date\":" + eng::JsonQuote(e.date.ToRoundTrip()) + "}";
  }
  world_->prefs().SetString(kEntriesKey, out + "]");
}
