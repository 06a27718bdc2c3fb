// src/settings/calendar_settings_fields.cpp: the column list of the calendar settings.
#include "settings/calendar_settings_fields.h"

namespace pelko::settings {

// Builds one SELECT list of 19 text fields, the language's header and footer, three switches and
// First_Day: 25 columns that ReadRow fetches by position, so order and count matter.
std::string CalendarColumns(std::string_view language) {
  std::string columns;
  for (std::string_view field : kCalendarTextFields) {
    columns += std::string(field) + ", ";
  }
  columns += "Header" + std::string(language) + ", Footer" + std::string(language) + ", ";
  for (std::string_view field : kCalendarSwitches) columns += std::string(field) + ", ";
  return columns + "First_Day";
}

}  // namespace pelko::settings
