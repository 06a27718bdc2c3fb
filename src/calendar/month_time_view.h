// src/calendar/month_time_view.h: the month by half-hour ("month_time") and month by hour
// ("month_time_compact") views.
//
// One column per day of the month, one row per half hour (or hour) over the range that the
// month's reservations reach; every cell lists the visible reservations overlapping its period.
// From block "month time" ("month hour") to "after rows". Layer: calendar pages (Pelko).
#pragma once

namespace pelko::calendar {

struct CalendarContext;

void MonthTimeView(const CalendarContext& page);
void MonthHourView(const CalendarContext& page);

}  // namespace pelko::calendar
