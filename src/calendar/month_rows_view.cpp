// src/calendar/month_rows_view.cpp: the month rows views.
#include "calendar/month_rows_view.h"

#include <algorithm>
#include <vector>

#include "calendar/calendar_context.h"
#include "calendar/detail_text.h"
#include "calendar/entry_parts.h"
#include "calendar/month_navigation.h"
#include "calendar/row_axis.h"
#include "calendar/script_text.h"
#include "platform/vb/dates.h"

namespace pelko::calendar {
namespace {

bool Touches(int start_day, int end_day, int day_number) { return start_day <= day_number && end_day >= day_number; }

void DayHeadings(const CalendarContext& page) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const bool add = page.viewer.CanAdd();
  for (int d = 1; d <= page.state.month_length; ++d) {
    const vb::DateTime date = vb::DateSerial(page.state.year_number, page.state.month_number, d);
    page.Run(682, {AsMarkup(look.weekday_background_color), AsText(vb::Variant(page.AddCaption())),
                   AsMarkup(look.weekday_font), AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color)});
    page.Block(687);
    if (add) {
      page.Block(688);
      out.Text(page.state.DayNumber(d) == page.state.today_number ? "caltoday" : "cal");
      page.Block(689);
      out.Url(DayText(page.state, d, page.english));
      page.Block(690);
    }
    page.Block(691);
    out.Markup(page.WeekdayName(vb::Weekday(date)));
    page.Block(692);
    out.Text(d);
    if (add) page.Block(693);
    page.Block(694);
  }
}

void CommentsRow(const CalendarContext& page, const std::vector<StoredMarkup>& shades) {
  const PageWriter& out = page.out;
  page.Block(696);
  for (int d = 1; d <= page.state.month_length; ++d) {
    const int day_number = page.state.DayNumber(d);
    const StoredMarkup& shade = shades[static_cast<std::size_t>(d)];
    page.Block(697);
    out.Markup(shade);
    page.Block(698);
    out.Markup(page.look.cell_height);
    page.Block(699);
    for (const Comment& comment : page.comments) {
      if (!Touches(comment.start_day, comment.end_day, day_number)) continue;
      CommentHead(page, comment, vb::Variant(shade.ToText()), 700);
      EntryFont(page, 708);
      if (page.state.DetailsOn()) out.Text(NotesText(comment.notes));
      page.Block(715);
      page.Block(716);
    }
    page.Block(717);
  }
}

void Label(const CalendarContext& page, const Reservation& reservation, int day_number, std::string_view kind) {
  const PageWriter& out = page.out;
  const bool name = kind != "reservation_name" && page.Facts(reservation).name;
  const bool item = kind != "sign" && page.Facts(reservation).item;
  const bool event = kind != "event" && page.Facts(reservation).event;
  const auto coloured_event = [&](int first) {
    page.Block(first);
    out.Text(page.EventColour(reservation));
    page.Block(first + 1);
    out.Text(reservation.event);
    page.Block(first + 2);
  };
  if (page.state.DetailsOn()) {
    if (name) {
      out.Text(reservation.name);
      page.Block(783);
    }
    if (item) {
      out.Text(reservation.sign);
      page.Block(784);
    }
    if (event) coloured_event(785);
    if (!page.Facts(reservation).open) return;
    if (reservation.start_day == day_number) out.Text(page.Facts(reservation).start_time);
    if (day_number > reservation.start_day && day_number < reservation.end_day) {
      out.Markup(page.frame.Text(36));
    } else {
      page.Block(788);
    }
    if (reservation.end_day == day_number) out.Text(page.Facts(reservation).end_time);
    const std::string& notes = page.Facts(reservation).notes;
    if (!notes.empty()) {
      page.Block(789);
      out.Text(notes);
    }
  } else if (page.look.reservation_display) {
    if (name) {
      out.Text(reservation.name);
      page.Block(790);
    }
    if (item) out.Text(reservation.sign);
  } else {
    if (event) coloured_event(791);
    if (item) out.Text(reservation.sign);
  }
}

// `font` copies the entry font, which every entry of the page writes alike.
void Entry(const CalendarContext& page, EntryReplay& font, const Reservation& reservation, int day_number,
           std::string_view kind) {
  ReservationHead(page, reservation, 764);
  if (page.Facts(reservation).open && page.Facts(reservation).waiting && kind != "queuenr") {
    QueueNumber(page, reservation, 772);
  }
  font.Entry(0, [&] { EntryFont(page, 776); });
  Label(page, reservation, day_number, kind);
  page.Block(794);
  page.Block(795);
}

}  // namespace

void MonthRowsView(const CalendarContext& page) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const RequestState& state = page.state;
  MonthNavigationBar(page, 643);
  out.Text(state.details);
  page.Run(671, {AsText(vb::Variant(state.view)), AsMarkup(look.border_color), AsMarkup(look.border_size)});
  page.Block(674);
  const RowAxis axis(page, state.row_kind);
  page.Run(675, {AsMarkup(look.cell_width), AsMarkup(look.weekday_background_color), AsMarkup(look.reservation_font),
                 AsMarkup(look.reservation_font_size), AsMarkup(look.font_color), AsMarkup(axis.Caption())});
  page.Block(681);
  DayHeadings(page);
  page.Block(695);
  out.Markup(look.cell_height);
  const std::vector<StoredMarkup> shades = page.WeekShades();
  CommentsRow(page, shades);
  page.Block(718);
  EntryReplay font(page);
  // A day's cell opens alike in every row, and an empty one is alike whole: written once, then
  // copied.
  EntryReplay cells(page);
  // The entries of a row by the days they touch (slot d for day d), in the row's order.
  std::vector<std::vector<const Reservation*>> by_day(static_cast<std::size_t>(state.month_length) + 1);
  for (const vb::Variant& value : axis.Rows()) {
    axis.Heading(value, 719, true);
    for (std::vector<const Reservation*>& day : by_day) day.clear();
    for (const Reservation* reservation : axis.Entries(value)) {
      // Day d is day number DayNumber(0) + d: the days it touches are a run.
      const int first = std::max(1, reservation->start_day - state.DayNumber(0));
      const int last = std::min(state.month_length, reservation->end_day - state.DayNumber(0));
      for (int d = first; d <= last; ++d) by_day[static_cast<std::size_t>(d)].push_back(reservation);
    }
    for (int d = 1; d <= state.month_length; ++d) {
      const auto day = static_cast<std::size_t>(d);
      const auto opening = [&] {
        // The row's heading gives the row its height; a cell takes only its shade.
        page.Block(761);
        out.Markup(shades[day]);
        page.Block(762);
        page.Block(763);
      };
      if (by_day[day].empty()) {
        cells.Entry(2 * day + 1, [&] {
          opening();
          page.Block(796);
        });
        continue;
      }
      cells.Entry(2 * day, opening);
      for (const Reservation* reservation : by_day[day])
        Entry(page, font, *reservation, state.DayNumber(d), axis.Kind());
      page.Block(796);
    }
    page.Block(797);
  }
  page.Block(798);
}

}  // namespace pelko::calendar
