// src/reservations/event_colour.cpp: the event colour lookup.
#include "reservations/event_colour.h"

#include "frame/colours.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace pelko::reservations {

// Looks up an event's stored colour with one query per call; nothing is kept between calls. The
// two wrappers only replace an empty result, so a missing row and a Null Color both end in the
// fallback.
std::optional<std::string> EventColourLookup(db::Connection& connection, std::string_view event) {
  db::Recordset rows = connection.Execute("SELECT Color FROM Events WHERE Event = ?", std::string(event));
  if (rows.Eof()) return std::nullopt;
  const vb::Variant colour = rows.Field("Color");
  if (colour.IsNull()) return std::nullopt;
  // The optional is filled from here on, so a Color that ValidColour rejects does not bring in the
  // wrappers' fallback.
  return LegibleInk(ValidColour(TrimBlanks(colour.ToText())));
}

std::string EventColourOrBlack(db::Connection& connection, std::string_view event) {
  return EventColourLookup(connection, event).value_or("#000000");
}

std::string EventColour(db::Connection& connection, std::string_view event, std::string_view fallback) {
  return EventColourLookup(connection, event).value_or(std::string(fallback));
}

}  // namespace pelko::reservations
