// src/texts/item_propagation.cpp: the item entry form's field names into the item box labels (all
// five languages), the item edit form (item_edit rows 2 to 18) and the item list (item_view rows
// 7 to 10, one final asterisk removed).
//
// A box label takes its field's name only when the posted field type of the row is "D" (a
// drop-down field): in the edited language the name just posted, in the others the name stored
// for them, each without markup and on one line; otherwise the label keeps its prefix and "¬".
#include <array>
#include <string_view>

#include "frame/data_model/schema.h"
#include "frame/frame.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "texts/propagation.h"
#include "texts/text_codec.h"

namespace pelko::texts {
namespace {

// Item text rows with a box, in the order of the box statements.
struct BoxRow {
  int box;
  int row;
};
constexpr std::array<BoxRow, 15> kBoxRows = {{{1, 3},
                                              {2, 4},
                                              {3, 5},
                                              {4, 6},
                                              {5, 7},
                                              {6, 8},
                                              {7, 9},
                                              {8, 10},
                                              {9, 11},
                                              {15, 2},
                                              {16, 13},
                                              {17, 14},
                                              {18, 15},
                                              {19, 16},
                                              {20, 17}}};

constexpr int kMenuCaptionOfNewItems = 18;

// The name of item text row `row` for a box label in the language of `table`.
std::string ItemRowLabel(const StoreScope& scope, int row, const std::string& table) {
  if (EncodeEntityText(Frame::RequestValue("FieldType" + std::to_string(row))) != "D") return {};
  if (table == scope.table) return NewlinesToSpace(StripTagsIfAny(PostedText(row)));
  const std::string stored = TrimBlanks(StoredText(scope, table, "item_add", row));
  return NewlinesToSpace(StripTagsIfAny(EncodeEntityText(vb::Variant(stored))));
}

void BoxLabels(const StoreScope& scope) {
  for (std::size_t language = 0; language < std::size(data_model::kLanguageSuffixes); ++language) {
    const std::string table(data_model::kTextTables[language]);
    std::array<std::string, kBoxRows.size()> names;
    for (std::size_t i = 0; i < kBoxRows.size(); ++i) names[i] = ItemRowLabel(scope, kBoxRows[i].row, table);
    const std::string prefix = TrimBlanks(StoredText(scope, table, "Menu", kMenuCaptionOfNewItems));
    const std::string sql = "UPDATE DropDownValues SET DropDownBoxName" +
                            std::string(data_model::kLanguageSuffixes[language]) + " = ? WHERE DropDownBoxId = ?";
    for (std::size_t i = 0; i < kBoxRows.size(); ++i) {
      scope.connection.Execute(sql, prefix + std::string(kTextListEnd) + names[i], kBoxRows[i].box);
    }
  }
}

void EditFormTexts(const StoreScope& scope) {
  const std::string sql = "UPDATE " + scope.table + " SET item_edit = ? WHERE Id = ?";
  for (int n = 2; n <= 18; ++n) scope.connection.Execute(sql, CopiedText(PostedText(n)), n);
}

// The item list names Sign, Type, Class and In_Duty in its rows 7 to 10.
void ListTexts(const StoreScope& scope) {
  constexpr std::array<BoxRow, 4> kListRows = {{{7, 3}, {8, 4}, {9, 6}, {10, 11}}};
  const std::string sql = "UPDATE " + scope.table + " SET item_view = ? WHERE Id = ?";
  for (const BoxRow& row : kListRows) {
    std::string text = PostedText(row.row);
    if (!text.empty() && text.back() == '*') text.pop_back();
    scope.connection.Execute(sql, CopiedText(std::move(text)), row.box);
  }
}

}  // namespace

void ItemTexts(const StoreScope& scope) {
  BoxLabels(scope);
  EditFormTexts(scope);
  ListTexts(scope);
}

}  // namespace pelko::texts
