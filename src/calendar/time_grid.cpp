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
  if (extremes.max_end && Floor(*extremes.max_end - 1, 30) + 1 > range.last)
    range.last = Floor(*extremes.max_end - 1, 30) + 1;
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

namespace {

// The largest whole number not above numerator / denominator (denominator > 0).
long long FloorOf(long long numerator, long long denominator) {
  return numerator >= 0 ? numerator / denominator : -((-numerator + denominator - 1) / denominator);
}

}  // namespace

// Cells are numbered from the serial origin: cell c covers [c·L, c·L + L − 60] for slot length L.
// A period [start, end] overlaps cell c when start <= c·L + L − 60 and end >= c·L, that is from
// cell ⌈(start − L + 60) / L⌉ = ⌊(start + 59) / L⌋ to cell ⌊end / L⌋. A period that ends before it
// begins overlaps only the cells that hold its start or its end: Overlaps' third clause asks for
// start < end.
template <class Visit>
void GridCells::ForEachCellOf(const EntryPeriod& entry, const Visit& visit) const {
  const auto first_cell = [this](long long seconds) { return FloorOf(seconds + 59, slot_seconds_); };
  const auto last_cell = [this](long long seconds) { return FloorOf(seconds, slot_seconds_); };
  if (entry.start <= entry.end) return ForEachCellIn(first_cell(entry.start), last_cell(entry.end), visit);
  const long long end_cell = last_cell(entry.end);
  const bool end_in_cell = first_cell(entry.end) == end_cell;
  if (end_in_cell) ForEachCellIn(end_cell, end_cell, visit);
  const long long start_cell = last_cell(entry.start);
  if (first_cell(entry.start) == start_cell && !(end_in_cell && start_cell == end_cell)) {
    ForEachCellIn(start_cell, start_cell, visit);
  }
}

// Visits the grid's cells among cells first..last, day by day, with the cell's number in the grid.
template <class Visit>
void GridCells::ForEachCellIn(long long first, long long last, const Visit& visit) const {
  const long long first_day = std::max(FloorOf(first, slots_per_day_), first_day_);
  const long long last_day = std::min(FloorOf(last, slots_per_day_), first_day_ + days_ - 1);
  for (long long day = first_day; day <= last_day; ++day) {
    const long long midnight = day * slots_per_day_;
    const long long from = std::max<long long>(first - midnight + 1, rows_.first);
    const long long to = std::min<long long>(last - midnight + 1, rows_.last);
    for (long long slot = from; slot <= to; ++slot) {
      visit(static_cast<std::size_t>(slot - rows_.first) * static_cast<std::size_t>(days_) +
            static_cast<std::size_t>(day - first_day_));
    }
  }
}

GridCells::GridCells(const std::vector<EntryPeriod>& entries, long long slot_seconds, long long first_day, int days,
                     SlotRange rows)
    : slot_seconds_(slot_seconds),
      slots_per_day_(86400 / slot_seconds),
      first_day_(first_day),
      days_(days),
      rows_(rows) {
  const std::size_t cells = static_cast<std::size_t>(rows.last - rows.first + 1) * static_cast<std::size_t>(days);
  // Counted first, then filled at each cell's offset: one array for every cell's list.
  starts_.assign(cells + 1, 0);
  for (const EntryPeriod& entry : entries) ForEachCellOf(entry, [this](std::size_t cell) { ++starts_[cell + 1]; });
  for (std::size_t cell = 0; cell < cells; ++cell) starts_[cell + 1] += starts_[cell];
  places_.resize(starts_[cells]);
  std::vector<std::uint32_t> filled(starts_.begin(), starts_.end() - 1);
  for (std::size_t place = 0; place < entries.size(); ++place) {
    ForEachCellOf(entries[place],
                  [&](std::size_t cell) { places_[filled[cell]++] = static_cast<std::uint32_t>(place); });
  }
}

}  // namespace pelko::calendar
