// tests/calendar/kept_reservations_test.cpp: the reservations of a period kept between requests:
// a write to Reservations by another program or through this process is seen by the next
// request, and a database made before the reservations' change counter gets it.

#include <gtest/gtest.h>

#include "calendar/calendar_fixture.h"
#include "platform/db/connection.h"
#include "platform/vb/regional.h"
#include "support/other_program.h"

namespace calendar_test {
namespace {

using testing_support::OtherProgram;

class KeptPeriods : public CalendarSite {
 protected:
  void SetUp() override {
    CalendarSite::SetUp();
    AddReservation("Doe, Jane", "member", "HB-ABC", "Flight", "2026-03-12 10:00:00", "2026-03-12 12:00:00");
  }
  // The month by week view of March 2026 for the administrator and for the member, who sees only
  // her own reservations: two periods and owners kept apart.
  std::string Boss() { return Run(CalendarSite::Boss({{"calendardate", "12/3/2026"}})).output; }
  std::string Member() { return Run(CalendarSite::Member({{"calendardate", "12/3/2026"}})).output; }
};

TEST_F(KeptPeriods, WritesOfAnotherProgramAreSeenByTheNextRequest) {
  ASSERT_NE(Boss().find("Doe, Jane"), std::string::npos);
  ASSERT_NE(Member().find("Doe, Jane"), std::string::npos);
  OtherProgram other(site_.DatabaseFile());

  other.Run("UPDATE Reservations SET Reservation_Name = 'Roe, Rita', Login_Id = 'rita'");
  std::string boss = Boss();
  EXPECT_EQ(boss.find("Doe, Jane"), std::string::npos);
  EXPECT_NE(boss.find("Roe, Rita"), std::string::npos);
  EXPECT_EQ(Member().find("Roe, Rita"), std::string::npos);  // not hers any more

  other.Run(
      "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr) "
      "VALUES ('Doe, Jane', 'member', 'HB-XYZ', 'Flight', '2026-03-20 08:00:00', '2026-03-20 09:00:00', 1)");
  EXPECT_NE(Member().find("HB-XYZ"), std::string::npos);
  EXPECT_NE(Boss().find("HB-XYZ"), std::string::npos);

  other.Run("DELETE FROM Reservations WHERE Sign = 'HB-XYZ'");
  EXPECT_EQ(Member().find("HB-XYZ"), std::string::npos);
  EXPECT_EQ(Boss().find("HB-XYZ"), std::string::npos);
}

TEST_F(KeptPeriods, WritesThroughThisProcessAreSeenToo) {
  ASSERT_NE(Boss().find("HB-ABC"), std::string::npos);
  site_.Execute("UPDATE Reservations SET Sign = 'HB-NEW'");
  const std::string boss = Boss();
  EXPECT_EQ(boss.find("HB-ABC"), std::string::npos);
  EXPECT_NE(boss.find("HB-NEW"), std::string::npos);
}

TEST_F(KeptPeriods, ADatabaseMadeBeforeTheCounterGetsIt) {
  OtherProgram other(site_.DatabaseFile());
  other.Run("DROP TABLE Reservation_Changes");
  for (const char* event : {"INSERT", "UPDATE", "DELETE"})
    other.Run(std::string("DROP TRIGGER Count_Reservations_") + event);
  db::CloseIdleHandles(site_.DatabaseFile());

  // Each write after the page made the counter anew is another run of the program (as the sqlite3
  // tool's would be): SQLite 3.40 fails the first UPDATE of a handle whose schema is older than
  // the file's when the table has a trigger on the updated columns ("no such table").
  ASSERT_NE(Boss().find("HB-ABC"), std::string::npos);
  OtherProgram(site_.DatabaseFile()).Run("UPDATE Reservations SET Sign = 'HB-NEW'");
  EXPECT_NE(Boss().find("HB-NEW"), std::string::npos);

  // A trigger lost later (a table made anew by another program) is made again by the next request.
  other.Run("DROP TRIGGER Count_Reservations_UPDATE");
  EXPECT_NE(Boss().find("HB-NEW"), std::string::npos);
  OtherProgram(site_.DatabaseFile()).Run("UPDATE Reservations SET Sign = 'HB-TWO'");
  EXPECT_NE(Boss().find("HB-TWO"), std::string::npos);
}

// The kept detail texts follow the regional settings they were written in.
TEST_F(KeptPeriods, KeptTextsFollowTheRegionalSettings) {
  EXPECT_NE(Boss().find("12/3/2026 10:00 - 12/3/2026 12:00"), std::string::npos);
  vb::Regional dotted = vb::CurrentRegional();
  dotted.time_separator = ".";
  {
    vb::ScopedRegionalOverride scoped(dotted);
    EXPECT_NE(Boss().find("12/3/2026 10.00.00 - 12/3/2026 12.00.00"), std::string::npos);
  }
  EXPECT_NE(Boss().find("12/3/2026 10:00 - 12/3/2026 12:00"), std::string::npos);
}

// Read anew after a write, a row shares the texts it was kept with only while every value they
// come from is as it was: each change of one of them shows, beside a row left alone.
TEST_F(KeptPeriods, ARowReadAnewShowsEachChangedValue) {
  AddReservation("Roe, Rita", "rita", "HB-KEP", "Flight", "2026-03-14 08:00:00", "2026-03-14 09:00:00");
  struct Case {
    const char* write;
    const char* shown;
  };
  const Case cases[] = {
      {"Reservation_Name = 'Poe, Paula'", "Poe, Paula"},
      {"Sign = 'HB-NEW'", "HB-NEW"},
      {"Event = 'Towing'", "Towing"},
      {"Notes = 'spare tyre'", "spare tyre"},
      {"Date_End = '2026-03-12 12:34:00'", "12/3/2026 12:34"},
      {"Date_Start = '2026-03-12 10:45:00'", "12/3/2026 10:45"},
  };
  ASSERT_NE(Boss().find("Doe, Jane"), std::string::npos);
  OtherProgram other(site_.DatabaseFile());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.write);
    other.Run(std::string("UPDATE Reservations SET ") + c.write + " WHERE Sign <> 'HB-KEP' OR Sign IS NULL");
    const std::string boss = Boss();
    EXPECT_NE(boss.find(c.shown), std::string::npos);
    EXPECT_NE(boss.find("Roe, Rita"), std::string::npos);
  }
}

}  // namespace
}  // namespace calendar_test
