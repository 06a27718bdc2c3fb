// src/items/item_store.h: the writes of the item pages: insert, update with the sign rename,
// delete with the future reservations.
//
// The update and the deletion change the item and its future reservations in one transaction, so
// a failure leaves both as they were. Layer: items subsystem (Pelko).
#pragma once

#include <string>
#include <string_view>
#include <vector>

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
// start after now take the new one, and the queues of both signs are recomputed with the
// reservations that waited promoted (reservations::QueueUpkeep). Store and rename are one
// transaction. Gives the promoted ids, whose mails the caller sends.
std::vector<long long> UpdateItem(db::Connection& connection, long long id, const PostedItem& posted,
                                  const vb::Variant& kept_sign, bool rename_reservations, std::string_view actor_name);

// Deletes the row `id` and, when `delete_reservations`, the reservations with its sign (when not
// empty) that start after now, then recomputes that sign's queue and promotes as UpdateItem
// does. One transaction. Gives the promoted ids.
std::vector<long long> DeleteItem(db::Connection& connection, long long id, bool delete_reservations,
                                  std::string_view actor_name);

// The item values that an earlier version's edit stored with the stored-text markers ("#:#" for ',
// "@:@" <, "¬:¬" >, "?:?" &nbsp;) become the text as typed: every plain-text column, and the sign
// with the bookings that carry it, in one transaction. A sign whose plain form another item already
// bears stays as it is (and is logged), its bookings with it. Gives how many items changed. Run
// once per file by serve (server/stored_value_repairs.h).
int EnsurePlainItemValues(db::Connection& connection);

// The item notes that an earlier build stored with the notes' markers ("#:#" for ', "@:@" for the
// text "&lt;", "¬:¬" for "&gt;", as its edit form showed and saved them) become the text as
// typed. Gives how many items changed. Run once per file by serve (server/stored_value_repairs.h):
// notes stored since, by this build or another program, keep a "#:#" typed.
int EnsurePlainItemNotes(db::Connection& connection);

// Item signs stored otherwise than they read take their stored form (vb::VisibleName) with every
// booking that carries them, where no other item's sign is then the same name; others are left and
// logged (frame/stored_names.h). Gives how many items changed. Run once per file by serve
// (server/stored_value_repairs.h), after EnsurePlainItemValues (a sign made plain first is then put
// in its stored form).
int EnsureStoredSigns(db::Connection& connection);

}  // namespace pelko::items
