// tests/calendar/kept_reservations_test.cpp: the reservations of a period kept between requests:
// a write to Reservations by another program or through this process is seen by the next
// request, the kept rows and month marks brought up to date from the change log are those a whole
// read gives, and a database made before the reservations' change counter or log gets them.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "calendar/calendar_data.h"
#include "calendar/calendar_fixture.h"
#include "calendar/kept_reservations.h"
#include "frame/counted_read.h"
#include "frame/data_model/change_counters.h"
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

  // Three readers on threads read March's kept period for everyone while `write` runs on a writer
  // connection (and until each read 20 times, together): the wrong rows `wrong_in` counts in all
  // the reads.
  int WrongReadsWhile(const std::function<int(const pelko::calendar::ReservationList&)>& wrong_in,
                      const std::function<void(db::Connection&)>& write) {
    const pelko::SqlCondition everyone{"(1 = 1)", {}};
    std::atomic<bool> done = false;
    std::atomic<int> wrong = 0, reads = 0;
    std::vector<std::thread> readers;
    for (int thread = 0; thread < 3; ++thread) {
      readers.emplace_back([&] {
        db::Connection connection = site_.Connect();
        while (!done) {
          wrong += wrong_in(pelko::calendar::ReadReservations(connection, everyone, march_));
          ++reads;
        }
      });
    }
    {
      db::Connection writer = site_.Connect();
      write(writer);
    }
    while (reads < 20) std::this_thread::yield();
    done = true;
    for (std::thread& reader : readers) reader.join();
    return wrong;
  }

  const pelko::calendar::Period march_{vb::DateSerial(2026, 3, 1),
                                       vb::DateTime{vb::DateSerial(2026, 3, 31).serial + 0.99}};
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
  other.Run("DROP VIEW Reservation_Changes");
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
  const int wrong = WrongReadsWhile(
      [](const pelko::calendar::ReservationList& rows) {
        int wrong_rows = 0;
        for (const pelko::calendar::Reservation& row : rows) {
          const pelko::calendar::ReservationTexts made = pelko::calendar::WorkOutTexts(row);
          if (!row.texts || row.texts->notes != made.notes || row.texts->detail.notes != made.detail.notes ||
              row.texts->name_key != made.name_key) {
            ++wrong_rows;
          }
        }
        return wrong_rows;
      },
      [](db::Connection& writer) {
        for (int change = 0; change < 200; ++change) {
          writer.Execute("UPDATE Reservations SET Notes = ? WHERE Sign = 'HB-ABC'", "note " + std::to_string(change));
        }
      });
  EXPECT_EQ(wrong, 0);
  EXPECT_NE(Boss().find("note 199"), std::string::npos);
}

// Readers on threads read the kept period while a writer moves a row out of the period and back,
// inserts and deletes rows: each read, brought up to date from the change log, holds each row once,
// in the booking order, every row in the period and with its own texts.
TEST_F(KeptPeriods, ReadersOnThreadsGetWholeOrderedPeriodsWhileAWriterMovesRows) {
  AddReservation("Roe, Rita", "rita", "HB-KEP", "Flight", "2026-03-14 08:00:00", "2026-03-14 09:00:00", 1, 7);
  const int wrong = WrongReadsWhile(
      [&](const pelko::calendar::ReservationList& rows) {
        int wrong_rows = 0;
        std::vector<long long> ids;
        for (std::size_t i = 0; i < rows.size(); ++i) {
          const pelko::calendar::Reservation& row = rows[i];
          ids.push_back(row.id);
          const pelko::calendar::ReservationTexts made = pelko::calendar::WorkOutTexts(row);
          if (!row.texts || row.texts->start_time != made.start_time || row.texts->notes != made.notes ||
              row.start.serial < march_.from.serial || row.start.serial > march_.to.serial ||
              (i > 0 && rows[i - 1].qtimer > row.qtimer)) {
            ++wrong_rows;
          }
        }
        std::sort(ids.begin(), ids.end());
        if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) ++wrong_rows;
        return wrong_rows;
      },
      [](db::Connection& writer) {
        for (int change = 0; change < 100; ++change) {
          const std::string day = change % 2 == 0 ? "2026-04-14" : "2026-03-14";
          writer.Execute("UPDATE Reservations SET Date_Start = ?, Date_End = ?, Notes = ? WHERE Sign = 'HB-KEP'",
                         day + " 08:00:00", day + " 09:00:00", "note " + std::to_string(change));
          writer.Execute(
              "INSERT INTO Reservations (Reservation_Name, Sign, Date_Start, Date_End, QueueNr, QTimer) "
              "VALUES ('Moe, Max', 'HB-NEW', '2026-03-16 10:00:00', '2026-03-16 11:00:00', 1, ?)",
              static_cast<double>(change % 10));
          if (change % 3 == 0) writer.Execute("DELETE FROM Reservations WHERE Sign = 'HB-NEW' AND QTimer < 5");
        }
      });
  EXPECT_EQ(wrong, 0);
  const std::string boss = Boss();
  EXPECT_NE(boss.find("note 99"), std::string::npos);
  EXPECT_NE(boss.find("HB-NEW"), std::string::npos);
}

