// src/frame/data_model/bookkeeping.h: the server's bookkeeping beside the club's data, kept by the
// server's own handles, and made again from the rows after another program's writes.
//
// What the server keeps of Reservations and Users beside the rows (the change log, the record of
// changed queues and their periods, the search indexes Reservations_Search and Users_Search) is
// written by temporary triggers of each of the server's handles (EnsureHandleTriggers), so that
// another program's write needs none of those tables: one dropped never fails it. Each handle also
// counts its own writes of a bookkept table, in a row of sqlite_sequence of its own
// ("Bookkeeping.Reservations", "Bookkeeping.Users"), beside the table's change counter that the
// triggers in the file step for every program's write (change_counters.h). While the two are equal
// the bookkeeping holds every write; when the counter moved further (another program wrote, a
// change of the schema stepped every counter, a row of either was lost), the bookkeeping is made
// again from the rows once: every item named in the record of changed queues (each queue placed
// whole by the next recomputation), the search index rebuilt. A write of the server does that
// first, in its own statement (a temporary BEFORE trigger), so that it never changes a search index
// that lacks another program's change; the search pages and the queue recomputation do it before
// they read (SettleBookkeeping), and so does serve as it opens the file. The file's schema version
// at the last settling ("Bookkeeping.Schema") tells a change of the schema made while the server
// was stopped (a search table made anew, empty; a trigger of the file dropped): then the server's
// tables, indexes and triggers of the file are made sure of, every bookkeeping made again, and the
// sort and login keys checked whole (a key whose trigger was missing may not have been emptied).
// Layer: frame (Pelko).
#pragma once

namespace db {
class Connection;
}

namespace data_model {

// Makes the handle's temporary triggers (the change log's, the seed files' of seed/sql/09, 10, 11
// and 13, and the following and settling of each bookkept table) on the handle `connection` holds
// where it lacks them: one statement when it has them all. While a table they write is missing
// (another program dropped it), the handle keeps none of them on that table. Raises
// vb::RuntimeError when a table they are on is missing.
void EnsureHandleTriggers(db::Connection& connection);

// Marks the bookkeeping of a database this build has just made and filled (SeedInitialData: every
// write went through the triggers of the handle that made it) as holding every write, without
// making it again.
void MarkBookkeepingSettled(db::Connection& connection);

// Makes the bookkeeping of each bookkept table whose counter moved further than the server's
// writes explain again from the rows, and with a change of the schema since the last settling also
// the server's objects and keys (see above). When every bookkeeping is settled, one statement inside
// a transaction and two outside one (the schema's version too); else inside the caller's transaction when there is one (where the schema's objects are left to the
// next settling outside one), or in one of its own. Whether it made anything again.
bool SettleBookkeeping(db::Connection& connection);

}  // namespace data_model
