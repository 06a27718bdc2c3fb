// src/mail_settings/mail_config.cpp: the execute method of mail_config.asp.
#include "mail_settings/mail_config.h"

#include <optional>
#include <vector>

#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "frame/yes_no.h"
#include "mail/mail_dispatch.h"
#include "mail_settings/copy_fields.h"
#include "mail_settings/mail_settings_rows.h"
#include "mail_settings/test_mail.h"
#include "platform/db/connection.h"
#include "platform/vb/strings.h"

namespace pelko {
namespace {

constexpr std::string_view kBright = "Bright_Cell_Color";
constexpr std::string_view kDark = "Dark_Cell_Color";
constexpr std::string_view kNotFound = "record_not_found.asp?what=mailconfig";

}  // namespace

void cmail_config::Execcmail_config() {
  frame_.OpeningBeforeGuard();
  frame_.NoCacheHeaders();
  frame_.AccessGuard();
  FindRow();
  frame_.HeadAndMenu();
  frame_.SettingsNav();
  chilkat_ = mail_settings::IsChilkat(frame_.SettingValue("MailComponent"));
  Heading();
  ScriptTexts();
  HiddenValues();
  DefaultButton();
  AccountRows();
  MessageRows();
  NotesRow();
  CopyChoices();
  SaveControl();
  mail_settings::MailOffNotice(frame_, 37, 38);
  row_.Close();
  frame_.Closing();
}

// The row of menuitem and hostnumber (whole numbers, an empty value read as 1) and the item's
// captions; a value that is no number, or no such row, is a record not found.
void cmail_config::FindRow() {
  const auto number = [](std::string_view name, int most) -> std::optional<int> {
    const vb::Variant value = Frame::RequestValue(name);
    if (vb::IsBlank(value.ToText())) return 1;
    return mail_settings::WholeNumber(value, most);
  };
  const std::optional<int> host = number("hostnumber", 9);
  const std::optional<int> item = number("menuitem", 99);
  bool found = false;
  if (host && item) {
    host_ = *host;
    item_ = *item;
    const std::string suffix = frame_.Language();
    db::Recordset captions =
        frame_.Connection().Execute("SELECT MenuitemUpper" + suffix + " AS MenuItemUpper, MenuitemLower" + suffix +
                                        " AS MenuItemLower FROM Menuitems WHERE MenuitemNumber = ?",
                                    item_);
    if (!captions.Eof()) {
      upper_ = captions.Field("MenuItemUpper");
      lower_ = captions.Field("MenuItemLower");
      row_ = frame_.Connection().Execute(
          "SELECT * FROM Mail_Configuration WHERE MenuItemNumber = ? AND SMTPHostNumber = ?", item_, host_);
      found = !row_.Eof();
    }
    captions.Close();
  }
  frame_.ExitRedirectWhen(!found, kNotFound);
}

// Host label (page text 2 for host 2, else 1), heading (text 3 with "U" or "D", else 4) and the
// item's caption in parentheses, its lines joined by a blank unless one of them has a hyphen there.
void cmail_config::Heading() {
  const bool changes = frame_.RightHolds(menu_items::kSettings, "U") || frame_.RightHolds(menu_items::kSettings, "D");
  mail_settings::SettingValues(frame_, frame_.Blocks, {"Menu_Color", "Font", "Font_Size"});
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Name(host_ == 2 ? 2 : 1));  // names the help link too
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Text(changes ? 3 : 4));
  frame_.Blocks.Next();
  frame_.Out.Markup(mail_settings::CaptionLine(frame_, upper_));
  const std::string upper = upper_.ToText();
  const std::string lower = lower_.ToText();
  const bool joined = (!upper.empty() && upper.back() == '-') || (!lower.empty() && lower.front() == '-') ||
                      upper_.IsNull() || lower_.IsNull();
  if (!joined) frame_.Blocks.Next("caption space");
  frame_.Blocks.JumpTo("lower caption");
  frame_.Out.Markup(mail_settings::CaptionLine(frame_, lower_));
  frame_.Blocks.Next();
}

// The messages of the form's script, in data attributes: page texts 30 and 31 under a Chilkat
// component, 32 to 34 always.
void cmail_config::ScriptTexts() {
  if (chilkat_) {
    for (const int text : {30, 31}) {
      frame_.Blocks.Next();
      frame_.Out.Text(frame_.TextValue(text));
    }
    frame_.Blocks.Next();
  }
  frame_.Blocks.SkipTo("texts");
  for (const int text : {32, 33, 34}) {
    frame_.Blocks.Next();
    frame_.Out.Text(frame_.TextValue(text));
  }
}

