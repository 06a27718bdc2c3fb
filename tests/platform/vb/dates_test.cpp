// tests/platform/vb/dates_test.cpp: date arithmetic, calendar fields and the fixed clock.
//
// Tables of DateAdd clamps, DateDiff boundary counts, DatePart weeks around New Year and
// Weekday, with serial anchors for the day count and the dates before 30 December 1899.
#include "platform/vb/dates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>

namespace vb {
namespace {

// Calendar fields are turned into serials and back, with day arithmetic, interval counts and
// clocks tested on top of that. Expected dates are built from fields, and a helper prints a date's
// fields so that a mismatch can be read. The rule that runs through the cases is that the whole
// part of a serial is the day and the fraction is the time, counted away from zero on negative
// days. Clock tests replace the clock within a scope and check what is read after it ends.
DateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0) { return FromFields({y, m, d, h, n, s}); }

// Reads the date through ToFields, so a serial slightly off a whole second shows as that second.
// Comparing these texts hides rounding noise, which is why some tests check the serial as well.
std::string Show(DateTime date) {
  const DateFields f = ToFields(date);
  return std::to_string(f.year) + "-" + std::to_string(f.month) + "-" + std::to_string(f.day) + " " +
         std::to_string(f.hour) + ":" + std::to_string(f.minute) + ":" + std::to_string(f.second);
}

TEST(DatesTest, SerialAnchors) {
  struct Row {
    DateTime date;
    double serial;
  };
  // Whole numbers count days from 30 December 1899. Six in the morning on the day before is -1.25,
  // day -1 with a quarter day taken off, and not -0.75.
  const Row rows[] = {
      {At(1899, 12, 30), 0.0},     {At(1899, 12, 31), 1.0},      {At(1900, 1, 1), 2.0},
      {At(2000, 1, 1), 36526.0},   {At(2024, 3, 5), 45356.0},    {At(1899, 12, 29), -1.0},
      {At(1899, 12, 30, 12), 0.5}, {At(1899, 12, 29, 6), -1.25}, {At(2100, 12, 31), 73415.0},
  };
  for (const Row& row : rows) EXPECT_DOUBLE_EQ(row.date.serial, row.serial) << Show(row.date);
  // The time of a negative serial counts away from zero.
  EXPECT_EQ(Show(DateTime{-1.25}), "1899-12-29 6:0:0");
  // Day -2 is 28 December and the .75 is 18:00 on it.
  EXPECT_EQ(Show(DateTime{-2.75}), "1899-12-28 18:0:0");
  // The fraction is about 32699.99998 seconds, which must round to 32700, or 9:05:00; cutting it
  // off would show 9:04:59.
  EXPECT_EQ(Show(DateTime{45356.378472222}), "2024-3-5 9:5:0");
}

TEST(DatesTest, Fields) {
  const DateTime d = At(2024, 3, 5, 9, 5, 7);
  EXPECT_EQ(Year(d), 2024);
  EXPECT_EQ(Month(d), 3);
  EXPECT_EQ(Day(d), 5);
  EXPECT_EQ(Hour(d), 9);
  EXPECT_EQ(Minute(d), 5);
  EXPECT_EQ(Second(d), 7);
  // January's 31 days and the 29 of a leap February, plus 5, make 65.
  EXPECT_EQ(DayOfYear(d), 65);
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  // A century year is a leap year only when 400 divides it: 2000 is one and 2100 is not.
  EXPECT_EQ(DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
}

TEST(DatesTest, WeekdayOneIsSunday) {
  struct Row {
    DateTime date;
    int weekday;
  };
  // The row for 29 December 1899 at 6:00 has the serial -1.25. Rounding that down to -2 would land
  // on Thursday; dropping the fraction gives day -1, a Friday, which is 6.
  const Row rows[] = {
      {At(1899, 12, 30), 7}, {At(1899, 12, 31), 1},       {At(1899, 12, 29, 6), 6}, {At(2000, 1, 1), 7},
      {At(2024, 3, 3), 1},   {At(2024, 3, 5, 23, 59), 3}, {At(2024, 3, 9), 7},      {At(1900, 1, 1), 2},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Weekday(row.date), row.weekday) << Show(row.date);
    EXPECT_EQ(DatePart("w", row.date), row.weekday) << Show(row.date);
  }
}

TEST(DatesTest, DateSerialAndTimeSerialRollOver) {
  EXPECT_EQ(DateSerial(2024, 13, 1), At(2025, 1, 1));
  // Day 0 is the day before the first of the month, so March 0 is 29 February 2024; month 0 is
  // likewise December of the year before.
  EXPECT_EQ(DateSerial(2024, 3, 0), At(2024, 2, 29));
  EXPECT_EQ(DateSerial(2024, 1, 32), At(2024, 2, 1));
  EXPECT_EQ(DateSerial(2024, 0, 1), At(2023, 12, 1));
  EXPECT_EQ(DateSerial(24, 3, 5), At(2024, 3, 5));
  EXPECT_EQ(DateSerial(99, 3, 5), At(1999, 3, 5));
  EXPECT_EQ(TimeSerial(9, 5, 0), DateTime{(9 * 3600 + 5 * 60) / 86400.0});
  // The carry runs upward: 61 seconds are 1 minute and 1 second, 66 minutes are 1 hour and 6,
  // which gives 10:06:01.
  EXPECT_EQ(Show(TimeSerial(9, 65, 61)), "1899-12-30 10:6:1");
  EXPECT_THROW(DateSerial(10000, 1, 1), RuntimeError);
  // FromFields refuses a day the month does not have, where DateSerial would roll it over into
  // March.
  EXPECT_THROW(FromFields({2023, 2, 29, 0, 0, 0}), RuntimeError);
}

TEST(DatesTest, DateAddClampsToMonthEnd) {
  struct Row {
    const char* interval;
    double number;
    DateTime from;
    DateTime expected;
  };
  // Months, quarters and years keep the day of the month when they can and otherwise take the last
  // day: 31 January plus a month is 29 February in 2024. "y" and "w" add single days as "d" does,
  // and "ww" adds seven. Across day zero the serial cannot simply be summed: -1.25 plus a day is
  // 0.25, not -0.25.
  const Row rows[] = {
      {"m", 1, At(2024, 1, 31), At(2024, 2, 29)},
      {"m", 1, At(2023, 1, 31), At(2023, 2, 28)},
      {"m", -1, At(2024, 3, 31), At(2024, 2, 29)},
      {"m", 1, At(2024, 10, 31, 14, 30), At(2024, 11, 30, 14, 30)},
      {"m", 13, At(2024, 1, 15), At(2025, 2, 15)},
      {"m", -12, At(2024, 1, 15), At(2023, 1, 15)},
      {"q", 1, At(2024, 11, 30), At(2025, 2, 28)},
      {"yyyy", 1, At(2024, 2, 29), At(2025, 2, 28)},
      {"yyyy", 4, At(2024, 2, 29), At(2028, 2, 29)},
      {"yyyy", -1, At(2024, 2, 29, 8), At(2023, 2, 28, 8)},
      {"d", 1, At(2024, 2, 28, 9, 5), At(2024, 2, 29, 9, 5)},
      {"d", -1, At(2024, 3, 1), At(2024, 2, 29)},
      {"y", 366, At(2024, 1, 1), At(2025, 1, 1)},
      {"w", 2, At(2024, 1, 1), At(2024, 1, 3)},
      {"ww", 1, At(2024, 12, 28), At(2025, 1, 4)},
      {"h", 3, At(2024, 12, 31, 22), At(2025, 1, 1, 1)},
      {"n", -1, At(2024, 3, 1), At(2024, 2, 29, 23, 59)},
      {"n", 90, At(2024, 3, 1, 9), At(2024, 3, 1, 10, 30)},
      {"s", 61, At(2024, 3, 1, 9), At(2024, 3, 1, 9, 1, 1)},
      {"D", 1.9, At(2024, 3, 1), At(2024, 3, 2)},  // case-insensitive; the number truncated
      {"h", 6, At(1899, 12, 29), DateTime{-1.25}},
      {"d", 1, At(1899, 12, 29, 6), At(1899, 12, 30, 6)},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Show(DateAdd(row.interval, row.number, row.from)), Show(row.expected))
        << row.interval << " " << row.number << " from " << Show(row.from);
    // The text comparison above is blind to anything below a second, so the serial is checked too,
    // to 1e-9 of a day, about 86 microseconds.
    EXPECT_NEAR(DateAdd(row.interval, row.number, row.from).serial, row.expected.serial, 1e-9);
  }
}

