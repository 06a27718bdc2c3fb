// src/settings/dropdownboxes_add_or_edit.cpp: the execute method of dropdownboxes_add_or_edit.asp.
#include "settings/dropdownboxes_add_or_edit.h"

#include "frame/administrator.h"
#include "frame/colours.h"
#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "settings/form_blocks.h"
#include "settings/value_lists.h"
#include "settings/settings_opening.h"

namespace pelko {
namespace {

constexpr std::string_view kBright = "Bright_Cell_Color";
constexpr std::string_view kDark = "Dark_Cell_Color";
constexpr std::string_view kNoBox = "zzz";

}  // namespace

void cdropdownboxes_add_or_edit::Execcdropdownboxes_add_or_edit() {
  settings::SettingsOpening(frame_, {.first_head_text = 15,
                                     .before_guard = [&] { frame_.Blocks.Next(); },
                                     .head_texts_after_style = true,
                                     .settings_nav = false});

  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Menu_Color")), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Setting("Font_Size")), AsMarkup(frame_.Text(1)), AsMarkup(Heading()),
                           AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size"))});
  ChooseBox();
  Chooser();
  ReadBoxRow();
  frame_.Blocks.Next();
  frame_.RefererToken("dropdownboxes_add_or_edit.asp_x");
  frame_.Out.Text(column_);
  frame_.Blocks.Next();
  frame_.Out.Text(chosen_);
  ValueList();
  Notes();
  SubmitPart();
  frame_.Closing();
}

// Text 2 when the group may change the lists at all, else text 3.
StoredMarkup cdropdownboxes_add_or_edit::Heading() const {
  const bool changes = frame_.RightHolds(menu_items::kDropDownBoxes, "I") ||
                       frame_.RightHolds(menu_items::kDropDownBoxes, "U") ||
                       frame_.RightHolds(menu_items::kDropDownBoxes, "D");
  return frame_.Text(changes ? 2 : 3);
}

// The requested box when a box carries its name (compared without regard to case); a name that no
// box carries (a stale link, a list renamed meanwhile) opens the not-found page rather than
// another list. Without a name, the box whose stored name comes first by character codes among
// those that do not end in "¬".
void cdropdownboxes_add_or_edit::ChooseBox() {
  db::Connection& connection = frame_.Connection();
  const std::string name_column = "DropDownBoxName" + frame_.Language();
  chosen_ = settings::BoxNameFromRequest(Frame::RequestValue("DropDownBoxName").ToText());
  frame_.Blocks.Next();
  if (!chosen_.empty() &&
      connection
          .Execute("SELECT ID FROM DropDownValues WHERE " + name_column + " = ?", settings::BoxNameLookupForm(chosen_))
          .Eof()) {
    frame_.ExitRedirect("record_not_found.asp?what=valuelist");
  }
  frame_.Blocks.Next();
  if (!chosen_.empty()) return;
  chosen_ = kNoBox;
  db::Recordset rows = connection.Execute("SELECT " + name_column + " FROM DropDownValues ORDER BY ID");
  for (; !rows.Eof(); rows.MoveNext()) {
    const vb::Variant stored = rows.Field(0);
    if (stored.IsNull()) continue;
    const std::string name = stored.ToText();
    if (name.empty() || name.ends_with(kTextListEnd) || !(name < chosen_)) continue;
    chosen_ = TrimBlanks(name);
  }
}

// Every distinct box name once, in the database's text order, posting its name and showing it as
// read (BoxNameAsRead); a name whose first "¬" is its last character is left out. The entry
// whose name is the chosen one exactly is marked.
void cdropdownboxes_add_or_edit::Chooser() {
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(frame_.Setting(kBright)), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(frame_.Setting("Font_Color")), AsMarkup(frame_.Setting("Font"))});
  frame_.Out.Markup(frame_.Name(4));
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting(kBright)), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Setting("Font_Size")), AsMarkup(frame_.Setting("Font_Color"))});
  const std::string column = "DropDownBoxName" + frame_.Language();
  db::Recordset names =
      frame_.Connection().Execute("SELECT " + column + " FROM DropDownValues WHERE " + column + " <> '' GROUP BY " +
                                  column + " ORDER BY " + column + " COLLATE READER");
  for (; !names.Eof(); names.MoveNext()) {
    const std::string stored = names.Field(0).ToText();
    const std::size_t end_mark = stored.find(kTextListEnd);
    if (end_mark != std::string::npos && end_mark + kTextListEnd.size() == stored.size()) continue;
    const std::string shown = settings::BoxTextForField(vb::Variant(stored));
    settings::ChoiceEntry(frame_, shown == chosen_, AsText(shown), AsText(settings::BoxNameAsRead(shown)));
  }
  frame_.Blocks.JumpTo("after entries");
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting(kDark)), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(frame_.Setting("Font_Size")), AsMarkup(frame_.Setting("Font_Color")),
                           AsMarkup(frame_.Setting("Font"))});
  frame_.Out.Markup(frame_.Name(5));
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting(kDark)), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Setting("Font_Size")), AsMarkup(frame_.Setting("Font_Color"))});
}

