// src/server/stored_value_repairs.cpp: the once-only repairs of stored values and their record.
#include "server/stored_value_repairs.h"

#include <string_view>

#include "events/event_store.h"
#include "frame/group_lists.h"
#include "items/item_store.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "users/user_form_store.h"

namespace server {
namespace {

struct Repair {
  std::string_view name;  // its row in Repairs_Done
  int (*run)(db::Connection&);
};

// In the order they run: a sign made plain first is then put in its stored form.
constexpr Repair kRepairs[] = {
    {"plain group names", &pelko::EnsurePlainGroupNames},
    {"plain item values", &pelko::items::EnsurePlainItemValues},
    {"stored login ids", &pelko::users::EnsureStoredLoginIds},
    {"stored member names", &pelko::users::EnsureStoredMemberNames},
    {"stored group names", &pelko::EnsureStoredGroupNames},
    {"stored item signs", &pelko::items::EnsureStoredSigns},
    {"stored event names", &pelko::events::EnsureStoredEventNames},
};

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

}  // namespace

int RepairStoredValuesOnce(db::Connection& connection) {
  EnsureRecordTable(connection);
  int changed = 0;
  for (const Repair& repair : kRepairs) {
    if (Done(connection, repair.name)) continue;
    changed += repair.run(connection);
    Record(connection, repair.name);
  }
  return changed;
}

void RecordRepairsDone(db::Connection& connection) {
  EnsureRecordTable(connection);
  for (const Repair& repair : kRepairs) {
    if (!Done(connection, repair.name)) Record(connection, repair.name);
  }
}

}  // namespace server
