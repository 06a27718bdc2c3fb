// src/events/event_store.h: the input check and the writes of the event update and deletion.
//
// An update takes the posted name, colour and groups against the row as stored: an empty name, a
// name that another event carries (in any letter case) or a colour that no value list offers is
// refused; a colour or group list that differs from the stored one only in its spelling keeps the
// stored one, so that a form saved unchanged changes nothing. The update with the rename of the
// event's future reservations is one transaction, and so is the deletion with theirs (the page's);
// names are compared as the database compares them (without regard to letter case), and a name
// that another event shares leaves the reservations alone, since they cannot be told apart.
// Layer: events subsystem (Pelko).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko::events {

// The stored columns an update writes and lists in its change list, in that order.
inline constexpr std::string_view kListedColumns[] = {"Event", "Color", "Disabled"};

// The values an update stores.
struct EventValues {
  std::string name;
  std::string colour;
  std::string disabled;
};

enum class EventFault { kNone, kEmptyName, kNameTaken, kUnknownColour };

// The posted colour as stored: every blank removed; fewer than 5 characters give ""; else the 7
// characters from the first "#" (fewer at the end). No "#" in a longer text gives nothing (false).
bool CutColour(std::string_view posted, std::string& colour);

// The values to store for the post of the event form against the row `id` as stored (`kept`:
// Event, Color, Disabled), or the fault that refuses it. A colour or group list that the post
// does not carry keeps the stored one.
EventFault PostedEvent(db::Connection& connection, long long id, const EventValues& kept, EventValues& stored);

// Stores `values` into the row `id` with the writer `login_id` and Update_Date = now; when
// `rename_reservations` and the name changed, the reservations of `kept_name` that start after
// now take the new name. One transaction.
void UpdateEvent(db::Connection& connection, long long id, const EventValues& values, const std::string& login_id,
                 const std::string& kept_name, bool rename_reservations);

// Deletes the row `id` and, when `delete_reservations`, the reservations of its name that start
// after now, inside the caller's transaction; the queues of their items are then recomputed and the
// reservations that waited behind them promoted (reservations::QueueUpkeep). Gives the promoted
// ids, whose mails the caller sends after the commit; none when no row had that ID. Event names
// stored otherwise than they read take their stored form (vb::VisibleName) with every booking that
// carries them, where no other event's name is then the same; others are left and logged
// (frame/stored_names.h). Gives how many events changed. Run once per file by serve
// (server/stored_value_repairs.h).
int EnsureStoredEventNames(db::Connection& connection);

std::vector<long long> DeleteEvent(db::Connection& connection, long long id, bool delete_reservations,
                                   std::string_view actor_name);

}  // namespace pelko::events
