#pragma once
// Local date-times with their UTC offset, in 100 ns ticks, and the round-trip text form the
// profile stores: 2024-03-05T14:07:09.1234567+07:00 (UTC is +00:00). Parsing is exact:
// anything that is not this form ("Z" and "-00:00" included) is rejected.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class DateTime {
 public:
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerDay = TicksPerSecond * 86400;

  DateTime() = default;
  // From calendar fields (local), with the offset from UTC in minutes.
  static std::optional<DateTime> FromFields(int year, int month, int day, int hour, int minute, int second,
                                            int64_t fractionTicks, int offsetMinutes);
  // The instant `unixSeconds` (+ fraction) seen at the given UTC offset.
  static DateTime FromUnix(int64_t unixSeconds, int64_t fractionTicks, int offsetMinutes);

  std::string ToRoundTrip() const;
  static std::optional<DateTime> ParseRoundTrip(std::string_view text);

  int year() const;
  int month() const;
  int day() const;
  int hour() const;
  int minute() const;
  int second() const;
  int offsetMinutes() const { return offset_; }
  // Local ticks since 0001-01-01T00:00 local; and the UTC instant in ticks.
  int64_t localTicks() const { return local_; }
  int64_t utcTicks() const { return local_ - int64_t(offset_) * 60 * TicksPerSecond; }
  // Whole seconds since 1970-01-01T00:00Z (rounded down).
  int64_t unixSeconds() const;

  DateTime Date() const;  // local midnight of the same day, same offset
  DateTime AddSeconds(double s) const;
  DateTime AddDays(double d) const { return AddSeconds(d * 86400.0); }
  // Signed seconds from `other` to this, as instants.
  double SecondsSince(const DateTime& other) const {
    return double(utcTicks() - other.utcTicks()) / double(TicksPerSecond);
  }
  bool operator==(const DateTime& o) const { return local_ == o.local_ && offset_ == o.offset_; }
  bool operator<(const DateTime& o) const { return utcTicks() < o.utcTicks(); }

 private:
  int64_t local_ = 0;
  int offset_ = 0;
};

// Whole local calendar days from b's date to a's date (a.Date() - b.Date()).
int DaysBetweenDates(const DateTime& a, const DateTime& b);
// Whole seconds from b to a, truncated toward zero.
int64_t WholeSecondsBetween(const DateTime& a, const DateTime& b);

// Where "now" comes from; tests install a fixed or stepped clock.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() const = 0;
};

// The machine's clock in the machine's time zone.
class SystemClock : public Clock {
 public:
  DateTime Now() const override;
  // The same instant as `t`, seen in the machine's time zone (with the offset in force then).
  static DateTime LocalAt(const DateTime& t);
};

// A clock that says what it is told.
class ManualClock : public Clock {
 public:
  explicit ManualClock(DateTime t) : now_(t) {}
  DateTime Now() const override { return now_; }
  void Set(DateTime t) { now_ = t; }
  void Advance(double seconds) { now_ = now_.AddSeconds(seconds); }

 private:
  DateTime now_;
};

}  // namespace eng