TEST(DatesTest, DateDiffCountsBoundariesCrossed) {
  struct Row {
    const char* interval;
    DateTime from;
    DateTime to;
    long long expected;
  };
  // Crossings are counted, not elapsed time: 10:59:59 to 11:00 is one hour, 10:00 to 10:59:59
  // none. "ww" counts Sundays, so going back from 14 to 6 January gives -2. "w" counts whole weeks
  // instead: 13 days give 1, and -1 backwards, cut toward zero.
  const Row rows[] = {
      {"h", At(2024, 3, 1, 10, 59, 59), At(2024, 3, 1, 11), 1},
      {"h", At(2024, 3, 1, 10), At(2024, 3, 1, 10, 59, 59), 0},
      {"h", At(2024, 3, 1, 23, 30), At(2024, 3, 2, 0, 10), 1},
      {"h", At(2024, 3, 2, 0, 10), At(2024, 3, 1, 23, 30), -1},
      {"n", At(2024, 3, 1, 10, 0, 59), At(2024, 3, 1, 10, 1), 1},
      {"s", At(2024, 3, 1, 10), At(2024, 3, 1, 10, 1, 1), 61},
      {"d", At(2024, 1, 1, 23, 59), At(2024, 1, 2, 0, 1), 1},
      {"d", At(2024, 1, 1), At(2024, 1, 1, 23, 59), 0},
      {"d", At(2024, 1, 2), At(2024, 1, 1, 23, 59), -1},
      {"d", At(2024, 2, 1), At(2024, 3, 1), 29},
      {"d", At(1899, 12, 29, 18), At(1899, 12, 30, 6), 1},
      {"y", At(2023, 12, 31), At(2024, 1, 1), 1},
      {"ww", At(2024, 1, 6), At(2024, 1, 7), 1},   // Saturday to Sunday
      {"ww", At(2024, 1, 7), At(2024, 1, 13), 0},  // Sunday to Saturday
      {"ww", At(2024, 1, 7), At(2024, 1, 14), 1},
      {"ww", At(2024, 1, 14), At(2024, 1, 6), -2},
      {"w", At(2024, 1, 6), At(2024, 1, 19), 1},  // whole weeks
      {"w", At(2024, 1, 19), At(2024, 1, 6), -1},
      {"m", At(2024, 1, 31), At(2024, 2, 1), 1},
      {"m", At(2024, 1, 1), At(2024, 1, 31), 0},
      {"m", At(2024, 3, 15), At(2023, 12, 31), -3},
      {"q", At(2024, 3, 31), At(2024, 4, 1), 1},
      {"yyyy", At(2023, 12, 31, 23, 59), At(2024, 1, 1), 1},
      {"yyyy", At(2024, 1, 1), At(2024, 12, 31), 0},
      {"YYYY", At(2030, 6, 1), At(2024, 6, 1), -6},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(DateDiff(row.interval, row.from, row.to), row.expected)
        << row.interval << " " << Show(row.from) << " .. " << Show(row.to);
  }
}

