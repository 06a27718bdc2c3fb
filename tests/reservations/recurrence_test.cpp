// tests/reservations/recurrence_test.cpp: the recurrence rule, its checks and its occurrences.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/vb/dates.h"
#include "reservations/recurrence.h"

namespace reservations_test {
namespace {

using pelko::reservations::NthWeekdayOfNextMonth;
using pelko::reservations::PlanSeries;
using pelko::reservations::PostedPeriod;
using pelko::reservations::RecurrenceInput;
using pelko::reservations::SeriesBounds;
using pelko::reservations::SeriesPlan;

constexpr vb::DateOrder kDMY = vb::DateOrder::kDayMonthYear;
// A fixed day handed to PlanSeries as today, so the ten-year limit on the repeat end falls on 1
// January 2015 whenever the tests run.
const vb::DateTime kToday = vb::FromFields({2005, 1, 1, 0, 0, 0});

// Start and end share one month and year, so a period can run past midnight but not past the end
// of a month. The day texts are written day/month/year to match kDMY, and both moments fall on the
// full hour.
PostedPeriod Period(int day, int month, int year, int start_hour, int end_day, int end_hour) {
  PostedPeriod period;
  period.start_day = std::to_string(day);
  period.start_month = period.end_month = std::to_string(month);
  period.start_year = period.end_year = std::to_string(year);
  period.end_day = std::to_string(end_day);
  period.start_day_text = period.start_day + "/" + period.start_month + "/" + period.start_year;
  period.end_day_text = period.end_day + "/" + period.end_month + "/" + period.end_year;
  period.start_moment = vb::FromFields({year, month, day, start_hour, 0, 0});
  period.end_moment = vb::FromFields({year, month, end_day, end_hour, 0, 0});
  return period;
}

// Sets the repeat end alone; the caller adds a period with an interval, a weekday with an ordinal,
// or both. Left as it is, the result is a repeat end without a rule, which RefusedSeries uses.
RecurrenceInput Until(std::string day, std::string month, std::string year) {
  RecurrenceInput input;
  input.end_day = std::move(day);
  input.end_month = std::move(month);
  input.end_year = std::move(year);
  return input;
}

// Each occurrence adds "day.month starthour-endhour" and a blank, so an expected text needs its
// trailing blank too. Year, minutes and the end's day are left out.
std::string Starts(const SeriesPlan& plan) {
  std::string text;
  for (const auto& occurrence : plan.occurrences) {
    const vb::DateFields s = vb::ToFields(occurrence.start), e = vb::ToFields(occurrence.end);
    text += std::to_string(s.day) + "." + std::to_string(s.month) + " " + std::to_string(s.hour) + "-" +
            std::to_string(e.hour) + " ";
  }
  return text;
}

TEST(Recurrence, SeriesOfTheRules) {
  struct Row {
    const char* name;
    PostedPeriod period;
    RecurrenceInput input;
    const char* starts;
    // With one rule this is the number of occurrences plus one: six monthly dates give 7. Without
    // a series it stays 0.
    int counter;
  };
  // 28 February is followed by 31 March, so a short month must not shift the later dates: stepping
  // on from the 28th would give 28 March.
  RecurrenceInput monthly = Until("30", "6", "2005");
  monthly.period = "m";
  monthly.interval = "1";
  // Weekday codes start with Sunday as 1, so "2" is Monday. March 2005 has four Mondays and gives
  // the 28th; May has five and gives the 30th.
  RecurrenceInput fifth_monday = Until("30", "6", "2005");
  fifth_monday.weekday = "2";
  fifth_monday.ordinal = "5";
  RecurrenceInput first_wednesday = Until("30", "4", "2005");
  first_wednesday.weekday = "4";
  first_wednesday.ordinal = "1";
  // One week after 2 March is the 9th, a day past this end, so the first booking stands alone and
  // the plan is still valid.
  RecurrenceInput weekly_short = Until("8", "3", "2005");
  weekly_short.period = "ww";
  weekly_short.interval = "1";
  // Either rule alone would reach a further date by 10 February: the daily one the 1st, the
  // first-Monday one the 7th. Together they leave only the starting day.
  RecurrenceInput both = Until("10", "2", "2005");
  both.period = "d";
  both.interval = "1";
  both.weekday = "2";
  both.ordinal = "1";
  // 2 March plus three weeks is 23 March. The occurrence starts at 8:00 that day and still counts,
  // so the repeat end includes its whole day.
  RecurrenceInput weekly_four = Until("23", "3", "2005");
  weekly_four.period = "ww";
  weekly_four.interval = "1";
  const Row rows[] = {
      {"monthly from the 31st comes back to the 31st", Period(31, 1, 2005, 10, 31, 12), monthly,
       "31.1 10-12 28.2 10-12 31.3 10-12 30.4 10-12 31.5 10-12 30.6 10-12 ", 7},
      {"fifth Monday: the last one where a month has four", Period(31, 1, 2005, 10, 31, 11), fifth_monday,
       "31.1 10-11 28.2 10-11 28.3 10-11 25.4 10-11 30.5 10-11 27.6 10-11 ", 7},
      {"first Wednesday of the next month", Period(9, 3, 2005, 8, 9, 9), first_wednesday, "9.3 8-9 6.4 8-9 ", 3},
      {"repeat end before the second occurrence", Period(2, 3, 2005, 8, 2, 9), weekly_short, "2.3 8-9 ", 2},
      {"weekly, the repeat end on the fourth occurrence's day", Period(2, 3, 2005, 8, 2, 9), weekly_four,
       "2.3 8-9 9.3 8-9 16.3 8-9 23.3 8-9 ", 5},
      {"both rules: counter grows by two", Period(31, 1, 2005, 8, 31, 9), both, "31.1 8-9 ", 3},
      {"no series without a repeat-until month", Period(2, 3, 2005, 8, 2, 9), RecurrenceInput{}, "2.3 8-9 ", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const SeriesPlan plan = PlanSeries(row.period, row.input, kDMY, SeriesBounds{}, kToday);
    EXPECT_TRUE(plan.end_date_valid);
    EXPECT_TRUE(plan.interval_valid);
    EXPECT_EQ(Starts(plan), row.starts);
    EXPECT_EQ(plan.counter, row.counter);
  }
}

// A refusal clears one of the two flags and leaves no occurrences at all, not even the first
// booking.
TEST(Recurrence, RefusedSeries) {
  struct Row {
    const char* name;
    PostedPeriod period;
    RecurrenceInput input;
    bool end_date_valid;
    bool interval_valid;
  };
  // Takes the input by value, so the rule is set on a copy and the changed copy is returned.
  auto rule = [](RecurrenceInput input, const char* period, const char* interval) {
    input.period = period;
    input.interval = interval;
    return input;
  };
  // The overnight row is refused by day, not by hour: the first booking ends on 4 April at 2:00
  // and the second would start that day at 22:00. In the last row a yearly rule gives only a few
  // dates, so the ten-year limit refuses it, not the 500 limit.
  const Row rows[] = {
      {"overnight daily: the second starts on the day the first ends", Period(3, 4, 2005, 22, 4, 2),
       rule(Until("30", "4", "2005"), "d", "1"), true, false},
      {"a repeat end without a rule", Period(3, 4, 2005, 8, 3, 9), Until("30", "4", "2005"), true, false},
      {"a repeat end that is no date", Period(3, 4, 2005, 8, 3, 9), rule(Until("31", "4", "2005"), "ww", "1"), false,
       true},
      {"a repeat end without its day", Period(3, 4, 2005, 8, 3, 9), rule(Until("", "4", "2005"), "ww", "1"), false,
       true},
      {"an interval that does not advance", Period(3, 4, 2005, 8, 3, 9), rule(Until("30", "4", "2005"), "d", "0"), true,
       false},
      {"an unknown period code", Period(3, 4, 2005, 8, 3, 9), rule(Until("30", "4", "2005"), "fortnight", "1"), true,
       false},
      {"an interval that is no number", Period(3, 4, 2005, 8, 3, 9), rule(Until("30", "4", "2005"), "d", "x"), true,
       false},
      {"more than 500 occurrences", Period(3, 4, 2005, 8, 3, 9), rule(Until("1", "1", "2007"), "d", "1"), true, false},
      {"a repeat end more than ten years ahead", Period(3, 4, 2005, 8, 3, 9),
       rule(Until("2", "1", "2015"), "yyyy", "1"), true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const SeriesPlan plan = PlanSeries(row.period, row.input, kDMY, SeriesBounds{}, kToday);
    EXPECT_EQ(plan.end_date_valid, row.end_date_valid);
    EXPECT_EQ(plan.interval_valid, row.interval_valid);
    EXPECT_TRUE(plan.occurrences.empty());
  }
  // Exactly at the bounds: 500 daily occurrences, a repeat end ten years ahead.
  RecurrenceInput daily = Until("15", "8", "2006");  // 3 April 2005 + 499 days
  // The start counts as an occurrence, so 499 daily steps make exactly 500.
  daily.period = "d";
  daily.interval = "1";
  EXPECT_EQ(PlanSeries(Period(3, 4, 2005, 8, 3, 9), daily, kDMY, SeriesBounds{}, kToday).occurrences.size(), 500u);
  // 3 April of 2005 to 2014 makes ten dates; the next, 3 April 2015, lies past the repeat end.
  RecurrenceInput yearly = Until("1", "1", "2015");
  yearly.period = "yyyy";
  yearly.interval = "1";
  EXPECT_EQ(PlanSeries(Period(3, 4, 2005, 8, 3, 9), yearly, kDMY, SeriesBounds{}, kToday).occurrences.size(), 10u);
}

// The result lies in the month after the given date's, whatever the day, and keeps the time of
// day.
TEST(Recurrence, NthWeekdayOfNextMonth) {
  struct Row {
    vb::DateFields date;
    int ordinal, weekday;
    vb::DateFields expected;
  } const rows[] = {
      {{2005, 1, 31, 10, 0, 0}, 5, 2, {2005, 2, 28, 10, 0, 0}},  // no fifth Monday: the last
      {{2005, 4, 25, 10, 0, 0}, 5, 2, {2005, 5, 30, 10, 0, 0}},  // a fifth Monday exists
      {{2005, 3, 9, 8, 30, 0}, 1, 4, {2005, 4, 6, 8, 30, 0}},    // first Wednesday; April starts on a Friday
      {{2005, 12, 15, 7, 0, 0}, 2, 1, {2006, 1, 8, 7, 0, 0}},    // across the year: second Sunday
      {{2005, 5, 1, 7, 0, 0}, 1, 4, {2005, 6, 1, 7, 0, 0}},      // the month starts on that weekday
  };
  // Turns a date into text down to the minute, so a failed comparison prints both dates readably.
  auto text = [](const vb::DateFields& f) {
    return std::to_string(f.year) + "-" + std::to_string(f.month) + "-" + std::to_string(f.day) + " " +
           std::to_string(f.hour) + ":" + std::to_string(f.minute);
  };
  for (const Row& row : rows) {
    EXPECT_EQ(text(vb::ToFields(NthWeekdayOfNextMonth(vb::FromFields(row.date), row.ordinal, row.weekday))),
              text(row.expected));
  }
}

}  // namespace
}  // namespace reservations_test
