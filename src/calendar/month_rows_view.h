// src/calendar/month_rows_view.h: the month rows views ("month_reservation_name", "month_event",
// "month_sign", "month_queuenr").
//
// A table whose columns are the days of the month and whose rows are, after the day headings and
// a row of calendar comments, one row per member, event, item or queue position among the
// month's visible reservations; each day cell lists that row's reservations touching the day.
// From block "month rows" to "after rows". Layer: calendar pages (Pelko).
#pragma once

namespace pelko::calendar {

struct CalendarContext;

void MonthRowsView(const CalendarContext& page);

}  // namespace pelko::calendar
