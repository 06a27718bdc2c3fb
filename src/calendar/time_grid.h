// src/calendar/time_grid.h: the time grid of the time views (HalfHourSlots and the hour grid).
//
// Slot n of the half-hour grid covers minutes 30(n−1) to 30(n−1)+29 of a day; the default rows
// run from 08:00 (slot 17) to 19:30 (slot 40) and widen to take in the entries of the shown
// period: an earlier start opens the grid at its slot, an end before the first row (an entry
// begun on an earlier day) opens it at midnight, a later end closes it at its slot, a start
// after the last row (an entry running into the next day) runs it to 23:30. The hour grid of the
// month by hour view does the same with slots 1..24 (default 9..20). Layer: calendar pages (Pelko).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "calendar/calendar_data.h"

namespace pelko::calendar {

struct SlotRange {
  int first = 17;
  int last = 40;
};

// Which entries' starts and ends count for the range: a test on a time in seconds (on the day,
// or in the month).
using InPeriod = std::function<bool(long long seconds)>;

// The half-hour range over the reservations and comments whose start or end lies in the period.
SlotRange HalfHourRange(const std::vector<Reservation>& reservations, const std::vector<Comment>& comments,
                        const InPeriod& in_period);
// The hour range (slots 1..24, default 9..20) over the reservations.
SlotRange HourRange(const std::vector<Reservation>& reservations, const InPeriod& in_period);

// "HH:MM" of half-hour slot n ("08:00", "13:30").
std::string HalfHourLabel(int slot);
// Seconds from midnight at which half-hour slot n begins.
long long HalfHourStart(int slot);

// The start and end of an entry in whole seconds (start_s, end_s).
struct EntryPeriod {
  long long start = 0, end = 0;
};
template <class Entry>
std::vector<EntryPeriod> PeriodsOf(const std::vector<Entry>& entries) {
  std::vector<EntryPeriod> periods;
  periods.reserve(entries.size());
  for (const Entry& entry : entries) periods.push_back({entry.start_s, entry.end_s});
  return periods;
}

// The entries in each cell of a grid of days (columns) by slots (rows), worked out in one pass
// over the entries instead of a test of every entry in every cell. Slot n of a day covers the
// seconds from (n−1)·slot_seconds to (n−1)·slot_seconds + slot_seconds − 60 after its midnight
// (its last minute begun, not ended); an entry stands in each cell it overlaps (Overlaps), so an
// entry that ends before it begins stands only where its start or its end lies. A cell lists its
// entries by their place in the list given, in that order.
class GridCells {
 public:
  GridCells(const std::vector<EntryPeriod>& entries, long long slot_seconds, long long first_day, int days,
            SlotRange rows);
  // The places of the entries in the cell of slot `slot` on day `first_day` + `column`.
  std::span<const std::uint32_t> At(int slot, int column) const {
    const std::size_t cell = static_cast<std::size_t>(slot - rows_.first) * static_cast<std::size_t>(days_) +
                             static_cast<std::size_t>(column);
    return {places_.data() + starts_[cell], places_.data() + starts_[cell + 1]};
  }

 private:
  template <class Visit>
  void ForEachCellOf(const EntryPeriod& entry, const Visit& visit) const;
  template <class Visit>
  void ForEachCellIn(long long first, long long last, const Visit& visit) const;

  long long slot_seconds_;
  long long slots_per_day_;
  long long first_day_;
  int days_;
  SlotRange rows_;
  std::vector<std::uint32_t> starts_;  // per cell, row by row: where its places begin (and the end)
  std::vector<std::uint32_t> places_;
};

}  // namespace pelko::calendar
