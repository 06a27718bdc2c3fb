// src/reservations/period_input.h: the posted period of a reservation form, read and checked.
//
// The reservation forms post a period as ten fields (day, month, year, hour and minute of start
// and end; the end date may be "Tag", "Monat", "Jahr": the start day). PostedPeriod reads them as
// the reply pages of the new and the changed reservation do: the end day, midnight moved to 0:05,
// the day texts in the settings row's order, the moments, and whether the period can be stored.
// Also the date texts "<date> <h>:<m>:00 " and the items of a posted item list. Layer:
// reservations subsystem (Pelko); no database access.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/variant.h"
#include "platform/vb/date_text.h"

namespace pelko::reservations {

// A request value by name (the frame's Frame::RequestValue, or a test's table).
using RequestLookup = std::function<vb::Variant(std::string_view)>;

// "<d>/<m>/<y>", or "<m>/<d>/<y>" in the month-first order, the parts joined as they stand.
std::string DayText(std::string_view day, std::string_view month, std::string_view year, vb::DateOrder order);
// "<day text> <h>:<m>:00 ": the date text of a moment built from its parts (one trailing blank).
std::string DateTimeText(std::string_view day, std::string_view month, std::string_view year, std::string_view hour,
                         std::string_view minute, vb::DateOrder order);

// A time part made two-digit for display: one character gets a leading "0", any other length
// stays as it is.
std::string TwoDigits(std::string_view part);

// How far ahead bookings reach: no booking, and no series, ends more than this many years after
// today (a booking far ahead would hold its item's queue for years).
inline constexpr int kHorizonYears = 10;

struct PostedPeriod {
  // The trimmed parts; the end day is the start day when the end fields hold "Tag", "Monat", "Jahr".
  std::string start_day, start_month, start_year;
  std::string end_day, end_month, end_year;
  // The trimmed time parts as posted ("Time_Hour_Start", ...), for display.
  std::string posted_start_hour, posted_start_minute, posted_end_hour, posted_end_minute;
  // The time parts as stored: a time of 0:00 becomes "0" and "5" (0:05).
  std::string start_hour, start_minute, end_hour, end_minute;
  std::string start_day_text, end_day_text;  // DayText of start and end
  // Both set when both day texts are dates and the four time parts are whole numbers within the
  // day (hour 0 to 23, minute 0 to 59).
  std::optional<vb::DateTime> start_moment, end_moment;
  // The start or the end lies on a day more than kHorizonYears after today.
  bool beyond_horizon = false;

  // The period can be stored: both moments are known, the end lies at least a minute later and
  // neither lies beyond the horizon.
  bool Ordered() const;
  // The date texts of the first occurrence as the forms store them.
  std::string StartText(vb::DateOrder order) const;
  std::string EndText(vb::DateOrder order) const;
};

PostedPeriod ReadPostedPeriod(const RequestLookup& request, vb::DateOrder order);

// The elements of a posted item list (the chosen "<Sign>; <Type>" values joined by ", "). At each
// place the longest of the known values that stands there, followed by a comma or the list's
// end, is one element, so that a sign or type holding a comma comes back whole; other text is
// split at the next comma, the last element cut to 255 characters.
std::vector<std::string> ItemElements(std::string_view item_list, const std::vector<std::string>& known = {});
// The Sign of one element: the text before its first ";", trimmed; nothing when it holds no ";".
std::optional<std::string> ItemSignOf(std::string_view element);

}  // namespace pelko::reservations
