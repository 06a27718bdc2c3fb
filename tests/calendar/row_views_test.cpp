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
  EXPECT_NE(out.find("[725][726][727]30[728]"), std::string::npos);  // D-EF: found, short
  // HB-ABC with details: its heading names them, and they stand once in the page, beside the
  // labels of every item's details (sixteen rows; a value coloured as its value list says).
  EXPECT_NE(out.find("[725][727]30[728]i0[729]"), std::string::npos);
  EXPECT_NE(out.find("[966]i[967][968]L2[972][968]L3[972][968]L4[972]"), std::string::npos);
  EXPECT_EQ(Count(Between(out, "[966]i[967]", "[973]"), "[968]"), 16);
  EXPECT_NE(out.find("[966]i0[967][968]HBABC[972][969]#000000[970]HB-ABC[971][972][969]#000000[970]C172[971][972]"),
            std::string::npos);
  EXPECT_EQ(Count(out, "[966]i0[967]"), 1);
  EXPECT_NE(out.find("[734]30[735]DF[736]3[737]#000000[738]HB-GONE[739]"), std::string::npos);
  EXPECT_LT(out.find("D-EF[733]"), out.find("HB-ABC[733]"));  // ordered by value
  // Events: a missing event heads its row in black; a Null event gives a row of empty value.
  out = Run(Boss({{"yaxis", "month_event"}})).output;
  EXPECT_NE(out.find("[719]30[720]DF[721]3[722]#000000[723][724]"), std::string::npos);
  EXPECT_NE(out.find("[722]#123456[723]Flight[724]"), std::string::npos);
  EXPECT_NE(out.find("[722]#000000[723]Gone[724]"), std::string::npos);
  EXPECT_EQ(Count(out, "[719]"), 3);
  // Queue positions: the waiting reservation stands in row 2, without its number.
  out = Run(Boss({{"yaxis", "month_queuenr"}})).output;
  EXPECT_NE(out.find("[755]30[756]DF[757]3[758]DarkCyan[759]2[760]"), std::string::npos);
  EXPECT_EQ(out.find("[772]"), std::string::npos);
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
    EXPECT_NE(month.find("[765]3[766]"), std::string::npos) << "month view";
    const std::string day = Run(Boss({{"yaxis", std::string("day_") + c.kind}, {"calendardate", "14/3/2026"}})).output;
    EXPECT_NE(day.find("[927]3[928]"), std::string::npos) << "day view";
    site_.Execute(std::string("UPDATE Reservations SET ") + c.column + " = " + c.stored + " WHERE ID = 3");
  }
}

TEST_F(RowViews, AMemberSeesOwnAndUnknownNamesOnly) {
  site_.Execute("UPDATE Group_Rights SET Menuitem16 = 'VS' WHERE UserGroup = 'Member'");
  AddReservation("Boss, Bob", "boss", "HB-ABC", "Flight", "2026-03-13 08:00:00", "2026-03-13 10:00:00", 1, 4);
  const std::string out = Run(Member({{"yaxis", "month_reservation_name"}})).output;
  // Rows: the own name (with details) and a name that matches no user; not another member's.
  EXPECT_EQ(Count(out, "[740]") + Count(out, "[749]"), 2);
  EXPECT_NE(out.find("[753]Other, Al[754]"), std::string::npos);
  EXPECT_EQ(out.find("Boss, Bob[748]"), std::string::npos);
  EXPECT_NE(out.find("Doe, Jane[748]"), std::string::npos);
  // In the member rows the label leaves the name out.
  EXPECT_EQ(out.find("[782]Doe, Jane[783]"), std::string::npos);
  EXPECT_NE(out.find("[782]HB-ABC[784][785]#123456[786]Flight[787]08:00[788]10:00"), std::string::npos);
}

TEST_F(RowViews, ThePublicAccountSeesNoContactDetails) {
  site_.Execute("UPDATE Group_Rights SET Menuitem16 = 'VS', Menuitem6 = 'VS' WHERE UserGroup = 'Administrator'");
  std::string out = Run(Public({{"yaxis", "month_reservation_name"}})).output;
  EXPECT_NE(out.find("Doe, Jane[748]"), std::string::npos);
  EXPECT_EQ(out.find("tel-555"), std::string::npos);  // the member's phone
  out = Run(Boss({{"yaxis", "month_reservation_name"}})).output;
  EXPECT_NE(out.find("tel-555"), std::string::npos);
}

TEST_F(RowViews, DayRowsColumnsMarksAndLabels) {
  AddReservation("Doe, Jane", "member", "HB-ABC", "Flight", "2026-03-11 20:00:00", "2026-03-12 07:40:00", 2, 5);
  AddComment("member", "2026-03-11 20:00:00", "2026-03-12 06:00:00", "first");
  AddComment("member", "2026-03-12 00:00:00", "2026-03-12 00:10:00", "second");
  const std::string out = Run(Boss({{"yaxis", "day_reservation_name"}, {"calendardate", "12/3/2026"}})).output;
  // The grid starts at midnight: the time header's first slot, with its add link.
  EXPECT_NE(out.find("[837][838]12%2F3%2F2026[839]00%3A00[840][841][842][843]0[844]0[845][846][847][848]"),
            std::string::npos);
  // Two comments in the first slot: the first with the start mark; none inherits a separator.
  EXPECT_NE(out.find("[877]&lt;-&nbsp;first[879]"), std::string::npos);
  EXPECT_NE(out.find("[877]second[879]"), std::string::npos);
  // The waiting reservation begun the day before: its number carries the start mark.
  EXPECT_NE(out.find("[934][935]&lt;-&nbsp;[936][937][938]2[939][944][945][946]<br>HB-ABC<br>[947]#123456"),
            std::string::npos)
      << Between(out, "[934]", "[953]");
  // Only the first column carries the mark.
  EXPECT_EQ(Count(out, "[935]&lt;-&nbsp;"), 1);
}

}  // namespace
}  // namespace calendar_test
