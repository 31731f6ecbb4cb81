/*
 * Schedules the daily reminders for a run of days ahead and replaces them when a remote list
 * arrives. Start registers the list in force at once, then waits for the remote configuration,
 * whose result goes through ApplyRemoteNotificationSetting. Both paths end in RegisterAlarm, which
 * clears everything before it schedules again. Only the instance held in Ins binds and releases
 * the static Alarm registry.
 */
#include "game/reminders/AlarmManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "game/api/ServiceInstance.h"
#include "game/api/RemoteConfigManager.h"
#include "game/reminders/Alarm.h"

void AlarmManager::Deserialize(const eng::JsonNode& f, eng::LoadContext& /*ctx*/) {
  if (f.Has("NotificationSettings")) NotificationSettings = ListNotificationSetting::FromJson(f["NotificationSettings"]);
}

void AlarmManager::Awake() {
  // An instance that fails to claim the role must not rebind the registry the other one is using.
  if (!API::ClaimServiceInstance(this, Ins)) return;
  Alarm::Use(&world());
}

void AlarmManager::Start() {
  if (Ins != this) return;
  RegisterAlarm();
  // Until the remote configuration completes, the authored (or kept) list is the one in force.
  StartCoroutine(WaitForRemoteSetting());
}

eng::Routine AlarmManager::WaitForRemoteSetting() {
  co_await eng::WaitUntil([] { return API::RemoteConfig::RemoteConfigManager::Ins != nullptr; });
  // The callback can outlive this object, so it holds a lifetime token and checks it before
  // touching any member.
  API::RemoteConfig::RemoteConfigManager::Ins->AddOnFetchComplete([this, alive = LifetimeToken()] {
    auto* rc = API::RemoteConfig::RemoteConfigManager::Ins;
    if (alive.expired() || !rc) return;
    const std::string k = rc->AdsKey();
    ApplyRemoteNotificationSetting(k, rc->GetRemoteString(k + "_notification_setting"));
  });
}

void AlarmManager::OnDestroy() {
  if (Ins != this) return;
  Ins = nullptr;
  // The registry keeps a plain pointer to the world, so it is unbound before that can dangle.
  Alarm::Use(nullptr);
}

void AlarmManager::RegisterAlarm() {
  StopCoroutine(clearing_);
  // A schedule still in progress has to stop here, or it would go on adding reminders from the old
  // list after the clearing.
  StopCoroutine(scheduling_);
  // The clearing runs to its end inside the start call, before the first reminder.
  clearing_ = StartCoroutine(ClearRoutine());
  scheduling_ = StartCoroutine(ScheduleRoutine());
}

eng::Routine AlarmManager::ClearRoutine() {
  Alarm::AllUnregister();
  co_return;
}

eng::Routine AlarmManager::ScheduleRoutine() {
  const std::string title = world().config().productName;
  // A copy: a new list arriving meanwhile restarts the schedule rather than changing it.
  const std::vector<NotificationSetting> settings = NotificationSettings.settings;
  std::vector<std::string> texts;
  // Even positions get stars and odd ones alarm clocks. The texts are built once, with the same
  // index as the settings, and reused for each day.
  for (size_t j = 0; j < settings.size(); ++j)
    texts.push_back(j % 2 == 0 ? "\u2B50 " + settings[j].NotificationString + " \u2B50"
                               : "\u23F0 " + settings[j].NotificationString + " \u23F0");
  for (int d = 0; d < kDays; ++d) {
    for (size_t j = 0; j < settings.size(); ++j) {
      const NotificationSetting& s = settings[j];
      // Day 0 at 20:05 gives DailyAlarm_0_20_5. Two settings with the same hour and minute share a
      // key, so the later one replaces the earlier.
      std::string key = "DailyAlarm_" + std::to_string(d) + "_" + std::to_string(s.Hour) + "_" + std::to_string(s.Minute);
      // For day 0, a time that has already passed is dropped by Register: at 15:00 a 9:00 reminder
      // starts tomorrow.
      Alarm::Register(key, title, texts[j], GetFireTickAfterDays(d, s.Hour, s.Minute), false);
      // Each registration saves the whole list again, so they are spread over one per frame.
      co_await eng::WaitForFrame();
    }
    co_await eng::WaitForFrame();
  }
}

eng::DateTime AlarmManager::GetFireTickAfterDays(int days, int hour, int minute) const {
  // The calendar day in the offset in force now; a change of clocks within the month
  // (summer time) is not followed.
  return world().clock().Now().AddDays(days).Date().AddSeconds(hour * 3600.0 + minute * 60.0);
}

void AlarmManager::ApplyRemoteNotificationSetting(const std::string& remoteKey, std::string value) {
  // Has to precede the comparison with "O", which a trailing carriage return would defeat.
  std::erase(value, '\r');
  eng::Log& log = world().log();
  const std::string name = remoteKey + "_notification_setting";
  log.Info("Key " + name + ": " + value);
  eng::Prefs& prefs = world().prefs();
  // The value "O" brings no list of its own: the stored one is used, or, if none is stored, the
  // list in force is stored.
  if (value == "O") {
    std::string stored = prefs.GetString(kSettingKey, "O");
    if (stored == "O") {
      prefs.SetString(kSettingKey, NotificationSettings.ToJson());
    } else {
      std::string error;
      auto list = ListNotificationSetting::Parse(stored, std::string("preference \"") + kSettingKey + "\"", &error);
      if (list) NotificationSettings = std::move(*list);
      else log.Error("AlarmManager: " + error + "; keeping the reminder settings in force");
    }
  } else {
    std::string error;
    auto list = ListNotificationSetting::Parse(value, "remote value " + name, &error);
    if (!list) {
      log.Error("AlarmManager: " + error + "; ignored, the reminder settings in force stay");
      // Returns without RegisterAlarm, so the running schedule is neither cleared nor restarted.
      return;
    }
    NotificationSettings = std::move(*list);
    // Stored only after it has parsed, so a bad remote value cannot replace a good stored list.
    prefs.SetString(kSettingKey, value);
  }
  RegisterAlarm();
}

void RegisterGameRemindersModule(eng::World& world) { world.registry().Register<AlarmManager>("AlarmManager"); }
