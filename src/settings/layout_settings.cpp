// src/settings/layout_settings.cpp: the execute method of layout_settings.asp.
#include "settings/layout_settings.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/fs/file_system.h"
#include "platform/vb/strings.h"
#include "settings/form_blocks.h"
#include "settings/settings_opening.h"

namespace pelko {
namespace {

constexpr std::string_view kDark = "Dark_Cell_Color";
constexpr std::string_view kBright = "Bright_Cell_Color";

// The names of the files of a folder of the site, sorted; none when the folder is missing.
std::vector<std::string> PictureFiles(std::string_view folder) {
  const std::string path = Frame::MapPath(folder);
  if (!platform::FolderExists(path)) return {};
  return platform::ListFolder(path).files;
}

}  // namespace

void clayout_settings::Execclayout_settings() {
  settings::SettingsOpening(frame_, {.first_head_text = 27});
  Heading();
  frame_.RefererToken("layout_settings.asp_x");
  SkinFormRows();
  SaveControls();
  frame_.Closing();
}

// The page's heading, page text 1, in the skin's font.
void clayout_settings::Heading() {
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size"))});
  frame_.Out.Markup(frame_.Text(1));
}

// One row: the label cell (colour, size, font colour, font, the texts), the value cell's
// colours, and the stored value, escaped once for its field.
void clayout_settings::ValueRow(std::string_view colour, std::initializer_list<int> texts, std::string_view column) {
  const StoredMarkup cell = frame_.Setting(colour);
  frame_.ValuesThenBlocks({AsMarkup(cell), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(frame_.Setting("Font_Color")), AsMarkup(frame_.Setting("Font"))});
  // The first text is the row's label, which names its field (Frame::Name); a second explains it.
  bool label = true;
  for (int text : texts) {
    frame_.ValuesThenBlocks({AsMarkup(label ? frame_.Name(text) : frame_.Text(text))});
    label = false;
  }
  if (column == "URL_Postfix") {
    frame_.ValuesThenBlocks({AsMarkup(cell), AsMarkup(cell), AsText(frame_.SettingValue(column))});
    return;
  }
  frame_.ValuesThenBlocks({AsMarkup(cell), AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(cell)});
  if (column.empty()) return;  // a list follows
  frame_.ValuesThenBlocks({AsText(frame_.SettingValue(column))});
}

void clayout_settings::SkinFormRows() {
  ValueRow(kBright, {2}, "");
  SkinChooser();
  ValueRow(kDark, {4}, "Program_Title");

  // Row 3: the browser's block in the label cell, which has no font colour.
  const StoredMarkup bright = frame_.Setting(kBright);
  frame_.Out.Markup(bright);
  frame_.Blocks.Next();
  settings::BrowserBlock(frame_);
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Font_Size")), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Name(5)), AsMarkup(bright), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Setting("Font_Size")), AsMarkup(bright),
                           AsText(frame_.SettingValue("Title_Color"))});

  ValueRow(kDark, {6, 7}, "");
  PictureList("images/login", "Login_Image");
  ValueRow(kBright, {8, 9}, "");
  PictureList("images/background", "Background_Image");
  struct Row {
    std::initializer_list<int> texts;
    std::string_view column;
  };
  bool dark = true;
  for (const Row& row :
       {Row{{10}, "URL_Prefix"}, Row{{11}, "URL_Postfix"}, Row{{12, 13}, "Menuframe_Color"},
        Row{{14, 15}, "Menu_Color"}, Row{{16}, "Bright_Cell_Color"}, Row{{17}, "Dark_Cell_Color"}, Row{{18}, "Font"},
        Row{{19}, "Font_Size"}, Row{{20}, "Font_Color"}, Row{{21}, "Link_Color"}, Row{{22}, "Hover_Link_Color"},
        Row{{23}, "Visited_Link_Color"}, Row{{24}, "Active_Link_Color"}}) {
    ValueRow(dark ? kDark : kBright, row.texts, row.column);
    dark = !dark;
  }
  frame_.Out.Markup(frame_.Text(25));
  frame_.Blocks.Next();
}

// Every named skin once per row, trimmed, in name order; the marked one chosen.
void clayout_settings::SkinChooser() {
  db::Recordset skins = frame_.Connection().Execute(
      "SELECT Skin_Name, Skin_Selected FROM Program_Settings WHERE Skin_Name <> '' ORDER BY Skin_Name COLLATE READER");
  for (; !skins.Eof(); skins.MoveNext()) {
    const vb::Variant selected = skins.Field(1);
    const bool marked = !selected.IsNull() && vb::CDbl(selected) != 0;
    const std::string name = TrimBlanks(skins.Field(0).ToText());
    settings::ChoiceEntry(frame_, marked, AsText(name), AsText(name));
  }
  frame_.Blocks.JumpTo("after entries");
}

// The files of a picture folder of the site; the stored picture chosen, offered first when no
// file carries it (so that saving another change keeps it).
void clayout_settings::PictureList(std::string_view folder, std::string_view column) {
  const vb::Variant& stored = frame_.SettingValue(column);
  std::vector<std::string> files = PictureFiles(folder);
  const std::string current = stored.IsNull() ? std::string() : stored.ToText();
  if (!current.empty() && std::find(files.begin(), files.end(), current) == files.end()) {
    files.insert(files.begin(), current);
  }
  for (const std::string& file : files) {
    const bool chosen = !current.empty() && file == current;
    settings::ChoiceEntry(frame_, chosen, AsText(file), AsText(file));
  }
  frame_.Blocks.JumpTo("after entries");
}

// With "U": the field naming the skin the page shows (its row's ID: the store saves or deletes that
// skin, never the chooser's entry, which a browser posts as its first when none is marked), the
// save control (text 26) and the name field holding the skin's name as stored, which the save
// control's text names; then the select button (text 29).
void clayout_settings::SaveControls() {
  const bool may_change = frame_.RightHolds(menu_items::kSettings, "U");
  if (may_change) {
    frame_.Blocks.Next();
    frame_.Out.Text(frame_.SettingValue("ID"));
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Name(26));
    frame_.Blocks.Next();
  }
  frame_.Blocks.JumpTo("after save");
  if (may_change) {
    frame_.Blocks.Next();
    frame_.Out.Text(frame_.SettingValue("Skin_Name"));
    frame_.Blocks.Next();
  }
  frame_.Blocks.JumpTo("select button");
  frame_.Out.Markup(frame_.Name(29));  // the select button's word beside its tick
  frame_.Blocks.Next();
}

}  // namespace pelko
