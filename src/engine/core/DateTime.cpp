/*
 * Converts between calendar fields, ticks, Unix time and text, and finds offsets in time zones. A
 * value holds wall-clock ticks counted from 0001-01-01 together with its offset from UTC in
 * minutes. Calendar fields are derived from the wall ticks, while comparing instants and changing
 * zone go through UTC ticks. Zones answer which offset holds at a UTC instant, and turning wall
 * time into an instant is built on that question. The clocks produce values through the same
 * conversions.
 */
#include "engine/core/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace eng {
namespace {

constexpr int64_t kUnixEpochDays = 719162;  // days from 0001-01-01 to 1970-01-01

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last and
  // keeps the month formula regular.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted to round down and yoe stays
  // within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Months run from March as 0: the formula gives day 0 for March, 31 for April and 61 for May.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
  // 1970-01-01, era 4 and doe 135080 give 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil, using the same March-based years.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365: doe 135080 becomes 134991, which gives year
  // 369 of the era.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
  static const int k[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : k[m - 1];
}

// Rounds down where plain division rounds toward zero: -1 by 10 gives -1, not 0. Times before an
// epoch thus land in the right day or second.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::optional<DateTime> DateTime::FromFields(int year, int month, int day, int hour, int minute, int second,
                                             int64_t fractionTicks, int offsetMinutes) {
  // The month is tested before DaysInMonth uses it as a table index.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || fractionTicks < 0 ||
      fractionTicks >= TicksPerSecond || offsetMinutes < -14 * 60 || offsetMinutes > 14 * 60)
    return std::nullopt;
  DateTime t;
  int64_t days = DaysFromCivil(year, unsigned(month), unsigned(day)) + kUnixEpochDays;
  t.local_ = days * TicksPerDay + (int64_t(hour) * 3600 + minute * 60 + second) * TicksPerSecond + fractionTicks;
  t.offset_ = offsetMinutes;
  return t;
}

DateTime DateTime::FromUnix(int64_t unixSeconds, int64_t fractionTicks, int offsetMinutes) {
  DateTime t;
  t.offset_ = offsetMinutes;
  // The offset is added because local_ holds wall time; unlike FromFields, nothing is
  // range-checked here.
  t.local_ = (kUnixEpochDays * 86400 + unixSeconds + int64_t(offsetMinutes) * 60) * TicksPerSecond + fractionTicks;
  return t;
}

DateTime DateTime::FromLocalTicks(int64_t localTicks, int offsetMinutes) {
  DateTime t;
  t.local_ = localTicks;
  t.offset_ = offsetMinutes;
  return t;
}

int DateTime::year() const {
  int y, m, d;
  CivilFromDays(FloorDiv(local_, TicksPerDay) - kUnixEpochDays, y, m, d);
  return y;
}
int DateTime::month() const {
  int y, m, d;
  CivilFromDays(FloorDiv(local_, TicksPerDay) - kUnixEpochDays, y, m, d);
  return m;
}
int DateTime::day() const {
  int y, m, d;
  CivilFromDays(FloorDiv(local_, TicksPerDay) - kUnixEpochDays, y, m, d);
  return d;
}
int DateTime::hour() const { return int((local_ - FloorDiv(local_, TicksPerDay) * TicksPerDay) / (3600 * TicksPerSecond)); }
int DateTime::minute() const { return int((local_ / (60 * TicksPerSecond)) % 60); }
int DateTime::second() const { return int((local_ / TicksPerSecond) % 60); }

DateTime DateTime::Date() const {
  DateTime t = *this;
  // The offset is kept even if the zone had another one at midnight; TimeZone::Midnight looks it
  // up.
  t.local_ = FloorDiv(local_, TicksPerDay) * TicksPerDay;
  return t;
}

