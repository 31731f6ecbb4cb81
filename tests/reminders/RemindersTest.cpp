/*
 * Checks that reminder settings become a month of local notifications, and that the stored records
 * stay in step with them. Boot adds an AlarmManager with a settings list and steps the world until
 * the month is registered. Control runs from the manager's frames through the static Alarm calls
 * into the notification service, and the tests read the outcome back from the service, the alarm
 * count and the preferences. Alarm is shared by the whole process, so it has to be detached before
 * a test's world is destroyed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "game/api/RemoteConfigManager.h"
#include "game/reminders/Alarm.h"
#include "game/reminders/AlarmManager.h"
#include "sdk/notifications/LocalNotifications.h"
#include "sdk/remoteconfig/RemoteConfig.h"

namespace {

using sdk::notifications::LocalNotificationService;
using sdk::notifications::ScheduledNotification;

// In these tests the first setting of a list has its text wrapped in stars and the second in
// clocks, whatever the day or the id.
const std::string kStar = "\u2B50", kClock = "\u23F0";
const std::string kTitle = "Tolvik Hide & Seek";

eng::test::TestWorldOptions StartAt(const std::string& now) {
  eng::test::TestWorldOptions o;
  o.now = now;
  return o;
}

// Text A at 20:00 and text B at 12:30.
ListNotificationSetting TwoSettings() { return {{{"A", 20, 0}, {"B", 12, 30}}}; }

class RemindersTest : public ::testing::Test {
 protected:
  // The start at 15:00 lies between the two times of TwoSettings: today's 12:30 is past and
  // today's 20:00 is still ahead. Most expected counts below follow from that.
  explicit RemindersTest(const std::string& now = "2024-03-05T15:00:00.0000000+07:00")
      : tw(StartAt(now), [](eng::World& w) {
          sdk::notifications::RegisterNotificationsModule(w);
          RegisterGameRemindersModule(w);
        }) {}
  // The destructor body runs before the member tw is destroyed, so Alarm lets go of the world
  // while it still exists.
  ~RemindersTest() override { Alarm::Use(nullptr); }

  // A manager with `settings`, run until its month is scheduled.
  AlarmManager* Boot(const ListNotificationSetting& settings) {
    eng::GameObject* go = tw->CreateGameObject("AlarmManager");
    // The object stays inactive until the settings are assigned, so the manager comes up with its
    // list already in place.
    go->SetActive(false);
    auto* m = go->AddComponent<AlarmManager>();
    m->NotificationSettings = settings;
    go->SetActive(true);
    RunMonth();
    return m;
  }
  // 31 days of at most two settings, one frame each plus one per day.
  void RunMonth() { tw.Step(31 * 3 + 2); }

  LocalNotificationService& Service() { return *tw->GetService<LocalNotificationService>(); }
  std::vector<ScheduledNotification> Scheduled() { return Service().Scheduled(); }

  // "03-05 20:00 ⭐ A ⭐" per notification, in id order.
  std::map<int, std::string> ById() {
    // The map sorts by id, which is the order of registration. Scheduled() lists by fire time
    // instead, so the two orders differ on days where 12:30 is registered after 20:00.
    std::map<int, std::string> out;
    for (const auto& n : Scheduled()) {
      char when[32];
      std::snprintf(when, sizeof when, "%02d-%02d %02d:%02d", n.fireTime.month(), n.fireTime.day(), n.fireTime.hour(),
                    n.fireTime.minute());
      out[n.id] = std::string(when) + " " + n.text;
    }
    return out;
  }

  eng::test::TestWorld tw;
};

TEST_F(RemindersTest, AfternoonStartSchedulesTheMonthWithDenseIdsAndTextsByParity) {
  eng::GameObject* go = tw->CreateGameObject("AlarmManager");
  auto* m = go->AddComponent<AlarmManager>();
  m->NotificationSettings = TwoSettings();
  // Frame by frame: the first registers today's 20:00, the second skips today's 12:30, the third
  // is the day's extra frame and the fourth registers tomorrow's 20:00.
  EXPECT_TRUE(Scheduled().empty());  // nothing before the first frame ...
  tw.Step();
  EXPECT_EQ(Scheduled().size(), 1u);  // ... and one registration per frame from then on
  tw.Step(2);  // today's 12:30 is past, then the day's extra frame
  EXPECT_EQ(Scheduled().size(), 1u);
  tw.Step();
  EXPECT_EQ(Scheduled().size(), 2u);
  RunMonth();

  auto list = Scheduled();
  // One reminder today plus two on each of the next 30 days: 1 + 30 * 2 = 61.
  ASSERT_EQ(list.size(), 61u);
  ASSERT_EQ(Alarm::AlarmCount(), 61);
  std::set<int> ids;
  std::map<std::string, int> perDay;  // "MM-DD" -> notifications that day
  for (const auto& n : list) {
    ids.insert(n.id);
    EXPECT_EQ(n.title, kTitle);
    EXPECT_EQ(n.channel, "default");
    EXPECT_EQ(n.fireTime.second(), 0);
    EXPECT_EQ(n.fireTime.offsetMinutes(), 7 * 60);
    if (n.fireTime.hour() == 20 && n.fireTime.minute() == 0) EXPECT_EQ(n.text, kStar + " A " + kStar);
    else if (n.fireTime.hour() == 12 && n.fireTime.minute() == 30) EXPECT_EQ(n.text, kClock + " B " + kClock);
    else ADD_FAILURE() << "unexpected time " << n.fireTime.ToRoundTrip();
    char day[8];
    std::snprintf(day, sizeof day, "%02d-%02d", n.fireTime.month(), n.fireTime.day());
    ++perDay[day];
  }
  // 61 distinct ids with lowest 0 and highest 60 leave no gap, so the skipped 12:30 of today used
  // up no id.
  EXPECT_EQ(ids.size(), 61u);
  EXPECT_EQ(*ids.begin(), 0);
  EXPECT_EQ(*ids.rbegin(), 60);
  // Today holds only the later time; the 30 days after it both; nothing after the month.
  EXPECT_EQ(list.front().fireTime.ToRoundTrip(), "2024-03-05T20:00:00.0000000+07:00");
  // The last notification by time is the 20:00 one, although the highest id, 60, belongs to 12:30
  // of the same day.
  EXPECT_EQ(list.back().fireTime.ToRoundTrip(), "2024-04-04T20:00:00.0000000+07:00");
  EXPECT_EQ(perDay.size(), 31u);
  for (auto& [day, n] : perDay) EXPECT_EQ(n, day == "03-05" ? 1 : 2) << day;
  // Ids follow the scheduling order: day by day, setting A before setting B.
  auto byId = ById();
  EXPECT_EQ(byId[0], "03-05 20:00 " + kStar + " A " + kStar);
  EXPECT_EQ(byId[1], "03-06 20:00 " + kStar + " A " + kStar);
  EXPECT_EQ(byId[2], "03-06 12:30 " + kClock + " B " + kClock);
  EXPECT_EQ(byId[60], "04-04 12:30 " + kClock + " B " + kClock);
  // The registry and the key records are in the store.
  EXPECT_EQ(tw->prefs().GetInt("ALARM_DailyAlarm_3_20_0", -1), 5);
  EXPECT_FALSE(tw->prefs().HasKey("ALARM_DailyAlarm_0_12_30"));
  auto doc = eng::JsonDocument::Parse(tw->prefs().GetString("Alarm"), "Alarm");
  ASSERT_TRUE(doc->root().IsArray());
  EXPECT_EQ(doc->root().size(), 61u);
  EXPECT_EQ(doc->root()[0]["msg"].AsString(), kStar + " A " + kStar);
}

// A second start clears the month and schedules it again. Started earlier in the day, the
// records of the first start name ids that the second has just handed out again; they are
// forgotten with the entries, so no reminder of the new month is cancelled.
TEST_F(RemindersTest, EveryStartClearsAndReschedulesTheWholeMonth) {
  Boot(TwoSettings());
  auto first = ById();
  ASSERT_EQ(first.size(), 61u);

  tw.Restart();  // same day, same time
  Boot(TwoSettings());
  // With the clock unchanged the second start must hand out the same ids for the same times, so
  // the whole map compares equal.
  EXPECT_EQ(ById(), first);
  EXPECT_EQ(Alarm::AlarmCount(), 61);

  tw.Restart();
  // At 10:00 today's 12:30 is still ahead and takes id 1, the id that the first start recorded for
  // tomorrow's 20:00. Had that record survived, registering tomorrow's 20:00 would have replaced
  // id 1 and lost today's 12:30.
  tw.clock().Set(*eng::DateTime::ParseRoundTrip("2024-03-05T10:00:00.0000000+07:00"));
  Boot(TwoSettings());
  auto byId = ById();
  ASSERT_EQ(byId.size(), 62u);  // both times today as well
  EXPECT_EQ(byId[0], "03-05 20:00 " + kStar + " A " + kStar);
  EXPECT_EQ(byId[1], "03-05 12:30 " + kClock + " B " + kClock);
  EXPECT_EQ(byId[61], "04-04 12:30 " + kClock + " B " + kClock);
  EXPECT_EQ(Alarm::AlarmCount(), 62);
}

// Clearing doesn't depend on having something new to schedule: an empty list still removes the
// notifications, the registry entries and the records per key.
TEST_F(RemindersTest, EmptySettingsOnlyClearTheLastRun) {
  Boot(TwoSettings());
  tw.Restart();
  Boot({});
  EXPECT_TRUE(Scheduled().empty());
  EXPECT_EQ(Alarm::AlarmCount(), 0);
  EXPECT_TRUE(tw->prefs().KeysWithPrefix(Alarm::PREFIX).empty());
}

TEST_F(RemindersTest, ATimeNotAheadChangesNothing) {
  // No manager runs in this test, so Alarm has to be attached to the world by hand before it is
  // called.
  Alarm::Use(&tw.world());
  const eng::DateTime now = tw.clock().Now();
  Alarm::Register("k", kTitle, "kept", now.AddSeconds(3600), false);
  const std::string registry = tw->prefs().GetString("Alarm");
  // The offset 0 covers the boundary: a fire time equal to the current time counts as not ahead,
  // just like one a second ago.
  for (double offset : {-1.0, 0.0}) {
    SCOPED_TRACE(offset);
    // The time must be checked before the old entry under the key is dropped. In the other order a
    // refused call would still cost the reminder "kept".
    Alarm::Register("k", kTitle, "replacement", now.AddSeconds(offset), false);  // same key: not even unregistered
    Alarm::Register("other", kTitle, "new", now.AddSeconds(offset), false);
    EXPECT_EQ(tw->prefs().GetString("Alarm"), registry);
    // The record still holds id 0 from the first registration, so the refused calls neither
    // removed nor renumbered it.
    EXPECT_EQ(tw->prefs().GetInt("ALARM_k", -1), 0);
    EXPECT_FALSE(tw->prefs().HasKey("ALARM_other"));
    ASSERT_EQ(Scheduled().size(), 1u);
    EXPECT_EQ(Scheduled()[0].text, "kept");
  }
  // By interval, and registering a key again replaces its notification.
  Alarm::Register("k", kTitle, "in two hours", 2.0, false);
  ASSERT_EQ(Scheduled().size(), 1u);
  EXPECT_EQ(Scheduled()[0].text, "in two hours");
  EXPECT_EQ(Scheduled()[0].fireTime, now.AddSeconds(7200));
  // Unregistering takes away all three traces of a key: the notification, the registry entry and
  // the preference record.
  Alarm::Unregister("k");
  EXPECT_TRUE(Scheduled().empty());
  EXPECT_EQ(Alarm::AlarmCount(), 0);
  EXPECT_FALSE(tw->prefs().HasKey("ALARM_k"));
}

TEST_F(RemindersTest, UnreadableRegistryIsKeptAsideAndTheRegistryStartsEmpty) {
  // Each text fails at a later stage than the one before: not JSON, JSON but not an array, an
  // entry whose index isn't a number, and an entry whose date can't be parsed.
  const char* bad[] = {"{not json", "{\"index\":0}", "[{\"index\":\"zero\",\"title\":\"t\",\"msg\":\"m\",\"date\":\"x\"}]",
                       "[{\"index\":0,\"title\":\"t\",\"msg\":\"m\",\"date\":\"yesterday\"}]"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    tw->prefs().SetString("Alarm", text);
    tw->log().ClearCaptured();
    // Attaching to the world reads the registry again, so each pass starts from the bad text just
    // stored.
    Alarm::Use(&tw.world());
    EXPECT_EQ(Alarm::AlarmCount(), 0);
    EXPECT_TRUE(tw->log().Contains("Alarm: preference \"Alarm\""));
    // Registering writes the "Alarm" preference anew with a single entry. The bad text would be
    // lost here if it hadn't been copied to another key first.
    Alarm::Register("k", kTitle, "after", 1.0, false);
    EXPECT_EQ(eng::JsonDocument::Parse(tw->prefs().GetString("Alarm"), "Alarm")->root().size(), 1u);
  }
  auto aside = tw->prefs().KeysWithPrefix("Alarm.unreadable-");
  ASSERT_EQ(aside.size(), 4u);  // one key each
  // Comparing as sets checks that each text was kept unchanged without relying on the order or the
  // names of the keys.
  std::set<std::string> kept;
  for (auto& k : aside) kept.insert(tw->prefs().GetString(k));
  EXPECT_EQ(kept, std::set<std::string>(std::begin(bad), std::end(bad)));
}

TEST_F(RemindersTest, RemoteSettingReplacesTheListOrIsIgnored) {
  AlarmManager* m = Boot(TwoSettings());
  const std::string one = "{\"settings\":[{\"NotificationString\":\"Remote\",\"Hour\":21,\"Minute\":15}]}";
  // The second field is a piece of the log message that tells which fault was found: broken JSON,
  // a wrong outer shape, an hour out of range or a missing field.
  struct Case {
    const char* value;
    const char* logged;
  } ignored[] = {
      {"{oops", "remote value ads_notification_setting"},
      {"[1,2]", "an object with a \"settings\" list"},
      {"{\"settings\":[{\"NotificationString\":\"x\",\"Hour\":24,\"Minute\":0}]}", "a whole hour from 0 to 23"},
      {"{\"settings\":[{\"NotificationString\":\"x\",\"Hour\":8}]}", "Minute"},
      {"{\"settings\":[{\"Hour\":8,\"Minute\":0}]}", "NotificationString"},
  };
  for (const Case& c : ignored) {
    SCOPED_TRACE(c.value);
    tw->log().ClearCaptured();
    m->ApplyRemoteNotificationSetting("ads", c.value);
    // A few frames give a wrongly accepted value time to disturb the schedule before the checks.
    tw.Step(3);
    EXPECT_TRUE(tw->log().Contains(c.logged));
    EXPECT_TRUE(tw->log().Contains("the reminder settings in force stay"));
    EXPECT_EQ(m->NotificationSettings.ToJson(), TwoSettings().ToJson());
    // A refused value must not be stored either, or it would come back as the kept setting at a
    // later start.
    EXPECT_FALSE(tw->prefs().HasKey(AlarmManager::kSettingKey));
    EXPECT_EQ(Scheduled().size(), 61u);
  }

  // A settings list (typed in a web console, with carriage returns) replaces the month.
  std::string typed = one;
  typed.insert(typed.find("\"Hour\""), "\r\n");
  m->ApplyRemoteNotificationSetting("ads", typed);
  // The line break was inserted after the first 20 characters, so this prefix is the same in the
  // plain and the typed text.
  EXPECT_TRUE(tw->log().Contains("Key ads_notification_setting: " + one.substr(0, 20)));
  RunMonth();
  // Only the carriage return is removed before storing; the line feed stays, being plain white
  // space in JSON.
  EXPECT_EQ(tw->prefs().GetString(AlarmManager::kSettingKey), std::string(typed).erase(typed.find('\r'), 1));
  auto list = Scheduled();
  // The one remote time, 21:15, is still ahead today, so it fires on all 31 days.
  ASSERT_EQ(list.size(), 31u);
  EXPECT_EQ(list[0].text, kStar + " Remote " + kStar);
  EXPECT_EQ(list[0].fireTime.ToRoundTrip(), "2024-03-05T21:15:00.0000000+07:00");

  // "O": no remote value, so the kept one stays in force after a restart.
  tw.Restart();
  m = Boot(TwoSettings());
  m->ApplyRemoteNotificationSetting("ads", "O");
  RunMonth();
  // Boot assigned two settings, so a size of one shows that the kept list replaced the authored
  // one.
  EXPECT_EQ(m->NotificationSettings.settings.size(), 1u);
  EXPECT_EQ(Scheduled().size(), 31u);
}

// With neither a remote nor a kept value, the authored list itself is written under the setting
// key, and the month stays as it was.
TEST_F(RemindersTest, NoRemoteValueAndNothingKeptStoresTheAuthoredList) {
  AlarmManager* m = Boot(TwoSettings());
  m->ApplyRemoteNotificationSetting("ads", "O");
  RunMonth();
  auto kept = ListNotificationSetting::Parse(tw->prefs().GetString(AlarmManager::kSettingKey), "kept", nullptr);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->ToJson(), TwoSettings().ToJson());
  EXPECT_EQ(Scheduled().size(), 61u);
}

TEST_F(RemindersTest, ASecondManagerRemovesItselfAndTheFirstStaysInCharge) {
  AlarmManager* first = Boot(TwoSettings());
  eng::GameObject* other = tw->CreateGameObject("Other");
  other->AddComponent<AlarmManager>();
  tw.Step(2);
  EXPECT_EQ(AlarmManager::Ins, first);
  // The whole object goes, not just its component. Its settings were empty, and an empty list
  // clears the month, so the 61 below show that it never got to act.
  EXPECT_EQ(tw->Find("Other"), nullptr);
  EXPECT_EQ(Scheduled().size(), 61u);
}

}  // namespace

// In the game the remote setting arrives with the remote configuration's values: the served
// "<key>_notification_setting" replaces the authored month once the fetch completes.
TEST(RemindersRemote, TheServedSettingReplacesTheMonthWhenTheRemoteValuesArrive) {
  // Captured by reference because the data folder is known only inside the setup callback, while
  // the file is written after the world is built.
  std::filesystem::path values;
  eng::test::TestWorld tw(StartAt("2024-03-05T15:00:00.0000000+07:00"), [&values](eng::World& w) {
    sdk::notifications::RegisterNotificationsModule(w);
    RegisterGameRemindersModule(w);
    sdk::remoteconfig::Settings r;
    r.latencySeconds = 0.1;
    r.valuesFile = values = w.config().dataDir / "remote.json";
    r.activatedFile = w.config().dataDir / "activated.json";
    sdk::remoteconfig::RegisterRemoteConfigModule(w, r);
    API::RemoteConfig::RegisterRemoteConfigManager(w);
  });
  // The setting is a JSON text held inside a JSON string, hence the escaped quotes. The temporary
  // stream closes at the end of the statement, so the file is complete before any frame runs the
  // fetch.
  std::ofstream(values, std::ios::binary | std::ios::trunc)
      << R"({"test_android_notification_setting": "{\"settings\":[{\"NotificationString\":\"Remote\",\"Hour\":21,\"Minute\":15}]}"})";
  auto* rc = tw->CreateGameObject("RemoteConfig")->AddComponent<API::RemoteConfig::RemoteConfigManager>();
  rc->startDelay = 0;
  eng::GameObject* go = tw->CreateGameObject("AlarmManager");
  go->SetActive(false);
  auto* m = go->AddComponent<AlarmManager>();
  m->NotificationSettings = TwoSettings();
  go->SetActive(true);
  auto& service = *tw->GetService<LocalNotificationService>();
  ASSERT_TRUE(tw.StepUntil([&] { return rc->IsFetchComplete(); }, 10));
  // The month is stepped through again because the schedule has to be rebuilt from the served list
  // after the fetch completes.
  tw.Step(31 * 3 + 2);
  auto list = service.Scheduled();
  ASSERT_EQ(list.size(), 31u) << "the served list (one reminder a day) is in force";
  EXPECT_EQ(list[0].text, kStar + " Remote " + kStar);
  EXPECT_EQ(list[0].fireTime.ToRoundTrip(), "2024-03-05T21:15:00.0000000+07:00");
  // There is no fixture here to detach Alarm, so it is done before tw goes out of scope.
  Alarm::Use(nullptr);
}
