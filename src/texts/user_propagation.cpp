// src/texts/user_propagation.cpp: the new-user form's texts into the labels of the title and
// status boxes (10, 11), the user edit form (user_edit) and the captions of the user directory
// (user_main), in the edited language.
//
// The edit form's field labels stand two rows lower than the new-user form's (rows 4 to 37) and
// its script messages one row lower (rows 41 to 52). The directory's captions take the labels in
// the colon form (one ":" at the end), the list layout's column headings in the bare form (no ":"
// at the end, nor a blank before it), row 8 as posted; some labels lose one final asterisk (the new-user form's mark of
// a required field) first.
#include <array>
#include <string_view>

#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "texts/propagation.h"
#include "texts/text_codec.h"

namespace pelko::texts {
namespace {

constexpr int kUserTexts = 62;
constexpr int kMenuCaptionOfNewUsers = 10;

using UserAddTexts = std::array<std::string, kUserTexts + 1>;  // slot n = text n; slot 0 unused

enum class CaptionForm { kAsPosted, kColon, kBare };

struct CaptionRow {
  int row;   // of user_main
  int text;  // of user_add
  CaptionForm form;
};

constexpr CaptionForm kAs = CaptionForm::kAsPosted;
constexpr CaptionForm kColon = CaptionForm::kColon;
constexpr CaptionForm kBare = CaptionForm::kBare;
constexpr CaptionRow kCaptionRows[] = {
    {8, 17, kAs},     {9, 20, kColon},  {10, 19, kColon}, {11, 21, kColon}, {12, 23, kColon}, {13, 24, kColon},
    {14, 25, kColon}, {15, 26, kColon}, {21, 19, kBare},  {22, 20, kBare},  {23, 23, kBare},  {27, 7, kColon},
    {28, 8, kColon},  {29, 9, kColon},  {30, 6, kColon},  {31, 10, kColon}, {32, 11, kColon}, {33, 12, kColon},
    {34, 20, kColon}, {35, 19, kColon}, {36, 21, kColon}, {37, 22, kColon}, {39, 13, kColon}, {40, 14, kColon},
    {41, 15, kColon}, {42, 16, kColon}, {43, 17, kColon}, {44, 18, kColon}, {45, 23, kColon}, {46, 24, kColon},
    {47, 25, kColon}, {48, 26, kColon}, {49, 31, kColon}, {50, 32, kColon}, {51, 33, kColon}, {52, 34, kColon},
    {53, 35, kColon},
};

// The labels whose final asterisk the directory leaves out.
constexpr int kStarredTexts[] = {7, 9, 10, 13, 15, 16, 18, 19};

std::string Caption(const std::string& text, CaptionForm form) {
  if (form == kAs || text.empty()) return text;
  if (form == kColon) return ReplaceAll(text + ":", "::", ":");
  // A blank before the colon ("Téléphone :") goes with it: captions are stored trimmed.
  if (text.back() == ':') return TrimBlanks(text.substr(0, text.size() - 1));
  return text;
}

void BoxLabels(const StoreScope& scope) {
  const std::string prefix = TrimBlanks(StoredText(scope, scope.table, "Menu", kMenuCaptionOfNewUsers));
  const std::string sql = "UPDATE DropDownValues SET DropDownBoxName" + scope.language + " = ? WHERE DropDownBoxId = ?";
  scope.connection.Execute(sql, prefix + std::string(kTextListEnd) + PostedText(6), 10);
  scope.connection.Execute(sql, prefix + std::string(kTextListEnd) + PostedText(10), 11);
}

void EditFormTexts(const StoreScope& scope, const UserAddTexts& texts) {
  const std::string sql = "UPDATE " + scope.table + " SET user_edit = ? WHERE Id = ?";
  for (int row = 4; row <= 37; ++row) scope.connection.Execute(sql, CopiedText(texts[row - 2]), row);
  for (int row = 41; row <= 52; ++row) scope.connection.Execute(sql, CopiedText(texts[row - 1]), row);
}

void DirectoryCaptions(const StoreScope& scope, UserAddTexts& texts) {
  for (const int n : kStarredTexts) {
    std::string& text = texts[static_cast<std::size_t>(n)];
    if (!text.empty() && text.back() == '*') text.pop_back();
  }
  const std::string sql = "UPDATE " + scope.table + " SET user_main = ? WHERE Id = ?";
  for (const CaptionRow& caption : kCaptionRows) {
    scope.connection.Execute(sql, CopiedText(Caption(texts[static_cast<std::size_t>(caption.text)], caption.form)),
                             caption.row);
  }
}

}  // namespace

void UserFormTexts(const StoreScope& scope) {
  BoxLabels(scope);
  UserAddTexts texts;
  for (int n = 1; n <= kUserTexts; ++n) texts[static_cast<std::size_t>(n)] = PostedText(n);
  EditFormTexts(scope, texts);
  DirectoryCaptions(scope, texts);
}

}  // namespace pelko::texts
