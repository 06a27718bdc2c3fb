// tests/calendar/kept_reservations_test.cpp: the reservations of a period kept between requests:
// a write to Reservations by another program or through this process is seen by the next
// request, and a database made before the reservations' change counter gets it.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "calendar/calendar_data.h"
#include "calendar/calendar_fixture.h"
#include "platform/db/connection.h"
#include "platform/vb/dates.h"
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

// Readers on threads read the kept period while a writer changes one row's notes again and again:
// every row a reader is given carries the texts of its own values (a row read anew shares the kept
// row's texts only while they are its own), and the row left alone keeps its texts.
TEST_F(KeptPeriods, ReadersOnThreadsGetEachRowsOwnTextsWhileAWriterChangesOne) {
  AddReservation("Roe, Rita", "rita", "HB-KEP", "Flight", "2026-03-14 08:00:00", "2026-03-14 09:00:00");
  const pelko::SqlCondition everyone{"(1 = 1)", {}};
  const pelko::calendar::Period march{vb::DateSerial(2026, 3, 1),
                                      vb::DateTime{vb::DateSerial(2026, 3, 31).serial + 0.99}};
  std::atomic<bool> done = false;
  std::atomic<int> wrong = 0, reads = 0;
  std::vector<std::thread> readers;
  for (int thread = 0; thread < 3; ++thread) {
    readers.emplace_back([&] {
      db::Connection connection = site_.Connect();
      while (!done) {
        const pelko::calendar::ReservationList rows = pelko::calendar::ReadReservations(connection, everyone, march);
        for (const pelko::calendar::Reservation& row : rows) {
          const pelko::calendar::ReservationTexts made = pelko::calendar::WorkOutTexts(row);
          if (!row.texts || row.texts->notes != made.notes || row.texts->detail.notes != made.detail.notes ||
              row.texts->name_key != made.name_key) {
            ++wrong;
          }
        }
        ++reads;
      }
    });
  }
  {
    db::Connection writer = site_.Connect();
    for (int change = 0; change < 200; ++change) {
      writer.Execute("UPDATE Reservations SET Notes = ? WHERE Sign = 'HB-ABC'", "note " + std::to_string(change));
    }
  }
  while (reads < 20) std::this_thread::yield();
  done = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_NE(Boss().find("note 199"), std::string::npos);
}

}  // namespace
}  // namespace calendar_test