TEST(DatesTest, DatePartWeekAroundNewYear) {
  struct Row {
    DateTime date;
    int week;
  };
  // Week 1 is the one holding 1 January, and a new week starts on Sunday. In 2022 week 1 is thus a
  // single Saturday and 2 January is already week 2. The last days of December stay in week 53
  // even when the next year's week 1 begins within the same seven days.
  const Row rows[] = {
      {At(2022, 1, 1), 1},    {At(2022, 1, 2), 2}, {At(2022, 12, 31), 53},  // 1 Jan 2022 a Saturday
      {At(2023, 1, 1), 1},    {At(2023, 1, 7), 1}, {At(2023, 1, 8), 2},     // 1 Jan 2023 a Sunday
      {At(2024, 1, 1), 1},    {At(2024, 1, 6), 1}, {At(2024, 1, 7), 2},     // 1 Jan 2024 a Monday
      {At(2024, 12, 31), 53}, {At(2025, 1, 1), 1}, {At(2025, 1, 5), 2},     // 1 Jan 2025 a Wednesday
  };
  for (const Row& row : rows) EXPECT_EQ(DatePart("ww", row.date), row.week) << Show(row.date);
}

TEST(DatesTest, DatePartFields) {
  const DateTime d = At(2024, 8, 15, 13, 45, 30);
  struct Row {
    const char* interval;
    int expected;
  };
  // The day of the year is 228: 213 days up to the end of July in a leap year, plus 15.
  const Row rows[] = {{"yyyy", 2024}, {"q", 3},  {"m", 8},  {"y", 228}, {"d", 15},
                      {"w", 5},       {"h", 13}, {"n", 45}, {"s", 30}};
  for (const Row& row : rows) EXPECT_EQ(DatePart(row.interval, d), row.expected) << row.interval;
}

