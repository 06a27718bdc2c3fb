// tests/calendar/time_views_test.cpp: the time grids: the day by time view, the month by
// half-hour and by hour views: row ranges, where an entry stands, marks, labels.
#include <gtest/gtest.h>

#include "calendar/calendar_fixture.h"

namespace calendar_test {
namespace {

// The time labels of the day view's rows, in order.
std::vector<std::string> DayRows(const std::string& output) {
  std::vector<std::string> labels;
  for (std::size_t at = output.find("[268]"); at != std::string::npos; at = output.find("[268]", at + 1)) {
    labels.push_back(output.substr(at + 5, 5));
  }
  return labels;
}

class TimeViews : public CalendarSite {
 protected:
  PageRun Day(const char* view = "day_time_left") {
    return Run(Boss({{"yaxis", view}, {"calendardate", "12/3/2026"}}));
  }
};

TEST_F(TimeViews, TheDayGridWidensToItsEntries) {
  struct Case {
    const char* what;
    const char* start;
    const char* end;
    const char* first;
    const char* last;
    int rows_with_entry;
  };
  const Case cases[] = {
      {"nothing on the day", "2026-03-20 09:00:00", "2026-03-20 10:00:00", "08:00", "19:30", 0},
      {"an early start", "2026-03-12 06:10:00", "2026-03-12 07:00:00", "06:00", "19:30", 3},
      {"begun the day before", "2026-03-11 22:00:00", "2026-03-12 07:40:00", "00:00", "19:30", 16},
      {"ending at midnight of the day", "2026-03-11 22:00:00", "2026-03-12 00:00:00", "00:00", "19:30", 1},
      {"a late end", "2026-03-12 19:00:00", "2026-03-12 21:15:00", "08:00", "21:00", 5},
      {"into the next day", "2026-03-12 20:00:00", "2026-03-13 08:00:00", "08:00", "23:30", 8},
  };
  for (const Case& c : cases) {
    site_.Execute("DELETE FROM Reservations");
    AddReservation("Doe, Jane", "member", "HB-ABC", "Flight", c.start, c.end);
    const PageRun run = Day();
    const std::vector<std::string> rows = DayRows(run.output);
    ASSERT_FALSE(rows.empty()) << c.what;
    EXPECT_EQ(rows.front(), c.first) << c.what;
    EXPECT_EQ(rows.back(), c.last) << c.what;
    EXPECT_EQ(Count(run.output, "[299]"), c.rows_with_entry) << c.what;
  }
}

TEST_F(TimeViews, DayRowsLabelsAndMarks) {
  site_.Execute("INSERT INTO Events (Event, Color) VALUES ('Flight', '#123456')");
  AddReservation("Doe, Jane", "member", "HB-ABC", "Flight", "2026-03-11 22:00:00", "2026-03-13 07:00:00", 2, 1, "Fuel");
  const PageRun run = Day();
  EXPECT_NE(run.output.find("[256][257]30[258]New reservation[259]WF[260]4[261]Wheat[262][263]12%2F3%2F2026[264]08%3A00"
                            "[265]WF[266]4[267]00:00...<br>[268]08:00[269][270][271][272]"),
            std::string::npos);
  // Begun the day before and ending the day after: the range stays at its default; the first row
  // carries the start mark, the last the end mark; the queue number leads the label, which the
  // first row writes (the further rows show it through the page's script).
  const std::string label =
      "[309][310][311][312]2[313][318][319][320]Doe, Jane; HB-ABC; [1078]#123456[1079]Flight"
      "[1080]; Fuel[321]";
  EXPECT_NE(run.output.find("[307][308]" + label), std::string::npos);
  EXPECT_NE(run.output.find("[309][310][311][312]2[313][318][319][320][321][322][323]"), std::string::npos);
  EXPECT_EQ(Count(run.output, "Doe, Jane; HB-ABC"), 1);
  EXPECT_EQ(Count(run.output, "[308]"), 1);
  EXPECT_EQ(Count(run.output, "[322]"), 1);
  // The chooser carries the day's month and year.
  EXPECT_NE(run.output.find("[1022]3[1023]2026[1024]"), std::string::npos);

  // A member who may not see another's reservation gets neither marks nor number nor parts.
  site_.Execute("UPDATE Group_Rights SET Menuitem16 = 'VS' WHERE UserGroup = 'Member'");
  site_.Execute("UPDATE Reservations SET Reservation_Name = 'Other, Al', Login_Id = 'al'");
  const PageRun member = Run(Member({{"yaxis", "day_time_left"}, {"calendardate", "12/3/2026"}}));
  EXPECT_EQ(member.output.find("[308]"), std::string::npos);
  EXPECT_NE(member.output.find("[307][309][318][319][320][321]"), std::string::npos);
}

TEST_F(TimeViews, MonthByHalfHourAndByHour) {
  site_.Execute("INSERT INTO Events (Event, Color) VALUES ('Flight', '#123456')");
  AddReservation("Doe, Jane", "member", "HB-ABC", "Flight", "2026-03-12 09:00:00", "2026-03-12 10:00:00");
  PageRun run = Run(Boss({{"yaxis", "month_time"}}));
  EXPECT_EQ(Count(run.output, "[386]"), 24);
  EXPECT_EQ(Count(run.output, "[394]"), 24 * 31);
  EXPECT_EQ(Count(run.output, "[397]"), 3);  // 09:00, 09:30 and 10:00
  // The columns of one week share a shade; 1 March 2026 lies in week 10 (even), 8 March in 11.
  EXPECT_NE(run.output.find("[393][394]DodgerBlue[395]"), std::string::npos);
  EXPECT_NE(run.output.find("[367]WhiteSmoke[368]New "
                            "reservation[369]WF[370]4[371]Wheat[372][373]cal[374]1%2F3%2F2026[375]"
                            "[376]WF[377]4[378][379]3[380]Sun[381]1/3/2026[382][383][384]"),
            std::string::npos);
  EXPECT_NE(run.output.find("[373]caltoday[374]10%2F3%2F2026"), std::string::npos);

  run = Run(Boss({{"yaxis", "month_time_compact"}}));
  EXPECT_EQ(Count(run.output, "[483]"), 12);
  EXPECT_EQ(Count(run.output, "[494]"), 2);  // the rows of 09 and 10
  EXPECT_NE(run.output.find("[512][513][514]Doe<br>HB-[518]"), std::string::npos);
  EXPECT_NE(run.output.find("[487]&nbsp;00..<br>[488]08[489][490]"), std::string::npos);
  EXPECT_NE(run.output.find("[488]19[489]..<br>&nbsp;23[490]"), std::string::npos);
  run = Run(Boss({{"yaxis", "month_time_compact"}, {"Details", "no"}}));
  site_.Execute("UPDATE Calendar_Settings SET Reservation_Display = 0");
  run = Run(Boss({{"yaxis", "month_time_compact"}, {"Details", "no"}}));
  EXPECT_NE(run.output.find("[514][515]#123456[516]Fli[517][518]"), std::string::npos);
}

// An entry over midnight stands in many cells, written alike but for the marks: the start mark
// only in the first row of the day after its start, the end mark only in the last row of its
// first day.
TEST_F(TimeViews, MonthByHalfHourMarksOnlyTheEdgesOfAnEntryOverMidnight) {
  AddReservation("Doe, Jane", "member", "HB-ABC", "Flight", "2026-03-12 20:00:00", "2026-03-13 09:00:00");
  const PageRun run = Run(Boss({{"yaxis", "month_time"}}));
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Count(run.output, "[386]"), 32);  // 08:00 to 23:30
  EXPECT_EQ(Count(run.output, "[406]"), 1);
  EXPECT_EQ(Count(run.output, "[420]"), 1);
  EXPECT_NE(run.output.find("[405][406][407]"), std::string::npos);
  EXPECT_NE(run.output.find("[419][420][421]"), std::string::npos);
  EXPECT_GT(Count(run.output, "[405][407]"), 8);
}

}  // namespace
}  // namespace calendar_test
