// src/calendar/time_grid.cpp: the row ranges and labels of the time grids.
#include "calendar/time_grid.h"

#include <algorithm>
#include <optional>

namespace pelko::calendar {
namespace {

int MinuteOfDay(long long seconds) { return static_cast<int>((seconds - DayOfSeconds(seconds) * 86400) / 60); }

// The smallest and largest minute of day among the times in the period.
struct Extremes {
  std::optional<int> min_start, min_end, max_end, max_start;
  void AddStart(int minute) {
    min_start = std::min(min_start.value_or(minute), minute);
    max_start = std::max(max_start.value_or(minute), minute);
  }
  void AddEnd(int minute) {
    min_end = std::min(min_end.value_or(minute), minute);
    max_end = std::max(max_end.value_or(minute), minute);
  }
};

template <class Entry>
void Collect(const std::vector<Entry>& entries, const InPeriod& in_period, Extremes& extremes) {
  for (const Entry& entry : entries) {
    if (in_period(entry.start_s)) extremes.AddStart(MinuteOfDay(entry.start_s));
    if (in_period(entry.end_s)) extremes.AddEnd(MinuteOfDay(entry.end_s));
  }
}

// Int() of the run time: the largest whole number not above the value.
int Floor(int numerator, int denominator) {
  return numerator >= 0 ? numerator / denominator : -((-numerator + denominator - 1) / denominator);
}

void Widen(const Extremes& extremes, SlotRange& range) {
  if (extremes.min_start && *extremes.min_start / 30 + 1 < range.first) range.first = *extremes.min_start / 30 + 1;
  if (extremes.min_end && *extremes.min_end / 30 + 1 < range.first) range.first = 1;
  if (extremes.max_end && Floor(*extremes.max_end - 1, 30) + 1 > range.last) range.last = Floor(*extremes.max_end - 1, 30) + 1;
  if (extremes.max_start && *extremes.max_start / 30 + 1 > range.last) range.last = 48;
}

}  // namespace

SlotRange HalfHourRange(const std::vector<Reservation>& reservations, const std::vector<Comment>& comments,
                        const InPeriod& in_period) {
  SlotRange range;
  Extremes reserved, commented;
  Collect(reservations, in_period, reserved);
  Collect(comments, in_period, commented);
  Widen(reserved, range);
  Widen(commented, range);
  return range;
}

SlotRange HourRange(const std::vector<Reservation>& reservations, const InPeriod& in_period) {
  SlotRange range{9, 20};
  Extremes extremes;
  Collect(reservations, in_period, extremes);
  if (extremes.min_start && *extremes.min_start / 60 + 1 < range.first) range.first = *extremes.min_start / 60 + 1;
  if (extremes.min_end && *extremes.min_end / 60 + 1 < range.first) range.first = 1;
  if (extremes.max_end && *extremes.max_end / 60 > range.last) range.last = *extremes.max_end / 60;
  if (extremes.max_start && *extremes.max_start / 60 + 1 > range.last) range.last = 24;
  return range;
}

std::string HalfHourLabel(int slot) {
  const int hour = (slot - 1) / 2;
  return (hour < 10 ? "0" : "") + std::to_string(hour) + (slot % 2 == 1 ? ":00" : ":30");
}

long long HalfHourStart(int slot) { return static_cast<long long>(slot - 1) * 1800; }

}  // namespace pelko::calendar
