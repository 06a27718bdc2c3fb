// src/reservations/reservation_queue_settings.cpp: the execute method of reservation_queue_settings.asp.
#include "reservations/reservation_queue_settings.h"

#include "frame/typed_text.h"
#include "frame/menu_items.h"
#include "frame/missing_row.h"
#include "frame/stored_text.h"
#include "mail/unsendable_rows.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/strings.h"
#include "reservations/reservation_form_rows.h"

namespace pelko {
namespace {

constexpr std::string_view kDark = "Dark_Cell_Color";
constexpr std::string_view kBright = "Bright_Cell_Color";

}  // namespace

bool IsChilkatComponent(const vb::Variant& mail_component) {
  return vb::InStr(TrimBlanks(mail_component.ToText()), "Chilkat", vb::CompareMode::kText) > 0;
}

void creservation_queue_settings::Execcreservation_queue_settings() {
  frame_.OpeningBeforeGuard();
  frame_.AccessGuard();
  frame_.NoCacheHeaders();
  frame_.DocumentStart();
  frame_.TitleWrite();
  const bool chilkat = IsChilkatComponent(frame_.SettingValue("MailComponent"));
  HeadScript(chilkat);
  frame_.StyleSheet();
  frame_.PageHeader();
  frame_.NavMenu();
  frame_.SettingsNav();

  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(1));
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Text(5));
  frame_.RefererToken("reservation_queue_settings.asp_x");
  db::Recordset settings = frame_.Connection().Execute("SELECT * FROM Reservation_Queue_Settings WHERE ID = 1");
  RequireRow(settings, kQueueSettingsRow);
  const bool found = !settings.Eof();
  const auto column = [&](std::string_view name) { return found ? settings.Field(name) : vb::Variant(); };
  Row(kDark, 6, column("AddTo"));
  Row(kBright, 7, column("CCTo"));
  Row(kDark, 8, column("BccTo"));
  Row(kBright, 9, column("ReplyTo"));
  Row(kDark, 10, TrimBlanks(TypedText(column("Subject"))));
  Row(kBright, 11, TrimBlanks(TypedText(column("Body"))));
  Switches(IsYes(column("Email")), IsYes(column("Sms")));
  PromotionSenderNote(IsYes(column("Email")), IsYes(column("Sms")));
  if (chilkat) {
    frame_.FontRun();
    frame_.Out.Markup(frame_.Text(15));
    Row(kDark, 2, column("POP3Host"));
    Row(kBright, 3, column("POP3Username"));
    Row(kDark, 4, vb::Variant());  // the stored password never reaches the page
    Row(kBright, 16, column("Confir_Waiting_Time"));
    frame_.Out.Markup(frame_.Text(17));
    frame_.Blocks.Next();
  } else {
    frame_.Blocks.SkipTo("notes row");
  }
  Row(kDark, 18, TrimBlanks(TypedText(column("Notes"))));
  frame_.Out.Markup(frame_.Text(19));
  frame_.Blocks.Next();
  settings.Close();
  if (frame_.RightHolds(menu_items::kSettings, "U")) {
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Name(20));
    frame_.Blocks.Next();
  } else {
    frame_.Blocks.SkipTo("form end");
  }
  frame_.Closing();
}

// The texts of the form's script, data attributes of the page head (page texts, line breaks as
// "\r\n"); the Chilkat texts only under a Chilkat mail component.
void creservation_queue_settings::HeadScript(bool chilkat) {
  for (int text : {21, 22, 27}) frame_.HeadText(text);
  if (!chilkat) {
    frame_.Blocks.SkipTo("style sheet");
    return;
  }
  for (int text : {23, 23, 23, 23, 24, 25, 26}) frame_.HeadText(text);
  frame_.Blocks.Next();
}

// One row: the label cell (colour, font, size, font colour, label), the value cell's colour, the
// value, and the block that closes the field.
void creservation_queue_settings::Row(std::string_view colour, int label, const vb::Variant& value) {
  SettingRun(frame_, {colour, "Font", "Font_Size", "Font_Color"});
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Name(label));
  SettingRun(frame_, {colour});
  frame_.Blocks.Next();
  frame_.Out.Text(value);
  frame_.Blocks.Next();
}

// The row of the two switches: a check box each, ticked when the stored switch is on.
void creservation_queue_settings::Switches(bool email, bool sms) {
  SettingRun(frame_, {kDark, "Font", "Font_Size", "Font_Color"});
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Name(12));
  SettingRun(frame_, {kDark});
  for (const auto& [on, caption] : {std::pair{email, 13}, std::pair{sms, 14}}) {
    frame_.Blocks.Next();
    if (on) {
      frame_.Blocks.Next();
    } else {
      frame_.Blocks.SkipTo("check box end");
    }
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Name(caption));
  }
  frame_.Blocks.Next();
}

// Where the promotion mail's sender and mail server come from (page text 28): the mail server form
// of the reservation list; under a mail way that sends, the rows of the chosen hosts that lack a
// value its mails need (text 29 and the rows), with the link to the form (text 30).
void creservation_queue_settings::PromotionSenderNote(bool email, bool sms) {
  const std::vector<int> hosts = mail::PromotionHosts(email, sms);
  const std::vector<mail::UnsendableRow> lacking =
      mail::UnsendableRows(frame_.Connection(), mail::MailWayOf(frame_.SettingValue("MailComponent")),
                           mail::kPromotionMenuItem, hosts);
  frame_.Blocks.Next("promotion sender");
  frame_.Out.Markup(frame_.Text(28));
  if (!lacking.empty()) {
    frame_.Out.Text(" ");
    frame_.Out.Markup(frame_.Text(29));
    frame_.Out.Text(" ");
  }
  mail::WriteUnsendableRows(frame_, lacking);
  if (!lacking.empty()) frame_.Out.Text(".");
  frame_.Blocks.Next("mail rows end");
  frame_.Blocks.Next("promotion sender form");
  frame_.Out.Text(lacking.empty() ? mail::MailServerFormOf(mail::UnsendableRow{mail::kPromotionMenuItem, 1})
                                  : mail::MailServerFormOf(lacking.front()));
  frame_.Blocks.Next("promotion sender form text");
  frame_.Out.Markup(frame_.Name(30));
  frame_.Blocks.Next("after the promotion sender");
}

}  // namespace pelko
