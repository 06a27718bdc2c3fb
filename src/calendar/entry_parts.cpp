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

// `write_detail` writes the detail text, escaped for the script string.
template <class WriteDetail>
void Head(const CalendarContext& page, int first, const vb::Variant& colour, const WriteDetail& write_detail,
          long long id, const std::string& rights, const std::string& series) {
  const PageWriter& out = page.out;
  page.Block(first);
  out.Markup(LegacyMarkup(colour.ToText()));
  page.Block(first + 1);
  write_detail();
  page.Block(first + 2);
  out.Text(rights);
  page.Block(first + 3);
  if (rights.empty()) return;
  page.Block(first + 4);
  out.Text(std::to_string(id));
  page.Block(first + 5);
  out.Text(rights);
  page.Block(first + 6);
  out.Text(series);
  page.Block(first + 7);
}

}  // namespace

void ReservationHead(const CalendarContext& page, const Reservation& reservation, int first) {
  static const std::string kLineBreak = EscapedScript("<br>");
  const EntryFacts& facts = page.Facts(reservation);
  const auto detail = [&] {
    ForEachDetailPiece(facts.texts->detail, facts.name, facts.item, facts.event, kLineBreak,
                       [&page](std::string_view piece) { page.out.Markup(LegacyMarkup(std::string(piece))); });
  };
  Head(page, first, vb::Variant(PaletteColour(reservation.id)), detail, reservation.id, facts.rights, facts.series);
}

void CommentHead(const CalendarContext& page, const Comment& comment, const vb::Variant& colour, int first) {
  Head(
      page, first, colour, [] {}, comment.id, page.viewer.CommentRights(comment.login_id),
      SeriesId(comment.recurr_ref_id));
}

void EntryReplay::Again(const Written& part) const { page_.out.WriteAgain(part.from, part.length); }

std::size_t EntryReplay::Length() const { return page_.out.Length(); }

}  // namespace pelko::calendar
