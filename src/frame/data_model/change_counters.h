// src/frame/data_model/change_counters.h: the counters of writes to the rows the frame keeps
// between requests.
//
// Change_Counters holds one row whose columns Settings, Rights and Texts count the rows
// inserted, changed or deleted in Program_Settings, Group_Rights and the text tables. Triggers
// in the database keep them, so a write by any program that opens the file counts; each counter
// starts at a random value, so a database made anew at the same place never repeats the counts
// of the one before. The frame compares a counter with the one it read with the rows it keeps
// (frame_cache.h). Reservation_Changes (one row, column Counter) counts the rows written to
// Reservations the same way, for the calendar's kept periods. Layer: frame (Pelko).
#pragma once

#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace data_model {

// The statements that create the table, its row and the triggers (part of SchemaStatements);
// each may run again on a database that has them, changing nothing.
std::vector<std::string> ChangeCounterStatements();

// Creates the table, its row and the triggers where a database made before them lacks them
// (in one transaction). Raises vb::RuntimeError on failure.
void EnsureChangeCounters(db::Connection& connection);

}  // namespace data_model
