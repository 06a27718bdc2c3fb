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

void WeekdayHeadings(const CalendarContext& page, BlockCursor& at) {
  const CalendarLook& look = page.look;
  for (int i = look.first_day; i <= look.first_day + 6; ++i) {
    BlockCursor heading = at.Pass();
    const int weekday = i % 7 == 0 ? 7 : i % 7;
    page.Run(heading, 557,
             {AsMarkup(look.cell_width), AsMarkup(look.weekday_background_color), AsMarkup(look.weekday_font),
              AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color),
              AsMarkup(page.WeekdayName(weekday))});
    heading.JumpTo(563);
  }
  at.JumpTo(564);
}

void CommentEntry(const CalendarContext& page, const BlockCursor& cell, const Comment& comment,
                  const std::string& colour) {
  const PageWriter& out = page.out;
  BlockCursor at = cell.Pass();
  at.JumpTo(587);
  at.JumpTo(588);
  at.JumpTo(589);
  at.JumpTo(590);
  CommentHead(page, at, comment, vb::Variant(colour), 591);
  EntryFont(page, at, 599);
  if (page.state.DetailsOn()) out.Text(NotesText(comment.notes));
  at.JumpTo(606);
  at.JumpTo(607);
}

// The label of a reservation in a day cell: its queue number badge (blocks 629-632), its lines, each
// closed by block 633 (a line break), the event in its colour (blocks 634-636), the times and the
// notes; block 637 after it closes the link that the entry's blocks opened.
void Label(const CalendarContext& page, BlockCursor& at, const Reservation& reservation, int day_number) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const EntryFacts& facts = page.Facts(reservation);
  if (facts.open && facts.waiting) {
    // The badge takes the reservation font from the page's style sheet.
    at.JumpTo(629);
    at.Next(630);
    at.Next(631);
    out.Text(reservation.queue_nr);
    at.Next(632);
  }
  // Each line is closed by block 633 and the event stands in blocks 634-636, as often as the label
  // needs them: each with a cursor of its own from the label's place.
  const auto line_break = [&] {
    BlockCursor line = at.Pass();
    line.JumpTo(633);
  };
  const auto line = [&](const vb::Variant& value) {
    out.Text(value);
    line_break();
  };
  const auto coloured_event = [&] {
    BlockCursor event = at.Pass();
    page.Run(event, 634, {AsText(vb::Variant(page.EventColour(reservation))), AsText(reservation.event)});
    event.Next(636);
  };
  if (page.state.DetailsOn()) {
    if (facts.name) line(reservation.name);
    if (facts.item) line(reservation.sign);
    if (facts.event) coloured_event();
    if (facts.open) {
      if (reservation.start_day == day_number) out.Text(facts.StartTime());
      if (reservation.start_day != day_number && reservation.end_day != day_number) {
        out.Markup(page.frame.Text(36));
      } else {
        out.Text("-");
      }
      if (reservation.end_day == day_number) out.Text(facts.EndTime());
      if (!facts.Notes().empty()) {
        line_break();
        out.Text(facts.Notes());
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

void ReservationEntry(const CalendarContext& page, const BlockCursor& cell, EntryReplay& same,
                      const Reservation& reservation, int day_number) {
  BlockCursor at = cell.Pass();
  same.Entry(kEntryOpening, [&] {
    at.JumpTo(609);
    at.Next(610);
    at.Next(611);
    at.Next(612);
    at.Next(613);
  });
  ReservationHead(page, at, reservation, 614);
  same.Entry(kEntryFont, [&] { EntryFont(page, at, 622); });
  Label(page, at, reservation, day_number);
  at.JumpTo(637);
  at.Next(638);
}

void DayCell(const CalendarContext& page, BlockCursor& at, EntryReplay& same, int day) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const int day_number = page.state.DayNumber(day);
  const bool today = day_number == page.state.today_number;
  const StoredMarkup colour = today ? StoredMarkup("#FFFFFF") : look.date_background_color;
  at.JumpTo(570);
  page.Run(at, 571,
           {AsMarkup(colour), AsMarkup(look.cell_height), AsMarkup(look.date_font), AsMarkup(look.date_font_size),
            AsMarkup(look.date_font_color)});
  at.JumpTo(576);
  if (page.viewer.CanAdd()) {
    at.JumpTo(577);
    out.Text(page.frame.TextValue(37));
    at.JumpTo(578);
    out.Url(DayText(page.state, day, page.english));
    at.JumpTo(579);
    if (today) at.JumpTo(580);
    out.Text(day);
    if (today) at.JumpTo(581);
    at.JumpTo(582);
  } else {
    if (today) at.JumpTo(583);
    out.Text(day);
    if (today) at.JumpTo(584);
  }
  at.JumpTo(585);
  at.JumpTo(586);
  for (const Comment& comment : page.comments) {
    if (Touches(comment.start_day, comment.end_day, day_number)) CommentEntry(page, at, comment, colour.ToText());
  }
  at.JumpTo(608);
  for (const Reservation& reservation : page.reservations) {
    if (Touches(reservation.start_day, reservation.end_day, day_number))
      ReservationEntry(page, at, same, reservation, day_number);
  }
  at.JumpTo(639);
}

}  // namespace

void MonthWeekView(const CalendarContext& page) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const RequestState& state = page.state;
  BlockCursor& at = page.frame.Blocks;
  MonthNavigationBar(page, at, 525);
  out.Text(state.details);
  page.Run(at, 553, {AsText(vb::Variant(state.view)), AsMarkup(look.border_color), AsMarkup(look.border_size)});
  at.JumpTo(556);
  WeekdayHeadings(page, at);

  int leading = state.first_weekday - look.first_day;
  if (leading < 0) leading += 7;
  int day = 1;
  EntryReplay same(page);
  for (int cell = 1; cell <= 42; ++cell) {
    BlockCursor pass = at.Pass();
    pass.JumpTo(565);
    pass.JumpTo(566);
    if (day > state.month_length || cell <= leading) {
      pass.JumpTo(567);
      out.Markup(look.cell_background_color);
      pass.JumpTo(568);
      out.Markup(look.cell_height);
      pass.JumpTo(569);
    } else {
      DayCell(page, pass, same, day);
      ++day;
    }
    if (cell % 7 == 0) {
      if (day > state.month_length) break;
      pass.JumpTo(640);
    }
  }
  at.JumpTo(641);
}

}  // namespace pelko::calendar
