// src/calendar/month_time_view.cpp: the month by half-hour and month by hour views.
#include "calendar/month_time_view.h"

#include "calendar/calendar_context.h"
#include "calendar/detail_text.h"
#include "calendar/entry_parts.h"
#include "calendar/label_writer.h"
#include "calendar/month_navigation.h"
#include "calendar/time_grid.h"
#include "platform/vb/dates.h"
#include "platform/vb/strings.h"

namespace pelko::calendar {
namespace {

// The days of the shown month: the entries whose start or end lies in them widen the grid.
InPeriod InMonth(long long first_day, int month_length) {
  return [first_day, last_day = first_day + month_length - 1](long long seconds) {
    const long long day = DayOfSeconds(seconds);
    return day >= first_day && day <= last_day;
  };
}

long long FirstDayOf(const RequestState& state) {
  return DayOfSeconds(Seconds(vb::DateSerial(state.year_number, state.month_number, 1)));
}

// The run of a reservation's entry in a cell of the month by half-hour view.
constexpr TimeGridEntryBlocks kHalfHourEntry{397, 405, 406, 407, 408, 412, 419, 420, 421, 422};

// The short label of the month by hour view: three characters a part.
void ShortLabel(const CalendarContext& page, BlockCursor& at, const Reservation& reservation, bool first) {
  const PageWriter& out = page.out;
  const auto separator = [&] {
    if (!first) out.Markup("<br>");
    first = false;
  };
  const auto part = [&](const vb::Variant& value) {
    separator();
    out.Text(vb::Left(value.ToText(), 3));
  };
  if (page.state.DetailsOn()) {
    if (page.Facts(reservation).name) part(reservation.name);
    if (page.Facts(reservation).item) part(reservation.sign);
  } else if (page.look.reservation_display) {
    if (page.Facts(reservation).item) part(reservation.sign);
  } else if (page.Facts(reservation).event) {
    separator();
    at.JumpTo(515);
    out.Text(page.EventColour(reservation));
    at.JumpTo(516);
    out.Text(vb::Left(reservation.event.ToText(), 3));
    at.JumpTo(517);
  }
}

void HourEntryOnce(const CalendarContext& page, const BlockCursor& cell, TimeGridCopies& copies,
                   const Reservation& reservation, bool repeat) {
  const bool open = page.Facts(reservation).open;
  BlockCursor at = cell.Pass();
  copies.heads.Entry(page.Index(reservation), [&] { ReservationHead(page, at, reservation, 494); });
  at.JumpTo(502);
  at.JumpTo(503);
  bool first = true;  // no line before the label's first part
  if (open && page.Facts(reservation).waiting) {
    QueueNumber(page, at, reservation, 504);
    first = false;
  }
  // A further cell writes no label: the page's script gives it the first cell's.
  if (!repeat) {
    copies.font.Entry(0, [&] { EntryFont(page, at, 508); });
    ShortLabel(page, at, reservation, first);
    at.JumpTo(518);
    at.JumpTo(519);
  }
  at.JumpTo(520);
}

void HourEntry(const CalendarContext& page, const BlockCursor& cell, TimeGridCopies& copies,
               const Reservation& reservation) {
  // The label stands in the first cell that shows the reservation (see TimeGridEntry).
  const bool repeat = page.WasShown(reservation);
  copies.entries.Entry(page.Index(reservation) * 2 + (repeat ? 1 : 0),
                       [&] { HourEntryOnce(page, cell, copies, reservation, repeat); });
}

// The weekday name of day d (as stored and as data) and its text.
struct DayHeading {
  std::string day_text;
  StoredMarkup name;
  std::string text;
  const char* link_class;
};

DayHeading HeadingOf(const CalendarContext& page, int d) {
  const vb::DateTime date = vb::DateSerial(page.state.year_number, page.state.month_number, d);
  return {DayText(page.state, d, page.english), page.WeekdayName(vb::Weekday(date)),
          page.WeekdayText(vb::Weekday(date)), page.state.DayNumber(d) == page.state.today_number ? "caltoday" : "cal"};
}

vb::Variant HeadingSize(const CalendarLook& look) {
  const double size = vb::Val(look.weekday_font_size.ToText());
  return vb::Variant(size > 1 ? size - 1 : 1);
}

}  // namespace

void MonthTimeView(const CalendarContext& page) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const RequestState& state = page.state;
  BlockCursor& at = page.frame.Blocks;
  MonthNavigationBar(page, at, 328);
  const long long first_day = FirstDayOf(state);
  const SlotRange range = HalfHourRange(page.reservations, {}, InMonth(first_day, state.month_length));
  at.JumpTo(356);
  out.Text(state.details);
  at.JumpTo(357);
  out.Text(state.view);
  page.Run(at, 358,
           {AsMarkup(look.border_color), AsMarkup(look.border_size), AsMarkup(look.cell_width),
            AsMarkup(look.weekday_background_color), AsMarkup(look.weekday_font), AsMarkup(look.reservation_font_size),
            AsMarkup(look.weekday_font_color), AsMarkup(page.frame.Text(26))});
  at.JumpTo(366);
  const bool add = page.viewer.CanAdd();
  for (int d = 1; d <= state.month_length; ++d) {
    BlockCursor heading_cell = at.Pass();
    const DayHeading heading = HeadingOf(page, d);
    heading_cell.JumpTo(367);
    out.Markup(look.weekday_background_color);
    heading_cell.JumpTo(368);
    out.Text(page.AddCaption());
    page.Run(heading_cell, 369,
             {AsMarkup(look.weekday_font), AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color)});
    heading_cell.JumpTo(372);
    if (add) {
      heading_cell.JumpTo(373);
      out.Text(heading.link_class);
      heading_cell.JumpTo(374);
      out.Url(heading.day_text);
      heading_cell.JumpTo(375);
      page.Run(heading_cell, 376, {AsMarkup(look.weekday_font), AsMarkup(look.weekday_font_size)});
      heading_cell.JumpTo(378);
    }
    page.Run(heading_cell, 379,
             {AsText(HeadingSize(look)), AsMarkup(heading.name), AsText(vb::Variant(heading.day_text))});
    heading_cell.JumpTo(382);
    if (add) heading_cell.JumpTo(383);
    heading_cell.JumpTo(384);
  }
  at.JumpTo(385);

  const GridCells cells(PeriodsOf(page.reservations.All()), 1800, first_day, state.month_length, range);
  const std::vector<StoredMarkup> shades = page.WeekShades();
  TimeGridCopies copies(page);
  EntryReplay cell_openings(page);  // a day's cell opens alike in every row
  for (int slot = range.first; slot <= range.last; ++slot) {
    BlockCursor row = at.Pass();
    row.JumpTo(386);
    out.Markup(look.cell_height);
    page.Run(row, 387,
             {AsMarkup(look.weekday_font), AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color)});
    row.JumpTo(390);
    if (slot == range.first) out.Markup("00:00...<br>");
    row.JumpTo(391);
    out.Text(HalfHourLabel(slot));
    row.JumpTo(392);
    if (slot == range.last) out.Markup("...<br>23:59");
    row.JumpTo(393);
    for (int d = 1; d <= state.month_length; ++d) {
      BlockCursor cell = row.Pass();
      const long long from = (first_day + d - 1) * 86400 + HalfHourStart(slot);
      const long long to = from + 29 * 60;
      cell_openings.Entry(static_cast<std::size_t>(d), [&] {
        cell.JumpTo(394);
        out.Markup(shades[static_cast<std::size_t>(d)]);
        cell.JumpTo(395);
        out.Markup(look.cell_height);
        cell.JumpTo(396);
      });
      for (const std::uint32_t place : cells.At(slot, d - 1)) {
        TimeGridEntry(page, cell, copies, page.reservations[place], {from, to, slot == range.first, slot == range.last},
                      kHalfHourEntry);
      }
      cell.JumpTo(423);
    }
    row.JumpTo(424);
  }
  at.JumpTo(425);
}

