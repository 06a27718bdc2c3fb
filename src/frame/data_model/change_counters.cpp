// src/frame/data_model/change_counters.cpp: the change counters' rows, views and triggers, and
// the change log of Reservations with the triggers each of the server's handles writes it by.
// Layer: frame (Pelko).
#include "frame/data_model/change_counters.h"

#include <string_view>

#include "frame/data_model/schema.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/value/variant.h"

namespace data_model {
namespace {

// A view of counters and the columns it shows, each one row of sqlite_sequence named
// "<view>.<column>".
struct CounterView {
  std::string_view view;
  std::vector<std::string_view> columns;
};

const std::vector<CounterView>& CounterViews() {
  static const std::vector<CounterView> views = {{"Change_Counters", {"Settings", "Rights", "Texts"}},
                                                 {"Reservation_Changes", {"Counter"}},
                                                 {"Table_Changes", {"Users", "Aircrafts", "DropDownValues"}},
                                                 {"Event_Changes", {"Counter"}},
                                                 {"Calendar_Changes", {"Settings", "Comments"}},
                                                 {"Notice_Changes", {"MailSettings", "Menuitems"}}};
  return views;
}

struct CountedTable {
  std::string_view table;
  std::string_view counters;  // the view of the counter
  std::string_view counter;
};

std::vector<CountedTable> CountedTables() {
  std::vector<CountedTable> tables = {{"Program_Settings", "Change_Counters", "Settings"},
                                      {"Group_Rights", "Change_Counters", "Rights"},
                                      {"Reservations", "Reservation_Changes", "Counter"},
                                      {"Users", "Table_Changes", "Users"},
                                      {"Aircrafts", "Table_Changes", "Aircrafts"},
                                      {"DropDownValues", "Table_Changes", "DropDownValues"},
                                      {"Events", "Event_Changes", "Counter"},
                                      {"Calendar_Settings", "Calendar_Changes", "Settings"},
                                      {"Comments", "Calendar_Changes", "Comments"},
                                      {"Mail_Settings", "Notice_Changes", "MailSettings"},
                                      {"Menuitems", "Notice_Changes", "Menuitems"}};
  for (const std::string_view texts : kTextTables) tables.push_back({texts, "Change_Counters", "Texts"});
  return tables;
}

constexpr std::string_view kEvents[] = {"INSERT", "UPDATE", "DELETE"};

// The statements that drop the layout of an earlier build: counters in tables of their own, which
// the triggers wrote (so that another program's write failed while one was dropped), and the
// change log's triggers in the file.
std::vector<std::string> EarlierLayoutStatements() {
  std::vector<std::string> statements;
  for (const CountedTable& counted : CountedTables()) {
    for (const std::string_view event : kEvents) {
      statements.push_back("DROP TRIGGER IF EXISTS main.Count_" + std::string(counted.table) + "_" +
                           std::string(event));
    }
  }
  for (const std::string_view event : kEvents) {
    statements.push_back("DROP TRIGGER IF EXISTS main.Log_Reservations_" + std::string(event));
  }
  for (const CounterView& view : CounterViews()) statements.push_back("DROP TABLE " + std::string(view.view));
  return statements;
}

// Whether the file holds the counters as an earlier build kept them: a counter's name is a table.
bool HoldsEarlierLayout(db::Connection& connection) {
  std::string sql = "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN (";
  for (const CounterView& view : CounterViews()) {
    if (&view != &CounterViews().front()) sql += ", ";
    sql += "'" + std::string(view.view) + "'";
  }
  return vb::CLng(connection.Execute(sql + ")").Field(0)) != 0;
}

}  // namespace

std::string CounterRowLiteral(std::string_view view, std::string_view column) {
  return "'" + std::string(view) + "." + std::string(column) + "'";  // the names are constants
}

std::vector<std::string> CounterRowStatements(std::string_view view, std::string_view column) {
  const std::string row = CounterRowLiteral(view, column);
  return {"INSERT INTO sqlite_sequence (name, seq) SELECT " + row +
              ", random() % 1000000000000 WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = " + row + ")",
          "UPDATE sqlite_sequence SET seq = random() % 1000000000000 WHERE name = " + row + " AND seq IS NULL"};
}

std::vector<std::string> ChangeCounterStatements() {
  std::vector<std::string> statements;
  for (const CounterView& view : CounterViews()) {
    // Each counter starts at a random value: a database made anew, or a counter's row lost and
    // made again, never repeats the counts of the one before.
    std::string select;
    std::string set;
    for (const std::string_view column : view.columns) {
      const std::string row = CounterRowLiteral(view.view, column);
      for (std::string& statement : CounterRowStatements(view.view, column)) statements.push_back(std::move(statement));
      select += std::string(select.empty() ? "" : ", ") + "(SELECT seq FROM sqlite_sequence WHERE name = " + row +
                ") AS " + std::string(column);
      set += "UPDATE sqlite_sequence SET seq = CAST(NEW." + std::string(column) + " AS INTEGER) WHERE name = " + row +
             "; ";
    }
    statements.push_back("CREATE VIEW IF NOT EXISTS " + std::string(view.view) + " AS SELECT " + select);
    // A program that sets a counter through the view sets its row.
    statements.push_back("CREATE TRIGGER IF NOT EXISTS " + std::string(view.view) + "_Set INSTEAD OF UPDATE ON " +
                         std::string(view.view) + " BEGIN " + set + "END");
  }
  statements.push_back(
      "CREATE TABLE IF NOT EXISTS Reservation_Change_Log (Seq INTEGER PRIMARY KEY, Old_ID INTEGER, New_ID INTEGER, "
      "Old_Start DATETIME, New_Start DATETIME)");
  for (const CountedTable& counted : CountedTables()) {
    for (const std::string_view event : kEvents) {
      statements.push_back("CREATE TRIGGER IF NOT EXISTS Count_" + std::string(counted.table) + "_" +
                           std::string(event) + " AFTER " + std::string(event) + " ON " + std::string(counted.table) +
                           " BEGIN UPDATE sqlite_sequence SET seq = seq + 1 WHERE name = " +
                           CounterRowLiteral(counted.counters, counted.counter) + "; END");
    }
  }
  return statements;
}

std::vector<std::string> ChangeLogTriggerStatements(std::string_view also) {
  struct Logged {
    std::string_view event, old_row, new_row;
  };
  std::vector<std::string> statements;
  for (const Logged& logged : {Logged{"INSERT", "NULL, NULL", "NEW.ID, NEW.Date_Start"},
                               Logged{"UPDATE", "OLD.ID, OLD.Date_Start", "NEW.ID, NEW.Date_Start"},
                               Logged{"DELETE", "OLD.ID, OLD.Date_Start", "NULL, NULL"}}) {
    statements.push_back("CREATE TEMP TRIGGER IF NOT EXISTS Log_Reservations_" + std::string(logged.event) + " AFTER " +
                         std::string(logged.event) +
                         " ON main.Reservations BEGIN INSERT INTO Reservation_Change_Log (Old_ID, Old_Start, New_ID, "
                         "New_Start) VALUES (" +
                         std::string(logged.old_row) + ", " + std::string(logged.new_row) +
                         "); DELETE FROM Reservation_Change_Log WHERE Seq <= (SELECT max(Seq) FROM "
                         "Reservation_Change_Log) - " +
                         std::to_string(kReservationLogRows) + "; " + (also.empty() ? "" : std::string(also) + "; ") +
                         "END");
  }
  return statements;
}

std::string CounterStepStatement() {
  std::string names;
  for (const CounterView& view : CounterViews()) {
    for (const std::string_view column : view.columns) {
      names += std::string(names.empty() ? "" : ", ") + CounterRowLiteral(view.view, column);
    }
  }
  return "UPDATE sqlite_sequence SET seq = seq + 1 WHERE name IN (" + names + ")";
}

bool ChangeCountersMissing(db::Connection& connection) {
  std::string names = "'Reservation_Change_Log'";
  for (const CounterView& view : CounterViews()) names += ", '" + std::string(view.view) + "'";
  const std::string sql =
      "SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'view') AND name IN (" + names + ")";
  return vb::CLng(connection.Execute(sql).Field(0)) != static_cast<int>(CounterViews().size() + 1);
}

void EnsureChangeCounters(db::Connection& connection) {
  std::vector<std::string> statements;
  // sqlite_sequence, which holds the counters, comes with the first table of AUTOINCREMENT keys
  // and stays when that is dropped (SQLite lets nobody drop it).
  if (!connection.HasTable("sqlite_sequence")) {
    statements.push_back("CREATE TABLE Counter_Sequence_Start (ID INTEGER PRIMARY KEY AUTOINCREMENT)");
    statements.push_back("DROP TABLE Counter_Sequence_Start");
  }
  if (HoldsEarlierLayout(connection)) {
    for (std::string& statement : EarlierLayoutStatements()) statements.push_back(std::move(statement));
  }
  for (std::string& statement : ChangeCounterStatements()) statements.push_back(std::move(statement));
  ExecuteInOneTransaction(connection, statements);
}

}  // namespace data_model
