// src/calendar/month_navigation.cpp: the month navigation bar.
#include "calendar/month_navigation.h"

#include "calendar/calendar_context.h"
#include "platform/vb/dates.h"

namespace pelko::calendar {
namespace {

// The link to a neighbouring month: six blocks from where the cursor stands.
void MonthLinkValues(const CalendarContext& page, BlockCursor& at, int month, int year) {
  const PageWriter& out = page.out;
  at.Next();
  out.Text(month);
  at.Next();
  out.Text(year);
  at.Next();
  out.Url(page.state.details);
  at.Next();
  out.Url(page.state.view);
  at.Next();
  page.WriteSetting("Font");
  at.Next();
  page.WriteSetting("Font_Size");
}

}  // namespace

// The bar moves the caller's own cursor forward, so it must be called before the view writes its
// later blocks. The month options are written with cursors taken by Pass, one for each month, 60
// in all.
void MonthNavigationBar(const CalendarContext& page, BlockCursor& at) {
  const PageWriter& out = page.out;
  const RequestState& state = page.state;
  at.SkipTo("month nav");
  MonthLinkValues(page, at, state.previous_month, state.previous_year);
  // MonthLinkValues ends on its sixth value without moving on, so the step to the month's name is
  // taken here.
  at.Next();
  out.Markup(page.MonthName(state.previous_month, page.look.abbreviate_months));
  if (page.marks.earlier) out.Text(" <<");
  at.Next();
  out.Text(page.DateFieldSize());
  at.Next();
  page.WriteSetting("Font");
  at.Next();
  // The chooser is centred on today's year, not on the shown month: a month shown from three years
  // ago has no chosen option.
  const int current_year = vb::Year(vb::Date());
  for (int year = current_year - 2; year <= current_year + 2; ++year) {
    for (int month = 1; month <= 12; ++month) {
      // The key runs on across years without a gap: December 2024 is 24300 and January 2025 is
      // 24301.
      const bool marked = page.marks.months.count(year * 12 + month) > 0;
      const bool chosen = std::to_string(month) == state.month && std::to_string(year) == state.year;
      BlockCursor option = at.Pass();
      // Both branches lead into the same writes below, so the two sets of blocks must keep the
      // same order of values.
      if (chosen) {
        option.Next("chosen month");
      } else {
        option.JumpTo("other month");
      }
      out.Text(month);
      option.Next();
      out.Text(year);
      option.Next();
      out.Markup(marked ? StoredMarkup("&gt; ") : StoredMarkup("&nbsp;&nbsp;&nbsp;&nbsp;"));
      out.Markup(page.MonthName(month, false));
      option.Next();
      out.Text(year);
      option.Next();
    }
  }
  at.SkipTo("next month");
  MonthLinkValues(page, at, state.next_month, state.next_year);
  at.Next();
  if (page.marks.later) out.Text(">> ");
  out.Markup(page.MonthName(state.next_month, page.look.abbreviate_months));
  at.Next();
}

}  // namespace pelko::calendar
