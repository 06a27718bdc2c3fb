// src/calendar/request_state.cpp: reading the calendar's request state.
#include "calendar/request_state.h"

#include <charconv>

#include "frame/page_writer.h"
#include "frame/stored_text.h"
#include "platform/vb/dates.h"
#include "platform/vb/regional.h"
#include "platform/vb/strings.h"

namespace pelko::calendar {
namespace {

std::string Trimmed(const vb::Variant& value) { return TrimBlanks(value.ToText()); }

// A whole number written with digits only (a leading zero allowed), within [low, high].
bool WholeNumber(std::string_view text, int low, int high, int& number) {
  // At most six characters pass, so the value always fits an int; a longer text fails even when
  // its extra digits are leading zeros.
  if (text.empty() || text.size() > 6) return false;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed, so "3a" fails although from_chars reads the 3. `number` is
  // written only on success, and a caller's value survives a failure.
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
  number = value;
  return true;
}

// Matches the exact spelling, case included. An unknown name leaves `row_kind` empty but `family`
// untouched, so the caller must set the family itself.
bool IsKnownView(std::string_view view, std::string& row_kind, ViewFamily& family) {
  row_kind.clear();
  if (view == kMonthWeek) return family = ViewFamily::kMonthWeek, true;
  if (view == kMonthTime) return family = ViewFamily::kMonthTime, true;
  if (view == kMonthTimeCompact) return family = ViewFamily::kMonthTimeCompact, true;
  if (view == kDayTimeLeft) return family = ViewFamily::kDayTime, true;
  for (const std::string_view kind : kRowKinds) {
    if (view == "month_" + std::string(kind)) return row_kind = kind, family = ViewFamily::kMonthRows, true;
    if (view == "day_" + std::string(kind)) return row_kind = kind, family = ViewFamily::kDayRows, true;
  }
  return false;
}

}  // namespace

// Packs the date as yyyymmdd: 9 March 2024 gives 20240309. These numbers sort as dates do, but
// their difference counts days only within one month.
int DayNumberOf(vb::DateTime date) {
  const vb::DateFields fields = vb::ToFields(date);
  return fields.year * 10000 + fields.month * 100 + fields.day;
}

RequestState ReadRequestState(const RequestValues& values, vb::DateTime today) {
  RequestState state;
  state.month = Trimmed(values.query_string("month"));
  state.year = Trimmed(values.query_string("year"));
  state.calendar_date = Trimmed(values.query_string("calendardate"));
  state.month_choice = Trimmed(values.query_string("DropDownBoxMonth"));
  // Month and year are replaced as a pair: without a month in the query string, a year found there
  // is dropped too.
  if (state.month.empty()) {
    state.month = Trimmed(values.request("month"));
    state.year = Trimmed(values.request("year"));
  }
  if (state.calendar_date.empty()) state.calendar_date = Trimmed(values.request("CalendarDate"));
  if (state.calendar_date.empty()) state.calendar_date = Trimmed(values.request("_calendardate"));
  if (state.month_choice.empty()) state.month_choice = Trimmed(values.request("DropDownBoxMonth"));
  if (state.month_choice.empty()) state.month_choice = Trimmed(values.request("_dropdownboxmonth"));
  if (state.month.empty() && !state.month_choice.empty()) {
    // "3;2024" splits into month "3" and year "2024". Without a semicolon the whole text is the
    // month and the year stays empty, to be filled by the range check below.
    const std::size_t semicolon = state.month_choice.find(';');
    state.month = TrimBlanks(state.month_choice.substr(0, semicolon));
    state.year =
        semicolon == std::string::npos ? std::string() : TrimBlanks(state.month_choice.substr(semicolon + 1, 50));
  }
  state.details = Trimmed(values.request("Details"));
  state.view = Trimmed(values.request("yaxis"));
  if (state.view.empty()) state.view = Trimmed(values.request("_yaxis"));
  if (!IsKnownView(state.view, state.row_kind, state.family)) {
    state.view = std::string(kMonthWeek);
    state.family = ViewFamily::kMonthWeek;
  }
  if (state.details.empty()) state.details = "true";

  const std::optional<vb::DateTime> date = vb::ReadDate(state.calendar_date);
  // A date that can't be read or lies outside these years becomes today, and its text is rewritten
  // to match, since LinkStateSuffix passes that text on.
  if (date && vb::Year(*date) >= 100 && vb::Year(*date) <= 9999) {
    state.day = vb::DateOnly(*date);
  } else {
    state.day = today;
    state.calendar_date = vb::FormatShortDate(today);
  }
  // Reached with an empty month only when neither the month values nor the choice gave one; the
  // month of the chosen day is then shown.
  if (state.month.empty()) {
    state.month = std::to_string(vb::Month(state.day));
    state.year = std::to_string(vb::Year(state.day));
  }
  // A month or year that is no whole number in its range takes today's.
  if (!WholeNumber(state.month, 1, 12, state.month_number)) {
    state.month_number = vb::Month(today);
    state.month = std::to_string(state.month_number);
  }
  if (!WholeNumber(state.year, 100, 9999, state.year_number)) {
    state.year_number = vb::Year(today);
    state.year = std::to_string(state.year_number);
  }
  // Must follow the checks above, so that a choice built here holds the corrected month and year.
  if (state.month_choice.empty()) state.month_choice = state.month + ";" + state.year;
  state.today_number = DayNumberOf(today);

  const vb::DateTime first = vb::DateSerial(state.year_number, state.month_number, 1);
  state.first_weekday = vb::Weekday(first);
  state.month_length = vb::DaysInMonth(state.year_number, state.month_number);
  // The year moves only at the ends: January 2024 has December 2023 before it, and December 2024
  // has January 2025 after it.
  state.previous_month = state.month_number == 1 ? 12 : state.month_number - 1;
  state.previous_year = state.month_number == 1 ? state.year_number - 1 : state.year_number;
  state.next_month = state.month_number == 12 ? 1 : state.month_number + 1;
  state.next_year = state.month_number == 12 ? state.year_number + 1 : state.year_number;
  return state;
}

// Starts with "&", so it must follow a first query parameter. Month and year go out as navmonth
// and navyear, names that ReadRequestState doesn't read.
std::string LinkStateSuffix(const RequestState& state) {
  return "&yaxis=" + EscapedUrl(state.view) + "&_yaxis=" + EscapedUrl(state.view) +
         "&Details=" + EscapedUrl(state.details) + "&navmonth=" + EscapedUrl(state.month) +
         "&navyear=" + EscapedUrl(state.year) + "&calendardate=" + EscapedUrl(state.calendar_date) +
         "&dropdownboxmonth=" + EscapedUrl(state.month_choice);
}

// For day 9 of month "3" in 2024: "3/9/2024" in English, "9/3/2024" otherwise.
std::string DayText(const RequestState& state, int day_of_month, bool english) {
  const std::string day = std::to_string(day_of_month);
  return english ? state.month + "/" + day + "/" + state.year : day + "/" + state.month + "/" + state.year;
}

bool IsOldOpera(std::string_view user_agent) {
  // Upper-casing makes the match ignore case; "Opera 6.05" is found anywhere in the text.
  return vb::UCase(std::string(user_agent)).find("OPERA 6") != std::string::npos;
}

}  // namespace pelko::calendar
