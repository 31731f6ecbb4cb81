#pragma once
// The platform side of the reminders: passes schedule, cancel and clear requests to the
// local-notification service of the world the registry uses. When that world has no such
// service the requests are dropped (logged once per world) and the registry still keeps
// its books.
#include <string>
#include <vector>

#include "game/reminders/Alarm.h"

class AlarmAndroid {
 public:
  static void Init() {}
  // Schedules id `index` after the delay from now to `date`, on the channel "default", white,
  // with sound, vibration and lights, the app icon and the system sound. The service has no
  // per-notification sound switch, so `isSoundEnabled` is not passed on.
  static void Register(int index, const std::string& title, const std::string& message, const eng::DateTime& date,
                       bool isSoundEnabled);
  static void Unregister(const std::vector<Alarm::Entry>& entries, int index);
  static void AllUnregister(const std::vector<Alarm::Entry>& entries);

 private:
  friend class Alarm;
  static void Use(eng::World* world);

  static inline eng::World* world_ = nullptr;
  static inline bool warned_ = false;
};
