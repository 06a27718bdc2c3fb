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
                                      {"Comments", "Calendar_Changes", "Comments"}};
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
  };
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
  static const std::vector<std::string_view> tables = {"Change_Counters", "Reservation_Changes", "Table_Changes",
                                                       "Event_Changes", "Calendar_Changes"};
  return tables;
}

void EnsureChangeCounters(db::Connection& connection) {
  ExecuteInOneTransaction(connection, ChangeCounterStatements());
}

}  // namespace data_model
