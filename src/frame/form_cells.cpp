// src/frame/form_cells.cpp: row colours and the Disabled-list test of the form pages.
#include "frame/form_cells.h"

#include "frame/frame.h"
#include "frame/stored_text.h"

namespace pelko {

RowColours::RowColours(const Frame& frame)
    : dark_(frame.Setting("Dark_Cell_Color")), bright_(frame.Setting("Bright_Cell_Color")) {}

bool GroupExcluded(std::string_view disabled, std::string_view group) {
  const std::string list = ReplaceAll("," + TrimBlanks(disabled) + ",", ",,", ",");
  const std::string key = "," + ReplaceAll(group, " ", "") + ",";
  return list.find(key) != std::string::npos;
}

}  // namespace pelko
