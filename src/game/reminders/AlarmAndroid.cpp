/*
 * Translates the registry's calls into requests to the local-notification service. Each call looks
 * the service up afresh through Service, which returns null when there is no world or no service,
 * and the caller then does nothing. Alarm::Use binds both classes to the same world, so they share
 * one clock.
 */
#include "game/reminders/AlarmAndroid.h"

#include "engine/core/World.h"
#include "sdk/notifications/LocalNotifications.h"

namespace {

// The flag is passed by reference so that it outlives the call; Use resets it for the next world.
sdk::notifications::LocalNotificationService* Service(eng::World* world, bool& warned) {
  if (!world) return nullptr;
  auto* s = world->GetService<sdk::notifications::LocalNotificationService>();
  if (!s && !warned) {
    warned = true;
    world->log().Warning("AlarmAndroid: no local-notification service in this build; reminders are not delivered");
  }
  return s;
}

}  // namespace

void AlarmAndroid::Use(eng::World* world) {
  world_ = world;
  warned_ = false;
}

void AlarmAndroid::Register(int index, const std::string& title, const std::string& message,
                            const eng::DateTime& date, bool /*isSoundEnabled*/) {
  auto* s = Service(world_, warned_);
  if (!s) return;
  sdk::notifications::NotificationRequest r;
  r.id = index;
  r.title = title;
  r.text = message;
  // The service takes a delay, not a time of day: at 18:30, a date of 20:00 the same day gives
  // 5400 seconds.
  r.delaySeconds = date.SecondsSince(world_->clock().Now());
  r.channel = "default";
  r.colorArgb = 0xFFFFFFFF;
  r.sound = r.vibrate = r.lights = true;
  r.bigIcon.clear();
  r.customSound.clear();
  s->Schedule(r);
}

void AlarmAndroid::Unregister(const std::vector<Alarm::Entry>& /*entries*/, int index) {
  // The id alone identifies the notification; the entries are not needed.
  if (auto* s = Service(world_, warned_)) s->Cancel(index);
}

void AlarmAndroid::AllUnregister(const std::vector<Alarm::Entry>& /*entries*/) {
  if (auto* s = Service(world_, warned_)) s->ClearAll();
}
