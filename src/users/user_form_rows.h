// src/users/user_form_rows.h: the rows of the user form that the edit and the entry form share.
//
// Both forms write one row per column of a Users row: the four account rows (fixed colours),
// then the person, address, language (edit form only), telephone, mail and web, reminder,
// notification, free-field and notes rows, each shown when its label (a page text) is set, in
// the skin's alternating cell colours, with a divider after each group that showed a row. The
// entry form's label n is the edit form's label n + 2. The edit form fills the fields from the
// stored row and marks its choices; the entry form writes them empty.
//
// Template blocks: the rows live in `site/include/user_form_rows.inc`, named row parts that the
// writer takes per row (a per-pass cursor each), so the page's cursor passes them once, to the
// include's block "after form rows". Layer: users subsystem (Pelko).
#pragma once

#include <string>
#include <string_view>

#include "platform/value/variant.h"

namespace db {
class Recordset;
}

namespace pelko {
class Frame;
}

namespace pelko::users {

enum class UserFormKind { kEdit, kAdd };

// What the rows show.
struct UserFormSource {
  UserFormKind kind = UserFormKind::kAdd;
  const db::Recordset* row = nullptr;  // the edited user's row (edit form)
  bool account_rows = true;            // the four account rows (the edit form's AccountRowsRule)
  bool current_password_row = false;   // with them the current password (the edit form's own row)
  std::string id;                      // the request's ID, trimmed: the language links' record
};

// The edit form's label of the current password field.
inline constexpr int kCurrentPasswordLabel = 56;

// Page text number of a label given in the entry form's numbering.
int FormLabel(UserFormKind kind, int entry_label);
// The label of a column of the form (kPostedColumns) in the entry form's numbering; 0 for none.
int EntryLabelOf(std::string_view column);

// Writes every row (the blocks of the include; the page's cursor is left on its block "after form
// rows").
void WriteUserFormRows(Frame& frame, const UserFormSource& source);

// The texts of the form's checks as data attributes of the form element (the script
// `scripts/user_form.js` reads them, an empty text turns its check off): one block before each
// of the 14 texts (`site/include/user_form_texts.inc`); the texts of the status, address, zip
// code, city, country and private phone checks only when their row is shown.
void WriteUserFormTexts(Frame& frame, UserFormKind kind);

// Whether a stored comma list of menu item numbers holds `number` as a whole element (outer
// blanks cut, doubled commas and commas at the ends do not count).
bool ListHolds(const vb::Variant& list, std::string_view number);

// A menu caption as the form shows it: "#:#" as an apostrophe, the markers of "<" and ">" as the
// entity texts "&lt;" and "&gt;"; "?:?" stays.
std::string MarkersForEditing(std::string_view stored);

}  // namespace pelko::users
