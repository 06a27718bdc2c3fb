// src/items/item_fields.cpp: look-ups in the item field tables.
#include "items/item_fields.h"

#include <algorithm>
#include <cctype>

namespace pelko::items {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

const ItemFormField* FormFieldOf(std::string_view column) {
  for (const ItemFormField& field : kFormFields) {
    if (SameName(field.column, column)) return &field;
  }
  return nullptr;
}

std::string_view PostedNameOf(std::string_view column) { return SameName(column, "Disabled") ? kGroupsPosted : column; }

int LabelRowOf(std::string_view column) {
  if (SameName(column, "Disabled")) return kGroupRow;
  if (SameName(column, "Notes")) return kNotesRow;
  const ItemFormField* field = FormFieldOf(column);
  return field ? field->row : 0;
}

bool IsStoredColumn(std::string_view name) {
  return std::any_of(kStoredColumns.begin(), kStoredColumns.end(),
                     [name](std::string_view column) { return SameName(column, name); });
}

}  // namespace pelko::items
