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
  // Both ends belong to the month: with first_day 100 and 30 days, days 100 to 129 pass. The
  // lambda holds its own copies of the two numbers, so it can be used after this function has
  // returned.
  return [first_day, last_day = first_day + month_length - 1](long long seconds) {
    const long long day = DayOfSeconds(seconds);
    return day >= first_day && day <= last_day;
  };
}

// The result is a count of days on the same scale as DayOfSeconds, so it can be compared with the
// days of reservations, and times 86400 it gives seconds again.
long long FirstDayOf(const RequestState& state) {
  return DayOfSeconds(Seconds(vb::DateSerial(state.year_number, state.month_number, 1)));
}

// The short label of the month by hour view: three characters a part.
void ShortLabel(const CalendarContext& page, BlockCursor& at, const Reservation& reservation, bool first) {
  const PageWriter& out = page.out;
  const auto separator = [&] {
    if (!first) out.Markup("<br>");
    first = false;
  };
  const auto part = [&](const vb::Variant& value) {
    separator();
    // The value is turned into text before it is cut: "Projector" becomes "Pro", and a shorter
    // text stays whole.
    out.Text(vb::Left(value.ToText(), 3));
  };
  if (page.state.DetailsOn()) {
    if (page.Facts(reservation).name) part(reservation.name);
    if (page.Facts(reservation).item) part(reservation.sign);
  } else if (page.look.reservation_display) {
    if (page.Facts(reservation).item) part(reservation.sign);
  } else if (page.Facts(reservation).event) {
    // The event can't go through `part`: its colour has to be written into the block before the
    // text.
    separator();
    at.JumpTo("event");
    out.Text(page.EventColour(reservation));
    at.Next();
    out.Text(vb::Left(reservation.event.ToText(), 3));
    at.Next();
  }
}

void HourEntryOnce(const CalendarContext& page, const BlockCursor& cell, TimeGridCopies& copies,
                   const Reservation& reservation, bool repeat) {
  const bool open = page.Facts(reservation).open;
  BlockCursor at = cell.Pass();
  // The head is kept under the reservation's index, so the first cell and the further cells of one
  // reservation share it although their entries differ below.
  copies.heads.Entry(page.Index(reservation), [&] { ReservationHead(page, at, reservation); });
  at.JumpTo("after head");
  at.Next();
  bool first = true;  // no line before the label's first part
  // The number comes before the test of `repeat`, so further cells of a waiting reservation show
  // it as well.
  if (open && page.Facts(reservation).waiting) {
    QueueNumber(page, at, reservation);
    first = false;
  }
  // A further cell writes no label: the page's script gives it the first cell's.
  if (!repeat) {
    copies.font.Entry(0, [&] { EntryFont(page, at); });
    ShortLabel(page, at, reservation, first);
    at.JumpTo("label end");
    at.Next();
  }
  at.JumpTo("entry end");
}

void HourEntry(const CalendarContext& page, const BlockCursor& cell, TimeGridCopies& copies,
               const Reservation& reservation) {
  // The label stands in the first cell that shows the reservation (see TimeGridEntry).
  const bool repeat = page.WasShown(reservation);
  // The entry has two forms, with and without its label, kept under separate keys: index 5 uses 10
  // for the first cell and 11 for the further ones. `repeat` is read once, before the entry is
  // written, so the key and the written form agree.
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
  // The values stand in the order of DayHeading's fields. The link class points to a string
  // literal, so it stays valid for as long as the heading is used.
  return {DayText(page.state, d, page.english), page.WeekdayName(vb::Weekday(date)),
          page.WeekdayText(vb::Weekday(date)), page.state.DayNumber(d) == page.state.today_number ? "caltoday" : "cal"};
}

