// src/calendar/month_week_view.h: the month by week view ("month_week", the default).
//
// The month as week rows of seven day cells, the first column the weekday the calendar settings
// name; each day cell shows its day (an add link for a viewer who may add), the comments and then
// the visible reservations touching the day, each with colour, action values and a label; a
// reservation's first entry also carries what its detail text (the pop-up that the page's script
// composes from the entry) shows beyond the label, so the page's detail texts leave the view's
// reservations out. From block "month week" to "after weeks". Layer: calendar pages (Pelko).
#pragma once

namespace pelko::calendar {

struct CalendarContext;

void MonthWeekView(const CalendarContext& page);

}  // namespace pelko::calendar
