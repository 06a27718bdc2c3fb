// src/items/item_fields.cpp: look-ups in the item field tables.
#include "items/item_fields.h"

#include <algorithm>

#include "platform/value/ascii.h"

namespace pelko::items {
// Looks up item columns by name in the constant tables, ignoring letter case; Disabled and Notes
// have no form field entry, so the label look-up answers for them first.
const ItemFormField* FormFieldOf(std::string_view column) {
  // By reference, because the returned pointer must lead into the table, not to a loop copy.
  for (const ItemFormField& field : kFormFields) {
    if (platform::SameIgnoringCase(field.column, column)) return &field;
  }
  return nullptr;
}

std::string_view PostedNameOf(std::string_view column) {
  return platform::SameIgnoringCase(column, "Disabled") ? kGroupsPosted : column;
}

int LabelRowOf(std::string_view column) {
  if (platform::SameIgnoringCase(column, "Disabled")) return kGroupRow;
  if (platform::SameIgnoringCase(column, "Notes")) return kNotesRow;
  const ItemFormField* field = FormFieldOf(column);
  // Sign gives 3, an unknown name 0.
  return field ? field->row : 0;
}

bool IsStoredColumn(std::string_view name) {
  return std::any_of(kStoredColumns.begin(), kStoredColumns.end(),
                     [name](std::string_view column) { return platform::SameIgnoringCase(column, name); });
}

}  // namespace pelko::items
