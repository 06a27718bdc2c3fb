// src/calendar/day_rows_view.cpp: the day rows views ("day_<row kind>").
#include "calendar/day_rows_view.h"

#include "calendar/calendar_context.h"

namespace pelko::calendar {

void DayRowsView(const CalendarContext& /*page*/) {}

}  // namespace pelko::calendar
