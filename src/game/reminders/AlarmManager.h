#pragma once
// Schedules the daily reminders. At every start it clears the notifications of the last run
// and schedules a month ahead: for today and the 30 following days, one notification per
// authored setting at its local hour and minute (a time already past today is skipped),
// titled with the product name; the text of setting j sits between two stars when j is
// even and between two alarm clocks when j is odd. One reminder is registered per frame.
//
// A service manager: the first instance keeps its scene root alive for the whole run, a
// second one destroys its own root.
#include "game/api/PrefKeys.h"
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/DateTime.h"
#include "engine/core/Routine.h"
#include "game/reminders/NotificationSetting.h"

namespace eng {
class World;
}

class AlarmManager : public eng::Behaviour {
 public:
  static inline AlarmManager* Ins = nullptr;

  // Authored on the component; the remote setting may replace it.
  ListNotificationSetting NotificationSettings;

  static constexpr int kDays = 31;
  // Where the remote setting is kept between runs ("O": none).
  static constexpr const char* kSettingKey = PrefKeys::AlarmSetting;

  // Clears the registry, then schedules the month from NotificationSettings. Calling it
  // again stops a month still being scheduled and starts over.
  void RegisterAlarm();

  // hour:minute:00 local on the calendar day of now + `days` days.
  eng::DateTime GetFireTickAfterDays(int days, int hour, int minute) const;

  // Takes the remote value of `remoteKey` + "_notification_setting" (carriage returns are
  // dropped): "O" means no remote setting, so the one kept under "AlarmSetting" is used
  // (the authored list is kept there when there is none); anything else must be JSON of a
  // settings list, which replaces the one in force and is kept under "AlarmSetting". The
  // month is then scheduled again. A value that is not a settings list is logged and
  // ignored: the settings in force stay and nothing is rescheduled.
  void ApplyRemoteNotificationSetting(const std::string& remoteKey, std::string value);

  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  eng::Routine ClearRoutine();
  eng::Routine ScheduleRoutine();
  // Hands the remote setting to ApplyRemoteNotificationSetting once the remote
  // configuration has its values (at once when it already has them).
  eng::Routine WaitForRemoteSetting();

  eng::Coroutine clearing_;
  eng::Coroutine scheduling_;
};

// Makes AlarmManager creatable from scene files by its type name.
void RegisterGameRemindersModule(eng::World& world);
