// src/reservations/event_colour.h: the colour in which the lists and the calendar show an event.
//
// EventColourLookup reads the Color of the event's Events row, checked by ValidColour; the pages
// fall back to black (or their own fallback) when the event has no row or no colour. Layer:
// reservations subsystem (Pelko).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace db {
class Connection;
}

namespace pelko::reservations {

// The trimmed Color of the first Events row named `event` (compared as the database compares
// text) as a valid colour (frame/colours.h: "" when it is none); nothing when there is no such
// row or its Color is Null.
std::optional<std::string> EventColourLookup(db::Connection& connection, std::string_view event);

// The event's colour, "#000000" when EventColourLookup finds none.
std::string EventColourOrBlack(db::Connection& connection, std::string_view event);
// The event's colour, `fallback` when EventColourLookup finds none.
std::string EventColour(db::Connection& connection, std::string_view event, std::string_view fallback);

}  // namespace pelko::reservations
