// src/calendar/month_week_view.cpp: the month by week view.
#include "calendar/month_week_view.h"

#include "calendar/calendar_context.h"
#include "calendar/detail_text.h"
#include "calendar/entry_parts.h"
#include "calendar/month_navigation.h"
#include "calendar/script_text.h"
#include "platform/vb/strings.h"

namespace pelko::calendar {
namespace {

bool Touches(int start_day, int end_day, int day_number) { return start_day <= day_number && end_day >= day_number; }

void WeekdayHeadings(const CalendarContext& page) {
  const CalendarLook& look = page.look;
  for (int i = look.first_day; i <= look.first_day + 6; ++i) {
    const int weekday = i % 7 == 0 ? 7 : i % 7;
    page.Run(557, {AsMarkup(look.cell_width), AsMarkup(look.weekday_background_color), AsMarkup(look.weekday_font),
                   AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color),
                   AsMarkup(page.WeekdayName(weekday))});
    page.Block(563);
  }
  page.Block(564);
}

void CommentEntry(const CalendarContext& page, const Comment& comment, const std::string& colour) {
  const PageWriter& out = page.out;
  page.Block(587);
  page.Block(588);
  page.Block(589);
  page.Block(590);
  CommentHead(page, comment, vb::Variant(colour), 591);
  EntryFont(page, 599);
  if (page.state.DetailsOn()) out.Text(NotesText(comment.notes));
  page.Block(606);
  page.Block(607);
}

// The label of a reservation in a day cell: its queue number badge (blocks 629-632), its lines, each
// closed by block 633 (a line break), the event in its colour (blocks 634-636), the times and the
// notes; block 637 after it closes the link that the entry's blocks opened.
void Label(const CalendarContext& page, const Reservation& reservation, int day_number) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const EntryFacts& facts = page.Facts(reservation);
  if (facts.open && facts.waiting) {
    // The badge takes the reservation font from the page's style sheet.
    for (int block = 629; block <= 631; ++block) page.Block(block);
    out.Text(reservation.queue_nr);
    page.Block(632);
  }
  const auto line = [&](const vb::Variant& value) {
    out.Text(value);
    page.Block(633);
  };
  const auto coloured_event = [&] {
    page.Run(634, {AsText(vb::Variant(page.EventColour(reservation))), AsText(reservation.event)});
    page.Block(636);
  };
  if (page.state.DetailsOn()) {
    if (facts.name) line(reservation.name);
    if (facts.item) line(reservation.sign);
    if (facts.event) coloured_event();
    if (facts.open) {
      if (reservation.start_day == day_number) out.Text(facts.start_time);
      if (reservation.start_day != day_number && reservation.end_day != day_number) {
        out.Markup(page.frame.Text(36));
      } else {
        out.Text("-");
      }
      if (reservation.end_day == day_number) out.Text(facts.end_time);
      if (!facts.notes.empty()) {
        page.Block(633);
        out.Text(facts.notes);
      }
    }
  } else if (look.reservation_display) {
    if (facts.name) line(reservation.name);
    if (facts.item) line(reservation.sign);
  } else {
    if (facts.event) coloured_event();
    if (facts.item) line(reservation.sign);
  }
}

// The runs that every entry of the page writes alike (blocks 609-613, the entry font), written
// once and then copied.
enum SameForEveryEntry : std::size_t { kEntryOpening, kEntryFont };

void ReservationEntry(const CalendarContext& page, EntryReplay& same, const Reservation& reservation, int day_number) {
  same.Entry(kEntryOpening, [&] {
    for (int block = 609; block <= 613; ++block) page.Block(block);
  });
  ReservationHead(page, reservation, 614);
  same.Entry(kEntryFont, [&] { EntryFont(page, 622); });
  Label(page, reservation, day_number);
  page.Block(637);
  page.Block(638);
}

void DayCell(const CalendarContext& page, EntryReplay& same, int day) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const int day_number = page.state.DayNumber(day);
  const bool today = day_number == page.state.today_number;
  const StoredMarkup colour = today ? StoredMarkup("#FFFFFF") : look.date_background_color;
  page.Block(570);
  page.Run(571, {AsMarkup(colour), AsMarkup(look.cell_height), AsMarkup(look.date_font), AsMarkup(look.date_font_size),
                 AsMarkup(look.date_font_color)});
  page.Block(576);
  if (page.viewer.CanAdd()) {
    page.Block(577);
    out.Text(page.frame.TextValue(37));
    page.Block(578);
    out.Url(DayText(page.state, day, page.english));
    page.Block(579);
    if (today) page.Block(580);
    out.Text(day);
    if (today) page.Block(581);
    page.Block(582);
  } else {
    if (today) page.Block(583);
    out.Text(day);
    if (today) page.Block(584);
  }
  page.Block(585);
  page.Block(586);
  for (const Comment& comment : page.comments) {
    if (Touches(comment.start_day, comment.end_day, day_number)) CommentEntry(page, comment, colour.ToText());
  }
  page.Block(608);
  for (const Reservation& reservation : page.reservations) {
    if (Touches(reservation.start_day, reservation.end_day, day_number))
      ReservationEntry(page, same, reservation, day_number);
  }
  page.Block(639);
}

}  // namespace

void MonthWeekView(const CalendarContext& page) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const RequestState& state = page.state;
  MonthNavigationBar(page, 525);
  out.Text(state.details);
  page.Run(553, {AsText(vb::Variant(state.view)), AsMarkup(look.border_color), AsMarkup(look.border_size)});
  page.Block(556);
  WeekdayHeadings(page);

  int leading = state.first_weekday - look.first_day;
  if (leading < 0) leading += 7;
  int day = 1;
  EntryReplay same(page);
  for (int cell = 1; cell <= 42; ++cell) {
    page.Block(565);
    page.Block(566);
    if (day > state.month_length || cell <= leading) {
      page.Block(567);
      out.Markup(look.cell_background_color);
      page.Block(568);
      out.Markup(look.cell_height);
      page.Block(569);
    } else {
      DayCell(page, same, day);
      ++day;
    }
    if (cell % 7 == 0) {
      if (day > state.month_length) break;
      page.Block(640);
    }
  }
  page.Block(641);
}

}  // namespace pelko::calendar
