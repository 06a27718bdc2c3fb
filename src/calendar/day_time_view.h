// src/calendar/day_time_view.h: the day by time view ("day_time_left").
#pragma once

namespace pelko::calendar {

struct CalendarContext;

void DayTimeView(const CalendarContext& page);

}  // namespace pelko::calendar
