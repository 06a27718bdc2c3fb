// src/server/stored_value_repairs.h: the repairs of stored values that `serve` runs once per file.
//
// Each repair (the markers of an earlier edit made plain, names stored as they read) runs on a
// file that has no record of it and then records in the file that it ran, twice: a row of its own
// table `Repairs_Done` (what ran, when) and the form of the file's values in the header's
// `PRAGMA user_version` (how many of the repairs, in their order, its values have been through),
// which survives the table's loss (emptied or dropped by hand or by a tool; a VACUUM or a copy keeps
// it). A repair runs only where neither record holds it: what is stored after it, by the pages or
// by any SQLite program, is never rewritten. A file that `init` makes holds both records of every
// repair. A repair that changes rows logs each table it changed and how many rows. Layer: server.
#pragma once

#include "platform/db/connection.h"

namespace server {

// Runs every repair the file holds no record of, in their order, each recorded once it has run.
// Gives how many rows they changed (the caller fills the keys the triggers emptied for them).
int RepairStoredValuesOnce(db::Connection& connection);

// Records every repair as done: a file this build made holds no value for them to repair.
void RecordRepairsDone(db::Connection& connection);

}  // namespace server
