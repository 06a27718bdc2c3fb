// src/server/stored_value_repairs.cpp: the once-only repairs of stored values and their two records.
#include "server/stored_value_repairs.h"

#include <string>
#include <string_view>

#include "events/event_store.h"
#include "frame/group_lists.h"
#include "frame/typed_text.h"
#include "items/item_store.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/log/event_log.h"
#include "users/user_form_store.h"

namespace server {
namespace {

struct Repair {
  std::string_view name;  // its row in Repairs_Done
  int (*run)(db::Connection&) = nullptr;
  pelko::MarkedTypedColumn marked{};  // without `run`: the typed text an earlier build marked
};

// In the order they run: a sign made plain first is then put in its stored form. A file's form
// (its user_version) counts the repairs it has been through in this order: a new repair goes at
// the end.
constexpr Repair kRepairs[] = {
    {"plain group names", &pelko::EnsurePlainGroupNames},
    {"plain item values", &pelko::items::EnsurePlainItemValues},
    {"stored login ids", &pelko::users::EnsureStoredLoginIds},
    {"stored member names", &pelko::users::EnsureStoredMemberNames},
    {"stored group names", &pelko::EnsureStoredGroupNames},
    {"stored item signs", &pelko::items::EnsureStoredSigns},
    {"stored event names", &pelko::events::EnsureStoredEventNames},
    {"plain item notes", &pelko::items::EnsurePlainItemNotes},
    {"plain reservation notes", nullptr, {.table = "Reservations", .column = "Notes"}},
    {"plain comment notes", nullptr, {.table = "Comments", .column = "Notes"}},
    {"plain member notes", nullptr, {.table = "Users", .column = "Notes"}},
    {"plain group notes", nullptr, {.table = "Group_Rights", .column = "UserGroupNotes"}},
    {"plain mail settings notes", nullptr, {.table = "Mail_Settings", .column = "MailSettingsNotes"}},
    {"plain mail configuration notes", nullptr, {.table = "Mail_Configuration", .column = "Notes"}},
    {"plain queue settings notes", nullptr, {.table = "Reservation_Queue_Settings", .column = "Notes"}},
    // The report editor showed "@:@" and "¬:¬" as the characters < and >.
    {"plain report notes",
     nullptr,
     {.table = "Reports", .column = "ReportNotes", .per_language = true, .less = "<", .greater = ">"}},
    // The report editor wrote a name's apostrophe as "@;@" and showed "@:@" and "¬:¬" as < and >.
    {"plain report names",
     nullptr,
     {.table = "Reports",
      .column = "ReportName",
      .per_language = true,
      .less = "<",
      .greater = ">",
      .apostrophe = "@;@",
      .distinct = true}},
};

int Run(const Repair& repair, db::Connection& connection) {
  return repair.run != nullptr ? repair.run(connection) : pelko::EnsurePlainTypedText(connection, repair.marked);
}
constexpr long long kRepairCount = static_cast<long long>(std::size(kRepairs));

void EnsureRecordTable(db::Connection& connection) {
  if (!connection.HasTable("Repairs_Done"))
    connection.Execute("CREATE TABLE IF NOT EXISTS Repairs_Done (Repair TEXT COLLATE NOCASE, Done DATETIME)");
}

bool Done(db::Connection& connection, std::string_view name) {
  return !connection.Execute("SELECT 1 FROM Repairs_Done WHERE Repair = ?", std::string(name)).Eof();
}

void Record(db::Connection& connection, std::string_view name) {
  connection.Execute("INSERT INTO Repairs_Done (Repair, Done) VALUES (?, datetime('now'))", std::string(name));
}

// The form of the file's stored values: how many of kRepairs its values have been through, kept in
// the header's user_version, which no statement on a table changes (a table emptied or dropped, a
// VACUUM, a copy by .backup keep it). 0 (SQLite's own) in a file that no build of this kind marked.
long long StoredForm(db::Connection& connection) {
  return static_cast<long long>(vb::CDbl(connection.Execute("PRAGMA main.user_version").Field(0)));
}

void MarkStoredForm(db::Connection& connection) {
  if (StoredForm(connection) < kRepairCount)
    connection.ExecuteOnce("PRAGMA main.user_version = " + std::to_string(kRepairCount));  // a fixed number
}

// "repair "plain item values" changed Aircrafts 2 rows, Reservations 3 rows", or nothing when it
// changed no row.
void LogChanges(std::string_view repair, const db::RowsChanged& changed) {
  std::string line;
  for (const auto& [table, rows] : changed.ByTable())
    line += (line.empty() ? "" : ", ") + table + " " + std::to_string(rows) + (rows == 1 ? " row" : " rows");
  if (!line.empty()) platform::LogEvent("repair \"" + std::string(repair) + "\" changed " + line);
}

}  // namespace

int RepairStoredValuesOnce(db::Connection& connection) {
  EnsureRecordTable(connection);
  const long long form = StoredForm(connection);
  int changed = 0;
  for (long long i = 0; i < kRepairCount; ++i) {
    const Repair& repair = kRepairs[i];
    if (i < form || Done(connection, repair.name)) continue;  // either record says it ran
    const db::RowsChanged rows(connection);
    changed += Run(repair, connection);
    LogChanges(repair.name, rows);
    Record(connection, repair.name);
  }
  MarkStoredForm(connection);
  return changed;
}

void RecordRepairsDone(db::Connection& connection) {
  EnsureRecordTable(connection);
  for (const Repair& repair : kRepairs) {
    if (!Done(connection, repair.name)) Record(connection, repair.name);
  }
  MarkStoredForm(connection);
}

}  // namespace server
