// src/frame/data_model/bookkeeping.cpp: the handles' temporary triggers, and the bookkeeping made
// again after another program's writes or a change of the schema.
// Layer: frame (Pelko).
#include "frame/data_model/bookkeeping.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "frame/data_model/change_counters.h"
#include "frame/data_model/order_keys.h"
#include "frame/data_model/schema.h"
#include "frame/data_model/seed.h"
#include "platform/db/connection.h"

namespace data_model {
namespace {

// A statement that makes part of a table's bookkeeping again from its rows, and the table it
// writes (a statement whose table is missing waits for the table: EnsureSchemaScripts makes it and
// fills it).
struct Remake {
  std::string_view writes;
  std::string_view sql;
};

// A table whose writes the server's bookkeeping follows: its change counter (the view and column of
// change_counters.h), the row of sqlite_sequence that counts the writes the server's handles
// followed, and how its bookkeeping is made again from the rows.
struct BookkeptTable {
  std::string_view table;
  std::string_view counters;
  std::string_view counter;
  std::string_view followed;
  std::vector<Remake> remakes;
  std::vector<std::string_view> written;  // every table the handle's triggers on it write
};

const std::vector<BookkeptTable>& BookkeptTables() {
  static const std::vector<BookkeptTable> tables = {
      {"Reservations",
       "Reservation_Changes",
       "Counter",
       "Bookkeeping.Reservations",
       // The index rebuilt, then merged into one segment as serve merges it at start
       // (seed/sql/14_list_search_merge.sql): a search looks its pieces up in every segment.
       {{"Reservations_Search", "INSERT INTO Reservations_Search (Reservations_Search) VALUES ('rebuild')"},
        {"Reservations_Search", "INSERT INTO Reservations_Search (Reservations_Search) VALUES ('optimize')"},
        // Every item whole, as on a database made before the record: each named once (the signs
        // compared as the record's key compares them, also where another program made the table
        // anew without the column's NOCASE), its span Null (which the triggers of the periods keep,
        // whatever the write that follows).
        {"Queue_Changes",
         "INSERT INTO Queue_Changes (Sign) SELECT DISTINCT R.Sign COLLATE NOCASE FROM Reservations R WHERE R.Sign IS "
         "NOT NULL AND NOT EXISTS (SELECT 1 FROM Queue_Changes Q WHERE Q.Sign = R.Sign)"},
        {"Queue_Change_Periods", "DELETE FROM Queue_Change_Periods"},
        {"Queue_Change_Periods",
         "INSERT INTO Queue_Change_Periods (Sign, First, Last) SELECT DISTINCT Sign COLLATE NOCASE, NULL, NULL FROM "
         "Reservations WHERE Sign IS NOT NULL"}},
       {"Reservation_Change_Log", "Queue_Changes", "Queue_Change_Periods", "Reservations_Search"}},
      {"Users",
       "Table_Changes",
       "Users",
       "Bookkeeping.Users",
       {{"Users_Search", "INSERT INTO Users_Search (Users_Search) VALUES ('rebuild')"},
        {"Users_Search", "INSERT INTO Users_Search (Users_Search) VALUES ('optimize')"}},
       {"Users_Search"}},
  };
  return tables;
}

// The schema version at the last settling, a row of sqlite_sequence too.
constexpr std::string_view kSettledSchema = "'Bookkeeping.Schema'";

constexpr std::string_view kEvents[] = {"INSERT", "UPDATE", "DELETE"};

std::string Literal(std::string_view name) { return "'" + std::string(name) + "'"; }

std::string SequenceOf(std::string_view literal) {
  return "(SELECT seq FROM sqlite_sequence WHERE name = " + std::string(literal) + ")";
}

// True while the writes the server followed are not all the counter counted (Null on either side:
// a row lost, so not settled); one pass over sqlite_sequence.
std::string Unsettled(const BookkeptTable& table) {
  const std::string counter = CounterRowLiteral(table.counters, table.counter);
  const std::string followed = Literal(table.followed);
  return "((SELECT max(CASE WHEN name = " + counter + " THEN seq END) = max(CASE WHEN name = " + followed +
         " THEN seq END) FROM sqlite_sequence WHERE name IN (" + counter + ", " + followed + ")) IS NOT 1)";
}

// The statements that settle a table: its bookkeeping made again (of the statements whose table is
// there, when `present` is given), its counter's row made where lost, and the writes followed set
// to the counter.
std::vector<std::string> SettleStatements(const BookkeptTable& table,
                                          const std::vector<std::string>* present = nullptr) {
  std::vector<std::string> statements;
  for (const Remake& remake : table.remakes) {
    if (present != nullptr && std::find(present->begin(), present->end(), remake.writes) == present->end()) continue;
    statements.emplace_back(remake.sql);
  }
  for (std::string& statement : CounterRowStatements(table.counters, table.counter)) {
    statements.push_back(std::move(statement));
  }
  const std::string followed = Literal(table.followed);
  statements.push_back("DELETE FROM sqlite_sequence WHERE name = " + followed);
  statements.push_back("INSERT INTO sqlite_sequence (name, seq) SELECT " + followed + ", seq FROM sqlite_sequence " +
                       "WHERE name = " + CounterRowLiteral(table.counters, table.counter));
  return statements;
}

// The tables of the remakes that the file holds now (a statement: another program's drop is seen).
std::vector<std::string> PresentTables(db::Connection& connection) {
  std::vector<std::string> present;
  connection.ForEachRow("SELECT name FROM sqlite_master WHERE type = 'table'", {},
                        [&present](const db::RowView& row) { present.emplace_back(row.Text(0)); });
  return present;
}

// What is not settled: the schema since the last settling, and each table of BookkeptTables.
struct Unsettledness {
  bool schema = false;
  std::vector<bool> tables;
  bool Any() const { return schema || std::find(tables.begin(), tables.end(), true) != tables.end(); }
};

// No table present: the settling of a database whose bookkeeping holds every write already.
const std::vector<std::string> kNoRemakes;

void RecordSettledSchema(db::Connection& connection) {
  connection.ExecuteOnce("DELETE FROM sqlite_sequence WHERE name = " + std::string(kSettledSchema));
  connection.ExecuteOnce("INSERT INTO sqlite_sequence (name, seq) SELECT " + std::string(kSettledSchema) +
                         ", schema_version FROM pragma_schema_version");
}

// What is not settled; the schema only when `with_schema` (outside a transaction: inside one the
// tables alone are settled), compared with the file's schema version as a statement of its own
// reads it (cheaper than the pragma's table in the query).
Unsettledness Look(db::Connection& connection, bool with_schema) {
  static const std::string sql = [] {
    std::string text = "SELECT " + SequenceOf(kSettledSchema);
    for (const BookkeptTable& table : BookkeptTables()) text += ", " + Unsettled(table);
    return text;
  }();
  Unsettledness found;
  std::optional<long long> settled_schema;
  connection.ForEachRow(sql, {}, [&](const db::RowView& row) {
    if (!row.IsNull(0)) settled_schema = row.Integer(0);
    for (std::size_t i = 0; i < BookkeptTables().size(); ++i) {
      found.tables.push_back(row.Integer(static_cast<int>(i) + 1) != 0);
    }
  });
  if (with_schema) {
    std::optional<long long> schema;
    connection.ForEachRow("PRAGMA schema_version", {}, [&schema](const db::RowView& row) { schema = row.Integer(0); });
    found.schema = !schema || schema != settled_schema;
  }
  return found;
}

// Whether `statement` makes a trigger on `table` of main.
bool IsOn(std::string_view statement, std::string_view table) {
  const std::string on = "ON main." + std::string(table);
  for (std::size_t at = statement.find(on); at != std::string_view::npos; at = statement.find(on, at + 1)) {
    const std::size_t after = at + on.size();
    if (after == statement.size() || std::isspace(static_cast<unsigned char>(statement[after]))) return true;
  }
  return false;
}

// The statements of the handle's triggers on `table`: the change log's and the seed files' on it,
// and its settling and following. The change log's triggers, which run for every row written, follow
// the rows of their table themselves (one trigger fewer a row).
std::vector<std::string> TriggersOn(const BookkeptTable& table) {
  std::vector<std::string> statements;
  const std::string follow = "UPDATE sqlite_sequence SET seq = seq + 1 WHERE name = " + Literal(table.followed);
  bool logged = false;
  for (std::string& statement : ChangeLogTriggerStatements(follow)) {
    if (!IsOn(statement, table.table)) continue;
    statements.push_back(std::move(statement));
    logged = true;
  }
  for (std::string& statement : HandleTriggerScripts()) {
    if (IsOn(statement, table.table)) statements.push_back(std::move(statement));
  }
  std::string settle;
  for (const std::string& statement : SettleStatements(table)) settle += statement + "; ";
  const std::string name = "Bookkeeping_" + std::string(table.table);
  const std::string on = " ON main." + std::string(table.table);
  for (const std::string_view event : kEvents) {
    // Before the handle's first row after another program's writes, the bookkeeping is made
    // again from the rows as they are then; the triggers after the row follow it.
    statements.push_back("CREATE TEMP TRIGGER IF NOT EXISTS " + name + "_Settle_" + std::string(event) + " BEFORE " +
                         std::string(event) + on + " WHEN " + Unsettled(table) + " BEGIN " + settle + "END");
    if (logged) continue;
    statements.push_back("CREATE TEMP TRIGGER IF NOT EXISTS " + name + "_Follow_" + std::string(event) + " AFTER " +
                         std::string(event) + on + " BEGIN " + follow + "; END");
  }
  return statements;
}

const std::vector<std::vector<std::string>>& TriggersOfEachTable() {
  static const std::vector<std::vector<std::string>> triggers = [] {
    std::vector<std::vector<std::string>> made;
    for (const BookkeptTable& table : BookkeptTables()) made.push_back(TriggersOn(table));
    return made;
  }();
  return triggers;
}

}  // namespace

void EnsureHandleTriggers(db::Connection& connection) {
  const std::vector<std::vector<std::string>>& triggers = TriggersOfEachTable();
  std::size_t all = 0;
  for (const std::vector<std::string>& table : triggers) all += table.size();
  // One look while the handle has them all and the file every table they write (a page's scratch
  // tables come with no triggers).
  std::string written;
  for (const BookkeptTable& table : BookkeptTables()) {
    for (const std::string_view name : table.written)
      written += std::string(written.empty() ? "" : ", ") + Literal(name);
  }
  long long made = 0;
  std::vector<std::string> present;
  connection.ForEachRow(
      "SELECT (SELECT count(*) FROM sqlite_temp_master WHERE type = 'trigger'), name FROM "
      "(SELECT NULL AS name UNION ALL SELECT name FROM main.sqlite_master WHERE type = 'table' AND "
      "name IN (" +
          written + "))",
      {}, [&](const db::RowView& row) {
        made = row.Integer(0);
        if (!row.IsNull(1)) present.emplace_back(row.Text(1));
      });
  std::size_t needed = 0;
  for (const BookkeptTable& table : BookkeptTables()) needed += table.written.size();
  if (made == static_cast<long long>(all) && present.size() == needed) return;
  for (std::size_t i = 0; i < BookkeptTables().size(); ++i) {
    const BookkeptTable& table = BookkeptTables()[i];
    const bool complete = std::all_of(table.written.begin(), table.written.end(), [&](std::string_view name) {
      return std::find(present.begin(), present.end(), name) != present.end();
    });
    if (complete) {
      for (const std::string& statement : triggers[i]) connection.ExecuteOnce(statement);
      continue;
    }
    // A table they write gone (another program dropped it): the handle follows none of its writes
    // of this table, whose bookkeeping is made again once the table is back, rather than fail them.
    std::vector<std::string> names;
    connection.ForEachRow("SELECT name FROM sqlite_temp_master WHERE type = 'trigger' AND tbl_name = ?",
                          std::vector<vb::Variant>{vb::Variant(std::string(table.table))},
                          [&names](const db::RowView& row) { names.emplace_back(row.Text(0)); });
    for (const std::string& name : names) connection.ExecuteOnce("DROP TRIGGER IF EXISTS temp.\"" + name + "\"");
  }
}

void MarkBookkeepingSettled(db::Connection& connection) {
  for (const BookkeptTable& table : BookkeptTables()) {
    for (const std::string& statement : SettleStatements(table, &kNoRemakes)) connection.ExecuteOnce(statement);
  }
  RecordSettledSchema(connection);
}

bool SettleBookkeeping(db::Connection& connection) {
  if (!connection.HasTable("sqlite_sequence")) return false;  // no counters to settle by
  const bool own = !connection.InTransaction();
  if (!Look(connection, own).Any()) return false;
  if (own) {
    // A change of the schema: what another program dropped, or a build before this one lacked, is
    // made first (each in a transaction of its own; tables made are filled from the rows).
    if (Look(connection, true).schema) {
      EnsureChangeCounters(connection);
      EnsureIndexes(connection);
      EnsureSchemaScripts(connection);
    }
  }
  std::optional<db::Transaction> transaction;
  if (own) transaction.emplace(connection.BeginTransaction());
  const Unsettledness found = Look(connection, own);  // again, now that this is the only writer
  const std::vector<std::string> present = PresentTables(connection);
  for (std::size_t i = 0; i < BookkeptTables().size(); ++i) {
    // Inside the caller's transaction only the tables whose counters moved (a change of the schema
    // seen while serving steps every counter); the whole settling of a schema change waits for
    // the next one outside a transaction.
    if (!found.tables[i] && !(found.schema && own)) continue;
    for (const std::string& statement : SettleStatements(BookkeptTables()[i], &present)) {
      connection.ExecuteOnce(statement);
    }
  }
  if (found.schema && own) {
    // A key whose trigger was missing for a while may not have been emptied when its text changed.
    RefillChangedKeys(connection);
    RecordSettledSchema(connection);
  }
  if (transaction) transaction->Commit();
  return found.Any();
}

}  // namespace data_model