// The kept rows of a period and the kept month-mark rows after writes by the server (through a
// handle of its own, whose triggers log them) and by another program (which steps the counter
// without a log entry), against what a whole read of a store of their own gives (same rows, same
// booking order, same texts), and how many statements the kept read took: one where the change
// log brought the kept rows up to date, two where it could not (read whole after it).
class ChangeLog : public CalendarSite {
 protected:
  void SetUp() override {
    CalendarSite::SetUp();
    // Rows that tie on QTimer and start, so that the item's and the name's NOCASE order decide.
    AddReservation("Doe, Jane", "member", "HB-ABC", "Flight", "2026-03-12 10:00:00", "2026-03-12 12:00:00", 1, 5);
    AddReservation("Roe, Rita", "rita", "hb-abd", "Flight", "2026-03-12 10:00:00", "2026-03-12 11:00:00", 1, 5);
    AddReservation("roe, rita", "rita", "HB-ABD", "Towing", "2026-03-12 10:00:00", "2026-03-12 11:00:00", 1, 5);
    AddReservation("Poe, Paula", "paula", "HB-XYZ", "Flight", "2026-03-20 08:00:00", "2026-03-22 09:00:00", 1, 2);
    AddReservation("Doe, Jane", "member", "HB-ABC", "Flight", "2026-04-02 08:00:00", "2026-04-02 09:00:00", 1, 9);
    AddReservation("Doe, Jane", "member", "HB-ABC", "Flight", "2025-06-02 08:00:00", "2025-06-02 09:00:00", 1, 1);
  }

  // Runs `sql` as the server's pages write: on a handle that has read behind the counters.
  void ServerWrite(const std::string& sql) {
    db::Connection connection = site_.Connect();
    bool schema_changed = false;
    pelko::ReadCounterSnapshot(connection, schema_changed);
    connection.Execute(sql);
  }

  // What the kept read and a whole read give; a difference is a failure.
  void ExpectAsReadWhole(const std::string& trace, long long statements) {
    SCOPED_TRACE(trace);
    db::Connection connection = site_.Connect();
    const long long before = db::StatementsStarted(site_.DatabaseFile());
    const pelko::Kept<pelko::calendar::KeptPeriod> kept =
        pelko::calendar::KeptReservations::Of(connection).Read(connection, everyone_, march_);
    const pelko::Kept<pelko::calendar::KeptMonthMarks> marks =
        pelko::calendar::KeptReservations::Of(connection).MonthMarkRows(connection, everyone_, 2026);
    if (statements != 0) {
      EXPECT_EQ(db::StatementsStarted(site_.DatabaseFile()) - before, statements);
    }
    pelko::calendar::KeptReservations fresh;
    const pelko::Kept<pelko::calendar::KeptPeriod> whole = fresh.Read(connection, everyone_, march_);
    const pelko::Kept<pelko::calendar::KeptMonthMarks> whole_marks = fresh.MonthMarkRows(connection, everyone_, 2026);
    EXPECT_EQ(Shown(*kept), Shown(*whole));
    EXPECT_EQ(Months(*marks), Months(*whole_marks));
  }

