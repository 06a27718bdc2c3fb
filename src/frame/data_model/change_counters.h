// src/frame/data_model/change_counters.h: the counters of writes to the rows the frame keeps
// between requests.
//
// Each counter is a row of sqlite_sequence (named "<view>.<column>"), which SQLite lets no
// program drop, and triggers on the counted tables step it: a write by any program that opens
// the file counts, and no such write fails for want of a table of the server's (a counter's row
// deleted only loses the count: the server makes it again at a random value and reads anew). Each
// counter starts at a random value, so a database made anew at the same place never repeats the
// counts of the one before. Views with the names and columns the readers use show them, one row
// each, and set them (INSTEAD OF UPDATE): Change_Counters (Settings, Rights, Texts: the rows
// inserted, changed or deleted in Program_Settings, Group_Rights and the text tables),
// Reservation_Changes (Counter: Reservations, for the calendar's kept periods), Table_Changes
// (Users, Aircrafts, DropDownValues: the tables the calendar's row headings and the sign-in
// page's language read), Event_Changes (Counter: Events, whose names, ids and colours the
// reservation list keeps), Calendar_Changes (Settings, Comments: Calendar_Settings and Comments,
// the last tables the calendar reads, so that every table a kept page answer shows,
// frame/kept_answers.h, has a counter) and Notice_Changes (MailSettings, Menuitems: the rows a
// notifying page needs, frame/missing_row.h). The frame compares a counter with the one it read
// with the rows it keeps (frame_cache.h). Reservation_Change_Log names the rows of each write
// the server makes to Reservations (Seq, Old_ID and Old_Start, New_ID and New_Start; Null where
// an insert has no old row, a deletion no new one), one row a write, the last kReservationLogRows
// kept, written by temporary triggers of each of the server's handles (so another program's
// writes never need it): the calendar brings its kept rows up to date from it while it holds
// every write since they were read (one row for each step of the counter; a write by another
// program steps the counter without a row), and reads them whole otherwise.
// frame/counted_read.h reads rows behind a counter.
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

// The statements that create the counters' rows, their views, the change log and the triggers
// (part of SchemaStatements, after the tables of AUTOINCREMENT keys that bring sqlite_sequence);
// each may run again on a database that has them, changing nothing.
std::vector<std::string> ChangeCounterStatements();

// The statements that create the change log's temporary triggers on one handle (part of
// bookkeeping.h's EnsureHandleTriggers), each running `also` too (a statement of every row
// written to Reservations); each may run again on a handle that has them, changing nothing.
std::vector<std::string> ChangeLogTriggerStatements(std::string_view also = {});

// The statement that steps every counter once (a change of the schema: every kept read anew).
std::string CounterStepStatement();

// Whether a view of the counters or the change log is missing (a database made before them, or
// another program dropped one); one statement.
bool ChangeCountersMissing(db::Connection& connection);

// Creates the counters' rows, views and triggers and the change log where a database lacks them
// (made before them, or another program dropped one), and replaces an earlier build's counter
// tables by them, in one transaction. Raises vb::RuntimeError on failure.
void EnsureChangeCounters(db::Connection& connection);

// The name of a counter's row in sqlite_sequence ("<view>.<column>") as an SQL literal.
std::string CounterRowLiteral(std::string_view view, std::string_view column);

// The statements that make a counter's row where it is missing, at a random value.
std::vector<std::string> CounterRowStatements(std::string_view view, std::string_view column);

}  // namespace data_model
