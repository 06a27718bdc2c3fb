// src/frame/data_model/order_keys.h: the keys the server fills beside texts: the reservations' sort
// keys of their name, item and event, and the login ids' keys.
//
// The reservation list pages along indexes in the reader's order without any index in an order
// of the server's own: Reservations.Name_Order, Sign_Order and Event_Order hold ReaderKey(text)
// (platform::ReaderSortKey: blobs whose plain byte order, which every SQLite program keeps, is the
// reader's order of the texts), an empty blob for a Null text. The server fills a key that is
// Null: rows another program or a page wrote without it, and the keys the trigger
// Reservations_Order_Stale (seed/sql/08_list_order.sql, plain SQL that every program runs)
// emptied when a text changed without its key. Layer: frame (Pelko), data model.
#pragma once

namespace db {
class Connection;
}

namespace data_model {

// Fills every Null sort key of Reservations and of Users (Users.Name_Order: ReaderKey of the display
// name, the members' one order, frame/member_order.h): per table one statement that finds none
// through the keys' indexes, one that fills them when there are. Whether it wrote.
bool FillOrderKeys(db::Connection& connection);

// Empties every sort key when the collator that made them (its version, kept in the table
// Sort_Key_Order) is not the one the server orders by now (a newer ICU), and keeps the version, so
// that FillOrderKeys makes them anew and no page mixes two orders. Nothing when it is the same.
void EnsureOrderKeyVersion(db::Connection& connection);

// Fills every Null key of a login id (Users.Login_Key: vb::NameKey of Login_Id; seed/sql/
// 15_login_keys.sql), as serve opens the file; a page that stores an id stores its key with it.
void FillLoginKeys(db::Connection& connection);

// Empties every key that is not the one of its text (the reservations' sort keys, the members'
// and the login ids'), and fills them: after a time when their triggers may have been missing (a
// change of the schema by another program, bookkeeping.h), so that no list orders by a stale key.
void RefillChangedKeys(db::Connection& connection);

// The step of the reservation list before it reads by the reservations' sort keys: unless nothing
// was committed to the file since they were last found filled (db::CommitMark, kept per file: no
// statement then), brings the server's bookkeeping up to date with another program's writes (the
// search indexes, bookkeeping.h) and fills the Null keys. Whether it wrote keys.
bool FillOrderKeysBefore(db::Connection& connection);
// The same for the members' sort key, before the directory (and its search), the group editor's
// and the booking form's members are read by it.
bool FillMemberKeysBefore(db::Connection& connection);

// The list's indexes as an earlier version made them (on the texts themselves, under the names
// the indexes on the keys take), dropped when serve opens its file: the list reads by the keys.
void DropTextOrderIndexes(db::Connection& connection);

}  // namespace data_model
