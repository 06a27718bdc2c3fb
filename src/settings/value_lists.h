// src/settings/value_lists.h: what the value-list form and its store share about DropDownValues.
//
// The value columns (from the data model, never from a request), the box name in the link back
// to the form and its lookup form, the stored form of a posted value, the rewrite of option markup
// for boxes other than the colour box, the visible text of a marked-up value, and the tables a
// box's changes are carried into. Layer: settings subsystem (Pelko).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/variant.h"

namespace pelko::settings {

// The data model's spelling of a value column of DropDownValues named `column` (trimmed, any
// letter case); none for the box columns (ID, DropDownBox*, Update_Date) and any other name.
std::optional<std::string> ValueColumn(std::string_view column);

// The box name as the link back to the form carries it: "%", "+", "?", "#", "&" written as
// "_pe_", "_pl_", "_qm_", "_an_", "_am_", in this order.
std::string BoxNamePlaceholders(std::string_view name);
// The requested box name: trimmed, the placeholders turned back in the same order.
std::string BoxNameFromRequest(std::string_view requested);
// The form in which a shown box name is compared with DropDownBoxName_<lang>: ' as "#:#", the
// entities of < and > (also written "&amp;lt;", "&amp;gt;") as "@:@" and "¬:¬".
std::string BoxNameLookupForm(std::string_view name);

// A posted value in its stored form: ' as "#:#", trimmed, < and "&lt;" as "@:@", > and "&gt;"
// as "¬:¬", "Color: #" (any case) as "Color:#".
std::string StoredValue(const vb::Variant& posted);
// A posted value of the user group box (column UserGroup) in its stored form: trimmed, otherwise
// as typed. A group's name is stored in one form in the value list, Group_Rights, Users and the
// Disabled lists, so every page shows and compares it as typed ("D'Amico's Crew").
std::string StoredGroupName(const vb::Variant& posted);
// A posted box name or notes in their stored form: ' as "#:#", trimmed, "&lt;" and "&gt;" as
// "@:@" and "¬:¬" (raw < and > stay).
std::string StoredBoxText(const vb::Variant& posted);
// Whether a posted or stored column name names `name` as the database compares names: blanks
// around it and letter case do not count ("COLOR" is the column Color).
bool IsColumn(std::string_view column, std::string_view name);
// A new value posted as option markup for a box whose column is not Color (IsColumn) becomes
// font markup of the same colour and visible text; anything else stays as it is.
std::string OptionToFont(const std::string& value, std::string_view posted_column);
// The visible text of a marked-up value (the run between the last "¬:¬" and the "@:@" after it);
// the whole value when that run is empty or one character long.
std::string DropDownValueText(const std::string& value);
// The colour "#xxxxxx" after the first "color:" (any case) of a value; "" when it has none.
std::string ValueColour(const std::string& value);

// Markers of a stored value turned into the text a browser shows and posts back: "#:#" ', "@:@"
// <, "¬:¬" > ("?:?" stays). Box names and notes instead show "&lt;" and "&gt;" (entities).
std::string ValueForField(const vb::Variant& stored);
std::string BoxTextForField(const vb::Variant& stored);

// A box name (in its field form) as a person reads it: the two parts around its first "¬" joined
// by " – ", blanks around them and a colon closing the second cut ("Groups¬Group" reads
// "Groups – Group", "New¬Class:" "New – Class"); a name without a second part is its first.
std::string BoxNameAsRead(std::string_view name);

// The tables of a box row's DropDownBoxTable (names separated by ", ") that the data model holds
// with the column `column`, each with the data model's spelling of table and column, and whether
// it keeps an Update_Date. Names that are no such table are left out.
struct CascadeTarget {
  std::string table;
  std::string column;
  bool has_update_date = false;
};
std::vector<CascadeTarget> CascadeTargets(std::string_view table_list, std::string_view column);

}  // namespace pelko::settings