void MonthHourView(const CalendarContext& page) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const RequestState& state = page.state;
  BlockCursor& at = page.frame.Blocks;
  MonthNavigationBar(page, at, 427);
  const long long first_day = FirstDayOf(state);
  const SlotRange range = HourRange(page.reservations, InMonth(first_day, state.month_length));
  at.JumpTo(455);
  out.Text(state.details);
  at.JumpTo(456);
  out.Text(state.view);
  page.Run(at, 457,
           {AsMarkup(look.border_color), AsMarkup(look.border_size), AsMarkup(look.weekday_background_color),
            AsMarkup(look.weekday_font), AsMarkup(look.reservation_font_size), AsMarkup(look.weekday_font_color),
            AsMarkup(page.frame.Text(26))});
  at.JumpTo(464);
  const bool add = page.viewer.CanAdd();
  for (int d = 1; d <= state.month_length; ++d) {
    BlockCursor heading_cell = at.Pass();
    const DayHeading heading = HeadingOf(page, d);
    page.Run(heading_cell, 465, {AsMarkup(look.weekday_background_color), AsMarkup(look.cell_width)});
    heading_cell.JumpTo(467);
    out.Text(page.AddCaption());
    page.Run(heading_cell, 468,
             {AsMarkup(look.weekday_font), AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color)});
    heading_cell.JumpTo(471);
    if (add) {
      heading_cell.JumpTo(472);
      out.Text(heading.link_class);
      heading_cell.JumpTo(473);
      out.Url(heading.day_text);
      heading_cell.JumpTo(474);
      heading_cell.JumpTo(475);
    }
    page.Run(heading_cell, 476,
             {AsText(HeadingSize(look)), AsText(vb::Variant(vb::Left(heading.text, 2))), AsText(vb::Variant(d))});
    heading_cell.JumpTo(479);
    if (add) heading_cell.JumpTo(480);
    heading_cell.JumpTo(481);
  }
  at.JumpTo(482);

  const GridCells cells(PeriodsOf(page.reservations.All()), 3600, first_day, state.month_length, range);
  TimeGridCopies copies(page);
  EntryReplay cell_opening(page);  // every cell opens alike
  for (int slot = range.first; slot <= range.last; ++slot) {
    BlockCursor row = at.Pass();
    const int hour = slot - 1;
    row.JumpTo(483);
    out.Markup(look.cell_height);
    page.Run(row, 484,
             {AsMarkup(look.weekday_font), AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color)});
    row.JumpTo(487);
    if (slot == range.first) out.Markup("&nbsp;00..<br>");
    row.JumpTo(488);
    out.Text((hour < 10 ? "0" : "") + std::to_string(hour));
    row.JumpTo(489);
    if (slot == range.last) out.Markup("..<br>&nbsp;23");
    row.JumpTo(490);
    for (int d = 1; d <= state.month_length; ++d) {
      BlockCursor cell = row.Pass();
      cell_opening.Entry(0, [&] {
        cell.JumpTo(491);
        out.Markup(look.cell_width);
        cell.JumpTo(492);
        out.Markup(look.date_background_color);
        cell.JumpTo(493);
      });
      for (const std::uint32_t place : cells.At(slot, d - 1)) HourEntry(page, cell, copies, page.reservations[place]);
      cell.JumpTo(521);
    }
    row.JumpTo(522);
  }
  at.JumpTo(523);
}

}  // namespace pelko::calendar
