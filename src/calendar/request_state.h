// src/calendar/request_state.h: the calendar's request state and the values derived from it.
//
// The month, year, calendar date, month choice, details switch and view of one calendar request,
// read from the query string and the posted form with their fall-backs, and what the views derive
// from them: the month length, the previous and next months, the month's first weekday, today's
// day number and the link-state suffix that the deletion page carries back. A month, year or view
// outside its list takes its default, so no request value can fail the page.
// Layer: calendar pages (Pelko).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/value/variant.h"
#include "platform/vb/date_text.h"

namespace pelko::calendar {

// The twelve views and the row kinds of the row views.
inline constexpr std::string_view kMonthWeek = "month_week";
inline constexpr std::string_view kMonthTime = "month_time";
inline constexpr std::string_view kMonthTimeCompact = "month_time_compact";
inline constexpr std::string_view kDayTimeLeft = "day_time_left";
inline constexpr std::string_view kRowKinds[] = {"reservation_name", "event", "sign", "queuenr"};

enum class ViewFamily { kMonthWeek, kMonthTime, kMonthTimeCompact, kDayTime, kMonthRows, kDayRows };

struct RequestState {
  std::string month;  // as the request gave it, trimmed (a leading zero stays)
  std::string year;
  std::string calendar_date;  // the day of the day views, as held
  std::string month_choice;   // "<month>;<year>"
  std::string details;        // "true" (the default) or any other text
  std::string view;           // one of the twelve names
  std::string row_kind;       // the row views' kind, "" for the others
  ViewFamily family = ViewFamily::kMonthWeek;
  bool old_opera = false;  // the browser is Opera 6 (IsOldOpera): the day view leaves a block out

  int month_number = 1;  // the month and the year as numbers
  int year_number = 2000;
  vb::DateTime day;      // the calendar date as a date
  int today_number = 0;  // yyyymmdd of today
  int month_length = 31;
  int first_weekday = 1;  // of the month's first day, 1 = Sunday
  int previous_month = 12, previous_year = 1999;
  int next_month = 2, next_year = 2000;

  bool DetailsOn() const { return details == "true"; }
  // year × 10000 + month × 100 + day of the displayed month.
  int DayNumber(int day_of_month) const { return year_number * 10000 + month_number * 100 + day_of_month; }
};

// Where the request values come from: the query string alone, or the query string then the form.
struct RequestValues {
  std::function<vb::Variant(std::string_view)> query_string;
  std::function<vb::Variant(std::string_view)> request;
};

// Reads the state; `today` is the server's date, `order` the settings' date-text order (for
// the first day of the month).
RequestState ReadRequestState(const RequestValues& values, vb::DateTime today);

// Whether a User-Agent names Opera 6, whose day view leaves the navigation's last block out.
bool IsOldOpera(std::string_view user_agent);

// "&yaxis=…&_yaxis=…&Details=…&navmonth=…&navyear=…&calendardate=…&dropdownboxmonth=…", each
// value URL-encoded.
std::string LinkStateSuffix(const RequestState& state);

// Day text of a day of the displayed month: "d/m/yyyy", month first when `english` is true; the
// month and the year as the request gave them.
std::string DayText(const RequestState& state, int day_of_month, bool english);

// yyyymmdd of a date.
int DayNumberOf(vb::DateTime date);

}  // namespace pelko::calendar