DateTime DateTime::AddSeconds(double s) const {
  DateTime t = *this;
  // Rounds to the nearest tick and leaves the offset alone, even across a clock change.
  t.local_ += static_cast<int64_t>(std::llround(s * double(TicksPerSecond)));
  return t;
}

std::string DateTime::ToRoundTrip() const {
  int y, mo, d;
  int64_t days = FloorDiv(local_, TicksPerDay);
  CivilFromDays(days - kUnixEpochDays, y, mo, d);
  int64_t rem = local_ - days * TicksPerDay;
  int64_t secs = rem / TicksPerSecond, frac = rem % TicksPerSecond;
  // The sign is printed separately, so -90 minutes becomes "-01:30".
  int off = offset_ < 0 ? -offset_ : offset_;
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld%c%02d:%02d", y, mo, d, int(secs / 3600),
                int(secs / 60 % 60), int(secs % 60), static_cast<long long>(frac), offset_ < 0 ? '-' : '+', off / 60,
                off % 60);
  return buf;
}

std::optional<DateTime> DateTime::ParseRoundTrip(std::string_view s) {
  // yyyy-MM-ddTHH:mm:ss.fffffff then +hh:mm or -hh:mm: exactly what ToRoundTrip writes, so
  // whatever reads back formats back to the same text.
  if (s.size() != 33) return std::nullopt;
  auto num = [&](size_t pos, size_t len, int64_t& out) {
    out = 0;
    for (size_t i = pos; i < pos + len; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      out = out * 10 + (s[i] - '0');
    }
    return true;
  };
  auto lit = [&](size_t pos, char c) { return s[pos] == c; };
  int64_t y, mo, d, h, mi, se, fr;
  if (!num(0, 4, y) || !lit(4, '-') || !num(5, 2, mo) || !lit(7, '-') || !num(8, 2, d) || !lit(10, 'T') ||
      !num(11, 2, h) || !lit(13, ':') || !num(14, 2, mi) || !lit(16, ':') || !num(17, 2, se) || !lit(19, '.') ||
      !num(20, 7, fr))
    return std::nullopt;
  int64_t oh, om;
  if ((s[27] != '+' && s[27] != '-') || !num(28, 2, oh) || !lit(30, ':') || !num(31, 2, om) || om > 59)
    return std::nullopt;
  // The sign covers hours and minutes alike: "-05:30" gives -330.
  int offset = int(oh * 60 + om) * (s[27] == '-' ? -1 : 1);
  if (offset == 0 && s[27] == '-') return std::nullopt;  // "-00:00" means an unknown offset
  // Only the shape has been checked so far; FromFields rejects a month 13 or an offset beyond 14
  // hours.
  return FromFields(int(y), int(mo), int(d), int(h), int(mi), int(se), fr, offset);
}

int DaysBetweenDates(const DateTime& a, const DateTime& b) {
  // Counts calendar days, each date in its own offset: 00:01 is one day after 23:59 the evening
  // before.
  return int((a.Date().localTicks() - b.Date().localTicks()) / DateTime::TicksPerDay);
}

int64_t WholeSecondsBetween(const DateTime& a, const DateTime& b) {
  // Compares instants and drops the fraction toward zero, so -1.5 seconds gives -1.
  return (a.utcTicks() - b.utcTicks()) / DateTime::TicksPerSecond;
}

DateTime TimeZone::At(const DateTime& t) const {
  return DateTime::FromUtcTicks(t.utcTicks(), OffsetMinutesAt(t.utcTicks()));
}

