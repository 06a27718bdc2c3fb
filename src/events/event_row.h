// src/events/event_row.h: finding one Events row by the ID a request names.
// Layer: events subsystem (Pelko).
#pragma once

#include <string_view>

#include "platform/db/recordset.h"
#include "platform/value/variant.h"

namespace pelko {
class Frame;
}

namespace pelko::events {

inline constexpr std::string_view kEventNotFound = "record_not_found.asp?what=event";

// Opens `row` on the Events row whose ID is `id` (blanks around it allowed); false when `id` is
// empty, not a whole number, or names no row.
bool FindEventRow(Frame& frame, const vb::Variant& id, db::Recordset& row);

}  // namespace pelko::events