  // Each row: ID, its values and the texts worked out of them.
  static std::vector<std::string> Shown(const pelko::calendar::KeptPeriod& period) {
    std::vector<std::string> shown;
    for (const pelko::calendar::Reservation& row : period.Rows()) {
      shown.push_back(std::to_string(row.id) + "|" + row.name.ToText() + "|" + row.sign.ToText() + "|" +
                      row.event.ToText() + "|" + row.notes.ToText() + "|" + row.texts->start_time + "|" +
                      row.texts->end_time + "|" + row.texts->notes + "|" + row.texts->name_key);
    }
    return shown;
  }
  // The months, spans and their end days, each part in order.
  static std::vector<std::string> Months(const pelko::calendar::KeptMonthMarks& marks) {
    std::vector<std::string> parts;
    for (const auto* part : {&marks.months, &marks.spans}) {
      std::vector<std::string> rows;
      for (const pelko::calendar::MonthMarkRow& row : *part) {
        rows.push_back(std::to_string(row.start_month) + "-" + std::to_string(row.end_month) + "-" +
                       std::to_string(row.end_day));
      }
      std::sort(rows.begin(), rows.end());
      parts.insert(parts.end(), rows.begin(), rows.end());
      parts.emplace_back("/");
    }
    return parts;
  }

  const pelko::SqlCondition everyone_{"(1 = 1)", {}};
  const pelko::calendar::Period march_{vb::DateSerial(2026, 3, 1),
                                       vb::DateTime{vb::DateSerial(2026, 3, 31).serial + (86399.0 / 86400.0)}};
};

