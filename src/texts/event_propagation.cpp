// src/texts/event_propagation.cpp: the event entry form's texts into the label of the colour box
// (box 14) and the event edit form (event_edit rows 2 to 5, and rows 7 and 8 crossed), in the
// edited language.
#include <array>

#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "texts/propagation.h"
#include "texts/text_codec.h"

namespace pelko::texts {
namespace {

constexpr int kMenuCaptionOfNewEvents = 6;
constexpr int kColourBox = 14;

}  // namespace

void EventTexts(const StoreScope& scope) {
  const std::string prefix = TrimBlanks(StoredText(scope, scope.table, "Menu", kMenuCaptionOfNewEvents));
  scope.connection.Execute("UPDATE DropDownValues SET DropDownBoxName" + scope.language +
                               " = ? WHERE DropDownBoxId = ?",
                           prefix + std::string(kTextListEnd) + PostedText(3), kColourBox);
  // event_edit row: event_add text. The two script texts change places.
  constexpr std::array<std::array<int, 2>, 6> kRows = {{{2, 2}, {3, 3}, {4, 4}, {5, 5}, {8, 7}, {7, 8}}};
  const std::string sql = "UPDATE " + scope.table + " SET event_edit = ? WHERE Id = ?";
  for (const auto& [row, text] : kRows) scope.connection.Execute(sql, CopiedText(PostedText(text)), row);
}

}  // namespace pelko::texts
