// src/calendar/month_rows_view.cpp: the month rows views ("month_<row kind>").
#include "calendar/month_rows_view.h"

#include "calendar/calendar_context.h"

namespace pelko::calendar {

void MonthRowsView(const CalendarContext& /*page*/) {}

}  // namespace pelko::calendar
