// src/calendar/month_time_view.h: the month by half-hour and month by hour views.
#pragma once

namespace pelko::calendar {

struct CalendarContext;

void MonthTimeView(const CalendarContext& page);
void MonthHourView(const CalendarContext& page);

}  // namespace pelko::calendar
