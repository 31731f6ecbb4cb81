/*
 * Keeps a list of scheduled notifications in memory and mirrors it to a JSON file. The constructor
 * loads the file once; after that the list in memory is what counts, and Schedule, Cancel and
 * ClearAll change it first and then rewrite the whole file through Save(). ParseFile and Save()
 * are two halves of one format, so a member added to one must be added to the other. Scheduled()
 * gives a sorted copy, which FormatScheduled can turn into text.
 */
#include "sdk/notifications/LocalNotifications.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace sdk::notifications {

namespace fs = std::filesystem;

namespace {

// The first of <file>.unreadable-<stamp>, -<stamp>-1, -<stamp>-2 ... that does not exist.
fs::path AsidePath(const fs::path& file, const eng::DateTime& now) {
  std::string base = file.string() + ".unreadable-" + std::to_string(now.unixSeconds());
  fs::path p = base;
  std::error_code ec;
  for (int n = 1; fs::exists(p, ec); ++n) p = base + "-" + std::to_string(n);
  return p;
}

// All or nothing: the first entry of the wrong shape throws, and the entries read before it are
// dropped with `out`. Load() catches the error.
std::vector<ScheduledNotification> ParseFile(const std::string& text, const std::string& source) {
  auto doc = eng::JsonDocument::Parse(text, source);
  eng::JsonNode root = doc->root();
  if (!root.IsObject()) root.Fail("an object with a \"scheduled\" list");
  eng::JsonNode list = root["scheduled"];
  if (!list.IsArray()) list.Fail("a list of scheduled notifications");
  std::vector<ScheduledNotification> out;
  for (size_t i = 0; i < list.size(); ++i) {
    eng::JsonNode n = list[i];
    if (!n.IsObject()) n.Fail("a notification object");
    ScheduledNotification s;
    s.id = n["id"].AsInt();
    s.title = n["title"].AsString();
    s.text = n["text"].AsString();
    auto when = eng::DateTime::ParseRoundTrip(n["fireTime"].AsString());
    if (!when) n["fireTime"].Fail("a date-time like 2024-03-05T20:00:00.0000000+07:00");
    s.fireTime = *when;
    s.channel = n["channel"].AsString();
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace

LocalNotificationService::LocalNotificationService(fs::path file, eng::Log& log, NowFn now)
    : file_(std::move(file)), log_(log), now_(std::move(now)) {
  // Runs in the body, when log_, now_ and items_ are all initialized, since loading may need each
  // of them.
  Load();
}

void LocalNotificationService::Load() {
  if (file_.empty()) return;
  std::error_code ec;
  if (!fs::exists(file_, ec)) return;
  std::ifstream in(file_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // A file that could not be opened stops here and stays where it is; only text that was read and
  // did not parse gets moved aside.
  if (!in) {
    log_.Error("notifications: cannot read " + file_.string() + "; starting with none scheduled");
    return;
  }
  try {
    items_ = ParseFile(text.str(), file_.string());
  } catch (const eng::ContentError& e) {
    items_.clear();
    fs::path aside = AsidePath(file_, now_());
    // Without this move the next Save() would replace the unreadable file and its content would be
    // lost.
    fs::rename(file_, aside, ec);
    if (ec)
      log_.Error(std::string("notifications: ") + e.what() + "; could not move the file aside (" + ec.message() +
                 "), starting with none scheduled");
    else
      log_.Error(std::string("notifications: ") + e.what() + "; moved the file to " + aside.string() +
                 " and started with none scheduled");
  }
}

void LocalNotificationService::Save() {
  if (file_.empty()) return;
  // An empty list still produces an object with an empty "scheduled" array, which ParseFile
  // accepts. The strings go through JsonQuote, so quotes or line breaks in a title cannot break
  // the format.
  std::string out = "{\"scheduled\":[";
  for (size_t i = 0; i < items_.size(); ++i) {
    const auto& s = items_[i];
    if (i) out += ",";
    out += "\n{\"id\":" + std::to_string(s.id) + ",\"title\":" + eng::JsonQuote(s.title) +
           ",\"text\":" + eng::JsonQuote(s.text) + ",\"fireTime\":" + eng::JsonQuote(s.fireTime.ToRoundTrip()) +
           ",\"channel\":" + eng::JsonQuote(s.channel) + "}";
  }
  out += "\n]}\n";
  // Written next to the file and renamed over it, so a crash leaves the old list or the new.
  std::error_code ec;
  // The error is not checked here, because a missing folder makes the write below fail and that is
  // logged.
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
  fs::path tmp = file_.string() + ".tmp";
  {
    // The inner scope closes the stream before the rename. The flush pushes buffered bytes out so
    // a failed write is seen in time, and returning then leaves the old file untouched.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << out;
    f.flush();
    if (!f) {
      log_.Error("notifications: cannot write " + tmp.string());
      return;
    }
  }
  fs::rename(tmp, file_, ec);
  if (ec) log_.Error("notifications: cannot replace " + file_.string() + ": " + ec.message());
}

void LocalNotificationService::Schedule(const NotificationRequest& r) {
  // The fire time is fixed at the call. At 20:00:00 a delay of 90 gives 20:01:30, while -5 is
  // raised to 0 and gives 20:00:00. The request's colour, sound, vibration, light and icon fields
  // are not kept.
  ScheduledNotification s{r.id, r.title, r.text, now_().AddSeconds(std::max(0.0, r.delaySeconds)), r.channel};
  auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& e) { return e.id == r.id; });
  // A replaced entry keeps its slot in items_, and ids stay unique among entries added here.
  if (it != items_.end()) *it = std::move(s);
  else items_.push_back(std::move(s));
  Save();
}

void LocalNotificationService::Cancel(int id) {
  auto n = std::erase_if(items_, [id](const auto& e) { return e.id == id; });
  // An unknown id removes nothing, so the file is not rewritten.
  if (n) Save();
}

void LocalNotificationService::ClearAll() {
  items_.clear();
  Save();
}

std::vector<ScheduledNotification> LocalNotificationService::Scheduled() const {
  auto out = items_;
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    // Ticks in UTC compare real moments, not wall-clock readings: 20:00 at +07:00 is 13:00 UTC and
    // sorts before 15:00 at +01:00, which is 14:00 UTC.
    if (a.fireTime.utcTicks() != b.fireTime.utcTicks()) return a.fireTime.utcTicks() < b.fireTime.utcTicks();
    return a.id < b.id;
  });
  return out;
}

