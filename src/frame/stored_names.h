// src/frame/stored_names.h: names an earlier version stored otherwise than they read, rewritten once when serve opens the file.
//
// The one rule of every kind of name (login ids, member names, group names, item signs, event
// names): a stored name whose stored form (vb::VisibleName: composed, nothing invisible, a
// no-break space a blank) differs from it takes that form with its kind's rename cascade, each in
// one write transaction, where no other row of the kind is then the same name (vb::NameKey); one
// that would be is left as it stands and logged. Layer: frame (Pelko).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vb/dates.h"

namespace db {
class Connection;
}

namespace pelko {

// One stored name of a kind: its row, the name as stored and in its stored form.
struct StoredName {
  long long id = 0;
  std::string stored;
  std::string plain;
};

// The columns of Reservations that carry a name: the member's display name, the item's sign,
// the event's name.
enum class BookedName { kMember, kSign, kEvent };

// The reservations whose `column` holds `from` take `to`: those that start after `after`, or every
// one without it (the one rename of a name in the bookings that carry it).
void CarryIntoReservations(db::Connection& connection, BookedName column, const std::string& from,
                           const std::string& to, std::optional<vb::DateTime> after = std::nullopt);

// Rewrites the names of `names` whose `plain` differs from `stored` and is not empty by `rename`
// (the kind's cascade), each in its own transaction, where no other of `names` has the key of its
// plain form; logs the others under `kind`. Gives how many were rewritten.
int RewriteStoredNames(db::Connection& connection, std::string_view kind, const std::vector<StoredName>& names,
                       const std::function<void(const StoredName&)>& rename);

// The names of `column` in `table` (an item's sign, an event's name: fixed names) stored otherwise
// than they read, rewritten by RewriteStoredNames with the reservations that carry them in `booked`
// (every one, past ones too). Gives how many rows were rewritten.
int RewriteBookedNames(db::Connection& connection, std::string_view kind, std::string_view table,
                       std::string_view column, BookedName booked);

// The names of a kind read by `select` (a fixed statement giving the row's id and the name), with
// their stored form vb::VisibleName.
std::vector<StoredName> StoredNames(db::Connection& connection, const std::string& select);

}  // namespace pelko
