// tests/calendar/request_state_test.cpp: the calendar's request state: which request value wins,
// the fall-backs, the derived month values and the link-state suffix.
#include "calendar/request_state.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/vb/dates.h"

namespace {

using pelko::calendar::ReadRequestState;
using pelko::calendar::RequestState;

// The values one case sends, with the query string and the posted form kept apart. A name given in
// both takes the query's value, and a braced case lists the query first, so {{}, {{"month", "7"}}}
// is a month that was only posted.
struct Values {
  std::map<std::string, std::string> query;
  std::map<std::string, std::string> form;
};

// Builds a request from plain maps and reads its state with 10 March 2026 as today. The fixed date
// is why cases without a usable month or year expect "3" and "2026", whatever day the test runs.
RequestState Read(const Values& values) {
  // The map's default ordering cannot search by string_view, so the name is copied into a string
  // first. A missing name gives an Empty Variant, which the form fall-back below tests for.
  const auto lookup = [](const std::map<std::string, std::string>& map, std::string_view name) {
    const auto found = map.find(std::string(name));
    return found == map.end() ? vb::Variant() : vb::Variant(found->second);
  };
  // The first function sees the query alone, the second the query and then the form. Both hold
  // references to locals of this call, so the request must not outlive it.
  pelko::calendar::RequestValues request{[&](std::string_view name) { return lookup(values.query, name); },
                                         [&](std::string_view name) {
                                           const vb::Variant value = lookup(values.query, name);
                                           return value.IsEmpty() ? lookup(values.form, name) : value;
                                         }};
  return ReadRequestState(request, vb::DateSerial(2026, 3, 10));
}

TEST(CalendarRequestState, WhichValueWinsAndTheDefaults) {
  struct Case {
    const char* what;
    Values values;
    // Month and year are compared as text because the given spelling survives: "05" stays "05" and
    // is not turned into "5".
    const char* month;
    const char* year;
    const char* view;
    const char* details;
    // Month and year joined by a semicolon. It can differ from the two fields above: month 4 sent
    // with the choice "7;2027" gives month "4" and year "2026", yet the choice stays "7;2027".
    const char* choice;
  };
  const Case cases[] = {
      {"nothing given", {}, "3", "2026", "month_week", "true", "3;2026"},
      {"a month in the query, no year: the year stays empty, then today's",
       {{{"month", "5"}}, {}},
       "5",
       "2026",
       "month_week",
       "true",
       "5;2026"},
      {"a year alone is replaced by the calendar date's",
       {{{"year", "2027"}}, {}},
       "3",
       "2026",
       "month_week",
       "true",
       "3;2026"},
      {"month and year only posted",
       {{}, {{"month", "7"}, {"year", "2025"}}},
       "7",
       "2025",
       "month_week",
       "true",
       "7;2025"},
      {"a month choice and no month",
       {{{"DropDownBoxMonth", "7;2027"}}, {}},
       "7",
       "2027",
       "month_week",
       "true",
       "7;2027"},
      {"a month in the query keeps the choice only for the suffix",
       {{{"month", "4"}, {"DropDownBoxMonth", "7;2027"}}, {}},
       "4",
       "2026",
       "month_week",
       "true",
       "7;2027"},
      {"a calendar date gives the month",
       {{{"calendardate", "15/8/2024"}}, {}},
       "8",
       "2024",
       "month_week",
       "true",
       "8;2024"},
      {"_yaxis is the fall-back of yaxis", {{}, {{"_yaxis", "day_event"}}}, "3", "2026", "day_event", "true", "3;2026"},
      {"details in other letter case stay as given (off)",
       {{{"Details", "True"}}, {}},
       "3",
       "2026",
       "month_week",
       "True",
       "3;2026"},
      {"a view outside the twelve falls back to the default",
       {{{"yaxis", "month_day_event"}}, {}},
       "3",
       "2026",
       "month_week",
       "true",
       "3;2026"},
      {"a month outside 1..12 and a year that is no number take today's",
       {{{"month", "13"}, {"year", "x"}}, {}},
       "3",
       "2026",
       "month_week",
       "true",
       "3;2026"},
      {"a leading zero stays",
       {{{"month", "05"}, {"year", "2026"}}, {}},
       "05",
       "2026",
       "month_week",
       "true",
       "05;2026"},
  };
  // Each check prints the case's description on failure, and EXPECT lets the remaining fields and
  // cases run after a mismatch.
  for (const Case& c : cases) {
    const RequestState state = Read(c.values);
    EXPECT_EQ(state.month, c.month) << c.what;
    EXPECT_EQ(state.year, c.year) << c.what;
    EXPECT_EQ(state.view, c.view) << c.what;
    EXPECT_EQ(state.details, c.details) << c.what;
    EXPECT_EQ(state.month_choice, c.choice) << c.what;
  }
}

TEST(CalendarRequestState, TheCalendarDateAndTheRowKind) {
  // Text that is no date falls back to today, written day first and without leading zeros.
  EXPECT_EQ(Read({{{"calendardate", "no date"}}, {}}).calendar_date, "10/3/2026");
  // The view name splits at its first underscore: "month_sign" gives the month family and the row
  // kind "sign".
  const RequestState state = Read({{{"calendardate", "15/3/2026"}, {"yaxis", "month_sign"}}, {}});
  EXPECT_EQ(state.calendar_date, "15/3/2026");
  EXPECT_EQ(state.row_kind, "sign");
  EXPECT_EQ(state.family, pelko::calendar::ViewFamily::kMonthRows);
  EXPECT_EQ(Read({{{"yaxis", "day_queuenr"}}, {}}).family, pelko::calendar::ViewFamily::kDayRows);
}

TEST(CalendarRequestState, MonthLengthNeighboursAndFirstWeekday) {
  struct Case {
    const char* month;
    const char* year;
    // February covers the century rule: 2000 divides by 400 and has 29 days, 2100 does not and has
    // 28.
    int length;
    // The neighbours carry their own years because they cross the year's end: January 2026 is
    // preceded by 12/2025, December 2026 is followed by 1/2027.
    int previous_month, previous_year, next_month, next_year;
    // Counted from Sunday as 1: 1 February 2026 is a Sunday and gives 1, 1 January 2026 is a
    // Thursday and gives 5.
    int first_weekday;
  };
  const Case cases[] = {
      {"2", "2024", 29, 1, 2024, 3, 2024, 5},  {"2", "2000", 29, 1, 2000, 3, 2000, 3},
      {"2", "2026", 28, 1, 2026, 3, 2026, 1},  {"2", "2100", 28, 1, 2100, 3, 2100, 2},
      {"1", "2026", 31, 12, 2025, 2, 2026, 5}, {"12", "2026", 31, 11, 2026, 1, 2027, 3},
      {"04", "2026", 30, 3, 2026, 5, 2026, 4},
  };
  for (const Case& c : cases) {
    // Both values are sent, since a month without a year would be worked out for 2026.
    const RequestState state = Read({{{"month", c.month}, {"year", c.year}}, {}});
    EXPECT_EQ(state.month_length, c.length) << c.month << "/" << c.year;
    EXPECT_EQ(state.previous_month, c.previous_month) << c.month << "/" << c.year;
    EXPECT_EQ(state.previous_year, c.previous_year) << c.month << "/" << c.year;
    EXPECT_EQ(state.next_month, c.next_month) << c.month << "/" << c.year;
    EXPECT_EQ(state.next_year, c.next_year) << c.month << "/" << c.year;
    EXPECT_EQ(state.first_weekday, c.first_weekday) << c.month << "/" << c.year;
  }
}

TEST(CalendarRequestState, TheLinkStateSuffixCarriesEveryValueEncoded) {
  // Even an empty request yields a full suffix, built from the defaults. Underscore, slash and
  // semicolon are encoded too, as %5F, %2F and %3B.
  EXPECT_EQ(pelko::calendar::LinkStateSuffix(Read({})),
            "&yaxis=month%5Fweek&_yaxis=month%5Fweek&Details=true&navmonth=3&navyear=2026"
            "&calendardate=10%2F3%2F2026&dropdownboxmonth=3%3B2026");
  // The ampersand in the details must become %26, or it would begin a new parameter in the link.
  // The first 56 characters end just inside the navmonth name, which shows that the value ended
  // where it should.
  EXPECT_EQ(pelko::calendar::LinkStateSuffix(Read({{{"_yaxis", "day_event"}, {"Details", "a&b"}}, {}})).substr(0, 56),
            "&yaxis=day%5Fevent&_yaxis=day%5Fevent&Details=a%26b&navm");
}

}  // namespace
