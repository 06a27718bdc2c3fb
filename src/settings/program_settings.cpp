// src/settings/program_settings.cpp: the execute method of program_settings.asp.
#include "settings/program_settings.h"

#include "frame/languages.h"
#include "frame/menu_items.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "frame/yes_no.h"
#include "mail/mail_dispatch.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/strings.h"
#include "settings/form_blocks.h"
#include "settings/settings_opening.h"

namespace pelko {
namespace {

constexpr std::string_view kDark = "Dark_Cell_Color";
constexpr std::string_view kBright = "Bright_Cell_Color";

// The page text that captions a mail component by what its way does (35 to 37); 0 for a value of
// no known way, which shows as it is stored.
int ComponentCaption(const std::string& value) {
  switch (mail::MailWayOf(vb::Variant(value))) {
    case mail::MailWay::kCdonts: return 35;
    case mail::MailWay::kSmtpQueue: return 36;
    case mail::MailWay::kQueueRow: return 37;
    case mail::MailWay::kNone: break;
  }
  return 0;
}

}  // namespace

void SwitchLanguage() {
  const std::string requested = TrimBlanks(Frame::RequestValue("language").ToText());
  if (FindLanguage(requested) != nullptr) Frame::SetSessionValue(session_names::kUserLanguage, vb::Variant(requested));
}

void cprogram_settings::Execcprogram_settings() {
  settings::SettingsOpening(frame_, {.first_head_text = 33, .after_connect = SwitchLanguage});
  Heading();
  HeaderRow(kDark, 2);
  LanguageRow();
  HeaderRow(kDark, 5);
  HeaderRow(kBright, 7);
  MailComponentRow();
  HeaderRow(kDark, 9);
  YesNoRows();
  TextRows();
  FormEnd();
  notifier_.PageViewMailOnce();
  frame_.Closing();
}

// The heading in the skin's font, the token, and the language whose texts the form shows (the
// store puts them into that language's columns, whatever the session's language is by then);
// ends with the first header row's first block.
void cprogram_settings::Heading() {
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Text(1)), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Setting("Font_Size"))});
  frame_.RefererToken("program_settings.asp_x");
  frame_.Out.Text(frame_.Language());
  frame_.Blocks.Next();
}

// A header row: three cells in `colour`, texts n and n+1 in the first and the third; text n
// names the rows under it (the mail component's list reads it as its name).
void cprogram_settings::HeaderRow(std::string_view colour, int first_text) {
  const StoredMarkup cell = frame_.Setting(colour);
  frame_.ValuesThenBlocks({AsMarkup(cell), AsMarkup(frame_.Setting("Font_Size")), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Name(first_text)), AsMarkup(cell), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Setting("Font_Size")), AsMarkup(cell), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Text(first_text + 1))});
}

// The five language check boxes with their flags, ticked by the digits of LanguageSupport; the
// two browser blocks by the user agent.
void cprogram_settings::LanguageRow() {
  const StoredMarkup cell = frame_.Setting(kBright);
  frame_.ValuesThenBlocks({AsMarkup(cell), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(frame_.Setting("Font_Color")), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Name(4)), AsMarkup(cell), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Setting("Font_Size")), AsMarkup(cell)});
  frame_.Blocks.Next();
  const std::string agent = Frame::ServerVariable("HTTP_User-Agent").ToText();
  const std::string languages = TrimBlanks(frame_.SettingValue("LanguageSupport").ToText());
  if (vb::InStr(agent, "IE", vb::CompareMode::kText) > 0) frame_.Blocks.JumpTo("ie");
  if (vb::InStr(agent, "Gecko", vb::CompareMode::kText) > 0) frame_.Blocks.JumpTo("gecko");
  frame_.Blocks.JumpTo("languages");
  for (const Language& language : kLanguages) {
    frame_.Out.Text(std::string(language.flag) + "_small.png");
    frame_.Blocks.Next();
    settings::CheckedBlock(frame_, languages.find(language.digit) != std::string::npos);
  }
}

// The stored mail components, captioned by what each does, the setting's one selected; a setting
// that no entry spells exactly as stored (other letter case, a value since removed) is offered
// last, selected, so that a form posted back unchanged keeps it.
void cprogram_settings::MailComponentRow() {
  const StoredMarkup cell = frame_.Setting(kBright);
  frame_.ValuesThenBlocks({AsMarkup(cell), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(frame_.Setting("Font_Color")), AsMarkup(frame_.Setting("Font"))});
  const vb::Variant& setting = frame_.SettingValue("MailComponent");
  const std::string selected = setting.IsNull() ? std::string() : TrimBlanks(setting.ToText());
  bool offered = false;
  db::Recordset values = frame_.Connection().Execute(
      "SELECT MailComponent FROM DropDownValues WHERE MailComponent  <> '' AND MailComponent IS NOT NULL "
      "ORDER BY MailComponent");
  for (; !values.Eof(); values.MoveNext()) {
    std::string value = TrimBlanks(ReplaceAll(values.Field(0).ToText(), kMarkApostrophe, "'"));
    value = ReplaceAll(ReplaceAll(value, kMarkLess, "<"), kMarkGreater, ">");
    const bool chosen = !setting.IsNull() && value == selected;
    offered = offered || chosen;
    const int caption = ComponentCaption(value);
    settings::ChoiceEntry(frame_, chosen, AsText(value), caption != 0 ? AsMarkup(frame_.Text(caption)) : AsText(value));
  }
  if (!offered && !selected.empty()) {
    frame_.Blocks.JumpTo("kept entry");
    frame_.ValuesThenBlocks({AsText(selected), AsText(selected)});
  }
  frame_.Blocks.JumpTo("after entries");
}

