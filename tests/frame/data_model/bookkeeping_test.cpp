// tests/frame/data_model/bookkeeping_test.cpp: the server's writes and another program's, on
// threads, against the search index the server's handles keep (data_model/bookkeeping.h).
//
// Another program changes the very rows the server's handles change at the same time, and readers
// bring the bookkeeping up to date and search meanwhile: no write or search fails, and afterwards
// the search index holds exactly the rows (its own integrity check) and finds each row by its name.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "frame/data_model/bookkeeping.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/other_program.h"
#include "support/page_runner.h"

namespace {

constexpr int kRows = 8;
constexpr int kRounds = 40;

TEST(Bookkeeping, ServerAndAnotherProgramWritingTheSameRowsOnThreadsLeaveTheSearchIndexWhole) {
  testing_support::FixtureSite site;
  for (int id = 1; id <= kRows; ++id) {
    site.Execute("INSERT INTO Reservations (ID, Reservation_Name, Sign, Event) VALUES (?, ?, 'HB-ABC', 'Flight')", id,
                 "First " + std::to_string(id));
  }
  std::vector<std::thread> threads;
  std::vector<std::string> failures(4);
  const auto guarded = [&failures](std::size_t slot, auto body) {
    return [&failures, slot, body] {
      try {
        body();
      } catch (const std::exception& error) {
        failures[slot] = error.what();
      }
    };
  };
  for (std::size_t writer = 0; writer < 2; ++writer) {
    threads.emplace_back(guarded(writer, [&site, writer] {
      db::Connection connection = site.Connect();  // a server's handle, with its triggers
      for (int round = 0; round < kRounds; ++round) {
        const int id = 1 + (round + static_cast<int>(writer)) % kRows;
        connection.Execute("UPDATE Reservations SET Reservation_Name = ? WHERE ID = ?",
                           "Server" + std::to_string(writer) + " round" + std::to_string(round) + " end", id);
      }
    }));
  }
  threads.emplace_back(guarded(2, [&site] {
    testing_support::OtherProgram other(site.DatabaseFile());
    for (int round = 0; round < kRounds; ++round) {
      other.Run("UPDATE Reservations SET Reservation_Name = 'Other round" + std::to_string(round) +
                " end' WHERE ID = " + std::to_string(1 + round % kRows));
    }
  }));
  threads.emplace_back(guarded(3, [&site] {
    db::Connection connection = site.Connect();
    for (int round = 0; round < kRounds; ++round) {
      data_model::SettleBookkeeping(connection);
      connection.Execute("SELECT count(*) FROM Reservations_Search WHERE Reservations_Search MATCH 'round'");
    }
  }));
  for (std::thread& thread : threads) thread.join();
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");

  db::Connection connection = site.Connect();
  data_model::SettleBookkeeping(connection);
  connection.Execute("INSERT INTO Reservations_Search (Reservations_Search, rank) VALUES ('integrity-check', 1)");
  for (db::Recordset rows = connection.Execute("SELECT ID, Reservation_Name FROM Reservations"); !rows.Eof();
       rows.MoveNext()) {
    const std::string name = rows.Field(1).ToText();
    const std::string found =
        connection
            .Execute("SELECT group_concat(rowid) FROM Reservations_Search WHERE Reservations_Search MATCH ?",
                     "\"" + name + "\"")
            .Field(0)
            .ToText();
    EXPECT_EQ(found, rows.Field(0).ToText()) << name;
  }
}

}  // namespace
