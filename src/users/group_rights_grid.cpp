// src/users/group_rights_grid.cpp: the rights grid of the chosen group, its notes box and the save button.
#include <array>

#include "frame/typed_text.h"
#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "users/group_rights_steps.h"
#include "users/user_directory_layouts.h"
#include "users/user_directory_rows.h"

namespace pelko::users {
namespace {

constexpr std::array<char, 5> kLetters = {'V', 'S', 'I', 'U', 'D'};

// A menu caption as the grid shows it: trimmed, its stored-text markers decoded ("@:@" and "¬:¬"
// show as the texts "&lt;" and "&gt;").
StoredMarkup GridCaption(Frame& frame, const vb::Variant& caption) {
  std::string text = TrimBlanks(caption.ToText());
  text = ReplaceAll(text, "#:#", "'");
  text = ReplaceAll(text, "@:@", "&amp;lt;");
  text = ReplaceAll(text, "\xC2\xAC:\xC2\xAC", "&amp;gt;");
  return ReadStoredMarkup(frame, "Menuitems caption", ReplaceAll(text, "?:?", "&nbsp;"));
}

void GridRow(Frame& frame, BlockCursor& pass, int n, const db::Recordset& item, const vb::Variant& rights, bool dark) {
  RowPen pen(frame, pass);
  const std::string_view colour = dark ? "Dark_Cell_Color" : "Bright_Cell_Color";
  const std::string language = frame.Language();
  const vb::Variant upper = item.Field("MenuitemUpper" + language), lower = item.Field("MenuitemLower" + language);
  const std::string number = std::to_string(n);
  pen.Block();
  pen.Text(vb::Variant(number));  // the row header's id, which names each box with its column header
  pen.Block();
  pen.Setting(colour);
  pen.Font();
  frame.Out.Markup(GridCaption(frame, upper));
  if (!upper.ToText().empty() && !lower.ToText().empty()) pen.Block("line break");
  frame.Out.Markup(GridCaption(frame, lower));
  const std::string offered = item.Field("RightType").ToText();
  const std::string held = rights.ToText();
  for (const char letter : kLetters) {
    pen.JumpTo("letter cell");
    pen.Setting(colour);
    if (offered.find(letter) == std::string::npos) {
      pen.JumpTo("no right");
      continue;
    }
    pen.Block("box");
    frame.Out.Text(number);
    pen.Block();
    frame.Out.Text(number);
    pen.Block();
    if (held.find(letter) != std::string::npos) pen.Block("checked");
    pen.JumpTo("box end");
  }
  pen.JumpTo("row end");
}

}  // namespace

void RightsGrid(Frame& frame, const ChosenGroups& groups) {
  db::Connection& connection = frame.Connection();
  db::Recordset group = connection.Execute("SELECT * FROM Group_Rights WHERE UserGroup = ?", groups.chosen);
  const bool has_row = !group.Eof();
  db::Recordset items = connection.Execute("SELECT * FROM Menuitems ORDER BY MenuitemNumber");
  int n = 1;
  for (; has_row && !items.Eof() && n <= menu_items::kCount; items.MoveNext(), ++n) {
    BlockCursor pass = frame.Blocks.Pass();
    GridRow(frame, pass, n, items, group.Field("Menuitem" + std::to_string(n)), n % 2 == 1);
  }
  items.Close();
  RowPen pen(frame, frame.Blocks);
  pen.JumpTo("grid end");
  pen.PageText(19);  // what each column allows
  pen.Block();
  pen.Setting("Dark_Cell_Color");
  pen.Font();
  pen.Setting("Font_Color");
  pen.Name(14);
  pen.Block();
  if (has_row) pen.Text(TrimBlanks(TypedText(group.Field("UserGroupNotes"))));
  pen.Block();
  pen.PageText(15);
  pen.Block();
  pen.Font();
  // The save names the group whose grid it shows, in a field of its own: the choice above may
  // post another group (a browser posts the first entry of a choice with none selected).
  if (has_row && GroupRightHolds(frame, "U")) {
    pen.Block("save button");
    pen.Text(groups.chosen);
    pen.Block();
    pen.Name(16);
    pen.Block();
  }
  pen.JumpTo("buttons end");
}

}  // namespace pelko::users
