// src/reservations/recurrence.cpp: the recurrence rule, its checks and the list of occurrences.
#include "reservations/recurrence.h"

#include <algorithm>
#include <cctype>

#include "frame/stored_text.h"
#include "platform/value/runtime_error.h"
#include "platform/vb/dates.h"

namespace pelko::reservations {
namespace {

// A whole number of at most four digits, optionally negative; nothing otherwise.
std::optional<int> Whole(std::string_view text) {
  const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
  // The sign is cut off only for this check, so a lone "-" gives nothing. Four digits at most also
  // keep std::stoi from overflowing.
  if (digits.empty() || digits.size() > 4) return std::nullopt;
  if (!OnlyDigits(digits)) return std::nullopt;
  return std::stoi(std::string(text));
}

// The rule of a series: a period step, a weekday step, or both (period first).
struct Rule {
  std::optional<std::string> period;
  int interval = 0;
  std::optional<int> weekday;
  int ordinal = 0;
};

// The rule when it is complete and well formed.
std::optional<Rule> RuleOf(const RecurrenceInput& input) {
  Rule rule;
  if (!input.period.empty()) {
    const auto interval = Whole(input.interval);
    if (!vb::IsDateInterval(input.period) || !interval) return std::nullopt;
    rule.period = input.period;
    rule.interval = *interval;
  }
  if (!input.weekday.empty()) {
    const auto weekday = Whole(input.weekday);
    const auto ordinal = Whole(input.ordinal);
    if (!weekday || *weekday < 1 || *weekday > 7 || !ordinal || *ordinal < 1 || *ordinal > 5) return std::nullopt;
    rule.weekday = *weekday;
    rule.ordinal = *ordinal;
  }
  // Reached with neither part when both fields were left empty; one part alone is a complete rule.
  if (!rule.period && !rule.weekday) return std::nullopt;
  return rule;
}

// Runs `step`; false when the date arithmetic leaves the years it can hold.
template <typename Step>
bool Arithmetic(Step step) {
  // Whatever `step` changed before the error stays changed, so a caller must discard partial
  // results itself.
  try {
    step();
    return true;
  } catch (const vb::RuntimeError&) {
    return false;
  }
}

// The occurrences after the first one, up to the repeat-until day; false when there would be more
// than `most` occurrences in all.
bool Expand(const Rule& rule, vb::DateTime repeat_end, int most, SeriesPlan& plan) {
  // The caller must already have stored the first occurrence; front() on an empty list is
  // undefined.
  Occurrence current = plan.occurrences.front();
  Occurrence first = current;
  plan.counter = 1;
  for (;;) {
    if (rule.period) {
      // Period steps are counted from the posted occurrence, not from the previous one, so a short
      // month does not shift the later ones: monthly from 31 January gives the end of February,
      // then 31 March.
      if (plan.counter == 1) first = current;
      const double units = static_cast<double>(plan.counter) * rule.interval;
      current = {vb::DateAdd(*rule.period, units, first.start), vb::DateAdd(*rule.period, units, first.end)};
      ++plan.counter;
    }
    if (rule.weekday) {
      // The weekday step moves only the start; the length in minutes is taken first so that the
      // end can follow it.
      const long long minutes = vb::DateDiff("n", current.start, current.end);
      current.start = NthWeekdayOfNextMonth(current.start, rule.ordinal, *rule.weekday);
      current.end = vb::DateAdd("n", static_cast<double>(minutes), current.start);
      ++plan.counter;
    }
    // Days are compared, so an occurrence starting at any hour of the repeat-until day still
    // counts. This test comes before the limit: a series of exactly `most` occurrences passes. The
    // step that overshoots is already counted, so with a one-part rule the posted period alone
    // leaves counter 2 and one repeat leaves 3.
    if (vb::DateDiff("d", current.start, repeat_end) < 0) return true;
    if (static_cast<int>(plan.occurrences.size()) >= most) return false;
    plan.occurrences.push_back(current);
  }
}

}  // namespace

RecurrenceInput ReadRecurrenceInput(const RequestLookup& request) {
  auto posted = [&](std::string_view name) { return TrimBlanks(request(name).ToText()); };
  // The values fill the struct by position, so their order must follow the fields of
  // RecurrenceInput.
  return {posted("Repeat_Date_Day_End"),    posted("Repeat_Date_Month_End"), posted("Repeat_Date_Year_End"),
          posted("Repeat_Period"),          posted("Repeat_Interval"),       posted("Weekday_Repeat_Period"),
          posted("Weekday_Repeat_Interval")};
}

vb::DateTime NthWeekdayOfNextMonth(vb::DateTime date, int ordinal, int weekday) {
  const vb::DateTime next = vb::DateAdd("m", 1, date);
  const vb::DateTime first = vb::DateAdd("d", -(vb::Day(next) - 1), next);
  const int first_weekday = vb::Weekday(first);
  // Example: the second Tuesday (ordinal 2, weekday 3) of a month beginning on a Friday (6) has
  // offset 7 + 7 - 6 + 3 = 11, the 12th.
  int offset = 7 * (ordinal - 1);
  if (first_weekday < weekday) offset += weekday - first_weekday;
  if (first_weekday > weekday) offset += 7 - first_weekday + weekday;
  vb::DateTime result = vb::DateAdd("d", offset, first);
  // A real fifth weekday falls on the 29th or later; a day below 20 means the count ran into the
  // next month, and seven days back is the fourth.
  if (ordinal == 5 && vb::Day(result) < 20) result = vb::DateAdd("d", -7, result);
  return result;
}

SeriesPlan PlanSeries(const PostedPeriod& period, const RecurrenceInput& recurrence, vb::DateOrder order,
                      const SeriesBounds& bounds, vb::DateTime today) {
  SeriesPlan plan;
  const bool ordered = period.Ordered();
  if (!recurrence.Requested()) {
    if (ordered) plan.occurrences.push_back({*period.start_moment, *period.end_moment});
    return plan;
  }
  const auto repeat_end =
      vb::TryParseDateText(DayText(recurrence.end_day, recurrence.end_month, recurrence.end_year, order), order);
  plan.end_date_valid = repeat_end.has_value();

  const std::optional<Rule> rule = RuleOf(recurrence);
  const auto start_day = vb::TryParseDateText(period.start_day_text, order);
  const auto end_day = vb::TryParseDateText(period.end_day_text, order);
  plan.interval_valid = rule.has_value();
  if (rule && start_day && end_day) {
    // The day of the second occurrence must come after the day on which the first one ends.
    vb::DateTime second = *start_day;
    // Example: for a first occurrence from the 1st to the 3rd, a step of two days fails (the 3rd
    // is not later) and three days pass.
    plan.interval_valid = Arithmetic([&] {
      if (rule->period) second = vb::DateAdd(*rule->period, rule->interval, *start_day);
      if (rule->weekday) second = NthWeekdayOfNextMonth(*start_day, rule->ordinal, *rule->weekday);
    });
    plan.interval_valid = plan.interval_valid && vb::DateDiff("d", *end_day, second) > 0;
  }
  if (repeat_end && vb::DateDiff("d", vb::DateAdd("yyyy", bounds.max_years_ahead, today), *repeat_end) > 0) {
    plan.interval_valid = false;
  }
  // Past this line `rule` and `repeat_end` both hold values, since the flags would be false
  // otherwise.
  if (!ordered || !plan.end_date_valid || !plan.interval_valid) return plan;

  plan.occurrences.push_back({*period.start_moment, *period.end_moment});
  bool within = false;
  plan.interval_valid =
      Arithmetic([&] { within = Expand(*rule, *repeat_end, bounds.max_occurrences, plan); }) && within;
  // Expand may have stopped halfway; clearing the list keeps a cut-off series from being taken for
  // a whole one.
  if (!plan.interval_valid) plan.occurrences.clear();
  return plan;
}

}  // namespace pelko::reservations
