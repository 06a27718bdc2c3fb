// src/frame/data_model/change_counters.h: the counters of writes to the rows the frame keeps
// between requests.
//
// Change_Counters holds one row whose columns Settings, Rights and Texts count the rows
// inserted, changed or deleted in Program_Settings, Group_Rights and the text tables. Triggers
// in the database keep them, so a write by any program that opens the file counts; each counter
// starts at a random value, so a database made anew at the same place never repeats the counts
// of the one before. The frame compares a counter with the one it read with the rows it keeps
// (frame_cache.h). Reservation_Changes (one row, column Counter) counts the rows written to
// Reservations the same way, for the calendar's kept periods, and Table_Changes (columns Users,
// Aircrafts, DropDownValues) those of the tables the calendar's row headings and the sign-in
// page's language read; Event_Changes (one row, column Counter) those of Events, whose names,
// ids and colours the reservation list keeps; Calendar_Changes (columns Settings, Comments) those
// of Calendar_Settings and Comments, the last tables the calendar reads, so that every table a
// kept page answer shows (frame/kept_answers.h) has a counter; Notice_Changes (columns
// MailSettings, Menuitems) those of the rows a notifying page needs (frame/missing_row.h), whose
// check a request confirms without a statement. Reservation_Change_Log names the
// rows of each counted write to Reservations (Seq, Old_ID and Old_Start, New_ID and New_Start;
// Null where an insert has no old row, a deletion no new one), one row a write, the last
// kReservationLogRows kept, written by triggers of their own: the calendar brings its kept rows up
// to date from it while it holds every write since they were read (one row for each step of the
// counter), and reads them whole otherwise. frame/counted_read.h reads rows behind a counter.
// Layer: frame (Pelko).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db {
class Connection;
}

namespace data_model {

// The rows of Reservation_Change_Log kept: the log's triggers drop older ones.
inline constexpr int kReservationLogRows = 256;

// The statements that create the table, its row and the triggers (part of SchemaStatements);
// each may run again on a database that has them, changing nothing.
std::vector<std::string> ChangeCounterStatements();

// The tables that hold counters.
const std::vector<std::string_view>& ChangeCounterTables();

// Creates the table, its row and the triggers where a database made before them lacks them
// (in one transaction). Raises vb::RuntimeError on failure.
void EnsureChangeCounters(db::Connection& connection);

}  // namespace data_model