// The first row that carries the chosen name gives the value column and the box number; a
// column that is no value column of the data model counts as none.
void cdropdownboxes_add_or_edit::ReadBoxRow() {
  db::Recordset row =
      frame_.Connection().Execute("SELECT DropDownBoxColumn, DropDownBoxId FROM DropDownValues WHERE DropDownBoxName" +
                                      frame_.Language() + " = ? ORDER BY ID LIMIT 1",
                                  settings::BoxNameLookupForm(chosen_));
  if (row.Eof()) return;
  column_ = settings::ValueColumn(row.Field(0).ToText()).value_or("");
  box_number_ = row.Field(1).ToText();
}

// The box's distinct values by their leading number; the administrator group is not offered.
void cdropdownboxes_add_or_edit::ValueList() {
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(frame_.Setting("Font_Color"))});
  if (!column_.empty()) {
    // The column comes from the data model's list (settings::ValueColumn).
    db::Recordset values = frame_.Connection().Execute("SELECT " + column_ + " FROM DropDownValues WHERE " + column_ +
                                                       " <> '' GROUP BY " + column_ + " ORDER BY val(" + column_ + ")");
    for (; !values.Eof(); values.MoveNext()) {
      const std::string stored = values.Field(0).ToText();
      const std::string shown = settings::ValueForField(vb::Variant(stored));
      if (shown + box_number_ == std::string(kAdministrator) + "12") continue;
      ValueEntry(stored, shown);
    }
  }
  frame_.Blocks.JumpTo("after values");
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting(kBright)), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(frame_.Setting("Font_Color")), AsMarkup(frame_.Setting("Font"))});
  frame_.Out.Markup(frame_.Name(6));
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(frame_.Setting(kBright)), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Setting("Font_Size")), AsMarkup(frame_.Setting("Font_Color")),
                           AsMarkup(frame_.Setting(kDark)), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Setting("Font_Size")), AsMarkup(frame_.Setting("Font_Color"))});
  frame_.Out.Markup(frame_.Name(7));
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Setting(kDark));
}

// One entry of the value list, posting the value as the field shows it: a value whose markup
// names a colour (ColourChoiceOf) shows its name with a swatch of the colour, any other value as
// it stands.
void cdropdownboxes_add_or_edit::ValueEntry(const std::string& stored, const std::string& shown) {
  const std::optional<ColourChoice> choice =
      stored.find(kMarkLess) != std::string::npos ? ColourChoiceOf(stored) : std::nullopt;
  BlockCursor pass = frame_.Blocks.Pass();
  pass.JumpTo(choice ? "colour value" : "value");
  frame_.Out.Text(shown);
  pass.Next();
  if (choice) {
    frame_.Out.Text(choice->colour);
    pass.Next();
  }
  frame_.Out.Text(choice ? choice->name : shown);
  pass.Next();
}

// The notes field, when a box carries the chosen name.
void cdropdownboxes_add_or_edit::Notes() {
  frame_.Blocks.Next();
  db::Recordset row = frame_.Connection().Execute("SELECT DropDownBoxNotes FROM DropDownValues WHERE DropDownBoxName" +
                                                      frame_.Language() + " = ? ORDER BY ID LIMIT 1",
                                                  settings::BoxNameLookupForm(chosen_));
  if (!row.Eof()) {
    frame_.Blocks.Next();
    frame_.Out.Text(settings::BoxTextForField(row.Field(0)));
    frame_.Blocks.Next();
  }
  frame_.Blocks.JumpTo("after notes");
  frame_.Out.Markup(frame_.Text(8));
}

// The caption's page texts for the letters held: the last test that holds decides, so the
// letters present give the parts (9, then 10 add, 12 change, 14 delete, joined by 11 and 13).
std::vector<int> cdropdownboxes_add_or_edit::Caption() const {
  static constexpr std::string_view kTests[] = {"I", "U", "D", "IU", "ID", "UD", "IUD"};
  const std::string right = frame_.RightString(menu_items::kDropDownBoxes);
  std::vector<int> texts;
  for (std::string_view letters : kTests) {
    if (right.find(letters) == std::string::npos) continue;
    texts = {9};
    for (std::size_t i = 0; i < letters.size(); ++i) {
      if (i > 0) texts.push_back(texts.back() + 1);  // the joining text after the part before
      texts.push_back(letters[i] == 'I' ? 10 : letters[i] == 'U' ? 12 : 14);
    }
  }
  return texts;
}

// The submit control, captioned by the texts joined with one blank, when the group holds I, U or D.
void cdropdownboxes_add_or_edit::SubmitPart() {
  frame_.Blocks.Next();
  const std::vector<int> caption = Caption();
  if (caption.empty()) {
    frame_.Blocks.SkipTo("after submit");
    return;
  }
  frame_.Blocks.Next();
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (i > 0) frame_.Out.Text(" ");
    frame_.Out.Markup(frame_.Name(caption[i]));
  }
  frame_.Blocks.Next();
}

}  // namespace pelko
