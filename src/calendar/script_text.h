// src/calendar/script_text.h: texts of the calendar prepared for script strings and for display.
//
// The calendar writes page texts, detail texts and captions into script strings of its template,
// and notes of reservations and comments into its cells. Stored texts carry the stored-text
// markers; these functions turn them into the characters a script string or a cell shows. The
// escaping for the script string or the HTML itself is the writer's (done once, at output).
// Layer: calendar pages (Pelko).
#pragma once

#include <string>

#include "platform/value/variant.h"

namespace pelko::calendar {

// A stored text as a script string holds it: "#:#" is an apostrophe, "@:@" "&lt;" and "¬:¬"
// "&gt;" (the pop-ups show them as HTML); "?:?" stays. Null and "" give "".
std::string DecodeStoredTextForScript(const vb::Variant& text);

}  // namespace pelko::calendar
