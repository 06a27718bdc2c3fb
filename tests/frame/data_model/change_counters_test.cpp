// tests/frame/data_model/change_counters_test.cpp: the change counters of a file an earlier build
// made (counter tables of their own, the change log's triggers in the file) are replaced by the
// counters' rows of sqlite_sequence behind views; once replaced, another program's write succeeds
// with every view and the change log dropped, and making sure again changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "frame/data_model/change_counters.h"
#include "platform/db/connection.h"
#include "support/other_program.h"
#include "support/page_kit.h"

namespace {

using testing_support::OtherProgram;

// The counters as an earlier build kept them: tables of one row, triggers that update them, and
// the change log written by triggers in the file.
constexpr const char* kEarlierLayout =
    "DROP VIEW Change_Counters; DROP VIEW Reservation_Changes; DROP VIEW Table_Changes; DROP VIEW Event_Changes; "
    "DROP VIEW Calendar_Changes; DROP VIEW Notice_Changes; "
    "DROP TRIGGER Count_Reservations_INSERT; DROP TRIGGER Count_Program_Settings_UPDATE; "
    "CREATE TABLE Change_Counters (Settings INTEGER, Rights INTEGER, Texts INTEGER); "
    "INSERT INTO Change_Counters VALUES (1, 2, 3); "
    "CREATE TABLE Reservation_Changes (Counter INTEGER); INSERT INTO Reservation_Changes VALUES (4); "
    "CREATE TABLE Table_Changes (Users INTEGER, Aircrafts INTEGER, DropDownValues INTEGER); "
    "INSERT INTO Table_Changes VALUES (5, 6, 7); "
    "CREATE TABLE Event_Changes (Counter INTEGER); INSERT INTO Event_Changes VALUES (8); "
    "CREATE TABLE Calendar_Changes (Settings INTEGER, Comments INTEGER); INSERT INTO Calendar_Changes VALUES (9, 10); "
    "CREATE TABLE Notice_Changes (MailSettings INTEGER, Menuitems INTEGER); INSERT INTO Notice_Changes VALUES (11, "
    "12); "
    "CREATE TRIGGER Count_Reservations_INSERT AFTER INSERT ON Reservations BEGIN "
    "UPDATE Reservation_Changes SET Counter = Counter + 1; END; "
    "CREATE TRIGGER Count_Program_Settings_UPDATE AFTER UPDATE ON Program_Settings BEGIN "
    "UPDATE Change_Counters SET Settings = Settings + 1; END; "
    "CREATE TRIGGER Log_Reservations_INSERT AFTER INSERT ON Reservations BEGIN "
    "INSERT INTO Reservation_Change_Log (New_ID, New_Start) VALUES (NEW.ID, NEW.Date_Start); END";

constexpr const char* kBooking =
    "INSERT INTO Reservations (Reservation_Name, Sign, Date_Start, Date_End, QueueNr, QTimer) "
    "VALUES ('Roe, Al', 'HB-ABC', '2026-03-12 13:00:00', '2026-03-12 14:00:00', 1, 2)";

TEST(ChangeCounters, AnEarlierBuildsCountersAreReplacedAndNoDropFailsAnotherProgramsWrite) {
  testing_support::FixtureSite site;
  OtherProgram(site.DatabaseFile()).Run(kEarlierLayout);
  {
    db::Connection connection = site.Connect();
    data_model::EnsureChangeCounters(connection);
  }
  OtherProgram other(site.DatabaseFile());
  EXPECT_EQ(other.Rows("SELECT group_concat(type) FROM sqlite_master WHERE name IN ('Change_Counters', "
                       "'Reservation_Changes', 'Table_Changes', 'Event_Changes', 'Calendar_Changes', "
                       "'Notice_Changes')"),
            "view,view,view,view,view,view");
  EXPECT_EQ(other.Rows("SELECT count(*) FROM sqlite_master WHERE name LIKE 'Log_Reservations_%'"), "0");
  EXPECT_EQ(other.Rows("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'Count_%' AND "
                       "sql NOT LIKE '%sqlite_sequence%'"),
            "0");
  // The counters count again: a booking and a settings change each step theirs once.
  const std::string before = other.Rows("SELECT Counter FROM Reservation_Changes");
  const std::string settings = other.Rows("SELECT Settings FROM Change_Counters");
  other.Run(kBooking);
  other.Run("UPDATE Program_Settings SET Menu_Color = 'Teal'");
  EXPECT_EQ(std::stoll(other.Rows("SELECT Counter FROM Reservation_Changes")), std::stoll(before) + 1);
  EXPECT_GT(std::stoll(other.Rows("SELECT Settings FROM Change_Counters")), std::stoll(settings));

  // Made sure again: nothing changes (no change of the schema for the server to find).
  const std::string version = other.Rows("PRAGMA schema_version");
  {
    db::Connection connection = site.Connect();
    data_model::EnsureChangeCounters(connection);
  }
  EXPECT_EQ(other.Rows("PRAGMA schema_version"), version);

  // Every view and the change log dropped: another program's writes to every counted table succeed.
  other.Run(
      "DROP VIEW Change_Counters; DROP VIEW Reservation_Changes; DROP VIEW Table_Changes; DROP VIEW Event_Changes; "
      "DROP VIEW Calendar_Changes; DROP VIEW Notice_Changes; DROP TABLE Reservation_Change_Log");
  EXPECT_NO_THROW(OtherProgram(site.DatabaseFile())
                      .Run(std::string(kBooking) + "; UPDATE Program_Settings SET Menu_Color = 'Navy'; "
                                                   "DELETE FROM Reservations WHERE Sign = 'HB-ABC'"));
  EXPECT_EQ(testing_support::SqliteTool(site.DatabaseFile(), "PRAGMA integrity_check"), "ok");
}

}  // namespace
