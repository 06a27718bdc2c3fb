// src/calendar/month_navigation.h: the month navigation bar of the four month views.
//
// Previous-month link, the month chooser with every month of the current year ± 2 (months that
// hold visible reservations marked "> "), next-month link, with the earlier-months and
// later-months marks beside the two neighbours' names. Written from the view's block "month nav"
// on (the months' options from the blocks "chosen month" and "other month", the next month's
// link from "next month"). Layer: calendar pages (Pelko).
#pragma once

namespace pelko {
class BlockCursor;
}

namespace pelko::calendar {

struct CalendarContext;

void MonthNavigationBar(const CalendarContext& page, BlockCursor& at);

}  // namespace pelko::calendar