void cmail_config::HiddenValues() {
  frame_.RefererToken("mail_config.asp_x");
  frame_.Out.Text(std::to_string(host_));
  frame_.Blocks.Next();
  frame_.Out.Text(std::to_string(item_));
  frame_.Blocks.Next();
}

// A hidden save button ahead of every other button of the form (with "U"): the button that Enter
// in a field presses, so that Enter saves and only the test mail's own button sends a test mail.
void cmail_config::DefaultButton() {
  if (frame_.RightHolds(menu_items::kSettings, "U")) frame_.Blocks.Next("default button");
  frame_.Blocks.JumpTo("table");
}

void cmail_config::Row(std::string_view colour, int label, const std::string& value) {
  mail_settings::SettingValues(frame_, frame_.Blocks, {colour, "Font", "Font_Size", "Font_Color"});
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Name(label));
  frame_.Blocks.Next();
  frame_.Out.Text(value);
  frame_.Blocks.Next();
}

void cmail_config::SwitchRow(std::string_view colour, int label, const vb::Variant& stored) {
  mail_settings::SettingValues(frame_, frame_.Blocks, {colour, "Font", "Font_Size", "Font_Color"});
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Name(label));
  frame_.Blocks.Next();
  frame_.Blocks.Next();
  if (IsYes(stored)) frame_.Blocks.Next("checked");
  frame_.Blocks.JumpTo("switch end");
}

// The SMTP server under every component (mail_settings::ShownField); under a Chilkat component
// also port, user, the password field (always empty: the stored password stays in the database),
// login domain, the authentication list and the sender's name.
void cmail_config::AccountRows() {
  const auto stored = [&](std::string_view column) { return row_.Field(column).ToText(); };
  Row(kBright, 5, stored("SMTPHost"));
  if (!chilkat_) return frame_.Blocks.SkipTo("message rows");
  Row(kDark, 6, stored("SMTPPort"));
  Row(kBright, 7, stored("SMTPUsername"));
  Row(kDark, 8, "");
  Row(kBright, 9, stored("SMTPLoginDomain"));
  mail_settings::SettingValues(frame_, frame_.Blocks, {kDark, "Font", "Font_Size", "Font_Color"});
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Name(10));
  frame_.Blocks.Next();
  const vb::Variant chosen = row_.Field("SMTPAuthMethod");
  db::Recordset methods = frame_.Connection().Execute(
      "SELECT SMTPAuthMethod FROM DropDownValues WHERE SMTPAuthMethod <> '' GROUP BY SMTPAuthMethod ORDER BY "
      "Val(SMTPAuthMethod)");
  for (; !methods.Eof(); methods.MoveNext()) {
    const std::string method = methods.Field("SMTPAuthMethod").ToText();
    const bool selected = !chosen.IsNull() && chosen.ToText() == method;
    BlockCursor pass = frame_.Blocks.Pass();
    pass.JumpTo(selected ? "selected method" : "method");
    frame_.Out.Text(method);
    pass.Next();
    frame_.Out.Text(method);
    pass.Next();
  }
  methods.Close();
  frame_.Blocks.JumpTo("methods end");
  Row(kBright, 11, stored("FromName"));
}

// Sender, recipients, templates (shown as the field decodes them), the test-mail row under every
// mail component that sends (its control with "U", and where the test goes), and the switches
// (ApplyIfPrimaryHostDown on host 2).
void cmail_config::MessageRows() {
  const auto stored = [&](std::string_view column) { return row_.Field(column).ToText(); };
  Row(kDark, 12, stored("FromAdress"));
  Row(kBright, 13, stored("ReplyTo"));
  Row(kDark, 14, stored("AddTo"));
  Row(kBright, 15, stored("CCTo"));
  Row(kDark, 16, stored("BccTo"));
  Row(kBright, 17, mail_settings::FieldText(row_.Field("Subject")));
  Row(kDark, 18, mail_settings::FieldText(row_.Field("Body")));
  if (mail::MailWayOf(frame_.SettingValue("MailComponent")) != mail::MailWay::kNone) {
    mail_settings::SettingValues(frame_, frame_.Blocks, {kBright, "Font", "Font_Size", "Font_Color"});
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Name(19));
    frame_.Blocks.Next();
    if (frame_.RightHolds(menu_items::kSettings, "U")) {
      frame_.Blocks.Next("test button");
      frame_.Out.Markup(frame_.Name(20));
      frame_.Blocks.Next();
    }
    frame_.Blocks.JumpTo("test to");
    TestRecipients();
    frame_.Blocks.Next();
  } else {
    frame_.Blocks.SkipTo("switches");
  }
  SwitchRow(kDark, 21, row_.Field("NoMailToActor"));
  if (host_ == 2) {
    SwitchRow(kBright, 22, row_.Field("ApplyIfPrimaryHostDown"));
  } else {
    frame_.Blocks.SkipTo("notes row");
  }
}

