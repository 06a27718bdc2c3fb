// src/calendar/entry_parts.cpp: pieces of a listed entry.
#include "calendar/entry_parts.h"

#include "calendar/calendar_context.h"
#include "platform/vb/regional.h"

namespace pelko::calendar {

std::string ShortTime(vb::DateTime date) {
  vb::Regional regional = vb::CurrentRegional();
  regional.hours_24 = true;
  return vb::FormatShortTime(date, regional);
}

bool IsWaiting(const Reservation& reservation) {
  return reservation.queue_nr.IsNumber() && vb::CDbl(reservation.queue_nr) > 1;
}

void EntryFont(const CalendarContext& page, int first) {
  const PageWriter& out = page.out;
  if (page.viewer.IsPublic()) {
    page.Block(first);
    out.Markup(page.look.reservation_font);
    page.Block(first + 1);
    out.Markup(page.look.reservation_font_size);
    page.Block(first + 2);
    out.Markup(page.look.reservation_font_color);
    page.Block(first + 3);
  } else {
    page.Block(first + 4);
    out.Markup(page.look.reservation_font);
    page.Block(first + 5);
    out.Markup(page.look.reservation_font_size);
    page.Block(first + 6);
  }
}

}  // namespace pelko::calendar
