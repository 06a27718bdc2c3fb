// src/mail_settings/mail_settings.cpp: the execute method of mail_settings.asp.
#include "mail_settings/mail_settings.h"

#include <array>
#include <string_view>
#include <utility>

#include "frame/menu_items.h"
#include "frame/missing_row.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace pelko {
namespace {

constexpr std::array<char, 4> kLetters = {'S', 'I', 'U', 'D'};

bool Holds(std::string_view letters, char letter) { return letters.find(letter) != std::string_view::npos; }

}  // namespace

void cmail_settings::Execcmail_settings() {
  frame_.OpeningBeforeGuard();
  frame_.NoCacheHeaders();
  frame_.AccessGuard();
  frame_.HeadAndMenu();
  frame_.SettingsNav();
  TitleBar();
  frame_.RefererToken("mail_settings.asp_x");
  ReadOnlyFields();
  HeaderCells();
  Grid();
  Notes();
  SubmitPart();
  mail_settings::MailOffNotice(frame_, 18, 19);
  frame_.Closing();
}

// Page text 1 and the heading: text 2 for a group that may change or delete settings, else text 3.
void cmail_settings::TitleBar() {
  const bool changes = frame_.RightHolds(menu_items::kSettings, "U") || frame_.RightHolds(menu_items::kSettings, "D");
  mail_settings::SettingValues(frame_, frame_.Blocks, {"Menu_Color", "Font", "Font_Size"});
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Name(1));  // the heading names its help link
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Text(changes ? 2 : 3));
}

// The boxes and the notes are disabled for a group without "U" on the settings item: it may look
// at the triggers but not change them (SubmitPart says so).
void cmail_settings::ReadOnlyFields() {
  if (!frame_.RightHolds(menu_items::kSettings, "U")) frame_.Blocks.Next("disabled");
  frame_.Blocks.JumpTo("fields open");
}

// The introduction (page text 4), right after the token's field, and the five column headers
// (page texts 5 to 9).
void cmail_settings::HeaderCells() {
  frame_.Out.Markup(frame_.Setting("Bright_Cell_Color"));
  mail_settings::SettingValues(frame_, frame_.Blocks, {"Font", "Font_Size", "Font_Color"});
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Text(4));
  mail_settings::SettingValues(frame_, frame_.Blocks, {"Font", "Font_Size"});
  for (int text = 5; text <= 9; ++text) {
    mail_settings::SettingValues(frame_, frame_.Blocks, {"Bright_Cell_Color", "Font", "Font_Size", "Font_Color"});
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Name(text));  // a column header names its boxes and the host help link
  }
  frame_.Blocks.Next();
}

// One row per captioned menu item, in alternating cell colours from the dark one.
void cmail_settings::Grid() {
  db::Recordset rules = frame_.Connection().Execute("SELECT * FROM Mail_Settings ORDER BY rowid LIMIT 1");
  RequireRow(rules, kMailTriggerRow);
  std::array<std::string, menu_items::kCount + 1> stored;
  for (int n = 1; n <= menu_items::kCount && !rules.Eof(); ++n)
    stored[n] = rules.Field("Menuitem" + std::to_string(n)).ToText();
  rules.Close();
  bool dark = true;
  for (const mail_settings::CaptionedItem& item :
       mail_settings::CaptionedItems(frame_.Connection(), frame_.Language())) {
    GridRow(item, stored[static_cast<std::size_t>(item.number)], dark);
    dark = !dark;
  }
  frame_.Blocks.SkipTo("grid end");
}

// The boxes carry the item's MenuitemNumber; a letter the item does not offer gets no box. Each
// box is named by its row's caption and its column's header (aria-labelledby).
void cmail_settings::GridRow(const mail_settings::CaptionedItem& item, const std::string& stored, bool dark) {
  BlockCursor pass = frame_.Blocks.Pass();
  pass.Next();
  frame_.Out.Markup(frame_.Setting(dark ? "Dark_Cell_Color" : "Bright_Cell_Color"));
  const std::string number = std::to_string(item.number);
  pass.Next();
  frame_.Out.Text(number);  // the row header's id, which names each box with its column header
  mail_settings::SettingValues(frame_, pass, {"Font", "Font_Size"});
  pass.Next();
  frame_.Out.Markup(mail_settings::CaptionLine(frame_, item.upper));
  pass.Next();
  frame_.Out.Markup(mail_settings::CaptionLine(frame_, item.lower));
  bool offers_any = false;
  for (const char letter : kLetters) {
    pass.Next();
    if (!Holds(item.mail_type, letter)) {
      pass.JumpTo("no box");
      continue;
    }
    offers_any = true;
    pass.Next("box");
    frame_.Out.Text(number);
    pass.Next();
    frame_.Out.Text(number);
    pass.Next();
    if (Holds(stored, letter)) pass.Next("checked");
    pass.JumpTo("box end");
    pass.SkipTo("cell end");
  }
  pass.Next();
  const bool host_links = offers_any && !frame_.Setting("MailComponent").ToText().empty();
  if (host_links) {
    for (const auto& [caption, hint] : {std::pair{10, 11}, std::pair{12, 13}}) {
      pass.Next();
      frame_.Out.Text(number);
      pass.Next();
      frame_.Out.Text(frame_.TextValue(hint));
      mail_settings::SettingValues(frame_, pass, {"Font", "Font_Size"});
      pass.Next();
      frame_.Out.Markup(frame_.Text(caption));
    }
    pass.Next();
  } else {
    pass.SkipTo("host off");
    for (const int caption : {10, 12}) {
      mail_settings::SettingValues(frame_, pass, {"Font", "Font_Size"});
      pass.Next();
      frame_.Out.Markup(frame_.Text(caption));
    }
    pass.Next();
  }
  pass.JumpTo("row end");
}

// The notes label (page text 14), the notes of the first Mail_Settings row and page text 15.
void cmail_settings::Notes() {
  mail_settings::SettingValues(frame_, frame_.Blocks, {"Dark_Cell_Color", "Font", "Font_Size", "Font_Color"});
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Name(14));
  db::Recordset notes =
      frame_.Connection().Execute("SELECT MailSettingsNotes FROM Mail_Settings ORDER BY rowid LIMIT 1");
  frame_.Blocks.Next();
  if (!notes.Eof()) frame_.Out.Text(mail_settings::FieldText(notes.Field("MailSettingsNotes")));
  notes.Close();
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Text(15));
}

// The submit button (page text 16) for a group with "U" on the settings item; for any other, that
// the form can only be looked at (page text 17).
void cmail_settings::SubmitPart() {
  mail_settings::SettingValues(frame_, frame_.Blocks, {"Font", "Font_Size"});
  frame_.Blocks.Next();
  const bool changes = frame_.RightHolds(menu_items::kSettings, "U");
  frame_.Blocks.JumpTo(changes ? "submit" : "read only");
  frame_.Out.Markup(changes ? frame_.Name(16) : frame_.Text(17));
  frame_.Blocks.Next();
  frame_.Blocks.SkipTo("mail off");
}

}  // namespace pelko
