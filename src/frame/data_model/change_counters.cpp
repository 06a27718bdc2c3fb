// src/frame/data_model/change_counters.cpp: the change counters' table, row and triggers.
// Layer: frame (Pelko).
#include "frame/data_model/change_counters.h"

#include <string_view>

#include "frame/data_model/schema.h"

namespace data_model {
namespace {

struct CountedTable {
  std::string_view table;
  std::string_view counters;  // the table of the counter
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

}  // namespace

std::vector<std::string> ChangeCounterStatements() {
  std::vector<std::string> statements = {
      "CREATE TABLE IF NOT EXISTS Change_Counters (Settings INTEGER, Rights INTEGER, Texts INTEGER)",
      "INSERT INTO Change_Counters (Settings, Rights, Texts) SELECT random() % 1000000000000, "
      "random() % 1000000000000, random() % 1000000000000 WHERE NOT EXISTS (SELECT 1 FROM Change_Counters)",
      "CREATE TABLE IF NOT EXISTS Reservation_Changes (Counter INTEGER)",
      "INSERT INTO Reservation_Changes (Counter) SELECT random() % 1000000000000 "
      "WHERE NOT EXISTS (SELECT 1 FROM Reservation_Changes)",
      "CREATE TABLE IF NOT EXISTS Table_Changes (Users INTEGER, Aircrafts INTEGER, DropDownValues INTEGER)",
      "INSERT INTO Table_Changes (Users, Aircrafts, DropDownValues) SELECT random() % 1000000000000, "
      "random() % 1000000000000, random() % 1000000000000 WHERE NOT EXISTS (SELECT 1 FROM Table_Changes)",
      "CREATE TABLE IF NOT EXISTS Event_Changes (Counter INTEGER)",
      "INSERT INTO Event_Changes (Counter) SELECT random() % 1000000000000 "
      "WHERE NOT EXISTS (SELECT 1 FROM Event_Changes)",
      "CREATE TABLE IF NOT EXISTS Calendar_Changes (Settings INTEGER, Comments INTEGER)",
      "INSERT INTO Calendar_Changes (Settings, Comments) SELECT random() % 1000000000000, "
      "random() % 1000000000000 WHERE NOT EXISTS (SELECT 1 FROM Calendar_Changes)",
      "CREATE TABLE IF NOT EXISTS Notice_Changes (MailSettings INTEGER, Menuitems INTEGER)",
      "INSERT INTO Notice_Changes (MailSettings, Menuitems) SELECT random() % 1000000000000, "
      "random() % 1000000000000 WHERE NOT EXISTS (SELECT 1 FROM Notice_Changes)",
  };
  // The change log of Reservations: one row a counted write, the old and the new row's ID and
  // start (none where the write has none), the oldest dropped past kReservationLogRows.
  statements.push_back(
      "CREATE TABLE IF NOT EXISTS Reservation_Change_Log (Seq INTEGER PRIMARY KEY, Old_ID INTEGER, New_ID INTEGER, "
      "Old_Start DATETIME, New_Start DATETIME)");
  struct Logged {
    std::string_view event, old_row, new_row;
  };
  for (const Logged& logged : {Logged{"INSERT", "NULL, NULL", "NEW.ID, NEW.Date_Start"},
                               Logged{"UPDATE", "OLD.ID, OLD.Date_Start", "NEW.ID, NEW.Date_Start"},
                               Logged{"DELETE", "OLD.ID, OLD.Date_Start", "NULL, NULL"}}) {
    statements.push_back("CREATE TRIGGER IF NOT EXISTS Log_Reservations_" + std::string(logged.event) + " AFTER " +
                         std::string(logged.event) +
                         " ON Reservations BEGIN INSERT INTO Reservation_Change_Log (Old_ID, Old_Start, New_ID, "
                         "New_Start) VALUES (" +
                         std::string(logged.old_row) + ", " + std::string(logged.new_row) +
                         "); DELETE FROM Reservation_Change_Log WHERE Seq <= (SELECT max(Seq) FROM "
                         "Reservation_Change_Log) - " +
                         std::to_string(kReservationLogRows) + "; END");
  }
  for (const CountedTable& counted : CountedTables()) {
    for (const std::string_view event : {"INSERT", "UPDATE", "DELETE"}) {
      const std::string counter(counted.counter);
      statements.push_back("CREATE TRIGGER IF NOT EXISTS Count_" + std::string(counted.table) + "_" +
                           std::string(event) + " AFTER " + std::string(event) + " ON " + std::string(counted.table) +
                           " BEGIN UPDATE " + std::string(counted.counters) + " SET " + counter + " = " + counter +
                           " + 1; END");
    }
  }
  return statements;
}

const std::vector<std::string_view>& ChangeCounterTables() {
  static const std::vector<std::string_view> tables = {"Change_Counters",  "Reservation_Changes",
                                                       "Table_Changes",    "Event_Changes",
                                                       "Calendar_Changes", "Reservation_Change_Log"};
  return tables;
}

void EnsureChangeCounters(db::Connection& connection) {
  ExecuteInOneTransaction(connection, ChangeCounterStatements());
}

}  // namespace data_model
