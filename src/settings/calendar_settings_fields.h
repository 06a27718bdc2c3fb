// src/settings/calendar_settings_fields.h: the fields of the calendar settings form and store.
//
// The columns of the one Calendar_Settings row in the order in which the store keeps, compares
// and lists them; the header and footer are posted without the language suffix and stored in the
// session language's columns. Layer: settings subsystem (Pelko).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace pelko::settings {

// The value fields posted and stored under their column's name, in the change list's order.
inline constexpr std::array<std::string_view, 19> kCalendarTextFields = {"Page_Title",
                                                                         "Background_Color",
                                                                         "Font_Color",
                                                                         "Weekday_Font",
                                                                         "Weekday_Font_Size",
                                                                         "Weekday_Font_Color",
                                                                         "Weekday_Background_Color",
                                                                         "Date_Font",
                                                                         "Date_Font_Size",
                                                                         "Date_Font_Color",
                                                                         "Date_Background_Color",
                                                                         "Reservation_Font",
                                                                         "Reservation_Font_Size",
                                                                         "Reservation_Font_Color",
                                                                         "Cell_Background_Color",
                                                                         "Cell_Width",
                                                                         "Cell_Height",
                                                                         "Border_Size",
                                                                         "Border_Color"};

// The check boxes, after the header and footer in the change list's order; First_Day comes last.
inline constexpr std::array<std::string_view, 3> kCalendarSwitches = {"Abbreviate_Days", "Abbreviate_Months",
                                                                      "Reservation_Display"};

// The value fields, each with the calendar settings form's text that labels it: a value that is
// not of its column's kind (frame/setting_forms.h: a colour, a number the calendar can show, a
// font list) is refused by the store, named by this label.
struct LabelledField {
  std::string_view name;
  int label;
};
inline constexpr std::array<LabelledField, 19> kCalendarLabelledFields = {{{"Page_Title", 7},
                                                                           {"Background_Color", 8},
                                                                           {"Font_Color", 9},
                                                                           {"Weekday_Font", 10},
                                                                           {"Weekday_Font_Size", 11},
                                                                           {"Weekday_Font_Color", 12},
                                                                           {"Weekday_Background_Color", 13},
                                                                           {"Date_Font", 15},
                                                                           {"Date_Font_Size", 16},
                                                                           {"Date_Font_Color", 17},
                                                                           {"Date_Background_Color", 18},
                                                                           {"Reservation_Font", 19},
                                                                           {"Reservation_Font_Size", 20},
                                                                           {"Reservation_Font_Color", 21},
                                                                           {"Cell_Background_Color", 22},
                                                                           {"Cell_Width", 24},
                                                                           {"Cell_Height", 25},
                                                                           {"Border_Size", 26},
                                                                           {"Border_Color", 27}}};
// The form's label of the first weekday.
inline constexpr int kFirstDayLabel = 6;

// The SELECT list of the 25 values in the change list's order for the session language
// `language` (one of the five suffixes).
std::string CalendarColumns(std::string_view language);

}  // namespace pelko::settings
