// tests/home/date_selection_test.cpp: date_selection.asp through the page runner: the time span
// on the day, an entry's sections and links, what a member without the "S" rights sees, the
// heading, the empty day, a day that is no date, and the refusals.
#include "home/day_entry.h"
#include "home_fixture.h"
#include "platform/vb/regional.h"

namespace home_test {
namespace {

// Checks how date_selection.asp turns reservations, rights and settings into the output for one
// day. The first test calls pelko::TouchesDay and pelko::TimeOnDay directly; the others fill the
// fixture site by SQL, request the page through Show and compare the text between block markers
// with strings put together from Block, SectionHead and Section. The expected strings repeat the
// values of DayOverview::SetUp literally, so a change there must be made in both places. Tables
// keep their changes between the runs of one test, so a loop first writes the setting or rights
// its row depends on.
const int kDayBlocks = testing_support::PageBlockCount("date_selection");
constexpr const char* kDay = "2026-03-10";

vb::DateTime At(const char* text) { return vb::ParseDateText(text, vb::DateOrder::kYearMonthDay); }

TEST(DayEntry, TimeSpanOnTheDay) {
  // A default Regional is in force until the test ends, so the expected time texts are compared
  // under one fixed setting.
  const vb::ScopedRegionalOverride regional(vb::Regional{});
  const vb::DateTime day = At("2026-03-10");
  struct Row {
    const char* start;
    const char* end;
    bool touches;
    std::optional<std::string> time;
  };
  // A reservation ending at the day's first midnight still touches the day and gives "-00:00",
  // while one starting at the next midnight does not. An end of the span that lies outside the day
  // is left blank; when both do, as from 9 March 08:00 to 11 March 12:00, there is no time at all.
  const Row rows[] = {
      {"2026-03-09 10:00", "2026-03-10 09:00", true, "-09:00"},
      {"2026-03-10 22:00", "2026-03-11 07:00", true, "22:00-"},
      {"2026-03-10 08:00", "2026-03-10 12:00", true, "08:00-12:00"},
      {"2026-03-09 08:00", "2026-03-11 12:00", true, std::nullopt},
      {"2026-03-09 10:00", "2026-03-10 00:00", true, "-00:00"},
      {"2026-03-11 00:00", "2026-03-11 08:00", false, std::nullopt},
      {"2026-03-08 08:00", "2026-03-09 23:59", false, std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(pelko::TouchesDay(At(row.start), At(row.end), day), row.touches) << row.start;
    // In the two rows that miss the day nullopt is only a filler: TimeOnDay is asked just for
    // spans that touch it.
    if (row.touches) {
      EXPECT_EQ(pelko::TimeOnDay(At(row.start), At(row.end), day), row.time) << row.start;
    }
  }
}

class DayOverview : public HomeSite {
 protected:
  // The base set-up goes first, since it adds the users "member" and "boss" whose login ids the
  // rows below carry.
  void SetUp() override {
    HomeSite::SetUp();
    // The colours and the two fonts all differ, so a setting printed in the wrong block changes
    // the output.
    site_.Execute(
        "UPDATE Calendar_Settings SET Page_Title = 'PT', Background_Color = 'Bisque', Font_Color = 'Fuchsia', "
        "Border_Color = 'Brown', Border_Size = '1', Weekday_Background_Color = 'WhiteSmoke', Weekday_Font = 'WF', "
        "Weekday_Font_Size = '3', Weekday_Font_Color = 'Wheat', Date_Background_Color = 'DodgerBlue', "
        "Reservation_Font = 'RF', Reservation_Font_Size = '1', Reservation_Font_Color = 'RoyalBlue', "
        "Abbreviate_Months = 0");
    // The texts M1 to M24 go to the rows with Id 44 to 67. March is expected as M5 (row 48) in
    // full and as M6 (row 49) when months are abbreviated.
    for (int k = 1; k <= 24; ++k) {
      site_.Execute("UPDATE Texts_Eng SET Calendar = ? WHERE Id = ?", "M" + std::to_string(k), 43 + k);
    }
    // The two aircraft carry different login ids, which the test of the rights needs: without "S"
    // the member keeps HB-XYZ and loses HB-ABC.
    site_.Execute("INSERT INTO Aircrafts (Sign, Login_Id) VALUES ('HB-ABC', 'boss'), ('HB-XYZ', 'member')");
    site_.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Training', '#112233', 'boss')");
    // The sign's colour sits in encoded font markup, from which the page is expected to take
    // #AA0000. HB-XYZ gets no such row and so shows the fallback colour.
    site_.Execute("INSERT INTO DropDownValues (SIGN) VALUES ('@:@font color=#AA0000¬:¬HB-ABC@:@/font¬:¬')");
  }

  long long IdOf(const std::string& table, const std::string& condition) {
    return Scalar("SELECT ID FROM " + table + " WHERE " + condition).LongValue();
  }
  // The request is taken by value, so replacing its whole query leaves the caller's copy as it
  // was.
  PageRun Show(PageRequest request, const std::string& date = kDay) {
    request.query = {{"date", date}};
    return RunPage(site_, request);
  }
  // A section's blocks up to its value.
  static std::string SectionHead(int first, const std::string& label, bool colour = false) {
    // Without the extra colour the head ends at block first + 6, with it at first + 7: a head from
    // 30 ends at 36, the coloured one from 52 at 59.
    std::string text = Block(first) + "RF" + Block(first + 1) + "1" + Block(first + 2) + "RoyalBlue" +
                       Block(first + 3) + label + Block(first + 4) + "RF" + Block(first + 5) + "1" + Block(first + 6);
    if (colour) text += "RoyalBlue" + Block(first + 7);
    return text;
  }
  // The closing block moves along with the extra colour: the section from 64 ends at block 71, the
  // coloured one from 72 at 80.
  static std::string Section(int first, const std::string& label, const std::string& value, bool colour = false) {
    return SectionHead(first, label, colour) + value + Block(colour ? first + 8 : first + 7);
  }
  static std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
};

TEST_F(DayOverview, EntriesWithTheirSectionsInOrderOfStart) {
  const long long queued =
      AddReservation("Doe, Jane", "member", "2026-03-10 08:00:00", "2026-03-10 12:00:00", vb::Variant::Null(), "HB-ABC",
                     "Training", vb::Variant("Tabs' full <sharp> ?:? & co"), 3);
  (void)queued;
  // Inserted second but starting a day earlier, so an order by id instead of start would fail the
  // test.
  AddReservation("Guest", "boss", "2026-03-09 10:00:00", "2026-03-10 09:00:00", vb::Variant::Null(), "HB-NONE", "None");
  // Starts exactly at the midnight that ends the day, so it must add no entry.
  AddReservation("Later", "boss", "2026-03-11 00:00:00", "2026-03-11 09:00:00");
  const PageRun run = Show(Boss("date_selection", kDayBlocks));
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Slice(run.output, 15, 28), Block(15) + "Bisque" + Block(16) + "Fuchsia" + Block(17) + "Brown" + Block(18) +
                                           "1" + Block(19) + "WhiteSmoke" + Block(20) + "WF" + Block(21) + "3" +
                                           Block(22) + "Wheat" + Block(23) + "10" + Block(24) + "M5" + Block(25) +
                                           "2026" + Block(26) + "DodgerBlue" + Block(27) + Block(28));
  const std::string user = std::to_string(IdOf("Users", "Login_Id = 'member'"));
  const std::string item = std::to_string(IdOf("Aircrafts", "Sign = 'HB-ABC'"));
  const std::string event = std::to_string(IdOf("Events", "Event = 'Training'"));
  // The guest's reservation began the day before: it comes first, and shows nothing, since its
  // person, item and event rows do not exist.
  const std::string expected = Blocks(27, 29) + Blocks(28, 29) + SectionHead(30, "L1") + Block(37) + user + Block(38) +
                               "Doe, Jane" + Blocks(39, 40) + SectionHead(41, "L2") + Block(48) + item + Block(49) +
                               "#AA0000" + Block(50) + "HB-ABC" + Block(51) + SectionHead(52, "L3", true) + Block(60) +
                               event + Block(61) + "#112233" + Block(62) + "Training" + Block(63) +
                               Section(64, "L4", "08:00-12:00") +
                               Section(72, "L7", "Tabs&#39; full &lt;sharp&gt; ?:? &amp; co", true) +
                               Section(81, "L8", "3") + Blocks(89, 90) + Blocks(96, 98);
  // Compares everything from block 27 to the end of the output, so an extra entry would show.
  // Blocks 91 to 95, which hold the message of an empty day, must be missing here.
  EXPECT_EQ(run.output.substr(run.output.find(Block(27))), expected);
}

// Without "S" on the calendar (16) a member sees the reservations made by or for the member;
// without "S" on the aircraft (9) an entry leaves out an aircraft written last by someone else.
TEST_F(DayOverview, WhatAMemberWithoutTheSeeRightsSees) {
  // One reservation under the member's login id, one only in the member's name and one with
  // neither, so that each way of belonging to the member is tried alone.
  AddReservation("Guest", "member", "2026-03-10 08:00:00", "2026-03-10 09:00:00", vb::Variant::Null(), "HB-ABC");
  AddReservation("Doe, Jane", "boss", "2026-03-10 10:00:00", "2026-03-10 11:00:00", vb::Variant::Null(), "HB-XYZ");
  AddReservation("Someone", "boss", "2026-03-10 12:00:00", "2026-03-10 13:00:00", vb::Variant::Null(), "HB-XYZ");
  struct Row {
    std::string calendar_right, aircraft_right;
    std::size_t entries, aircraft_sections;
  };
  // Losing "S" on the calendar drops the entry of "Someone", 3 to 2. Losing it on the aircraft
  // drops the section of HB-ABC but not its entry. With both lost, two entries stay and only the
  // one with HB-XYZ has an aircraft section.
  const Row rows[] = {{"VSI", "VS", 3, 3}, {"VI", "VS", 2, 2}, {"VSI", "V", 3, 2}, {"V", "V", 2, 1}};
  for (const Row& row : rows) {
    site_.Execute("UPDATE Group_Rights SET Menuitem16 = ?, Menuitem9 = ? WHERE UserGroup = 'Member'",
                  row.calendar_right, row.aircraft_right);
    const PageRun run = Show(Member("date_selection", kDayBlocks));
    ASSERT_FALSE(run.failed()) << run.error;
    // Block 28 opens an entry and block 41 belongs to the aircraft section, so their counts give
    // the numbers of both.
    EXPECT_EQ(Count(run.output, Block(28)), row.entries) << row.calendar_right << " " << row.aircraft_right;
    EXPECT_EQ(Count(run.output, Block(41)), row.aircraft_sections) << row.calendar_right << " " << row.aircraft_right;
  }
}

TEST_F(DayOverview, PersonWithoutLinkWhenReservationsAreNotRestricted) {
  site_.Execute("UPDATE Group_Rights SET Menuitem6 = 'V' WHERE UserGroup = 'Member'");
  // The Null middle name is the point of this user: the last part of the test expects the name to
  // find no match although the row exists.
  site_.Execute("INSERT INTO Users (Login_Id, Lastname, Firstname, Middlename) VALUES ('nomid', 'Nul', 'Nora', NULL)");
  AddReservation("Free <text>", "member", "2026-03-10 08:00:00", "2026-03-10 09:00:00", vb::Variant::Null(), "HB-XYZ");
  AddReservation("Nul, Nora", "member", "2026-03-10 10:00:00", "2026-03-10 11:00:00", vb::Variant::Null(), "HB-XYZ");

  site_.Execute("UPDATE Program_Settings SET Restrict_Reservation = 0");
  PageRun run = Show(Member("date_selection", kDayBlocks));
  ASSERT_FALSE(run.failed()) << run.error;
  // The name stands directly between blocks 36 and 40, so the link blocks 37 to 39 are left out;
  // the free text is still escaped.
  EXPECT_NE(run.output.find(Block(36) + "Free &lt;text&gt;" + Block(40)), std::string::npos);
  EXPECT_NE(run.output.find(Block(36) + "Nul, Nora" + Block(40)), std::string::npos);
  // An aircraft sign without colour markup takes the reservation font colour.
  EXPECT_NE(run.output.find(Block(49) + "RoyalBlue" + Block(50) + "HB-XYZ" + Block(51)), std::string::npos);

  // Restricted: neither name matches a user the member may see (a Null middle name never matches).
  site_.Execute("UPDATE Program_Settings SET Restrict_Reservation = 1");
  run = Show(Member("date_selection", kDayBlocks));
  // Only the person section goes; both entries stay on the day.
  EXPECT_EQ(Count(run.output, Block(28)), 2u);
  EXPECT_EQ(Count(run.output, Block(30)), 0u);
}

TEST_F(DayOverview, HeadingEmptyDayAndADayThatIsNoDate) {
  struct Row {
    const char* name;
    std::string date;
    bool abbreviate;
    std::string heading;  // blocks 23 to 26
    std::string message;  // blocks 90 to 96
  };
  // The message of an empty day comes after block 94, in the reservation font; only its text
  // differs between the rows.
  const std::string empty_day = Block(90) + Block(91) + "RF" + Block(92) + "1" + Block(93) + "RoyalBlue" + Block(94);
  // No reservation is added, so the valid dates give L9. A text that is no date, or an empty one,
  // gives L11 and leaves the heading blocks with nothing between them.
  const Row rows[] = {
      {"empty day", "10.3.2026", false, Block(23) + "10" + Block(24) + "M5" + Block(25) + "2026" + Block(26),
       empty_day + "L9" + Blocks(95, 96)},
      {"abbreviated month, time ignored", "2026-03-10 23:59", true,
       Block(23) + "10" + Block(24) + "M6" + Block(25) + "2026" + Block(26), empty_day + "L9" + Blocks(95, 96)},
      {"no date", "someday", false, Blocks(23, 26), empty_day + "L11" + Blocks(95, 96)},
      {"no value", "", false, Blocks(23, 26), empty_day + "L11" + Blocks(95, 96)},
  };
  for (const Row& row : rows) {
    site_.Execute("UPDATE Calendar_Settings SET Abbreviate_Months = ?", row.abbreviate);
    const PageRun run = Show(Member("date_selection", kDayBlocks), row.date);
    ASSERT_FALSE(run.failed()) << row.name << ": " << run.error;
    EXPECT_EQ(Slice(run.output, 23, 26), row.heading) << row.name;
    EXPECT_EQ(Slice(run.output, 90, 96), row.message) << row.name;
  }
}

TEST_F(DayOverview, PublicCalendarAccountAndSignedOutAreRefused) {
  // The account is put in the group Member, so the refusal must come from its login id and not
  // from its group's rights.
  site_.Execute(
      "INSERT INTO Users (Login_Id, Lastname, Firstname, UserGroup) VALUES ('FreeCalendar', 'C', 'P', 'Member')");
  PageRun run = Show(PageRequest::SignedIn("date_selection", "FreeCalendar"));
  EXPECT_EQ(run.redirect, "view_denied.asp");
  // The refusal leaves the session standing, unlike a sign-out.
  EXPECT_FALSE(run.session_abandoned);

  PageRequest signed_out = Member("date_selection", kDayBlocks);
  signed_out.session = {};
  run = Show(signed_out);
  EXPECT_EQ(run.redirect, "loggedout.asp");
  EXPECT_EQ(run.output, "");
}

}  // namespace
}  // namespace home_test
