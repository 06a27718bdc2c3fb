// src/calendar/month_navigation.h: the month navigation bar of the four month views.
//
// Previous-month link, the month chooser with every month of the current year ± 2 (months that
// hold visible reservations marked "> "), next-month link, with the earlier-months and
// later-months marks beside the two neighbours' names. Written from the view's first navigation
// block `first` on (the months' options from the blocks "chosen month" and "other month", the
// next month's link from "next month"), twenty-eight blocks. Layer: calendar pages (Pelko).
#pragma once

namespace pelko {
class BlockCursor;
}

namespace pelko::calendar {

struct CalendarContext;

void MonthNavigationBar(const CalendarContext& page, BlockCursor& at, int first);

}  // namespace pelko::calendar
