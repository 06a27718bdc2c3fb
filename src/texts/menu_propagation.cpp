// src/texts/menu_propagation.cpp: menu texts into the menu item captions and the box label prefixes;
// the group editor's and the mail server form's texts into the labels of boxes 12 and 13.
//
// A box label is a prefix, "¬" and the name of the box's field. The menu rule replaces only the
// part before the first "¬" (a label without one is left as it is); the group and mail rules
// write the whole label. Edited language only.
#include <string_view>

#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "texts/propagation.h"

namespace pelko::texts {
namespace {

// The caption lines of a menu item: the menu texts of its upper and lower line (0: not written).
struct CaptionLines {
  int item;
  int upper;
  int lower;
};
constexpr CaptionLines kCaptions[] = {
    {1, 2, 3},   {2, 4, 5},    {3, 6, 7},    {4, 8, 9},    {5, 10, 11},  {6, 12, 13}, {7, 16, 17}, {8, 18, 19},
    {9, 20, 21}, {10, 22, 23}, {11, 24, 25}, {12, 26, 27}, {13, 28, 29}, {14, 30, 0}, {15, 31, 0}, {16, 33, 0},
};

// A group of box rows whose label prefix is a menu item's upper caption (a menu text).
struct PrefixGroup {
  int caption_text;
  std::string_view rows;  // the condition on DropDownBoxId
};
constexpr PrefixGroup kPrefixGroups[] = {
    {18, "DropDownBoxId <= 9"},                        // item 8: the item field boxes
    {10, "DropDownBoxId = 10 OR DropDownBoxId = 11"},  // item 5: user titles and statuses
    {16, "DropDownBoxId = 12"},                        // item 7: the user groups
};

constexpr int kRemainderLength = 100;

std::string LabelColumn(const StoreScope& scope) { return "DropDownBoxName" + scope.language; }

void SetBoxLabel(const StoreScope& scope, int box, const std::string& label) {
  scope.connection.Execute("UPDATE DropDownValues SET " + LabelColumn(scope) + " = ? WHERE DropDownBoxId = ?", label,
                           box);
}

}  // namespace

void MenuCaptions(const StoreScope& scope) {
  const std::string upper = "UPDATE Menuitems SET MenuitemUpper" + scope.language + " = ? WHERE MenuitemNumber = ?";
  const std::string lower = "UPDATE Menuitems SET MenuitemLower" + scope.language + " = ? WHERE MenuitemNumber = ?";
  for (const CaptionLines& lines : kCaptions) {
    scope.connection.Execute(upper, PostedText(lines.upper), lines.item);
    if (lines.lower != 0) scope.connection.Execute(lower, PostedText(lines.lower), lines.item);
  }
}

void MenuLabelPrefixes(const StoreScope& scope) {
  const std::string label = LabelColumn(scope);
  const std::string mark(kTextListEnd);
  for (const PrefixGroup& group : kPrefixGroups) {
    scope.connection.Execute("UPDATE DropDownValues SET " + label + " = ? || substr(" + label + ", instr(" + label +
                                 ", ?), " + std::to_string(kRemainderLength) + ") WHERE (" + std::string(group.rows) +
                                 ") AND " + label + " <> '' AND instr(" + label + ", ?) > 0",
                             PostedText(group.caption_text), mark, mark);
  }
}

void GroupBoxLabel(const StoreScope& scope) {
  const std::string prefix = TrimBlanks(StoredText(scope, scope.table, "Menu", 16));
  SetBoxLabel(scope, 12, prefix + std::string(kTextListEnd) + PostedText(5));
}

void MailBoxLabel(const StoreScope& scope) {
  SetBoxLabel(scope, 13, "Mail" + std::string(kTextListEnd) + StoredText(scope, scope.table, "Mail_Config", 10));
}

}  // namespace pelko::texts
