// src/calendar/time_grid.h: the time grid of the time views (HalfHourSlots and the hour grid).
//
// Slot n of the half-hour grid covers minutes 30(n−1) to 30(n−1)+29 of a day; the default rows
// run from 08:00 (slot 17) to 19:30 (slot 40) and widen to take in the entries of the shown
// period: an earlier start opens the grid at its slot, an end before the first row (an entry
// begun on an earlier day) opens it at midnight, a later end closes it at its slot, a start
// after the last row (an entry running into the next day) runs it to 23:30. The hour grid of the
// month by hour view does the same with slots 1..24 (default 9..20). Layer: calendar pages (Pelko).
#pragma once

#include <functional>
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

}  // namespace pelko::calendar