TEST(DatesTest, BadIntervalAndRangeRaise) {
  // Interval codes match as a whole; "mm" and "hh" are refused although "m" and "h" are valid.
  for (const char* interval : {"", "x", "mm", "hh", "days"}) {
    EXPECT_FALSE(IsDateInterval(interval)) << interval;
    try {
      DateAdd(interval, 1, At(2024, 1, 1));
      FAIL() << "no error for " << interval;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.Number(), kErrInvalidProcedureCall);
      EXPECT_NE(std::string(e.what()).find("DateAdd"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("\"" + std::string(interval) + "\""), std::string::npos) << e.what();
    }
    EXPECT_THROW(DateDiff(interval, At(2024, 1, 1), At(2024, 1, 2)), RuntimeError);
    EXPECT_THROW(DatePart(interval, At(2024, 1, 1)), RuntimeError);
  }
  EXPECT_TRUE(IsDateInterval("WW"));
  EXPECT_THROW(DateAdd("yyyy", 8000, At(2024, 1, 1)), RuntimeError);
  // Here the starting date is itself out of range, whereas the line above starts from a valid date
  // and reaches the year 10024.
  EXPECT_THROW(DateAdd("d", 1, DateTime{1e12}), RuntimeError);
  EXPECT_THROW(Year(DateTime{-1e9}), RuntimeError);
}

TEST(DatesTest, FixedClockDrivesNowDateTimeTimer) {
  // The quarter second tells the readings apart: Time drops it and gives 9:05:30, while Timer
  // keeps it, 32400 + 300 + 30.25 = 32730.25.
  const DateTime now{At(2024, 3, 5).serial + (9 * 3600 + 5 * 60 + 30.25) / 86400.0};
  FixedClock clock(now);
  {
    ScopedClockOverride fixed(clock);
    EXPECT_EQ(Now(), now);
    EXPECT_EQ(Date(), At(2024, 3, 5));
    EXPECT_EQ(Time(), TimeSerial(9, 5, 30));
    // Near 45356 neighbouring doubles lie about 6e-7 seconds apart, so the time of day cannot come
    // back exactly from the serial.
    EXPECT_NEAR(Timer(), 32730.25, 1e-6);
    // Setting the clock while the override is in place changes the next readings, so the override
    // uses this clock object and no copy of its time. The clock is declared outside the block and
    // outlives it.
    clock.Set(At(2024, 3, 6));
    EXPECT_EQ(Date(), At(2024, 3, 6));
    EXPECT_DOUBLE_EQ(Timer(), 0.0);
  }
  // Back on the system clock.
  EXPECT_GT(Now().serial, At(2020, 1, 1).serial);
  EXPECT_GE(Timer(), 0.0);
  EXPECT_LT(Timer(), 86400.0);
}

// A thread's own clock (a notice composed as of its change) is that thread's alone and goes before
// the process-wide one; another thread meanwhile reads the process-wide clock; gone, it leaves it.
TEST(DatesTest, AThreadsClockIsItsOwn) {
  const DateTime made = At(2024, 3, 5);
  FixedClock clock(At(2030, 1, 1));
  const ScopedClockOverride fixed(clock);
  DateTime other{};
  {
    const ThreadClockAt as_made(made);
    EXPECT_EQ(Now(), made);
    EXPECT_EQ(Time(), TimeSerial(0, 0, 0));
    // The new thread has no clock of its own and reads the process-wide one, 2030. Joining at once
    // makes its write to the captured variable complete before that variable is read below.
    std::thread([&] { other = Now(); }).join();
  }
  EXPECT_EQ(other, At(2030, 1, 1));
  EXPECT_EQ(Now(), At(2030, 1, 1));
}

