// tests/frame/data_model/bookkeeping_test.cpp: the server's writes and another program's, on
// threads, against the search index the server's handles keep (data_model/bookkeeping.h).
//
// Another program changes a row, then the server's handle the same row at once: the index stays
// whole. And on threads: another program changes the very rows the server's handles change at the
// same time, and readers bring the bookkeeping up to date and search meanwhile: no write or search
// fails, and afterwards the search index holds exactly the rows (its own integrity check) and finds
// each row by its name.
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

// Whether the list's search index holds exactly the rows (its own check), and the ids it finds for
// `name` as a phrase.
std::string IndexCheck(db::Connection& connection) {
  try {
    connection.Execute("INSERT INTO Reservations_Search (Reservations_Search, rank) VALUES ('integrity-check', 1)");
  } catch (const std::exception& error) {
    return error.what();
  }
  return "whole";
}

std::string Found(db::Connection& connection, const std::string& name) {
  return connection
      .Execute("SELECT ifnull(group_concat(rowid), '') FROM Reservations_Search WHERE Reservations_Search MATCH ?",
               "\"" + name + "\"")
      .Field(0)
      .ToText();
}

// Each write of another program to a row, then at once each write of the server to the same rows
// (and one more), with nothing between that would bring the bookkeeping up to date: the server's write does so
// first, so the index stays whole and finds the rows as they are.
TEST(Bookkeeping, AServersWriteAfterAnotherProgramsToTheSameRowLeavesTheSearchIndexWhole) {
  struct Write {
    const char* what;
    const char* sql;
  };
  const Write others[] = {
      {"renamed", "UPDATE Reservations SET Reservation_Name = 'Other Name' WHERE ID = 1"},
      {"inserted", "INSERT INTO Reservations (ID, Reservation_Name, Sign) VALUES (2, 'Other Row', 'HB-ABC')"},
      {"deleted", "DELETE FROM Reservations WHERE ID = 1"},
  };
  const Write servers[] = {
      {"renames", "UPDATE Reservations SET Reservation_Name = 'Server ' || ID"},
      {"deletes", "DELETE FROM Reservations WHERE ID IN (1, 2, 5)"},
      {"inserts", "INSERT INTO Reservations (ID, Reservation_Name, Sign) VALUES (3, 'Server Row', 'HB-ABC')"},
  };
  for (const Write& other : others) {
    for (const Write& server : servers) {
      SCOPED_TRACE(std::string("another program's row ") + other.what + ", the server " + server.what);
      testing_support::FixtureSite site;
      site.Execute(
          "INSERT INTO Reservations (ID, Reservation_Name, Sign) VALUES (1, 'First Name', 'HB-ABC'), "
          "(5, 'Fifth Name', 'HB-ABC')");
      testing_support::OtherProgram(site.DatabaseFile()).Run(other.sql);
      db::Connection connection = site.Connect();  // a server's handle, with its triggers
      connection.Execute(server.sql);
      EXPECT_EQ(IndexCheck(connection), "whole");
      for (db::Recordset rows = connection.Execute("SELECT ID, Reservation_Name FROM Reservations"); !rows.Eof();
           rows.MoveNext()) {
        EXPECT_EQ(Found(connection, rows.Field(1).ToText()), rows.Field(0).ToText());
      }
    }
  }
}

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
  data_model::SettleBookkeeping(connection);  // another program's writes may have come last
  EXPECT_EQ(IndexCheck(connection), "whole");
  for (db::Recordset rows = connection.Execute("SELECT ID, Reservation_Name FROM Reservations"); !rows.Eof();
       rows.MoveNext()) {
    EXPECT_EQ(Found(connection, rows.Field(1).ToText()), rows.Field(0).ToText());
  }
}

}  // namespace
