// src/texts/item_field_of_text.cpp: the item column that a text row of the item entry form labels.
#include "texts/item_field_of_text.h"

#include <array>

namespace pelko::texts {
namespace {

// Maps a text row of the item entry form to its column by position alone: row n takes entry n - 2
// of the list. The order of the names is therefore the mapping, and moving one relabels other
// rows.
constexpr int kFirstRow = 2;
constexpr std::array<std::string_view, 17> kColumns = {"Immatriculation", "Sign",   "Type",   "Seats",     "Class",
                                                       "Oxygen",          "GPS",    "Engine", "Insurance", "In_Duty",
                                                       "Disabled",        "Misc_1", "Misc_2", "Misc_3",    "Misc_4",
                                                       "Misc_5",          "Notes"};

}  // namespace

std::string ItemFieldOfText(std::string_view page, long long number) {
  if (page != "item_add") return {};
  // The upper bound 2 + 17 = 19 is exclusive: row 18 gives index 16, "Notes".
  if (number < kFirstRow || number >= kFirstRow + static_cast<long long>(kColumns.size())) return {};
  return std::string(kColumns[static_cast<std::size_t>(number - kFirstRow)]);
}

}  // namespace pelko::texts