TEST_F(ChangeLog, KeptRowsBroughtUpToDateAreThoseOfAWholeRead) {
  struct Case {
    const char* write;
    long long statements;  // of the kept reads after it (0: not counted)
  };
  const Case cases[] = {
      // inside the period, between rows of the same QTimer and start
      {"INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, QTimer) "
       "VALUES ('Moe, Max', 'max', 'hb-abc', 'Flight', '2026-03-12 10:00:00', '2026-03-12 13:00:00', 1, 5)",
       2},
      {"INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, QTimer) "
       "VALUES ('Moe, Max', 'max', 'HB-ABC', 'Flight', '2025-02-12 10:00:00', '2025-02-12 13:00:00', 1, 5)",
       2},  // outside it, in a month without reservations
      {"UPDATE Reservations SET Notes = 'spare tyre' WHERE Reservation_Name = 'Poe, Paula'", 2},
      {"UPDATE Reservations SET Sign = 'HB-ABA' WHERE Event = 'Towing'", 2},                 // a new place in the order
      {"UPDATE Reservations SET QTimer = 'late' WHERE Reservation_Name = 'Poe, Paula'", 2},  // a text after numbers
      {"UPDATE Reservations SET QTimer = NULL WHERE Event = 'Towing'", 2},                   // Null first
      {"UPDATE Reservations SET Date_Start = '2026-04-12 10:00:00', Date_End = '2026-04-12 11:00:00' "
       "WHERE Reservation_Name = 'Roe, Rita'",
       2},  // out of the period
      {"UPDATE Reservations SET Date_Start = '2026-03-30 10:00:00', Date_End = '2026-03-30 11:00:00' "
       "WHERE Date_Start = '2026-04-02 08:00:00'",
       2},  // into it
      {"UPDATE Reservations SET Date_Start = '2024-07-01 10:00:00', Date_End = '2024-07-01 11:00:00' "
       "WHERE Date_Start = '2025-06-02 08:00:00'",
       2},  // the only row of its month moved to another
      {"DELETE FROM Reservations WHERE Sign = 'HB-XYZ'", 2},
      {"DELETE FROM Reservations WHERE Date_Start = '2024-07-01 10:00:00'", 2},
      {"UPDATE Reservations SET ID = 1000 WHERE Sign = 'HB-ABA'", 2},  // a row under another ID
      {"UPDATE Reservations SET Notes = 'one'; VACUUM; REINDEX", 0},
      {"UPDATE Reservations SET Notes = 'two' WHERE Sign = 'HB-ABA'; REINDEX", 0},
      // a table made anew without its triggers: read whole after the schema change
      {"CREATE TABLE Remade AS SELECT * FROM Reservations; DROP TABLE Reservations; "
       "ALTER TABLE Remade RENAME TO Reservations; UPDATE Reservations SET Notes = 'remade'",
       0},
      {"UPDATE Reservations SET Notes = 'three' WHERE ID = 1000", 2},
      // a start text that lies in another month than it names: the months are read whole (3)
      {"UPDATE Reservations SET Date_Start = '2026-05-00 10:00:00' WHERE ID = 1000", 3},
  };
  ExpectAsReadWhole("first read", 0);  // with the handle's log triggers made
  ExpectAsReadWhole("nothing written", 2);
  OtherProgram other(site_.DatabaseFile());
  for (const Case& c : cases) {
    // The uncounted cases change the schema or run several statements: another program's.
    if (c.statements == 0) {
      other.Run(c.write);
    } else {
      ServerWrite(c.write);
    }
    ExpectAsReadWhole(c.write, c.statements);
  }
  // Another program's write: read whole (two statements each), then brought up to date again.
  other.Run("UPDATE Reservations SET Notes = 'foreign' WHERE Reservation_Name = 'Doe, Jane'");
  ExpectAsReadWhole("another program's write", 4);
  ServerWrite("UPDATE Reservations SET Notes = 'ours' WHERE Reservation_Name = 'Doe, Jane'");
  ExpectAsReadWhole("the server's write after it", 2);
  // More writes than the log keeps: both are read whole after a change read that could not tell.
  ServerWrite("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i <= " +
              std::to_string(data_model::kReservationLogRows) +
              ") INSERT INTO Reservations (ID, Reservation_Name, Sign, Date_Start, Date_End, QueueNr, QTimer) "
              "SELECT 2000 + i, 'Bulk, Bob', 'HB-BLK', '2026-03-15 10:00:00', '2026-03-15 11:00:00', 1, i FROM n");
  ExpectAsReadWhole("a trimmed log", 4);
  ServerWrite("UPDATE Reservations SET Notes = 'two' WHERE QTimer = 7");
  ExpectAsReadWhole("after the trimmed log", 2);
}

// A log dropped by another program (whose own writes never need it) is made again by the next
// read, and logs the server's writes from then on.
TEST_F(ChangeLog, AMissingLogIsMadeAgain) {
  ExpectAsReadWhole("first read", 0);
  OtherProgram other(site_.DatabaseFile());
  other.Run("DROP TABLE Reservation_Change_Log");
  OtherProgram(site_.DatabaseFile()).Run("UPDATE Reservations SET Notes = 'unlogged' WHERE Sign = 'HB-XYZ'");
  ExpectAsReadWhole("the log dropped", 0);
  // The handle that found the log gone set its triggers aside and makes them again: its statements
  // are prepared anew once (its own temporary schema), then brought up to date from the log.
  ServerWrite("UPDATE Reservations SET Notes = 'logged' WHERE Sign = 'HB-XYZ'");
  ExpectAsReadWhole("a write after the log was made again", 0);
  ServerWrite("UPDATE Reservations SET Notes = 'logged again' WHERE Sign = 'HB-XYZ'");
  ExpectAsReadWhole("the next write", 2);
  EXPECT_EQ(testing_support::SqliteTool(site_.DatabaseFile(), "PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace calendar_test
