// src/platform/vb/dates.cpp: date arithmetic, calendar fields and the clock.
//
// Internally a date/time is turned into a "linear" count of days (day number plus the time
// fraction, always counting forward), rounded to whole seconds where fields are taken. The
// serial's odd form before 30 December 1899 (negative day, positive time) is only produced and
// read at the edges (ToLinear, FromSeconds). Layer: platform (Tessel).
#include "platform/vb/dates.h"

#include "platform/value/ascii.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <string>
#include <utility>

namespace vb {
namespace {

// Does calendar and clock arithmetic on whole seconds instead of on the floating-point serial. A
// serial coming in is range-checked by CheckSerial and turned into seconds by ToSeconds or Split;
// a computed date goes back through FromSeconds, which checks the range again and restores the
// serial form. Month and year work goes through civil year, month and day, while days and shorter
// units are plain additions. Now asks the thread's own clock first, then the process-wide
// override, then the system clock, and Date, Time and Timer build on its answer.
constexpr long long kSecondsPerDay = 86400;
// Day numbers (days since 30 December 1899) of 1 January 100 and 31 December 9999.
constexpr long long kFirstDay = -657434;
constexpr long long kLastDay = 2958465;

// Not owned: the Clock behind this pointer has to outlive the ScopedClockOverride that installed
// it. It is atomic because threads calling Now read it without a lock.
std::atomic<const Clock*> g_clock_override{nullptr};
thread_local const Clock* t_thread_clock = nullptr;  // ThreadClockAt's

// Rounds toward minus infinity, where C++ division rounds toward zero. One second before the epoch
// shows the difference: -1 / 86400 is 0, but FloorDiv(-1, 86400) is -1, the day that second
// belongs to.
long long FloorDiv(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// The result has the sign of b, so with a positive b it lies in 0..b-1: FloorMod(-1, 7) is 6, not
// -1.
long long FloorMod(long long a, long long b) { return a - FloorDiv(a, b) * b; }

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, int m, int d) {
  // The year is taken to start in March, so January and February belong to the year before and a
  // leap day falls at the very end, where it cannot shift the months before it.
  y -= m <= 2 ? 1 : 0;
  const long long era = FloorDiv(y, 400);
  const long long yoe = y - era * 400;
  // Day of the March-based year, from 0: 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5 =
  // 306.
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 Gregorian years, and 719468 moves the zero to 1970-01-01.
  // For that date era is 4 and doe 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil; the two share the March-based year and the 719468 shift, so a change
// to one needs the matching change in the other.
void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = FloorDiv(z, 146097);
  const long long doe = z - era * 146097;
  // Takes out the leap days gathered so far before dividing by 365. The last term keeps the final
  // day of the 400-year cycle in year 399 instead of starting a year 400.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// Works out to -25569, the distance from 1970-01-01 back to day 0 of the serial. DayNumber
// subtracts it, and callers of CivilFromDays add it.
const long long kEpochOffset = DaysFromCivil(1899, 12, 30);

// Day number (days since 30 December 1899) of a civil date.
long long DayNumber(long long y, int m, int d) { return DaysFromCivil(y, m, d) - kEpochOffset; }

bool IsLeap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Needs m in 1..12, since it indexes the table unchecked; callers validate or compute the month
// first.
int MonthDays(long long y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// The serial as a forward count of days.
double ToLinear(DateTime date) {
  const double day = std::trunc(date.serial);
  if (date.serial >= 0) return date.serial;
  // For -1.25 day is -1, so the result is -1 + 0.25 = -0.75: a quarter day after the midnight that
  // starts day -1. Without this step flooring would pick the wrong day and times would run
  // backwards.
  return day + (day - date.serial);  // day - fraction becomes day + fraction
}

// Whole seconds since 30 December 1899 00:00, rounded.
long long ToSeconds(DateTime date) { return std::llround(ToLinear(date) * kSecondsPerDay); }

[[noreturn]] void RaiseRange(std::string_view function) {
  throw RuntimeError(kErrInvalidProcedureCall, "Invalid procedure call or argument: " + std::string(function) +
                                                   " gives a date outside the years 100 to 9999");
}

DateTime FromSeconds(long long seconds, std::string_view function) {
  const long long day = FloorDiv(seconds, kSecondsPerDay);
  // Checked on the integer day before a serial is built, so arithmetic that leaves the supported
  // years ends in an error here and not in an odd serial.
  if (day < kFirstDay || day > kLastDay) RaiseRange(function);
  const long long rest = seconds - day * kSecondsPerDay;
  const double fraction = static_cast<double>(rest) / kSecondsPerDay;
  const double d = static_cast<double>(day);
  // Before day 0 the fraction is subtracted, undoing ToLinear: -64800 seconds floors to day -1
  // with 21600 left, which gives -1 - 0.25 = -1.25.
  return DateTime{day >= 0 ? d + fraction : d - fraction};
}

void CheckSerial(DateTime date, std::string_view function) {
  // The finite test matters because NaN compares false with both bounds and would otherwise reach
  // llround. The upper bound is exclusive at the next day, so times on the last day still pass.
  if (!std::isfinite(date.serial) || date.serial < static_cast<double>(kFirstDay) ||
      date.serial >= static_cast<double>(kLastDay + 1)) {
    RaiseRange(function);
  }
}

enum class Interval { kYear, kQuarter, kMonth, kDayOfYear, kDay, kWeekday, kWeek, kHour, kMinute, kSecond };

// The one place where interval text is matched, so DateAdd, DateDiff, DatePart and IsDateInterval
// accept the same set. Note that "m" is month and "n" is minute.
Interval ParseInterval(std::string_view interval, std::string_view function) {
  const std::string lower = platform::AsciiLower(interval);
  if (lower == "yyyy") return Interval::kYear;
  if (lower == "q") return Interval::kQuarter;
  if (lower == "m") return Interval::kMonth;
  if (lower == "y") return Interval::kDayOfYear;
  if (lower == "d") return Interval::kDay;
  if (lower == "w") return Interval::kWeekday;
  if (lower == "ww") return Interval::kWeek;
  if (lower == "h") return Interval::kHour;
  if (lower == "n") return Interval::kMinute;
  if (lower == "s") return Interval::kSecond;
  throw RuntimeError(kErrInvalidProcedureCall, "Invalid procedure call or argument: " + std::string(function) +
                                                   " does not know the interval \"" + std::string(interval) + "\"");
}

// Day number (rounded to the second) and seconds within the day.
struct DaySplit {
  long long day;
  long long second_of_day;
};

DaySplit Split(DateTime date) {
  const long long seconds = ToSeconds(date);
  const long long day = FloorDiv(seconds, kSecondsPerDay);
  return {day, seconds - day * kSecondsPerDay};
}

// Day 1, 31 December 1899, was a Sunday, hence the shift by one. Day 0 gives FloorMod(-1, 7) + 1 =
// 7, a Saturday.
int WeekdayOfDay(long long day) { return static_cast<int>(FloorMod(day - 1, 7)) + 1; }

DateTime AddMonths(DateTime date, long long months) {
  CheckSerial(date, "DateAdd");
  const DaySplit split = Split(date);
  int y = 0, m = 0, d = 0;
  CivilFromDays(split.day + kEpochOffset, y, m, d);
  // Counts months from year 0 so that adding and borrowing across years is one sum. January 2024
  // minus 1 is 24288 - 1 = 24287, which splits into year 2023 and remainder 11, December.
  const long long total = static_cast<long long>(y) * 12 + (m - 1) + months;
  const long long ny = FloorDiv(total, 12);
  const int nm = static_cast<int>(FloorMod(total, 12)) + 1;
  if (ny < 100 || ny > 9999) RaiseRange("DateAdd");
  // Clamping uses the target month only: 31 January 2024 plus 1 month takes min(31, 29), and 29
  // February plus 12 months lands on 28 February. The original day is not remembered, so adding a
  // month twice can differ from adding two at once.
  const int nd = std::min(d, MonthDays(ny, nm));
  return FromSeconds(DayNumber(ny, nm, nd) * kSecondsPerDay + split.second_of_day, "DateAdd");
}

}  // namespace

int DaysInMonth(int year, int month) {
  // Only the month is checked, because it becomes a table index; any year is accepted.
  if (month < 1 || month > 12) {
    throw RuntimeError(kErrInvalidProcedureCall,
                       "Invalid procedure call or argument: no month " + std::to_string(month));
  }
  return MonthDays(year, month);
}

DateFields ToFields(DateTime date) {
  CheckSerial(date, "a date function");
  // Date and time come from the same rounded second, so a value just short of midnight that rounds
  // up moves to the next day at 00:00:00 and never shows a second of 60.
  const DaySplit split = Split(date);
  DateFields fields;
  CivilFromDays(split.day + kEpochOffset, fields.year, fields.month, fields.day);
  fields.hour = static_cast<int>(split.second_of_day / 3600);
  fields.minute = static_cast<int>(split.second_of_day / 60 % 60);
  fields.second = static_cast<int>(split.second_of_day % 60);
  return fields;
}

DateTime FromFields(const DateFields& f) {
  // The order counts: the month is tested before MonthDays uses it as an index.
  const bool valid = f.year >= 100 && f.year <= 9999 && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
                     f.day <= MonthDays(f.year, f.month) && f.hour >= 0 && f.hour <= 23 && f.minute >= 0 &&
                     f.minute <= 59 && f.second >= 0 && f.second <= 59;
  if (!valid) {
    throw RuntimeError(kErrInvalidProcedureCall, "Invalid procedure call or argument: no such date " +
                                                     std::to_string(f.year) + "-" + std::to_string(f.month) + "-" +
                                                     std::to_string(f.day) + " " + std::to_string(f.hour) + ":" +
                                                     std::to_string(f.minute) + ":" + std::to_string(f.second));
  }
  const long long seconds =
      DayNumber(f.year, f.month, f.day) * kSecondsPerDay + f.hour * 3600LL + f.minute * 60LL + f.second;
  return FromSeconds(seconds, "a date function");
}

DateTime DateSerial(int year, int month, int day) {
  long long y = year;
  if (y >= 0 && y <= 29) y += 2000;
  else if (y >= 30 && y <= 99) y += 1900;
  // Widened before the subtraction so that an extreme month cannot overflow int. For (2024, 13, 0)
  // total is 24288 + 12 = 24300, which is January 2025.
  const long long total = y * 12 + (static_cast<long long>(month) - 1);
  const long long ny = FloorDiv(total, 12);
  const int nm = static_cast<int>(FloorMod(total, 12)) + 1;
  if (ny < 100 || ny > 9999) RaiseRange("DateSerial");
  // The day is an offset from the first of the month, so zero and negative days step back: 1
  // January 2025 + 0 - 1 is 31 December 2024. FromSeconds then checks the range, as the day can
  // carry the date past it.
  const long long dayno = DayNumber(ny, nm, 1) + static_cast<long long>(day) - 1;
  return FromSeconds(dayno * kSecondsPerDay, "DateSerial");
}

DateTime TimeSerial(int hour, int minute, int second) {
  // Hours are not wrapped at 24: TimeSerial(25, 0, 0) is 90000 seconds, so the serial is one day
  // plus one hour.
  const long long seconds = static_cast<long long>(hour) * 3600 + static_cast<long long>(minute) * 60 + second;
  return FromSeconds(seconds, "TimeSerial");
}

DateTime DateOnly(DateTime date) {
  CheckSerial(date, "a date function");
  return FromSeconds(Split(date).day * kSecondsPerDay, "a date function");
}

DateTime TimeOnly(DateTime date) {
  CheckSerial(date, "a date function");
  return FromSeconds(Split(date).second_of_day, "a date function");
}

int Year(DateTime date) { return ToFields(date).year; }
int Month(DateTime date) { return ToFields(date).month; }
int Day(DateTime date) { return ToFields(date).day; }
int Hour(DateTime date) { return ToFields(date).hour; }
int Minute(DateTime date) { return ToFields(date).minute; }
int Second(DateTime date) { return ToFields(date).second; }

int Weekday(DateTime date) {
  CheckSerial(date, "Weekday");
  return WeekdayOfDay(Split(date).day);
}

int DayOfYear(DateTime date) {
  const DateFields f = ToFields(date);
  // Both day numbers are at midnight, so the difference is whole days: 1 March 2024 is 60 days
  // after 1 January and gives 61.
  return static_cast<int>(DayNumber(f.year, f.month, f.day) - DayNumber(f.year, 1, 1)) + 1;
}

DateTime DateAdd(std::string_view interval, double number, DateTime date) {
  const Interval which = ParseInterval(interval, "DateAdd");
  // The bound is applied before the cast, which is undefined for values long long cannot hold, and
  // it keeps the products below in range: 1e10 weeks is about 6e15 seconds.
  if (!std::isfinite(number) || std::fabs(number) > 1e10) RaiseRange("DateAdd");
  const auto n = static_cast<long long>(std::trunc(number));
  CheckSerial(date, "DateAdd");
  switch (which) {
    case Interval::kYear: return AddMonths(date, n * 12);
    case Interval::kQuarter: return AddMonths(date, n * 3);
    case Interval::kMonth: return AddMonths(date, n);
    case Interval::kDayOfYear:
    case Interval::kDay:
    // "y", "d" and "w" all add calendar days; "w" does not skip weekends.
    case Interval::kWeekday: return FromSeconds(ToSeconds(date) + n * kSecondsPerDay, "DateAdd");
    case Interval::kWeek: return FromSeconds(ToSeconds(date) + n * 7 * kSecondsPerDay, "DateAdd");
    case Interval::kHour: return FromSeconds(ToSeconds(date) + n * 3600, "DateAdd");
    case Interval::kMinute: return FromSeconds(ToSeconds(date) + n * 60, "DateAdd");
    case Interval::kSecond: return FromSeconds(ToSeconds(date) + n, "DateAdd");
  }
  return date;
}

long long DateDiff(std::string_view interval, DateTime date1, DateTime date2) {
  const Interval which = ParseInterval(interval, "DateDiff");
  CheckSerial(date1, "DateDiff");
  CheckSerial(date2, "DateDiff");
  const long long s1 = ToSeconds(date1);
  const long long s2 = ToSeconds(date2);
  const long long d1 = FloorDiv(s1, kSecondsPerDay);
  const long long d2 = FloorDiv(s2, kSecondsPerDay);
  switch (which) {
    case Interval::kYear: return ToFields(date2).year - ToFields(date1).year;
    case Interval::kQuarter: {
      const DateFields a = ToFields(date1), b = ToFields(date2);
      // Numbers the quarters in one running count: 31 December 2023 is 2023 * 4 + 3 = 8095 and 1
      // January 2024 is 8096, so one day apart still counts as 1.
      return (b.year * 4LL + (b.month - 1) / 3) - (a.year * 4LL + (a.month - 1) / 3);
    }
    case Interval::kMonth: {
      const DateFields a = ToFields(date1), b = ToFields(date2);
      return (b.year * 12LL + b.month) - (a.year * 12LL + a.month);
    }
    case Interval::kDayOfYear:
    case Interval::kDay: return d2 - d1;
    // Divides toward zero, unlike the week case below: six days apart gives 0 in either direction,
    // whatever weekdays lie between.
    case Interval::kWeekday: return (d2 - d1) / 7;
    // Day 1 is a Sunday, so day - 1 divided by 7 changes exactly on Sundays. Saturday, day 7,
    // gives 0 and Sunday, day 8, gives 1.
    case Interval::kWeek: return FloorDiv(d2 - 1, 7) - FloorDiv(d1 - 1, 7);
    // Each side is floored before subtracting, so 10:59 to 11:00 counts as one hour and 10:00 to
    // 10:59 as none.
    case Interval::kHour: return FloorDiv(s2, 3600) - FloorDiv(s1, 3600);
    case Interval::kMinute: return FloorDiv(s2, 60) - FloorDiv(s1, 60);
    case Interval::kSecond: return s2 - s1;
  }
  return 0;
}

int DatePart(std::string_view interval, DateTime date) {
  const Interval which = ParseInterval(interval, "DatePart");
  const DateFields f = ToFields(date);
  switch (which) {
    case Interval::kYear: return f.year;
    case Interval::kQuarter: return (f.month - 1) / 3 + 1;
    case Interval::kMonth: return f.month;
    case Interval::kDayOfYear: return DayOfYear(date);
    case Interval::kDay: return f.day;
    case Interval::kWeekday: return Weekday(date);
    case Interval::kWeek: {
      const long long jan1 = DayNumber(f.year, 1, 1);
      const int offset = WeekdayOfDay(jan1) - 1;  // days of week 1 before 1 January
      // The offset fills up the first week. 1 January 2024 was a Monday, so offset is 1: Saturday
      // the 6th gives (5 + 1) / 7 + 1 = 1 and Sunday the 7th gives (6 + 1) / 7 + 1 = 2.
      return (DayOfYear(date) - 1 + offset) / 7 + 1;
    }
    case Interval::kHour: return f.hour;
    case Interval::kMinute: return f.minute;
    case Interval::kSecond: return f.second;
  }
  return 0;
}

// Lets ParseInterval decide and reads its exception as "no", so there is no second list to keep in
// step.
bool IsDateInterval(std::string_view interval) {
  try {
    ParseInterval(interval, "");
    return true;
  } catch (const RuntimeError&) {
    return false;
  }
}

ScopedClockOverride::ScopedClockOverride(const Clock& clock) : previous_(g_clock_override.exchange(&clock)) {}

// Puts back whatever was installed before, so nested overrides must end in the reverse order of
// their making.
ScopedClockOverride::~ScopedClockOverride() { g_clock_override.store(previous_); }

// The thread's pointer refers to this object's own member, so the object must be destroyed on the
// thread that made it, innermost first.
ThreadClockAt::ThreadClockAt(DateTime now) : clock_(now), previous_(std::exchange(t_thread_clock, &clock_)) {}

ThreadClockAt::~ThreadClockAt() { t_thread_clock = previous_; }

namespace {

// The local day and time of day of one second of the system clock.
struct LocalSecond {
  // Starts at a value the clock will not give, so the first call on each thread fills the cache.
  std::time_t second = std::numeric_limits<std::time_t>::min();
  long long day = 0;
  double seconds_of_day = 0;
};

DateTime SystemNow() {
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(FloorDiv(ms, 1000));
  // The local time of the second is worked out once a second on each thread: localtime_r takes
  // the C library's zone lock, which every thread would otherwise queue for on every page. (A zone
  // changed by tzset() shows from the next second on.)
  thread_local LocalSecond kept;
  if (kept.second != seconds) {
    std::tm local{};
    localtime_r(&seconds, &local);
    kept.day = DayNumber(local.tm_year + 1900LL, local.tm_mon + 1, local.tm_mday);
    // The C library may report second 60 for a leap second; holding it at 59 keeps the time within
    // its minute, and so within the day.
    kept.seconds_of_day = local.tm_hour * 3600.0 + local.tm_min * 60.0 + std::min(local.tm_sec, 59);
    kept.second = seconds;
  }
  // Milliseconds are added outside the cache, so they stay current while the local second is
  // reused.
  const double time = (kept.seconds_of_day + FloorMod(ms, 1000) / 1000.0) / kSecondsPerDay;
  return DateTime{static_cast<double>(kept.day) + time};
}

}  // namespace

DateTime Now() {
  // The thread's clock is asked first, so a ThreadClockAt holds even while a process-wide override
  // is installed.
  if (t_thread_clock != nullptr) return t_thread_clock->Now();
  const Clock* clock = g_clock_override.load();
  return clock != nullptr ? clock->Now() : SystemNow();
}

DateTime Date() { return DateOnly(Now()); }

DateTime Time() { return TimeOnly(Now()); }

double Timer() {
  const double linear = ToLinear(Now());
  // Goes through the linear form and floor so that the fraction counts forward from midnight for
  // dates before day 0 too; the rounding below then removes floating-point noise past the
  // millisecond.
  const double seconds = (linear - std::floor(linear)) * kSecondsPerDay;
  return std::round(seconds * 1000.0) / 1000.0;
}

}  // namespace vb
