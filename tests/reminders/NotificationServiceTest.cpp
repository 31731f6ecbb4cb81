/*
 * Checks that scheduled notifications survive a restart and that a file which cannot be read is
 * set aside instead of blocking the service. A restart is played by building another service over
 * the same file. The services take their time from the test world's clock, so fire times can be
 * compared exactly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestWorld.h"
#include "engine/core/Log.h"
#include "sdk/notifications/LocalNotifications.h"

namespace {

namespace fs = std::filesystem;
using sdk::notifications::LocalNotificationService;
using sdk::notifications::NotificationRequest;

// The channel is left unset, which is why the schedule test expects "default".
NotificationRequest Req(int id, const std::string& text, double delaySeconds) {
  NotificationRequest r;
  r.id = id;
  r.title = "T";
  r.text = text;
  r.delaySeconds = delaySeconds;
  return r;
}

class NotificationServiceTest : public ::testing::Test {
 protected:
  NotificationServiceTest() { log.SetEcho(false); }
  std::unique_ptr<LocalNotificationService> Open() {
    // The clock callback captures the fixture, so a service must not outlive it.
    return std::make_unique<LocalNotificationService>(file, log, [this] { return tw.clock().Now(); });
  }
  std::vector<fs::path> Aside() const {
    std::vector<fs::path> out;
    // rfind with position 0 matches only at the start of the name, so this is a prefix test.
    // Directory order is unspecified, and callers must not rely on it.
    for (auto& e : fs::directory_iterator(tw.dataDir()))
      if (e.path().filename().string().rfind("notifications.json.unreadable-", 0) == 0) out.push_back(e.path());
    return out;
  }

  eng::test::TestWorld tw;
  eng::Log log;
  // Declared after tw because its initializer asks tw for the data directory.
  fs::path file = tw.dataDir() / "notifications.json";
};

TEST_F(NotificationServiceTest, KeepsScheduleCancelAndClearAcrossRestartsSoonestFirst) {
  auto s = Open();
  s->Schedule(Req(0, "in two hours", 7200));
  s->Schedule(Req(1, "in one hour \"quoted\" \u2B50", 3600));
  s->Schedule(Req(2, "cancelled", 60));
  s->Schedule(Req(0, "in three hours", 10800));  // replaces id 0
  s->Cancel(2);
  s->Cancel(42);  // unknown: ignored

  // The first service is still alive here, so whatever this one lists must have been written
  // during the calls themselves, not on destruction.
  auto again = Open();
  auto list = again->Scheduled();
  ASSERT_EQ(list.size(), 2u);
  // Soonest first, not by id or order of scheduling: id 1 fires after 3600 seconds, id 0 after its
  // replaced delay of 10800.
  EXPECT_EQ(list[0].id, 1);
  EXPECT_EQ(list[0].text, "in one hour \"quoted\" \u2B50");
  EXPECT_EQ(list[0].channel, "default");
  EXPECT_EQ(list[0].fireTime, tw.clock().Now().AddSeconds(3600));
  EXPECT_EQ(list[1].id, 0);
  EXPECT_EQ(list[1].text, "in three hours");
  EXPECT_NE(sdk::notifications::FormatScheduled(list).find("id 1  [default]  T: in one hour"), std::string::npos);

  again->ClearAll();
  EXPECT_TRUE(Open()->Scheduled().empty());
  EXPECT_TRUE(Aside().empty());
}

TEST_F(NotificationServiceTest, UnreadableFileIsMovedAsideUnderANewNameEachTime) {
  // The second text is valid JSON, but its entry has nothing besides an id, and that counts as
  // unreadable too.
  const char* bad[] = {"not json at all", "{\"scheduled\":[{\"id\":0}]}"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << text; }
    auto s = Open();
    EXPECT_TRUE(s->Scheduled().empty());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(log.Contains("notifications.json.unreadable-")) << "the log names where the file went";
    // Scheduling writes a new file at the original path, which the next round overwrites with its
    // own bad text.
    s->Schedule(Req(3, "after", 60));
    EXPECT_EQ(Open()->Scheduled().size(), 1u);  // the fresh file is readable
  }
  auto aside = Aside();
  ASSERT_EQ(aside.size(), 2u);  // same clock second, still two names
  // The second file had to avoid the first one's name and got a longer one, so the shorter name
  // holds the first text.
  std::ifstream in(aside[0].string().size() < aside[1].string().size() ? aside[0] : aside[1]);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "not json at all");
}

}  // namespace