// One less than the stored size: "3" gives 2. A size of 1 or less, or a text that does not begin
// with a number, gives 1, so the result is never zero or negative.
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
  MonthNavigationBar(page, at);
  const long long first_day = FirstDayOf(state);
  // The range is needed before the rows, as it decides how many there are and which of them are
  // the first and last. Both ends are included.
  const SlotRange range = HalfHourRange(page.reservations, {}, InMonth(first_day, state.month_length));
  at.Next();
  out.Text(state.details);
  at.Next();
  out.Text(state.view);
  page.Run(at,
           {AsMarkup(look.border_color), AsMarkup(look.border_size), AsMarkup(look.cell_width),
            AsMarkup(look.weekday_background_color), AsMarkup(look.weekday_font), AsMarkup(look.reservation_font_size),
            AsMarkup(look.weekday_font_color), AsMarkup(page.frame.Name(26))});
  at.Next();
  const bool add = page.viewer.CanAdd();
  for (int d = 1; d <= state.month_length; ++d) {
    BlockCursor heading_cell = at.Pass();
    const DayHeading heading = HeadingOf(page, d);
    heading_cell.Next();
    out.Markup(look.weekday_background_color);
    heading_cell.Next();
    out.Markup(page.AddCaption());
    page.Run(heading_cell,
             {AsMarkup(look.weekday_font), AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color)});
    heading_cell.Next();
    if (add) {
      heading_cell.Next();
      out.Text(heading.link_class);
      heading_cell.Next();
      out.Url(heading.day_text);
      heading_cell.Next();
      page.Run(heading_cell, {AsMarkup(look.weekday_font), AsMarkup(look.weekday_font_size)});
      heading_cell.Next();
    }
    // The link blocks above are passed for viewers who may add and left for others; going to
    // "weekday" by name brings both to the same place.
    heading_cell.SkipTo("weekday");
    page.Run(heading_cell, {AsText(HeadingSize(look)), AsMarkup(heading.name), AsText(vb::Variant(heading.day_text))});
    heading_cell.Next();
    if (add) heading_cell.Next();
    heading_cell.JumpTo("day heading end");
  }
  at.JumpTo("after day headings");

  // The reservations are sorted into cells once, by slots of 1800 seconds and days counted from
  // first_day. What a cell gives back are places in page.reservations, so the periods must be
  // handed over in that list's order.
  const GridCells cells(PeriodsOf(page.reservations.All()), 1800, first_day, state.month_length, range);
  const std::vector<StoredMarkup> shades = page.WeekShades();
  TimeGridCopies copies(page);
  EntryReplay cell_openings(page);  // a day's cell opens alike in every row
  for (int slot = range.first; slot <= range.last; ++slot) {
    BlockCursor row = at.Pass();
    row.Next();
    out.Markup(look.cell_height);
    page.Run(row, {AsMarkup(look.weekday_font), AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color)});
    row.Next();
    // The first row's label reaches back to 00:00 and the last row's on to 23:59. The same two
    // tests go to TimeGridEntry below. With a single slot in the range, one row carries both.
    if (slot == range.first) out.Markup("00:00...<br>");
    row.Next();
    out.Text(HalfHourLabel(slot));
    row.Next();
    if (slot == range.last) out.Markup("...<br>23:59");
    row.Next();
    for (int d = 1; d <= state.month_length; ++d) {
      BlockCursor cell = row.Pass();
      // Day d lies d - 1 days after first_day, so day 1 adds nothing. The end is the slot's last
      // full minute, not the start of the next slot: a slot from 10:00 ends at 10:29.
      const long long from = (first_day + d - 1) * 86400 + HalfHourStart(slot);
      const long long to = from + 29 * 60;
      // The key is the day because the opening holds that day's shade; a single key would give the
      // whole row one shade.
      cell_openings.Entry(static_cast<std::size_t>(d), [&] {
        cell.Next();
        out.Markup(shades[static_cast<std::size_t>(d)]);
        cell.Next();
        out.Markup(look.cell_height);
        cell.Next();
      });
      // Days are counted from 0 in the grid but from 1 in the month, hence d - 1.
      for (const std::uint32_t place : cells.At(slot, d - 1)) {
        TimeGridEntry(page, cell, copies, page.reservations[place],
                      {from, to, slot == range.first, slot == range.last});
      }
      cell.JumpTo("cell end");
    }
    row.JumpTo("row end");
  }
  at.JumpTo("after rows");
}

