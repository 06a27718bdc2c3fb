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

// The copies a grid writes: each reservation's entry (by its place and marks), and the font that
// every entry writes alike.
struct GridCopies {
  explicit GridCopies(const CalendarContext& page) : entries(page), font(page) {}
  EntryReplay entries;
  EntryReplay font;
};

void HalfHourEntry(const CalendarContext& page, GridCopies& copies, const Reservation& reservation, long long from,
                   long long to, bool first_row, bool last_row) {
  const bool open = page.Facts(reservation).open;
  const bool begun_before = open && first_row && DayOfSeconds(reservation.start_s) < DayOfSeconds(from);
  const bool goes_on = open && last_row && DayOfSeconds(reservation.end_s) > DayOfSeconds(to);
  // A reservation's label stands in the first cell that shows it; the page's script shows it in
  // the further cells too.
  const bool repeat = page.WasShown(reservation);
  const std::size_t key = page.Index(reservation) * 8 + (repeat ? 4 : 0) + (begun_before ? 2 : 0) + (goes_on ? 1 : 0);
  copies.entries.Entry(key, [&] {
    ReservationHead(page, reservation, 397);
    page.Block(405);
    if (begun_before) page.Block(406);
    page.Block(407);
    if (open && page.Facts(reservation).waiting) QueueNumber(page, reservation, 408);
    copies.font.Entry(0, [&] { EntryFont(page, 412); });
    if (!repeat) WriteReservationLabel(page, reservation);
    page.Block(419);
    if (goes_on) page.Block(420);
    page.Block(421);
    page.Block(422);
  });
}

// The short label of the month by hour view: three characters a part.
void ShortLabel(const CalendarContext& page, const Reservation& reservation, bool first) {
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
    page.Block(515);
    out.Text(page.EventColour(reservation));
    page.Block(516);
    out.Text(vb::Left(reservation.event.ToText(), 3));
    page.Block(517);
  }
}

void HourEntryOnce(const CalendarContext& page, EntryReplay& font, const Reservation& reservation, bool repeat) {
  const bool open = page.Facts(reservation).open;
  ReservationHead(page, reservation, 494);
  page.Block(502);
  page.Block(503);
  bool first = true;  // no line before the label's first part
  if (open && page.Facts(reservation).waiting) {
    QueueNumber(page, reservation, 504);
    first = false;
  }
  font.Entry(0, [&] { EntryFont(page, 508); });
  if (!repeat) ShortLabel(page, reservation, first);
  page.Block(518);
  page.Block(519);
  page.Block(520);
}

void HourEntry(const CalendarContext& page, GridCopies& copies, const Reservation& reservation) {
  // The label stands in the first cell that shows the reservation (see HalfHourEntry).
  const bool repeat = page.WasShown(reservation);
  copies.entries.Entry(page.Index(reservation) * 2 + (repeat ? 1 : 0),
                       [&] { HourEntryOnce(page, copies.font, reservation, repeat); });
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
  MonthNavigationBar(page, 328);
  const long long first_day = FirstDayOf(state);
  const SlotRange range = HalfHourRange(page.reservations, {}, InMonth(first_day, state.month_length));
  page.Block(356);
  out.Text(state.details);
  page.Block(357);
  out.Text(state.view);
  page.Run(358,
           {AsMarkup(look.border_color), AsMarkup(look.border_size), AsMarkup(look.cell_width),
            AsMarkup(look.weekday_background_color), AsMarkup(look.weekday_font), AsMarkup(look.reservation_font_size),
            AsMarkup(look.weekday_font_color), AsMarkup(page.frame.Text(26))});
  page.Block(366);
  const bool add = page.viewer.CanAdd();
  for (int d = 1; d <= state.month_length; ++d) {
    const DayHeading heading = HeadingOf(page, d);
    page.Block(367);
    out.Markup(look.weekday_background_color);
    page.Block(368);
    out.Text(page.AddCaption());
    page.Run(369, {AsMarkup(look.weekday_font), AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color)});
    page.Block(372);
    if (add) {
      page.Block(373);
      out.Text(heading.link_class);
      page.Block(374);
      out.Url(heading.day_text);
      page.Block(375);
      page.Run(376, {AsMarkup(look.weekday_font), AsMarkup(look.weekday_font_size)});
      page.Block(378);
    }
    page.Run(379, {AsText(HeadingSize(look)), AsMarkup(heading.name), AsText(vb::Variant(heading.day_text))});
    page.Block(382);
    if (add) page.Block(383);
    page.Block(384);
  }
  page.Block(385);

  const GridCells cells(PeriodsOf(page.reservations.All()), 1800, first_day, state.month_length, range);
  const std::vector<StoredMarkup> shades = page.WeekShades();
  GridCopies copies(page);
  EntryReplay cell_openings(page);  // a day's cell opens alike in every row
  for (int slot = range.first; slot <= range.last; ++slot) {
    page.Block(386);
    out.Markup(look.cell_height);
    page.Run(387, {AsMarkup(look.weekday_font), AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color)});
    page.Block(390);
    if (slot == range.first) out.Markup("00:00...<br>");
    page.Block(391);
    out.Text(HalfHourLabel(slot));
    page.Block(392);
    if (slot == range.last) out.Markup("...<br>23:59");
    page.Block(393);
    for (int d = 1; d <= state.month_length; ++d) {
      const long long from = (first_day + d - 1) * 86400 + HalfHourStart(slot);
      const long long to = from + 29 * 60;
      cell_openings.Entry(static_cast<std::size_t>(d), [&] {
        page.Block(394);
        out.Markup(shades[static_cast<std::size_t>(d)]);
        page.Block(395);
        out.Markup(look.cell_height);
        page.Block(396);
      });
      for (const std::uint32_t place : cells.At(slot, d - 1)) {
        HalfHourEntry(page, copies, page.reservations[place], from, to, slot == range.first, slot == range.last);
      }
      page.Block(423);
    }
    page.Block(424);
  }
  page.Block(425);
}

