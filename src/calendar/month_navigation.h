// src/calendar/month_navigation.h: the month navigation bar of the four month views.
//
// Previous-month link, the month chooser with every month of the current year ± 2 (months that
// hold visible reservations marked "> "), next-month link, with the earlier-months and
// later-months marks beside the two neighbours' names. Written from the view's first navigation
// block n over blocks n to n + 27. Layer: calendar pages (Pelko).
#pragma once

namespace pelko::calendar {

struct CalendarContext;

void MonthNavigationBar(const CalendarContext& page, int n);

}  // namespace pelko::calendar