std::string FormatScheduled(const std::vector<ScheduledNotification>& list) {
  if (list.empty()) return "no notifications scheduled\n";
  std::string out;
  // Lines follow the order of the list passed in; the sorting is done by Scheduled().
  for (const auto& s : list) {
    eng::DateTime t = eng::SystemClock::LocalAt(s.fireTime);
    // The sign is printed on its own, so the division works on the absolute value: -210 minutes
    // becomes 210, then 3 and 30, printed as -03:30.
    int off = t.offsetMinutes() < 0 ? -t.offsetMinutes() : t.offsetMinutes();
    char when[64];
    std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d %c%02d:%02d", t.year(), t.month(), t.day(),
                  t.hour(), t.minute(), t.second(), t.offsetMinutes() < 0 ? '-' : '+', off / 60, off % 60);
    out += std::string(when) + "  id " + std::to_string(s.id) + "  [" + s.channel + "]  " + s.title + ": " + s.text +
           "\n";
  }
  return out;
}

void RegisterNotificationsModule(eng::World& world) {
  const fs::path& dir = world.config().dataDir;
  // An empty path makes Load() and Save() return at once, which gives the memory-only mode. The
  // clock lambda holds a reference to the world, which also owns the service.
  auto svc = std::make_unique<LocalNotificationService>(
      dir.empty() ? fs::path() : dir / LocalNotificationService::kFileName, world.log(),
      [&world] { return world.clock().Now(); });
  world.SetService<LocalNotificationService>(world.Own(std::move(svc)));
}

}  // namespace sdk::notifications
