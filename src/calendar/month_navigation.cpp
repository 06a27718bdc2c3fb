// src/calendar/month_navigation.cpp: the month navigation bar.
#include "calendar/month_navigation.h"

#include "calendar/calendar_context.h"
#include "platform/vb/dates.h"

namespace pelko::calendar {
namespace {

void MonthLinkValues(const CalendarContext& page, int n, int month, int year) {
  const PageWriter& out = page.out;
  page.Block(n);
  out.Text(month);
  page.Block(n + 1);
  out.Text(year);
  page.Block(n + 2);
  out.Url(page.state.details);
  page.Block(n + 3);
  out.Url(page.state.view);
  page.Block(n + 4);
  page.SettingMarkup("Font");
  page.Block(n + 5);
  page.SettingMarkup("Font_Size");
}

}  // namespace

void MonthNavigationBar(const CalendarContext& page, int n) {
  const PageWriter& out = page.out;
  const RequestState& state = page.state;
  MonthLinkValues(page, n, state.previous_month, state.previous_year);
  page.Block(n + 6);
  out.Markup(page.MonthName(state.previous_month, page.look.abbreviate_months));
  if (page.marks.earlier) out.Text(" <<");
  page.Block(n + 7);
  out.Text(vb::CDbl(page.Setting("Font_Size")) + 11);
  page.Block(n + 8);
  page.SettingMarkup("Font");
  page.Block(n + 9);
  const int current_year = vb::Year(vb::Date());
  for (int year = current_year - 2; year <= current_year + 2; ++year) {
    for (int month = 1; month <= 12; ++month) {
      const bool marked = page.marks.months.count(year * 12 + month) > 0;
      const bool chosen = std::to_string(month) == state.month && std::to_string(year) == state.year;
      const int first = chosen ? n + 10 : n + 15;
      page.Block(first);
      out.Text(month);
      page.Block(first + 1);
      out.Text(year);
      page.Block(first + 2);
      out.Markup(marked ? StoredMarkup("&gt; ") : StoredMarkup("&nbsp;&nbsp;&nbsp;&nbsp;"));
      out.Markup(page.MonthName(month, false));
      page.Block(first + 3);
      out.Text(year);
      page.Block(first + 4);
    }
  }
  MonthLinkValues(page, n + 20, state.next_month, state.next_year);
  page.Block(n + 26);
  if (page.marks.later) out.Text(">> ");
  out.Markup(page.MonthName(state.next_month, page.look.abbreviate_months));
  page.Block(n + 27);
}

}  // namespace pelko::calendar
