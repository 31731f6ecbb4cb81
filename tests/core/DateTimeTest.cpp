#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/core/DateTime.h"

using namespace eng;

TEST(DateTime, RoundTripTextIsExact) {
  for (const char* s : {"2024-03-05T14:07:09.1234567+07:00", "1999-12-31T23:59:59.9999999-05:30",
                        "2024-02-29T00:00:00.0000000+00:00", "0001-01-01T00:00:00.0000000+14:00"}) {
    auto t = DateTime::ParseRoundTrip(s);
    ASSERT_TRUE(t) << s;
    EXPECT_EQ(t->ToRoundTrip(), s);
  }
  auto t = *DateTime::ParseRoundTrip("2024-03-05T14:07:09.1234567+07:00");
  EXPECT_EQ(t.year(), 2024);
  EXPECT_EQ(t.month(), 3);
  EXPECT_EQ(t.day(), 5);
  EXPECT_EQ(t.hour(), 14);
  EXPECT_EQ(t.minute(), 7);
  EXPECT_EQ(t.second(), 9);
}

TEST(DateTime, ParsingRejectsAnythingElse) {
  for (const char* s : {"", "2024-03-05", "2024-03-05T14:07:09+07:00", "2024-03-05T14:07:09.123456+07:00",
                        "2024-13-05T14:07:09.1234567+07:00", "2023-02-29T14:07:09.1234567+07:00",
                        "2024-03-05T24:00:00.0000000+07:00", "2024-03-05 14:07:09.1234567+07:00",
                        "2024-03-05T14:07:09.1234567+07:60", "2024-03-05T14:07:09.1234567+15:00",
                        "2024-03-05T14:07:09.12345x7+07:00", " 2024-03-05T14:07:09.1234567+07:0",
                        "2024-03-05T14:07:09.1234567-00:00", "2024-03-05T14:07:09.1234567Z"}) {
    EXPECT_FALSE(DateTime::ParseRoundTrip(s)) << s;
  }
}

TEST(DateTime, MidnightDayAndSecondDifferences) {
  auto a = *DateTime::ParseRoundTrip("2024-03-05T00:30:00.0000000+07:00");
  auto b = *DateTime::ParseRoundTrip("2024-03-04T23:50:00.0000000+07:00");
  EXPECT_EQ(DaysBetweenDates(a, b), 1);  // different dates, 40 minutes apart
  EXPECT_EQ(WholeSecondsBetween(a, b), 2400);
  EXPECT_EQ(WholeSecondsBetween(b, a), -2400);
  EXPECT_EQ(a.Date().ToRoundTrip(), "2024-03-05T00:00:00.0000000+07:00");
  auto c = *DateTime::ParseRoundTrip("2024-02-27T12:00:00.0000000+07:00");
  EXPECT_EQ(DaysBetweenDates(a, c), 7);  // across 29 February
  // The same instant seen from two offsets.
  auto u = *DateTime::ParseRoundTrip("2024-03-04T17:30:00.0000000+00:00");
  EXPECT_EQ(WholeSecondsBetween(a, u), 0);
  EXPECT_EQ(a.AddDays(1).ToRoundTrip(), "2024-03-06T00:30:00.0000000+07:00");
  EXPECT_EQ(a.AddSeconds(0.5).ToRoundTrip(), "2024-03-05T00:30:00.5000000+07:00");
}