// Where the test mail goes (page text 35): the lists of the form, or with "Also to" empty the
// user's own address (page text 36 when the user has none).
void cmail_config::TestRecipients() {
  frame_.Out.Markup(frame_.Text(35));
  frame_.Out.Text(" ");
  const std::string own = mail_settings::OwnAddress(frame_.Connection());
  if (own.empty()) {
    frame_.Out.Markup(frame_.Text(36));
  } else {
    frame_.Out.Text(own);
  }
}

// The notes keep the rows alternating: bright after host 1's switch row, dark after host 2's.
void cmail_config::NotesRow() { Row(host_ == 1 ? kBright : kDark, 23, mail_settings::FieldText(row_.Field("Notes"))); }

// The copy choices in the colour the notes row does not take: fields, menu items, hosts.
void cmail_config::CopyChoices() {
  const std::string_view colour = host_ == 1 ? kDark : kBright;
  mail_settings::SettingValues(frame_, frame_.Blocks, {colour, "Font", "Font_Size", "Font_Color"});
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Name(24));
  mail_settings::SettingValues(frame_, frame_.Blocks, {"Font", "Font_Size"});
  frame_.Blocks.Next();
  FieldChoices();
  mail_settings::SettingValues(frame_, frame_.Blocks, {"Font", "Font_Size", "Font_Color"});
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Name(25));
  mail_settings::SettingValues(frame_, frame_.Blocks, {"Font", "Font_Size"});
  frame_.Blocks.Next();
  MenuChoices();
  mail_settings::SettingValues(frame_, frame_.Blocks, {"Font", "Font_Size", "Font_Color"});
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Name(26));
  mail_settings::SettingValues(frame_, frame_.Blocks, {"Font", "Font_Size"});
  // The two host names name their check boxes; texts 27 and 28 explain the copy.
  for (const int text : {1, 2}) {
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Name(text));
  }
  for (const int text : {27, 28}) {
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Text(text));
  }
  frame_.Blocks.Next();
}

// The fields this form shows (by component and host number), labelled by their page texts.
void cmail_config::FieldChoices() {
  for (const mail_settings::CopyChoice& choice :
       mail_settings::FieldChoices(frame_.Connection(), frame_.Language(), chilkat_, host_)) {
    BlockCursor pass = frame_.Blocks.Pass();
    pass.Next();
    frame_.Out.Text(std::to_string(choice.number));
    pass.Next();
    // A field whose label text is empty is named as its row is (Frame::Name), as text.
    if (choice.label.empty()) {
      frame_.Out.Markup(frame_.Name(choice.number).AsText());
    } else {
      frame_.Out.Text(choice.label);
    }
    pass.Next();
  }
  frame_.Blocks.SkipTo("fields end");
}

// Every menu item with a caption in the session language, this form's own item among them.
void cmail_config::MenuChoices() {
  for (const mail_settings::CopyChoice& choice : mail_settings::MenuChoices(frame_.Connection(), frame_.Language())) {
    BlockCursor pass = frame_.Blocks.Pass();
    pass.Next();
    frame_.Out.Text(std::to_string(choice.number));
    pass.Next();
    frame_.Out.Text(choice.label);
    pass.Next();
  }
  frame_.Blocks.SkipTo("menus end");
}

// The save button (page text 29) for a group with "U" on the settings item.
void cmail_config::SaveControl() {
  if (!frame_.RightHolds(menu_items::kSettings, "U")) return frame_.Blocks.SkipTo("mail off");
  frame_.Blocks.Next("save");
  frame_.Out.Markup(frame_.Name(29));
  frame_.Blocks.Next();
}

}  // namespace pelko
