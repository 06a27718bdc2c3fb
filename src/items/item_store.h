// src/items/item_store.h: the writes of the item pages: insert, update with the sign rename,
// delete with the future reservations.
//
// The update and the deletion change the item and its future reservations in one transaction, so
// a failure leaves both as they were. Layer: items subsystem (Pelko).
#pragma once

#include "items/item_input.h"
#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko {
class Frame;
}

namespace pelko::items {

// The settings row's Referential_Integrity (Null counts as false).
bool ReferentialIntegrity(const Frame& frame);

// Inserts one Aircrafts row: every item column by the creation rules (an absent field as the empty
// text) and Login_Id = the session's Admin_ID when not empty, else its User_ID, as the session
// holds it; no Update_Date.
void InsertItem(db::Connection& connection, const PostedItem& posted);

// Stores the posted columns of the row `id` by the update rules (columns not posted keep their
// values), Login_Id = the trimmed Admin_ID when not empty, else the trimmed User_ID, and
// Update_Date = now. When `rename_reservations` and the sign was posted and differs from
// `kept_sign` (exactly; a Null kept sign never does), the reservations with the kept sign that
// start after now take the new one. Store and rename are one transaction.
void UpdateItem(db::Connection& connection, long long id, const PostedItem& posted, const vb::Variant& kept_sign,
                bool rename_reservations);

// Deletes the row `id` and, when `delete_reservations`, the reservations with its sign (when not
// empty) that start after now. One transaction.
void DeleteItem(db::Connection& connection, long long id, bool delete_reservations);

}  // namespace pelko::items
