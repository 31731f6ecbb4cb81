#pragma once
// The registry of scheduled reminders. It hands out notification ids (the smallest one not
// in use), remembers every notification it scheduled in the preference "Alarm" (a JSON
// list of {index, title, msg, date}) and, for each reminder key, the id it was scheduled
// under in "ALARM_" + key, so registering a key again replaces its notification.
//
// The registry is static: it works on the world it was last given with Use (its preference
// store, clock and log, and the local-notification service through AlarmAndroid) and loads
// "Alarm" on its first use after that. Without a world every call does nothing.
#include "game/api/PrefKeys.h"
#include <string>
#include <vector>

#include "engine/core/DateTime.h"

namespace eng {
class World;
}

class Alarm {
 public:
  struct Entry {
    int index = 0;  // the notification id
    std::string title;
    std::string msg;
    eng::DateTime date;  // local fire time
  };

  static inline const std::string PREFIX = PrefKeys::AlarmPrefix;
  static constexpr const char* kEntriesKey = PrefKeys::Alarm;

  // Binds the registry to `world` (null unbinds); the next use reloads the entry list.
  static void Use(eng::World* world);

  static int AlarmCount();
  static const std::vector<Entry>& Entries();

  // Schedules `alarmTime` under `key` when it is still ahead; a time now or past does nothing.
  static void Register(const std::string& key, const std::string& title, const std::string& message,
                       const eng::DateTime& alarmTime, bool isSoundEnabled);
  // Schedules now + `intervalHours` under `key`, replacing the key's earlier notification.
  static void Register(const std::string& key, const std::string& title, const std::string& message,
                       double intervalHours, bool isSoundEnabled);
  // Cancels the notification registered under `key`, if any.
  static void Unregister(const std::string& key);
  // Clears every notification of the app and forgets every entry and every key record.
  static void AllUnregister();

 private:
  static void Init();
  static void RegisterAt(const std::string& key, const std::string& title, const std::string& message,
                         const eng::DateTime& date, bool isSoundEnabled);
  static int RegisterInternal(const std::string& title, const std::string& message, const eng::DateTime& date,
                              bool isSoundEnabled);
  static void UnregisterInternal(int id);
  static void Save();

  static inline eng::World* world_ = nullptr;
  static inline bool initialised_ = false;
  static inline std::vector<Entry> entrys;
};
