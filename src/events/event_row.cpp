// src/events/event_row.cpp: the Events row of a request's ID.
#include "events/event_row.h"

#include <cctype>

#include "frame/frame.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"

namespace pelko::events {

bool FindEventRow(Frame& frame, const vb::Variant& id, db::Recordset& row) {
  const std::string text = TrimBlanks(id.ToText());
  // At most nine digits stay below 1000000000, which fits even a 32-bit long, so std::stol cannot
  // overflow; the length counts leading zeros, so ten digits reading 0000000012 are refused.
  if (text.empty() || text.size() > 9 || !OnlyDigits(text)) return false;
  row = frame.Connection().Execute("SELECT * FROM Events WHERE ID = ?", vb::Variant(std::stol(text)));
  return !row.Eof();
}

}  // namespace pelko::events
