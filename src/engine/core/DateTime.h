#pragma once
// Local date-times with their UTC offset, in 100 ns ticks, and the round-trip text form the
// profile stores: 2024-03-05T14:07:09.1234567+07:00 (UTC is +00:00). Parsing is exact:
// anything that is not this form ("Z" and "-00:00" included) is rejected.
#include <cstdint>
#include <functional>
#include <memory>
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
  // The wall time `localTicks` (as localTicks() counts) at the given offset.
  static DateTime FromLocalTicks(int64_t localTicks, int offsetMinutes);
  // The instant `utcTicks` (as utcTicks() counts) seen at the given offset.
  static DateTime FromUtcTicks(int64_t utcTicks, int offsetMinutes) {
    return FromLocalTicks(utcTicks + int64_t(offsetMinutes) * 60 * TicksPerSecond, offsetMinutes);
  }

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

  // Midnight of the same calendar day written with this value's own offset. On a day when
  // the clocks change that is not the instant the day began; for a local midnight ask the
  // time zone (TimeZone::Midnight).
  DateTime Date() const;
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

// A time zone: which offset from UTC is in force at each instant.
class TimeZone {
 public:
  virtual ~TimeZone() = default;
  // Minutes east of UTC in force at the UTC instant `utcTicks` (DateTime::utcTicks()).
  virtual int OffsetMinutesAt(int64_t utcTicks) const = 0;

  // The same instant as `t`, written with this zone's offset.
  DateTime At(const DateTime& t) const;
  // The wall time `localTicks` (DateTime::localTicks()) in this zone, with the offset in
  // force at it. A wall time that comes twice (clocks going back) is its first occurrence;
  // one that is skipped (clocks going forward) is read with the offset before the jump and
  // written with the one after (a midnight that is skipped becomes the moment of the jump).
  DateTime FromLocal(int64_t localTicks) const;
  // The instant `t`'s local calendar day began in this zone (normally its 00:00), written
  // with the offset in force at that moment, which on the day the clocks change differs
  // from the offset later in the day.
  DateTime Midnight(const DateTime& t) const;
  // The start of the local calendar day `days` after (before, when negative) `t`'s day.
  DateTime MidnightAfterDays(const DateTime& t, int days) const;
};

// The same offset at every instant.
class FixedZone : public TimeZone {
 public:
  explicit FixedZone(int offsetMinutes) : offset_(offsetMinutes) {}
  int OffsetMinutesAt(int64_t) const override { return offset_; }

 private:
  int offset_;
};

// The machine's time zone (its daylight-saving rules included).
class SystemZone : public TimeZone {
 public:
  int OffsetMinutesAt(int64_t utcTicks) const override;
};

// Where "now" comes from, and in which zone; tests install a fixed or stepped clock.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() const = 0;
  virtual const TimeZone& Zone() const = 0;
  // The start of today in the clock's zone (see TimeZone::Midnight).
  DateTime Today() const { return Zone().Midnight(Now()); }
};

// The machine's clock in the machine's time zone.
class SystemClock : public Clock {
 public:
  DateTime Now() const override;
  const TimeZone& Zone() const override { return zone_; }
  // The same instant as `t`, seen in the machine's time zone (with the offset in force then).
  static DateTime LocalAt(const DateTime& t);

 private:
  SystemZone zone_;
};

// A clock that says what it is told. Without a zone it keeps the offset of the time it
// was last given (a fixed zone at that offset); with one, every time it is given or
// reaches is written in that zone's offset, as a phone crossing a clock change would be.
class ManualClock : public Clock {
 public:
  explicit ManualClock(DateTime t) : now_(t), fixed_(t.offsetMinutes()) {}
  DateTime Now() const override { return now_; }
  const TimeZone& Zone() const override { return zone_ ? *zone_ : fixed_; }
  void Set(DateTime t);
  void Advance(double seconds) { Set(now_.AddSeconds(seconds)); }
  // Follows `zone` from now on (null: back to a fixed zone at the current offset).
  void SetZone(std::shared_ptr<const TimeZone> zone);

 private:
  DateTime now_;
  FixedZone fixed_;
  std::shared_ptr<const TimeZone> zone_;
};

}  // namespace eng