// English_Date_Format with its third text, then Restrict_Reservation, Referential_Integrity and
// Single_Login, ticked when the column is True.
void cprogram_settings::YesNoRows() {
  const auto ticked = [&](std::string_view column) {
    settings::CheckedBlock(frame_, IsYes(frame_.SettingValue(column)));
  };
  const StoredMarkup bright = frame_.Setting(kBright);
  frame_.ValuesThenBlocks({AsMarkup(bright), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(frame_.Setting("Font_Color")), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Name(11)), AsMarkup(frame_.Text(12)), AsMarkup(frame_.Setting("Font_Color")),
                           AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(frame_.Text(13)), AsMarkup(bright), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Setting("Font_Size")), AsMarkup(bright)});
  ticked("English_Date_Format");
  struct Row {
    std::string_view column;
    std::string_view colour;
    int text;
  };
  for (const Row& row : {Row{"Restrict_Reservation", kDark, 14}, Row{"Referential_Integrity", kBright, 16},
                         Row{"Single_Login", kDark, 18}}) {
    const StoredMarkup cell = frame_.Setting(row.colour);
    frame_.ValuesThenBlocks({AsMarkup(cell), AsMarkup(frame_.Setting("Font_Size")),
                             AsMarkup(frame_.Setting("Font_Color")), AsMarkup(frame_.Setting("Font")),
                             AsMarkup(frame_.Name(row.text)), AsMarkup(frame_.Text(row.text + 1)), AsMarkup(cell),
                             AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")), AsMarkup(cell)});
    ticked(row.column);
  }
}

// Delete_Reservations, OfflineText with SetOffline, the notice and welcome texts of the session
// language and the footer text; stored texts shown as typed (markers turned back, escaped once).
void cprogram_settings::TextRows() {
  const StoredMarkup bright = frame_.Setting(kBright);
  const StoredMarkup dark = frame_.Setting(kDark);
  const StoredMarkup font = frame_.Setting("Font");
  const StoredMarkup size = frame_.Setting("Font_Size");
  const StoredMarkup colour = frame_.Setting("Font_Color");
  const auto shown = [&](std::string_view column) { return AsText(DecodeStoredText(frame_.SettingValue(column))); };
  frame_.ValuesThenBlocks({AsMarkup(bright), AsMarkup(size), AsMarkup(colour), AsMarkup(font),
                           AsMarkup(frame_.Name(20)), AsMarkup(frame_.Text(21)), AsMarkup(bright), AsMarkup(font),
                           AsMarkup(size), AsMarkup(bright), AsMarkup(font), AsMarkup(size),
                           AsText(frame_.SettingValue("Delete_Reservations")), AsMarkup(font), AsMarkup(size),
                           AsMarkup(colour), AsMarkup(frame_.Text(22))});
  frame_.ValuesThenBlocks({AsMarkup(dark), AsMarkup(font), AsMarkup(size), AsMarkup(colour), AsMarkup(frame_.Name(23)),
                           AsMarkup(font), AsMarkup(size), AsMarkup(colour), AsMarkup(colour),
                           AsMarkup(frame_.Text(24)), AsMarkup(dark), AsMarkup(font), AsMarkup(size), AsMarkup(dark),
                           shown("OfflineText")});
  settings::CheckedBlock(frame_, IsYes(frame_.SettingValue("SetOffline")));
  frame_.Out.Markup(frame_.Name(23));  // the check box's caption: the row's label
  frame_.Blocks.Next();
  const std::string language = frame_.Language();
  frame_.ValuesThenBlocks({AsMarkup(bright), AsMarkup(font), AsMarkup(size), AsMarkup(colour),
                           AsMarkup(frame_.Name(25)), AsMarkup(font), AsMarkup(size), AsMarkup(colour),
                           AsMarkup(colour), AsMarkup(frame_.Text(26)), AsMarkup(bright), AsMarkup(font),
                           AsMarkup(size), AsMarkup(bright), shown("Notifications" + language)});
  frame_.ValuesThenBlocks({AsMarkup(dark), AsMarkup(font), AsMarkup(size), AsMarkup(colour), AsMarkup(frame_.Name(27)),
                           AsMarkup(colour), AsMarkup(frame_.Text(28)), AsMarkup(dark), AsMarkup(font), AsMarkup(size),
                           AsMarkup(dark), shown("Supporter" + language)});
  frame_.ValuesThenBlocks({AsMarkup(bright), AsMarkup(font), AsMarkup(size), AsMarkup(colour),
                           AsMarkup(frame_.Name(29)), AsMarkup(colour), AsMarkup(frame_.Text(30)), AsMarkup(bright),
                           AsMarkup(font), AsMarkup(size), AsMarkup(bright), shown("Copyright"),
                           AsMarkup(frame_.Text(31))});
}

// The submit part with text 32 only for a group holding "U"; the block that ends the form.
void cprogram_settings::FormEnd() {
  if (frame_.RightHolds(menu_items::kSettings, "U")) {
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Name(32));
    frame_.Blocks.Next();
  }
  frame_.Blocks.JumpTo("after submit");
}

}  // namespace pelko
