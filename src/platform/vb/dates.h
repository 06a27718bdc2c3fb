// src/platform/vb/dates.h: date arithmetic and calendar fields of the page run time.
//
// A vb::DateTime is days since 30 December 1899 with the time of day as the fraction; before
// that day the serial is negative and the fraction still counts forward from midnight away from
// zero (-1.25 is 29 December 1899 06:00). This file owns DateAdd, DateDiff, DatePart,
// DateSerial, TimeSerial, the field accessors and the clock (Now, Date, Time, Timer).
// Interval strings: "yyyy" year, "q" quarter, "m" month, "y" day of year, "d" day, "w" weekday,
// "ww" week, "h" hour, "n" minute, "s" second (case does not matter). Weeks start on Sunday,
// week 1 holds 1 January, Weekday 1 = Sunday. Layer: platform (Tessel).
#pragma once

#include <string_view>

#include "platform/value/variant.h"
#include "platform/value/no_copy.h"

namespace vb {

// Calendar fields of a date/time (second is whole: the serial is rounded to the nearest second).
struct DateFields {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Splits a serial into its fields and builds one back (fields must be in range; see DateSerial
// for the rolling form). Years 100..9999 are valid; outside, these raise vb::RuntimeError.
DateFields ToFields(DateTime date);
DateTime FromFields(const DateFields& fields);

// Days in a month of a year (1..12), leap years counted.
int DaysInMonth(int year, int month);

// DateSerial rolls months and days over (DateSerial(2024, 13, 0) is 31 December 2024); years
// 0..29 count as 2000..2029 and 30..99 as 1930..1999;
// TimeSerial rolls seconds and minutes over and gives a time-only value (a fraction of a day).
DateTime DateSerial(int year, int month, int day);
DateTime TimeSerial(int hour, int minute, int second);

// The date part (midnight) and the time part (fraction, on 30 December 1899) of a value.
DateTime DateOnly(DateTime date);
DateTime TimeOnly(DateTime date);

int Year(DateTime date);
int Month(DateTime date);
int Day(DateTime date);
int Hour(DateTime date);
int Minute(DateTime date);
int Second(DateTime date);
int Weekday(DateTime date);    // 1 = Sunday .. 7 = Saturday
int DayOfYear(DateTime date);  // 1 .. 366

// DateAdd: "m", "q" and "yyyy" clamp the day to the last day of the resulting month
// (31 January + 1 month = 29 February in a leap year); the time of day is kept. The number is
// truncated toward zero. A result outside the years 100..9999 raises vb::RuntimeError 5.
DateTime DateAdd(std::string_view interval, double number, DateTime date);

// DateDiff counts boundaries crossed from date1 to date2 (negative when date2 is earlier):
// "yyyy" year boundaries, "m" month boundaries, "d"/"y" midnights, "h" hour boundaries,
// "n" minute boundaries, "s" seconds, "ww" Sundays crossed, "w" whole weeks elapsed.
long long DateDiff(std::string_view interval, DateTime date1, DateTime date2);

// DatePart: "yyyy" year, "q" quarter, "m" month, "y" day of year, "d" day, "w" weekday,
// "ww" week of the year (weeks start Sunday, week 1 holds 1 January), "h", "n", "s".
int DatePart(std::string_view interval, DateTime date);

// A source of the local date and time. The process reads the system clock; tests fix it with
// ScopedClockOverride. The override is the one process-wide switch here and is for tests only:
// install it before the code under test runs and let it go out of scope after.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() const = 0;  // local date and time, to the millisecond
};

// Fixed clock for tests; Set changes the time it answers.
class FixedClock : public Clock {
 public:
  explicit FixedClock(DateTime now) : now_(now) {}
  DateTime Now() const override { return now_; }
  void Set(DateTime now) { now_ = now; }

 private:
  DateTime now_;
};

class ScopedClockOverride : private platform::NoCopy {
 public:
  explicit ScopedClockOverride(const Clock& clock);
  ~ScopedClockOverride();

 private:
  const Clock* previous_;
};

// The clock of the thread that makes it alone, fixed at `now` while it lives (a notice composed
// after its change reads the time of its change); it goes before the process-wide override.
class ThreadClockAt : private platform::NoCopy {
 public:
  explicit ThreadClockAt(DateTime now);
  ~ThreadClockAt();

 private:
  FixedClock clock_;
  const Clock* previous_;
};

DateTime Now();   // date and time
DateTime Date();  // today at midnight
DateTime Time();  // time of day only
double Timer();   // seconds since midnight with the fraction (milliseconds)

// True when the interval string is one of the above (case-insensitive).
bool IsDateInterval(std::string_view interval);

}  // namespace vb