void MonthHourView(const CalendarContext& page) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const RequestState& state = page.state;
  MonthNavigationBar(page, 427);
  const long long first_day = FirstDayOf(state);
  const SlotRange range = HourRange(page.reservations, InMonth(first_day, state.month_length));
  page.Block(455);
  out.Text(state.details);
  page.Block(456);
  out.Text(state.view);
  page.Run(457, {AsMarkup(look.border_color), AsMarkup(look.border_size), AsMarkup(look.weekday_background_color),
                 AsMarkup(look.weekday_font), AsMarkup(look.reservation_font_size), AsMarkup(look.weekday_font_color),
                 AsMarkup(page.frame.Text(26))});
  page.Block(464);
  const bool add = page.viewer.CanAdd();
  for (int d = 1; d <= state.month_length; ++d) {
    const DayHeading heading = HeadingOf(page, d);
    page.Run(465, {AsMarkup(look.weekday_background_color), AsMarkup(look.cell_width)});
    page.Block(467);
    out.Text(page.AddCaption());
    page.Run(468, {AsMarkup(look.weekday_font), AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color)});
    page.Block(471);
    if (add) {
      page.Block(472);
      out.Text(heading.link_class);
      page.Block(473);
      out.Url(heading.day_text);
      page.Block(474);
      page.Block(475);
    }
    page.Run(476, {AsText(HeadingSize(look)), AsText(vb::Variant(vb::Left(heading.text, 2))), AsText(vb::Variant(d))});
    page.Block(479);
    if (add) page.Block(480);
    page.Block(481);
  }
  page.Block(482);

  const GridCells cells(PeriodsOf(page.reservations.All()), 3600, first_day, state.month_length, range);
  GridCopies copies(page);
  EntryReplay cell_opening(page);  // every cell opens alike
  for (int slot = range.first; slot <= range.last; ++slot) {
    const int hour = slot - 1;
    page.Block(483);
    out.Markup(look.cell_height);
    page.Run(484, {AsMarkup(look.weekday_font), AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color)});
    page.Block(487);
    if (slot == range.first) out.Markup("&nbsp;00..<br>");
    page.Block(488);
    out.Text((hour < 10 ? "0" : "") + std::to_string(hour));
    page.Block(489);
    if (slot == range.last) out.Markup("..<br>&nbsp;23");
    page.Block(490);
    for (int d = 1; d <= state.month_length; ++d) {
      cell_opening.Entry(0, [&] {
        page.Block(491);
        out.Markup(look.cell_width);
        page.Block(492);
        out.Markup(look.date_background_color);
        page.Block(493);
      });
      for (const std::uint32_t place : cells.At(slot, d - 1)) HourEntry(page, copies, page.reservations[place]);
      page.Block(521);
    }
    page.Block(522);
  }
  page.Block(523);
}

}  // namespace pelko::calendar
