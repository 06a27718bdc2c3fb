// src/calendar/entry_parts.cpp: pieces of a listed entry.
#include "calendar/entry_parts.h"

#include "calendar/calendar_context.h"
#include "calendar/detail_text.h"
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

namespace {

void Head(const CalendarContext& page, int first, const vb::Variant& colour, const std::string& detail, long long id,
          const std::string& rights, const vb::Variant& recurr_ref_id) {
  const PageWriter& out = page.out;
  page.Block(first);
  out.Markup(colour);
  page.Block(first + 1);
  out.Script(vb::Variant(detail));
  page.Block(first + 2);
  out.Text(vb::Variant(rights));
  page.Block(first + 3);
  if (rights.empty()) return;
  page.Block(first + 4);
  out.Text(vb::Variant(id));
  page.Block(first + 5);
  out.Text(vb::Variant(rights));
  page.Block(first + 6);
  out.Text(vb::Variant(SeriesId(recurr_ref_id)));
  page.Block(first + 7);
}

}  // namespace

void ReservationHead(const CalendarContext& page, const Reservation& reservation, int first) {
  Head(page, first, vb::Variant(PaletteColour(reservation.id)), ReservationDetailText(page.viewer, reservation),
       reservation.id, page.viewer.ReservationRights(reservation.login_id, reservation.name), reservation.recurr_ref_id);
}

void CommentHead(const CalendarContext& page, const Comment& comment, const vb::Variant& colour, int first) {
  Head(page, first, colour, std::string(), comment.id, page.viewer.CommentRights(comment.login_id),
       comment.recurr_ref_id);
}

}  // namespace pelko::calendar
