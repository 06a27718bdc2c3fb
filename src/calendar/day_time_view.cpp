// src/calendar/day_time_view.cpp: the day by time view ("day_time_left").
#include "calendar/day_time_view.h"

#include "calendar/calendar_context.h"

namespace pelko::calendar {

void DayTimeView(const CalendarContext& /*page*/) {}

}  // namespace pelko::calendar
