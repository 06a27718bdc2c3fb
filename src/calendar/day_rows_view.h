// src/calendar/day_rows_view.h: the day rows views ("day_<row kind>").
#pragma once

namespace pelko::calendar {

struct CalendarContext;

void DayRowsView(const CalendarContext& page);

}  // namespace pelko::calendar
