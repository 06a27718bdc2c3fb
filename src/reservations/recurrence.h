// src/reservations/recurrence.h: the occurrences of a posted period that may repeat.
//
// The reservation form may give a repeat-until day and a rule: every n units of a period (an
// interval code of the date arithmetic: "d", "ww", "m", ...) or the n-th (5: the last) given
// weekday of each following month, or both. PlanSeries checks the rule and lists the occurrences;
// NthWeekdayOfNextMonth is the weekday rule. Layer: reservations subsystem (Pelko); no database.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/value/variant.h"
#include "reservations/period_input.h"

namespace pelko::reservations {

// The trimmed recurrence fields of the form.
struct RecurrenceInput {
  std::string end_day, end_month, end_year;  // Repeat_Date_Day_End, _Month_End, _Year_End
  std::string period, interval;              // Repeat_Period, Repeat_Interval
  std::string weekday, ordinal;              // Weekday_Repeat_Period, Weekday_Repeat_Interval
  // A series is asked for when the repeat-until month is given.
  bool Requested() const { return !end_month.empty(); }
};
RecurrenceInput ReadRecurrenceInput(const RequestLookup& request);

// How long a series may be (installation settings).
struct SeriesBounds {
  int max_occurrences = 500;
  int max_years_ahead = kHorizonYears;  // the repeat-until day lies at most this many years after today
};

struct Occurrence {
  vb::DateTime start;
  vb::DateTime end;
};

struct SeriesPlan {
  // False when a series was asked for and the repeat-until day is no date.
  bool end_date_valid = true;
  // False when a series was asked for and its rule is missing or malformed, its second occurrence
  // does not start on a later day than the first one ends, or it passes the bounds.
  bool interval_valid = true;
  // The occurrences in order, the first one the posted period; empty unless the period is ordered
  // and both flags hold.
  std::vector<Occurrence> occurrences;
  // Steps of the rule taken, plus 1 (each period step and each weekday step counts one); 0 without
  // a series. A series key is given when it exceeds 2.
  int counter = 0;
};

SeriesPlan PlanSeries(const PostedPeriod& period, const RecurrenceInput& recurrence, vb::DateOrder order,
                      const SeriesBounds& bounds, vb::DateTime today);

// The `ordinal`-th `weekday` (1 = Sunday) of the month after the month of `date`, at the time of
// day of `date`; ordinal 5 gives the last such weekday when the month has only four.
vb::DateTime NthWeekdayOfNextMonth(vb::DateTime date, int ordinal, int weekday);

}  // namespace pelko::reservations