void MonthHourView(const CalendarContext& page) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const RequestState& state = page.state;
  BlockCursor& at = page.frame.Blocks;
  MonthNavigationBar(page, at);
  const long long first_day = FirstDayOf(state);
  const SlotRange range = HourRange(page.reservations, InMonth(first_day, state.month_length));
  at.Next();
  out.Text(state.details);
  at.Next();
  out.Text(state.view);
  page.Run(at, {AsMarkup(look.border_color), AsMarkup(look.border_size), AsMarkup(look.weekday_background_color),
                AsMarkup(look.weekday_font), AsMarkup(look.reservation_font_size), AsMarkup(look.weekday_font_color),
                AsMarkup(page.frame.Name(26))});
  at.Next();
  const bool add = page.viewer.CanAdd();
  for (int d = 1; d <= state.month_length; ++d) {
    BlockCursor heading_cell = at.Pass();
    const DayHeading heading = HeadingOf(page, d);
    page.Run(heading_cell, {AsMarkup(look.weekday_background_color), AsMarkup(look.cell_width)});
    heading_cell.Next();
    out.Markup(page.AddCaption());
    page.Run(heading_cell,
             {AsMarkup(look.weekday_font), AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color)});
    heading_cell.Next();
    if (add) {
      heading_cell.Next();
      out.Text(heading.link_class);
      heading_cell.Next();
      out.Url(heading.day_text);
      heading_cell.Next();
      heading_cell.Next();
    }
    heading_cell.SkipTo("weekday");
    page.Run(heading_cell,
             {AsText(HeadingSize(look)), AsText(vb::Variant(vb::Left(heading.text, 2))), AsText(vb::Variant(d))});
    heading_cell.Next();
    if (add) heading_cell.Next();
    heading_cell.JumpTo("day heading end");
  }
  at.JumpTo("after day headings");

  // Slots are 3600 seconds here, and the range must come from HourRange: the slot numbers of the
  // half-hour range would mean other times.
  const GridCells cells(PeriodsOf(page.reservations.All()), 3600, first_day, state.month_length, range);
  TimeGridCopies copies(page);
  EntryReplay cell_opening(page);  // every cell opens alike
  for (int slot = range.first; slot <= range.last; ++slot) {
    BlockCursor row = at.Pass();
    // Slots count from 1 and hours from 0: slot 1 is labelled "00", slot 10 "09" and slot 24 "23".
    const int hour = slot - 1;
    row.Next();
    out.Markup(look.cell_height);
    page.Run(row, {AsMarkup(look.weekday_font), AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color)});
    row.Next();
    if (slot == range.first) out.Markup("&nbsp;00..<br>");
    row.Next();
    out.Text((hour < 10 ? "0" : "") + std::to_string(hour));
    row.Next();
    if (slot == range.last) out.Markup("..<br>&nbsp;23");
    row.Next();
    for (int d = 1; d <= state.month_length; ++d) {
      BlockCursor cell = row.Pass();
      // Unlike in the half-hour view, the background is the same for each day, so one key serves
      // the whole grid. If the opening came to depend on the day, the key would have to as well.
      cell_opening.Entry(0, [&] {
        cell.Next();
        out.Markup(look.cell_width);
        cell.Next();
        out.Markup(look.date_background_color);
        cell.Next();
      });
      // Cells are visited row by row, so the label of a reservation lasting several hours or days
      // lands in the topmost row that shows it, and there in its earliest day.
      for (const std::uint32_t place : cells.At(slot, d - 1)) HourEntry(page, cell, copies, page.reservations[place]);
      cell.JumpTo("cell end");
    }
    row.JumpTo("row end");
  }
  at.JumpTo("after rows");
}

}  // namespace pelko::calendar
