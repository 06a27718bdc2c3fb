// src/texts/text_rows.h: the text rows of the text editor, their item field settings and the form's end.
//
// Every text of the chosen page column in the edited language, in Id order up to the column's end
// row ("¬" or Null), as one row with a multi-line field "PageText<n>"; a row whose Pages row
// marked n holds a one-letter field type (on pages whose name holds no "_edit") also gets the
// field type list "FieldType<n>" ("D", "T") and the item limit list "RestrField<n>", whose options
// follow the limit rows of Pages and mark the limit the row's item column carries. Then the
// hidden Col_Nr (the last row's Id) and the end of the form, whose sending part only a group
// holding "U" on menu item 12 gets. Layer: texts subsystem (Pelko).
#pragma once

#include <string>

namespace pelko {
class Frame;
}

namespace pelko::texts {

struct EditedColumn {
  std::string table;   // the edited language's text table
  std::string page;    // the chosen page as the editor lists it
  std::string column;  // its column (the data model's spelling)
};

void WriteTextRows(Frame& frame, const EditedColumn& edited);

}  // namespace pelko::texts
