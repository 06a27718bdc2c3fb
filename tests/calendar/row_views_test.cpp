// tests/calendar/row_views_test.cpp: the row views: which rows a viewer gets (missing users,
// items and events keep their rows), the headings with their colours and details, the cells.
#include <gtest/gtest.h>

#include "calendar/calendar_fixture.h"

namespace calendar_test {
namespace {

class RowViews : public CalendarSite {
 protected:
  void SetUp() override {
    CalendarSite::SetUp();
    // The detail labels of users and items: "L<n>" for text n.
    for (int n = 1; n <= 40; ++n) {
      site_.Execute("UPDATE Texts_Eng SET user_add = ?, item_add = ? WHERE Id = ?", "L" + std::to_string(n),
                    "L" + std::to_string(n), n);
    }
    site_.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Flight', '#123456', 'boss')");
    site_.Execute(
        "INSERT INTO Aircrafts (Sign, Type, Immatriculation, Login_Id) VALUES ('HB-ABC', 'C172', 'HBABC', 'boss')");
    site_.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('D-EF', 'DR400', 'member')");
    AddReservation("Doe, Jane", "member", "HB-ABC", "Flight", "2026-03-12 08:00:00", "2026-03-12 10:00:00", 1, 1);
    AddReservation("Other, Al", "al", "HB-GONE", "Gone", "2026-03-12 09:00:00", "2026-03-12 11:00:00", 2, 2);
    AddReservation("Doe, Jane", "member", "D-EF", nullptr_event, "2026-03-14 08:00:00", "2026-03-14 09:00:00", 1, 3);
  }
  static constexpr const char* nullptr_event = "";
};

TEST_F(RowViews, RowsPerKindForAnAdministrator) {
  site_.Execute("UPDATE Reservations SET Event = NULL WHERE Sign = 'D-EF'");
  // Items: a deleted item keeps its row (heading without details); a sign of 4 characters writes 718.
  std::string out = Run(Boss({{"yaxis", "month_sign"}})).output;
  EXPECT_NE(out.find("[717][718][719]CH[720]"), std::string::npos);  // D-EF: found, short
  // HB-ABC with details: its heading names them, and they stand once in the page, beside the
  // labels of every item's details (sixteen rows; a value coloured as its value list says).
  EXPECT_NE(out.find("[717][719]CH[720]i0[721]"), std::string::npos);
  EXPECT_NE(out.find("[958]i[959][960]L2[964][960]L3[964][960]L4[964]"), std::string::npos);
  EXPECT_EQ(Count(Between(out, "[958]i[959]", "[965]"), "[960]"), 16);
  EXPECT_NE(out.find("[958]i0[959][960]HBABC[964][961]#000000[962]HB-ABC[963][964][961]#000000[962]C172[963][964]"),
            std::string::npos);
  EXPECT_EQ(Count(out, "[958]i0[959]"), 1);
  EXPECT_NE(out.find("[726]CH[727]DF[728]3[729]#000000[730]HB-GONE[731]"), std::string::npos);
  EXPECT_LT(out.find("D-EF[725]"), out.find("HB-ABC[725]"));  // ordered by value
  // Events: a missing event heads its row in black; a Null event gives a row of empty value.
  out = Run(Boss({{"yaxis", "month_event"}})).output;
  EXPECT_NE(out.find("[711]CH[712]DF[713]3[714]#000000[715][716]"), std::string::npos);
  EXPECT_NE(out.find("[714]#123456[715]Flight[716]"), std::string::npos);
  EXPECT_NE(out.find("[714]#000000[715]Gone[716]"), std::string::npos);
  EXPECT_EQ(Count(out, "[711]"), 3);
  // Queue positions: the waiting reservation stands in row 2, without its number.
  out = Run(Boss({{"yaxis", "month_queuenr"}})).output;
  EXPECT_NE(out.find("[747]CH[748]DF[749]3[750]DC[751]2[752]"), std::string::npos);
  EXPECT_EQ(out.find("[764]"), std::string::npos);
}

// A reservation whose row column is Null stands in the row under the empty heading, in the month
// and in the day views alike, as it stands in the other views.
TEST_F(RowViews, ANullRowValueShowsItsReservationsUnderTheEmptyHeading) {
  struct Case {
    const char* column;
    const char* kind;
    const char* stored;  // the value to put back
  };
  for (const Case& c : {Case{"Event", "event", "''"},
                        {"Reservation_Name", "reservation_name", "'Doe, Jane'"},
                        {"Sign", "sign", "'D-EF'"},
                        {"QueueNr", "queuenr", "1"}}) {
    SCOPED_TRACE(c.column);
    site_.Execute(std::string("UPDATE Reservations SET ") + c.column + " = NULL WHERE ID = 3");
    const std::string month = Run(Boss({{"yaxis", std::string("month_") + c.kind}})).output;
    EXPECT_NE(month.find("[757]3[758]"), std::string::npos) << "month view";
    const std::string day = Run(Boss({{"yaxis", std::string("day_") + c.kind}, {"calendardate", "14/3/2026"}})).output;
    EXPECT_NE(day.find("[919]3[920]"), std::string::npos) << "day view";
    site_.Execute(std::string("UPDATE Reservations SET ") + c.column + " = " + c.stored + " WHERE ID = 3");
  }
}

TEST_F(RowViews, AMemberSeesOwnAndUnknownNamesOnly) {
  site_.Execute("UPDATE Group_Rights SET Menuitem16 = 'VS' WHERE UserGroup = 'Member'");
  AddReservation("Boss, Bob", "boss", "HB-ABC", "Flight", "2026-03-13 08:00:00", "2026-03-13 10:00:00", 1, 4);
  const std::string out = Run(Member({{"yaxis", "month_reservation_name"}})).output;
  // Rows: the own name (with details) and a name that matches no user; not another member's.
  EXPECT_EQ(Count(out, "[732]") + Count(out, "[741]"), 2);
  EXPECT_NE(out.find("[745]Other, Al[746]"), std::string::npos);
  EXPECT_EQ(out.find("Boss, Bob[740]"), std::string::npos);
  EXPECT_NE(out.find("Doe, Jane[740]"), std::string::npos);
  // In the member rows the label leaves the name out.
  EXPECT_EQ(out.find("[774]Doe, Jane[775]"), std::string::npos);
  EXPECT_NE(out.find("[774]HB-ABC[776][777]#123456[778]Flight[779]08:00[780]10:00"), std::string::npos);
}

TEST_F(RowViews, ThePublicAccountSeesNoContactDetails) {
  site_.Execute("UPDATE Group_Rights SET Menuitem16 = 'VS', Menuitem6 = 'VS' WHERE UserGroup = 'Administrator'");
  std::string out = Run(Public({{"yaxis", "month_reservation_name"}})).output;
  EXPECT_NE(out.find("Doe, Jane[740]"), std::string::npos);
  EXPECT_EQ(out.find("555"), std::string::npos);  // the member's phone
  out = Run(Boss({{"yaxis", "month_reservation_name"}})).output;
  EXPECT_NE(out.find("555"), std::string::npos);
}

TEST_F(RowViews, DayRowsColumnsMarksAndLabels) {
  AddReservation("Doe, Jane", "member", "HB-ABC", "Flight", "2026-03-11 20:00:00", "2026-03-12 07:40:00", 2, 5);
  AddComment("member", "2026-03-11 20:00:00", "2026-03-12 06:00:00", "first");
  AddComment("member", "2026-03-12 00:00:00", "2026-03-12 00:10:00", "second");
  const std::string out = Run(Boss({{"yaxis", "day_reservation_name"}, {"calendardate", "12/3/2026"}})).output;
  // The grid starts at midnight: the time header's first slot, with its add link.
  EXPECT_NE(out.find("[829][830]12%2F3%2F2026[831]00%3A00[832][833][834][835]0[836]0[837][838][839][840]"),
            std::string::npos);
  // Two comments in the first slot: the first with the start mark; none inherits a separator.
  EXPECT_NE(out.find("[869]&lt;-&nbsp;first[871]"), std::string::npos);
  EXPECT_NE(out.find("[869]second[871]"), std::string::npos);
  // The waiting reservation begun the day before: its number carries the start mark.
  EXPECT_NE(out.find("[926][927]&lt;-&nbsp;[928][929][930]2[931][936][937][938]<br>HB-ABC<br>[939]#123456"),
            std::string::npos)
      << Between(out, "[926]", "[945]");
  // Only the first column carries the mark.
  EXPECT_EQ(Count(out, "[927]&lt;-&nbsp;"), 1);
}

}  // namespace
}  // namespace calendar_test
