// src/calendar/day_rows_view.h: the day rows views ("day_reservation_name", "day_event",
// "day_sign", "day_queuenr").
//
// One day as a table whose columns are the half-hour slots of the day (the time grid widened to
// the day's entries) and whose rows are the members, events, items or queue positions of the
// day's visible reservations, under a time header (with add links) and a comments row. Entries
// begun on an earlier day are marked in the first column, those running past the day in the
// last. From block "day rows" to "after rows". Layer: calendar pages (Pelko).
#pragma once

namespace pelko::calendar {

struct CalendarContext;

void DayRowsView(const CalendarContext& page);

}  // namespace pelko::calendar
