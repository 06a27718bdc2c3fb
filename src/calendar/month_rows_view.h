// src/calendar/month_rows_view.h: the month rows views ("month_<row kind>").
#pragma once

namespace pelko::calendar {

struct CalendarContext;

void MonthRowsView(const CalendarContext& page);

}  // namespace pelko::calendar
