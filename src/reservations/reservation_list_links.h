// src/reservations/reservation_list_links.h: the users and items the list's cells link to,
// kept between requests instead of looked up by the database for every row.
//
// A row's person links to the first user (by ID) whose display name (Lastname, ", ", Firstname,
// " ", Middlename, trimmed of blanks) equals the row's name, its item to the first item whose
// sign equals the row's sign, its event to the first event whose name equals the row's event;
// the event's text takes the colour of the first event named as the row's event without the
// spaces around it. Texts compare as the database compares them (NOCASE, db::NoCaseKey). Each is
// kept per database file behind its counter (users and items: Table_Changes; events:
// Event_Changes; frame/counted_read.h): when the request's counter snapshot confirms them a page
// reads them without a statement, else with one counted statement each, and a write by any
// program is seen by the next page. Layer: reservations subsystem (Pelko).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "frame/counted_read.h"
#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko::reservations {

// The first id of every text, by its NOCASE key; and by every text as stored, the id its key
// finds (a row's text is most often one of them as stored, found without working out its key).
struct IdsByText {
  std::map<std::string, long long> ids;
  std::map<std::string, long long, std::less<>> as_stored;

  // The id of a text value; none for Null, a value that is no text or a text no record has.
  std::optional<long long> Of(const vb::Variant& value) const;
  std::optional<long long> Of(std::string_view text) const;
};

// The events by name, and the ink (frame/colours.h: LegibleInk of the valid colour) of each
// event's stored colour.
struct EventsByName {
  IdsByText ids;
  std::map<long long, std::string> inks;  // by event id; "#000000" for a Null colour

  // The ink of the first event named as `event` (a Null event as the empty text) without the
  // spaces around it; "#000000" when none is.
  const std::string& InkOf(const vb::Variant& event) const;
};

// The users by display name, the items by sign and the events by name, kept or read anew: handles for their reader
// to hold. `counters`: the request's snapshot (Frame::Counters), or null.
Kept<IdsByText> ReadUserIds(db::Connection& connection, const CounterSnapshot* counters = nullptr);
Kept<IdsByText> ReadItemIds(db::Connection& connection, const CounterSnapshot* counters = nullptr);
Kept<EventsByName> ReadEvents(db::Connection& connection, const CounterSnapshot* counters = nullptr);

}  // namespace pelko::reservations
