// src/items/item_fields.h: the fields of an item (a row of Aircrafts) as the item pages know them.
//
// One table names every form row of the item forms (text number, column, posted name, value-list
// column), and one list gives the stored columns in the order in which the stores write them and
// the change list reports them. Every column or value-list name that an item page puts into a
// statement comes from here. Layer: items subsystem (Pelko).
#pragma once

#include <array>
#include <string_view>

namespace pelko::items {

// A generic row of the item forms: a text input or a drop-down of its value list.
struct ItemFormField {
  int row;                       // text number of the row's label and field type
  std::string_view column;       // the Aircrafts column
  std::string_view list_column;  // the DropDownValues column of its drop-down
};

// Rows 2 to 11 and 13 to 17, in form order (row 12 is the group list, row 18 the notes).
inline constexpr std::array<ItemFormField, 15> kFormFields = {{
    {2, "Immatriculation", "Immatriculation"},
    {3, "Sign", "SIGN"},
    {4, "Type", "TYPE"},
    {5, "Seats", "SEATS"},
    {6, "Class", "CLASS"},
    {7, "Oxygen", "OXYGEN"},
    {8, "GPS", "GPS"},
    {9, "Engine", "ENGINE"},
    {10, "Insurance", "Insurance"},
    {11, "In_Duty", "IN_DUTY"},
    {13, "Misc_1", "Misc_1"},
    {14, "Misc_2", "Misc_2"},
    {15, "Misc_3", "Misc_3"},
    {16, "Misc_4", "Misc_4"},
    {17, "Misc_5", "Misc_5"},
}};

inline constexpr int kGroupRow = 12;  // the user groups the item is not offered to
inline constexpr int kNotesRow = 18;  // the notes
inline constexpr std::string_view kGroupsPosted = "Disable_Item";
// Posted beside the group list so that a post with no group chosen still says the list was shown.
inline constexpr std::string_view kGroupsShownPosted = "Disable_Item_Shown";

// The 17 stored item columns in store order; also the order of the change list.
inline constexpr std::array<std::string_view, 17> kStoredColumns = {
    "Sign",    "Immatriculation", "Type",   "Seats",  "Class",  "Oxygen", "GPS",    "Engine", "Insurance",
    "In_Duty", "Disabled",        "Misc_1", "Misc_2", "Misc_3", "Misc_4", "Misc_5", "Notes",
};

// The widest text a text column of Aircrafts takes (Notes is a memo and takes any length).
inline constexpr int kTextColumnWidth = 255;

// The form row of a stored column (nullptr for Disabled and Notes).
const ItemFormField* FormFieldOf(std::string_view column);
// The request name of a stored column: Disable_Item for Disabled, else the column's own name.
std::string_view PostedNameOf(std::string_view column);
// The text number of a stored column's label on the forms (12 for Disabled, 18 for Notes).
int LabelRowOf(std::string_view column);
// True when `name` is one of the stored columns (any letter case).
bool IsStoredColumn(std::string_view name);

}  // namespace pelko::items
