// tests/calendar/month_week_test.cpp: the month by week view: the grid's shape by month and
// first weekday, the entries of a day cell with their labels, rights and marks, for a member,
// an administrator and the public calendar account.
#include <gtest/gtest.h>

#include "calendar/calendar_fixture.h"

namespace calendar_test {
namespace {

// The entries of day d of March 2026 as a member with the add right sees them.
std::string DayCell(const std::string& output, int day) {
  return Between(output, "[578]" + std::to_string(day) + "%2F3%2F2026[579]", "[639]");
}

class MonthWeek : public CalendarSite {};

TEST_F(MonthWeek, GridShapeFollowsTheMonthAndTheFirstWeekday) {
  struct Case {
    const char* month;
    const char* year;
    int first_day;
    int leading;  // empty cells before the 1st
    int rows;
  };
  const Case cases[] = {
      {"2", "2026", 1, 0, 4},   // 28 days from a Sunday: four full rows
      {"2", "2026", 2, 6, 5},   // the same month from Monday: the 1st in the seventh column
      {"4", "2026", 1, 3, 5},   // begins on a Wednesday
      {"4", "2026", 5, 6, 6},   // from Thursday: six leading cells, 30 days: six rows
      {"5", "2026", 1, 5, 6},   // 31 days from a Friday
      {"2", "2024", 1, 4, 5},   // 29 days
      {"10", "2026", 5, 0, 5},  // 31 October 2026 stands in the seventh column: no trailing row
  };
  for (const Case& c : cases) {
    site_.Execute("UPDATE Calendar_Settings SET First_Day = ?", c.first_day);
    const PageRun run = Run(Member({{"month", c.month}, {"year", c.year}}));
    const std::string grid = Between(run.output, "[564]", "[641]");
    const int days = Count(grid, "[570]");
    const int empty = Count(grid, "[567]");
    EXPECT_EQ(Count(grid, "[640]") + 1, c.rows) << c.month << "/" << c.year << " from " << c.first_day;
    EXPECT_EQ(days + empty, 7 * c.rows) << c.month << "/" << c.year;
    const std::string before_first = grid.substr(0, grid.find("[570]"));
    EXPECT_EQ(Count(before_first, "[567]"), c.leading) << c.month << "/" << c.year << " from " << c.first_day;
  }
}

TEST_F(MonthWeek, AnOvernightReservationInEachDayCellItTouches) {
  const long long id = AddReservation("Doe, Jane", "member", "HB-ABC", "Flight", "2026-03-03 22:00:00",
                                      "2026-03-05 07:00:00", 1, 5, "Bring <map>");
  site_.Execute("INSERT INTO Events (Event, Color) VALUES ('Flight', '#123456')");
  const PageRun run = Run(Member());
  // The usual rights (change and delete) leave the rights letters out: no blocks 617-618.
  const std::string entry_head = "[614]1[615]" + std::to_string(id) +
                                 "[616][619][626][627][628]"
                                 "Doe, Jane[633]HB-ABC[633][634]#123456[635]Flight[636]";
  const std::string entry_tail = "[633]Bring &lt;map&gt;[637][638][639]";
  // The first entry carries what the detail text shows beyond its label: the label lines it takes
  // (name, item, event, notes) and the period; the others carry nothing of it.
  const std::string opening = "[609][610][611][612][613]";
  const std::string detail = "[1084]3/3/2026 22:00 - 5/3/2026 07:00[1085][1086]niem[1087]";
  EXPECT_EQ(DayCell(run.output, 3),
            "[578]3%2F3%2F2026[579]3[582][585][586][608]" + opening + detail + entry_head + "22:00-" + entry_tail);
  EXPECT_EQ(DayCell(run.output, 4),
            "[578]4%2F3%2F2026[579]4[582][585][586][608]" + opening + entry_head + "all day" + entry_tail);
  EXPECT_EQ(DayCell(run.output, 5),
            "[578]5%2F3%2F2026[579]5[582][585][586][608]" + opening + entry_head + "-07:00" + entry_tail);
  EXPECT_EQ(DayCell(run.output, 6), "[578]6%2F3%2F2026[579]6[582][585][586][608][639]");
  // The detail text stands once in the page, however many cells show the entry: the page's
  // detail texts leave it out.
  EXPECT_EQ(Count(run.output, "[1084]"), 1);
  EXPECT_EQ(Between(run.output, "[960]", "[974]"), "[960][974]");
}

TEST_F(MonthWeek, WhatAMemberSeesOfOthersReservations) {
  const std::string other = std::to_string(AddReservation("Other, Al", "al", "HB-XYZ", "Flight", "2026-03-12 08:00:00",
                                                          "2026-03-12 10:00:00", 2, 2));
  const std::string own = std::to_string(AddReservation("Doe, Jane", "member", "HB-ABC", "Flight",
                                                        "2026-03-12 09:00:00", "2026-03-12 11:00:00", 1, 3));
  // Without S on the calendar only own reservations (by login id or by name) appear.
  std::string cell = DayCell(Run(Member()).output, 12);
  EXPECT_EQ(Count(cell, "[609]"), 1);
  EXPECT_NE(cell.find("Doe, Jane"), std::string::npos);

  // With S the other's stands first (booked first) but shows neither name, item nor queue number.
  site_.Execute("UPDATE Group_Rights SET Menuitem16 = 'VS' WHERE UserGroup = 'Member'");
  std::string out = Run(Member()).output;
  cell = DayCell(out, 12);
  EXPECT_EQ(Count(cell, "[609]"), 2);
  EXPECT_LT(cell.find("[615]" + other + "[616]"), cell.find("[615]" + own + "[616]"));
  EXPECT_EQ(Between(cell, "[615]", "[638]"), "[615]" + other + "[616][617][618][619][626][627][628][637][638]");
  // The other's detail text takes no label line: its period and queue position stand in its entry;
  // the own one's takes name, item and event from its label.
  EXPECT_EQ(Between(cell, "[1084]", "[614]"),
            "[1084]12/3/2026 08:00 - 12/3/2026 10:00[1085][1086][1087][1088]2[1089][614]");
  EXPECT_NE(cell.find("[1084]12/3/2026 09:00 - 12/3/2026 11:00[1085][614]"), std::string::npos) << cell;
  EXPECT_EQ(Between(out, "[960]", "[974]"), "[960][974]");
  // Seeing the users shows the name and opens the reservation: its queue number leads the label.
  site_.Execute("UPDATE Group_Rights SET Menuitem6 = 'VS' WHERE UserGroup = 'Member'");
  cell = DayCell(Run(Member()).output, 12);
  EXPECT_NE(cell.find("[628][629][630][631]2[632]Other, Al[633]08:00-10:00[637]"), std::string::npos) << cell;
}

TEST_F(MonthWeek, CompactLabelsWithDetailsOff) {
  AddReservation("Doe, Jane", "member", "HB-ABC", "Flight", "2026-03-12 08:00:00", "2026-03-12 10:00:00");
  AddComment("other", "2026-03-12 00:00:00", "2026-03-12 23:00:00", "Runway 'closed'");
  site_.Execute("INSERT INTO Events (Event, Color) VALUES ('Flight', '#123456')");
  std::string cell = DayCell(Run(Member({{"Details", "false"}})).output, 12);
  EXPECT_NE(cell.find("[628]Doe, Jane[633]HB-ABC[633][637]"), std::string::npos) << cell;
  // A comment shows no text with details off; with details on its decoded notes.
  EXPECT_NE(cell.find("[593][594][595][596][603][604][605][606][607]"), std::string::npos) << cell;
  cell = DayCell(Run(Member()).output, 12);
  EXPECT_NE(cell.find("[605]Runway &#39;closed&#39;[606]"), std::string::npos) << cell;

  site_.Execute("UPDATE Calendar_Settings SET Reservation_Display = 0");
  cell = DayCell(Run(Member({{"Details", "no"}})).output, 12);
  EXPECT_NE(cell.find("[628][634]#123456[635]Flight[636]HB-ABC[633][637]"), std::string::npos) << cell;
}

// What the first entry of each kind of reservation carries for its detail text (blocks "entry
// popup" 1084 with the period, "popup lines" 1086, "popup queue" 1088, "popup name" 1090, "popup
// event" 1092, "popup notes" 1094) beside its label (from the font's last block 628, or the public font's 625, to "label
// end" 637): together they hold the detail text's lines (name, item, period, event, notes,
// queue position) as the viewer may see them, each once.
TEST_F(MonthWeek, EachKindOfEntryCarriesWhatItsLabelLeavesOut) {
  struct Case {
    const char* kind;
    const char* login;  // the reservation's
    const char* name;
    int queue;
    const char* notes;
    const char* viewer;  // "member", "public"
    const char* details;
    int reservation_display;
    const char* label;
    const char* facts;
  };
  const Case cases[] = {
      {"own booking", "member", "Doe, Jane", 1, "", "member", "true", 1,
       "[628]Doe, Jane[633]HB-ABC[633][634]#123456[635]Flight[636]08:00-10:30[637]",
       "[1084]12/3/2026 08:00 - 12/3/2026 10:30:00[1085]"},
      {"queued booking with notes", "member", "Doe, Jane", 3, " Via <b> ", "member", "true", 1,
       "[628][629][630][631]3[632]Doe, Jane[633]HB-ABC[633][634]#123456[635]Flight[636]08:00-10:30[633] Via "
       "&lt;b&gt; [637]",
       "[1084]12/3/2026 08:00 - 12/3/2026 10:30:00[1085][1086]niem[1087][1088]3[1089]"},
      // Another member's: neither name, item nor event, and closed (no times, notes or badge); the
      // detail text shows its period, notes and queue position.
      {"another member's", "al", "Other, Al", 2, "Via Bern", "member", "true", 1, "[628][637]",
       "[1084]12/3/2026 08:00 - 12/3/2026 10:30:00[1085][1086][1087][1088]2[1089][1094]Via Bern[1095]"},
      {"details off", "member", "Doe, Jane", 1, "Via Bern", "member", "false", 1, "[628]Doe, Jane[633]HB-ABC[633][637]",
       "[1084]12/3/2026 08:00 - 12/3/2026 10:30:00[1085][1086]ni[1087][1092]Flight[1093][1094]Via Bern[1095]"},
      {"details off, event first", "member", "Doe, Jane", 1, "", "member", "false", 0,
       "[628][634]#123456[635]Flight[636]HB-ABC[633][637]",
       "[1084]12/3/2026 08:00 - 12/3/2026 10:30:00[1085][1086]ei[1087][1090]Doe, Jane[1091]"},
      {"the public calendar", "member", "Doe, Jane", 2, "Via Bern", "public", "true", 1,
       "[625][629][630][631]2[632]Doe, Jane[633]HB-ABC[633][634]#123456[635]Flight[636]08:00-10:30[633]Via Bern[637]",
       "[1084]12/3/2026 08:00 - 12/3/2026 10:30:00[1085][1086]niem[1087][1088]2[1089]"},
  };
  site_.Execute("INSERT INTO Events (Event, Color) VALUES ('Flight', '#123456')");
  // The public calendar account sees every reservation whole; a member sees others' on the calendar.
  site_.Execute("UPDATE Group_Rights SET Menuitem16 = 'VS' WHERE UserGroup = 'Member'");
  site_.Execute("UPDATE Users SET UserGroup = 'Administrator' WHERE Login_Id = 'FreeCalendar'");
  site_.Execute(
      "UPDATE Group_Rights SET Menuitem4 = 'VS', Menuitem6 = 'VS', Menuitem9 = 'VS', Menuitem16 = 'VS' "
      "WHERE UserGroup = 'Administrator'");
  for (const Case& c : cases) {
    site_.Execute("DELETE FROM Reservations");
    site_.Execute("UPDATE Calendar_Settings SET Reservation_Display = ?", c.reservation_display);
    AddReservation(c.name, c.login, "HB-ABC", "Flight", "2026-03-12 08:00:00", "2026-03-12 10:30:00", c.queue, 1,
                   c.notes);
    const PageRequest request =
        std::string(c.viewer) == "public" ? Public({{"Details", c.details}}) : Member({{"Details", c.details}});
    const std::string out = Run(request).output;
    const std::string entry = Between(out, "[609]", "[638]");
    EXPECT_EQ(Between(entry, "[1084]", "[614]"), std::string(c.facts) + "[614]") << c.kind << ": " << entry;
    const std::string label_from = std::string(c.viewer) == "public" ? "[625]" : "[628]";
    EXPECT_EQ(Between(entry, label_from, "[637]"), c.label) << c.kind << ": " << entry;
    EXPECT_EQ(Count(out, "[1084]"), 1) << c.kind;
    EXPECT_EQ(Between(out, "[960]", "[974]"), "[960][974]") << c.kind;
  }
}

TEST_F(MonthWeek, CommentsAndTheirRights) {
  AddComment("member", "2026-03-20 08:00:00", "2026-03-20 09:00:00", "mine");
  const long long other = AddComment("other", "2026-03-20 10:00:00", "2026-03-20 11:00:00", "theirs");
  std::string cell = DayCell(Run(Member()).output, 20);
  // The own comment's usual rights leave the letters out; no series: no series id.
  EXPECT_NE(cell.find("[593][596][603]"), std::string::npos);
  EXPECT_NE(cell.find("[593][594][595][596][603][604][605]theirs"), std::string::npos) << cell;
  site_.Execute("UPDATE Group_Rights SET Menuitem2 = 'VUD' WHERE UserGroup = 'Member'");
  cell = DayCell(Run(Member()).output, 20);
  EXPECT_NE(cell.find("[592]" + std::to_string(other) + "[593][596][603]"), std::string::npos) << cell;
}

TEST_F(MonthWeek, TodayIsMarkedOnlyInItsMonth) {
  const PageRun run = Run(Member());
  EXPECT_EQ(Between(run.output, "[570][571]", "[576]").substr(0, 20), "[570][571]DodgerBlue");
  EXPECT_NE(run.output.find("[570][571]#FFFFFF[572]30[573]DF[574]2[575]DarkCyan[576][577]New "
                            "reservation[578]10%2F3%2F2026"
                            "[579][580]10[581][582]"),
            std::string::npos);
  EXPECT_EQ(Run(Member({{"month", "4"}})).output.find("#FFFFFF[572]"), std::string::npos);
}

TEST_F(MonthWeek, ThePublicCalendarAccount) {
  site_.Execute("UPDATE Group_Rights SET Menuitem16 = 'VS', Menuitem6 = 'VS' WHERE UserGroup = 'Administrator'");
  const long long id =
      AddReservation("Doe, Jane", "member", "HB-ABC", "Flight", "2026-03-12 08:00:00", "2026-03-12 10:00:00");
  const PageRun run = Run(Public());
  EXPECT_EQ(run.output.find("[23]"), std::string::npos);   // no menu
  EXPECT_EQ(run.output.find("[171]"), std::string::npos);  // no add right
  EXPECT_EQ(run.output.find("[577]"), std::string::npos);  // no add links
  EXPECT_EQ(run.output.find("[620]"), std::string::npos);  // no action values
  EXPECT_NE(run.output.find("[616][617][618][619][622][623][624][625]Doe, Jane[633]"), std::string::npos);
  EXPECT_NE(run.output.find("[1070]calendar[1071]%5FEng[1072]"), std::string::npos);  // the footer's administrator part
  (void)id;
}

TEST_F(MonthWeek, AnAdministratorChangesAndDeletesEveryReservation) {
  const long long id =
      AddReservation("Other, Al", "al", "HB-XYZ", "Flight", "2026-03-12 08:00:00", "2026-03-12 10:00:00", 1, 1);
  site_.Execute("UPDATE Reservations SET RecurrRefId = ? WHERE ID = ?", id, id);
  const PageRun run = Run(Boss());
  EXPECT_NE(run.output.find("[615]" + std::to_string(id) + "[616][619][620]" + std::to_string(id) + "[621]"),
            std::string::npos);
}

}  // namespace
}  // namespace calendar_test