// The system clock read again and again for over a second, across the change of a second: each
// reading lies between the local times (to the millisecond, from the zone) just before and after it.
TEST(DatesTest, SystemClockAcrossSecondsIsTheLocalTime) {
  using std::chrono::system_clock;
  // Works out the expected serial separately from the clock under test: localtime_r gives the
  // local fields, and the milliseconds are added back because std::tm has none. Seconds are held
  // at 59 so that a leap second cannot run past the minute.
  const auto local = [](system_clock::time_point at) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return At(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday).serial +
           (parts.tm_hour * 3600.0 + parts.tm_min * 60.0 + std::min(parts.tm_sec, 59) + (ms % 1000) / 1000.0) / 86400.0;
  };
  const auto started = system_clock::now();
  int readings = 0;
  // 1200 milliseconds must contain a change of second wherever the loop starts, so a reading still
  // based on the second before would fall behind the lower bound.
  while (system_clock::now() - started < std::chrono::milliseconds(1200)) {
    const double before = local(system_clock::now());
    const double now = Now().serial;
    const double after = local(system_clock::now());
    if (after < before) continue;    // the clock went back meanwhile (summer time's end, a set clock)
    constexpr double kSlack = 1e-8;  // under a millisecond: the two sums may round apart
    ASSERT_LE(before, now + kSlack);
    ASSERT_LE(now, after + kSlack);
    ++readings;
  }
  // Readings can be skipped when the clock steps back; this keeps the test from passing without a
  // single comparison.
  EXPECT_GT(readings, 0);
}

// Fields of whole-second serials across the whole range agree with the civil calendar of the
// standard library, both sides of 30 December 1899; serials a hair off a second round to it.
TEST(DatesTest, FieldsAgreeWithTheCivilCalendarAcrossTheRange) {
  using namespace std::chrono;
  const sys_days origin = 1899y / December / 30;
  // Compares one day and second with the chrono calendar. The ASSERT macros in this lambda leave
  // the lambda alone, so a failure is recorded and the calling loops go on.
  const auto check = [&](long long day, long long second_of_day, double nudge) {
    const double fraction = static_cast<double>(second_of_day) / 86400.0;
    const double d = static_cast<double>(day);
    // On negative days the fraction is subtracted: day -2 at 64800 seconds is -2.75.
    const DateTime date{(day >= 0 ? d + fraction : d - fraction) + nudge};
    const year_month_day civil{origin + days{day}};
    const DateFields f = ToFields(date);
    const std::string expected =
        std::to_string(static_cast<int>(civil.year())) + "-" + std::to_string(static_cast<unsigned>(civil.month())) +
        "-" + std::to_string(static_cast<unsigned>(civil.day())) + " " + std::to_string(second_of_day / 3600) + ":" +
        std::to_string(second_of_day / 60 % 60) + ":" + std::to_string(second_of_day % 60);
    ASSERT_EQ(Show(date), expected) << "serial " << date.serial;
    // A nudged serial cannot come back unchanged, because its fields hold whole seconds. Unnudged
    // ones must return exactly, to the last bit.
    if (nudge == 0) {
      ASSERT_EQ(FromFields(f).serial, date.serial) << expected;
    }
  };
  check(-657434, 0, 0);  // 1 January 100, the first day, at midnight only (later on it is out of range)
  // The edges are the second and the last day of the range, the days around zero, 28 February and
  // 1 March 1900 (60 and 61), and the turn to the year 2000 (36525 and 36526).
  const long long edge_days[] = {-657433, -2, -1, 0, 1, 2, 59, 60, 61, 36525, 36526, 45350, 2958464, 2958465};
  const long long edge_seconds[] = {0, 1, 59, 60, 3599, 3600, 43199, 43200, 86340, 86399};
  for (const long long day : edge_days)
    for (const long long second : edge_seconds) check(day, second, 0);
  for (long long day = -657433; day <= 2958465; day += 997)
    for (long long second = (day % 7 + 7) % 7; second < 86400; second += 3607) check(day, second, 0);
  for (long long day = 40000; day <= 50000; day += 13) {
    // 1e-9 of a day is about 86 microseconds, far below half a second, so both nudges must round
    // back to the same second. At second 0 the downward nudge also has to return to the right day.
    check(day, 37 * day % 86400, 1e-9);
    check(day, 37 * day % 86400, -1e-9);
  }
  // Just short of midnight rounds up into the next day.
  EXPECT_EQ(Show(DateTime{45356.9999999}), "2024-3-6 0:0:0");
  // Day -1 with a fraction just under one is the last moment of 29 December, so it rounds forward
  // to the 30th, although the serial itself is closest to -2.
  EXPECT_EQ(Show(DateTime{-1.9999999}), "1899-12-30 0:0:0");
}

}  // namespace
}  // namespace vb
