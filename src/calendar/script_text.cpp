// src/calendar/script_text.cpp: stored texts for the calendar's script strings and cells.
#include "calendar/script_text.h"

#include "frame/stored_text.h"

namespace pelko::calendar {

std::string DecodeStoredTextForScript(const vb::Variant& text) {
  if (text.IsNull() || text.IsEmpty()) return {};
  std::string result = ReplaceAll(text.ToText(), kMarkApostrophe, "'");
  result = ReplaceAll(result, kMarkLess, "&lt;");
  return ReplaceAll(result, kMarkGreater, "&gt;");
}

}  // namespace pelko::calendar
