#pragma once
// Stand-in for the phone's local-notification service. Notifications are scheduled by id
// with a delay, cancelled by id or cleared all at once, and what is scheduled is kept in one
// JSON file in the data folder, rewritten after every change, so it survives restarts and
// can be listed (hideseek --list-notifications). Nothing is ever shown: a notification whose
// time has come stays in the list until it is cancelled or cleared.
//
// A file that is not JSON of the expected shape is moved aside under a new name (the log
// says where) and the service starts empty; a file that cannot be written is logged and the
// list in memory stays authoritative for the run.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"

namespace eng {
class Log;
class World;
}  // namespace eng

namespace sdk::notifications {

// One schedule request, as the phone's service takes it.
struct NotificationRequest {
  int id = 0;
  std::string title;
  std::string text;
  double delaySeconds = 0;  // from now; 0 or less fires at once
  std::string channel = "default";
  uint32_t colorArgb = 0xFFFFFFFF;  // opaque white
  bool sound = true;
  bool vibrate = true;
  bool lights = true;
  std::string bigIcon;      // empty: the app icon
  std::string customSound;  // empty: the system sound
};

// What the service holds for one scheduled notification.
struct ScheduledNotification {
  int id = 0;
  std::string title;
  std::string text;
  eng::DateTime fireTime;
  std::string channel;
};

class LocalNotificationService {
 public:
  using NowFn = std::function<eng::DateTime()>;
  // Reads `file` when it exists; an empty path keeps the list in memory only. `log` must outlive the service; `now` tells the time.
  LocalNotificationService(std::filesystem::path file, eng::Log& log, NowFn now);

  // Schedules `request.id` at now + delay; an id already scheduled is replaced.
  void Schedule(const NotificationRequest& request);
  // Cancels one id; an unknown id is ignored.
  void Cancel(int id);
  // Cancels every notification of the app.
  void ClearAll();

  // Everything scheduled, soonest first (equal times by id).
  std::vector<ScheduledNotification> Scheduled() const;
  const std::filesystem::path& file() const { return file_; }

  static constexpr const char* kFileName = "notifications.json";

 private:
  void Load();
  void Save();

  std::filesystem::path file_;
  eng::Log& log_;
  NowFn now_;
  std::vector<ScheduledNotification> items_;  // in scheduling order
};

// One line per notification, soonest first, times in the machine's time zone:
//   2024-03-05 20:00:00 +07:00  id 0  [default]  Title: text
// or "no notifications scheduled".
std::string FormatScheduled(const std::vector<ScheduledNotification>& list);

// Puts the service (over <data dir>/notifications.json, or in memory when the world has no
// data folder, with the world's clock and log) into the world as a service; the world owns it.
void RegisterNotificationsModule(eng::World& world);

}  // namespace sdk::notifications
