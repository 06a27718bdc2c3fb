// src/calendar/month_time_view.cpp: the month by half-hour and month by hour views.
#include "calendar/month_time_view.h"

#include "calendar/calendar_context.h"

namespace pelko::calendar {

void MonthTimeView(const CalendarContext& /*page*/) {}
void MonthHourView(const CalendarContext& /*page*/) {}

}  // namespace pelko::calendar
