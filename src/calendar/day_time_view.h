// src/calendar/day_time_view.h: the day by time view ("day_time_left").
//
// One day as a column of half-hour rows (the time grid widened to the day's entries): each row
// carries its time (an add link for a viewer who may add), then the comments and the visible
// reservations touching its half hour. From block "day nav" to "after rows". Layer: calendar pages (Pelko).
#pragma once

namespace pelko {
class BlockCursor;
}

namespace pelko::calendar {

struct CalendarContext;

void DayTimeView(const CalendarContext& page);

// The previous-day and next-day links and the date box of the day views, from the view's block
// "day nav" on.
void DayNavigation(const CalendarContext& page, BlockCursor& at);

}  // namespace pelko::calendar