DateTime TimeZone::FromLocal(int64_t localTicks) const {
  // The offsets in force a day either side bound every offset the wall time can have.
  auto ticksOf = [](int minutes) { return int64_t(minutes) * 60 * DateTime::TicksPerSecond; };
  // Wall ticks stand in for UTC here; the day's margin exceeds any offset FromFields accepts.
  const int before = OffsetMinutesAt(localTicks - DateTime::TicksPerDay);
  const int after = OffsetMinutesAt(localTicks + DateTime::TicksPerDay);
  // The larger offset is the earlier instant: try it first so a repeated hour is its first pass.
  const int first = before > after ? before : after, second = before > after ? after : before;
  // A candidate counts only if the zone uses it at the instant it implies. With clocks going from
  // +120 to +60 at 01:00 UTC, 02:30 fits both and +120 wins. Going from +60 to +120 then, 02:30
  // fits neither; read with +60 it is 01:30 UTC, shown as 03:30.
  for (int candidate : {first, second})
    if (OffsetMinutesAt(localTicks - ticksOf(candidate)) == candidate)
      return DateTime::FromLocalTicks(localTicks, candidate);
  // Skipped: read with the offset before the jump, this is the moment the clocks moved on.
  return At(DateTime::FromUtcTicks(localTicks - ticksOf(before), before));
}

DateTime TimeZone::Midnight(const DateTime& t) const { return MidnightAfterDays(t, 0); }

DateTime TimeZone::MidnightAfterDays(const DateTime& t, int days) const {
  // Days are added to the local date, not as 24-hour spans, since a day with a clock change is
  // shorter or longer.
  return FromLocal(At(t).Date().localTicks() + int64_t(days) * DateTime::TicksPerDay);
}

void ManualClock::Set(DateTime t) {
  // With a zone set, the instant is kept and the offset replaced; without one, the value's own
  // offset becomes the fixed zone.
  if (zone_) t = zone_->At(t);
  else fixed_ = FixedZone(t.offsetMinutes());
  now_ = t;
}

void ManualClock::SetZone(std::shared_ptr<const TimeZone> zone) {
  zone_ = std::move(zone);
  fixed_ = FixedZone(now_.offsetMinutes());
  // Expresses the current instant in the new zone; a null zone leaves the current offset in force.
  Set(now_);
}

namespace {
// The instant `secs` (+ `fraction` ticks) since the Unix epoch in the machine's time zone.
DateTime MachineLocal(int64_t secs, int64_t fraction) {
  std::time_t tt = static_cast<std::time_t>(secs);
  std::tm tm{};
  localtime_r(&tt, &tm);
  // tm_gmtoff is in seconds east of UTC.
  int offsetMinutes = static_cast<int>(tm.tm_gmtoff / 60);
  return DateTime::FromUnix(secs, fraction, offsetMinutes);
}
}  // namespace

DateTime SystemClock::Now() const {
  using namespace std::chrono;
  auto now = system_clock::now();
  auto ticks = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
  // Rounding down keeps the fraction non-negative before 1970: tick -1 becomes second -1 plus
  // 9999999 ticks.
  int64_t secs = FloorDiv(ticks, DateTime::TicksPerSecond);
  return MachineLocal(secs, ticks - secs * DateTime::TicksPerSecond);
}

int64_t DateTime::unixSeconds() const {
  return FloorDiv(utcTicks() - kUnixEpochDays * TicksPerDay, TicksPerSecond);
}

int SystemZone::OffsetMinutesAt(int64_t utcTicks) const {
  int64_t unixTicks = utcTicks - kUnixEpochDays * DateTime::TicksPerDay;
  // Whole seconds are enough for localtime_r, rounded down so that instants before 1970 do not
  // slip into the next second.
  std::time_t tt = static_cast<std::time_t>(FloorDiv(unixTicks, DateTime::TicksPerSecond));
  std::tm tm{};
  localtime_r(&tt, &tm);
  return static_cast<int>(tm.tm_gmtoff / 60);
}

DateTime SystemClock::LocalAt(const DateTime& t) {
  int64_t unixTicks = t.utcTicks() - kUnixEpochDays * DateTime::TicksPerDay;
  int64_t secs = FloorDiv(unixTicks, DateTime::TicksPerSecond);
  return MachineLocal(secs, unixTicks - secs * DateTime::TicksPerSecond);
}

}  // namespace eng