TEST(DateTime, UnixSecondsAndTheMachineZone) {
  EXPECT_EQ(DateTime::ParseRoundTrip("1970-01-01T07:00:01.0000000+07:00")->unixSeconds(), 1);
  EXPECT_EQ(DateTime::ParseRoundTrip("1969-12-31T23:59:59.5000000+00:00")->unixSeconds(), -1);  // rounded down
  // A POSIX zone string needs no zone database: seven hours east of UTC.
  std::string saved = std::getenv("TZ") ? std::getenv("TZ") : "";
  bool had = std::getenv("TZ") != nullptr;
  setenv("TZ", "XYZ-7", 1);
  tzset();
  DateTime t = SystemClock::LocalAt(*DateTime::ParseRoundTrip("2024-03-05T22:30:00.2500000-05:00"));
  EXPECT_EQ(t.ToRoundTrip(), "2024-03-06T10:30:00.2500000+07:00");
  if (had) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

namespace {
// Sets TZ for the life of the guard (POSIX zone strings carry their own rules).
class ScopedTz {
 public:
  explicit ScopedTz(const char* tz) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    had_ = std::getenv("TZ") != nullptr;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTz() {
    if (had_) setenv("TZ", saved_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::string saved_;
  bool had_ = false;
};
DateTime At(const char* text) { return *DateTime::ParseRoundTrip(text); }
}  // namespace

// A local midnight carries the offset in force at that midnight, not the one in force
// later that day; a skipped midnight is the moment of the jump; a repeated wall time is
// its first pass.
TEST(DateTime, MidnightsOnDaysWhenTheClocksChange) {
  struct Case {
    const char* zone;
    const char* now;
    int days;
    const char* midnight;
  };
  const Case cases[] = {
      // Central Europe: forward at 02:00 on 31 March, back at 03:00 on 27 October 2024.
      {"CET-1CEST,M3.5.0,M10.5.0/3", "2024-10-27T10:00:00.0000000+01:00", 0, "2024-10-27T00:00:00.0000000+02:00"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", "2024-03-31T10:00:00.0000000+02:00", 0, "2024-03-31T00:00:00.0000000+01:00"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", "2024-03-31T10:00:00.0000000+02:00", -1, "2024-03-30T00:00:00.0000000+01:00"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", "2024-10-28T00:30:00.0000000+01:00", -1, "2024-10-27T00:00:00.0000000+02:00"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", "2024-10-26T23:30:00.0000000+02:00", 2, "2024-10-28T00:00:00.0000000+01:00"},
      // An instant given in another offset is first seen in the zone.
      {"CET-1CEST,M3.5.0,M10.5.0/3", "2024-10-26T23:30:00.0000000+00:00", 0, "2024-10-27T00:00:00.0000000+02:00"},
      // Clocks that go forward at midnight: that day starts at 01:00.
      {"<-03>3<-02>,M11.1.0/0,M2.3.0/0", "2024-11-03T12:00:00.0000000-02:00", 0, "2024-11-03T01:00:00.0000000-02:00"},
      // Clocks that go back at midnight: the day starts after the repeated hour.
      {"<-03>3<-02>,M11.1.0/0,M2.3.0/0", "2025-02-16T12:00:00.0000000-03:00", 0, "2025-02-16T00:00:00.0000000-03:00"},
  };
  for (const Case& c : cases) {
    ScopedTz tz(c.zone);
    SystemZone zone;
    EXPECT_EQ(zone.MidnightAfterDays(At(c.now), c.days).ToRoundTrip(), c.midnight) << c.zone << " " << c.now;
  }
  ScopedTz tz("CET-1CEST,M3.5.0,M10.5.0/3");
  SystemZone zone;
  const int64_t halfPastTwo = At("2024-10-27T02:30:00.0000000+00:00").localTicks();
  EXPECT_EQ(zone.FromLocal(halfPastTwo).ToRoundTrip(), "2024-10-27T02:30:00.0000000+02:00");  // the first pass
}

TEST(DateTime, ManualClockFollowsItsZone) {
  // Without a zone the clock keeps the offset it was given.
  ManualClock plain(At("2024-10-27T10:00:00.0000000+01:00"));
  EXPECT_EQ(plain.Today().ToRoundTrip(), "2024-10-27T00:00:00.0000000+01:00");
  plain.Advance(86400);
  EXPECT_EQ(plain.Now().ToRoundTrip(), "2024-10-28T10:00:00.0000000+01:00");

  // With one, crossing the change rewrites the offset as the phone would.
  ScopedTz tz("CET-1CEST,M3.5.0,M10.5.0/3");
  ManualClock clock(At("2024-10-27T02:30:00.0000000+02:00"));
  clock.SetZone(std::make_shared<SystemZone>());
  clock.Advance(3600);
  EXPECT_EQ(clock.Now().ToRoundTrip(), "2024-10-27T02:30:00.0000000+01:00");
  EXPECT_EQ(clock.Today().ToRoundTrip(), "2024-10-27T00:00:00.0000000+02:00");
  clock.Set(At("2024-10-27T12:00:00.0000000+00:00"));
  EXPECT_EQ(clock.Now().ToRoundTrip(), "2024-10-27T13:00:00.0000000+01:00");
}
