// src/mail_settings/mail_config_reply.cpp: the execute method of mail_config_reply.asp.
#include "mail_settings/mail_config_reply.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "frame/installation.h"
#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "mail/mail_dispatch.h"
#include "mail_settings/copy_fields.h"
#include "mail_settings/mail_config_store.h"
#include "mail_settings/mail_settings_rows.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace pelko {
namespace {

using Kind = mail_settings::TestMailOutcome::Kind;

// The page texts of the reasons: a test mail's port and password, a save's port and password.
constexpr int kTestPortText = 12;
constexpr int kSavePortText = 13;
constexpr int kSavePasswordText = 14;
constexpr int kTestPasswordText = 15;
// The page texts of the rows whose stored password a copy removed: the message and "mail server".
constexpr int kRemovedText = 16;
constexpr int kMailServerText = 17;
// The page texts of a save without a sender address, and of one without an SMTP server.
constexpr int kSaveSenderText = 18;
constexpr int kSaveHostText = 19;
// The page text of a post with a field the form does not show.
constexpr int kFieldNotShownText = 20;

}  // namespace

void cmail_config_reply::Execcmail_config_reply() {
  frame_.OpeningBeforeGuard();
  frame_.RefererGuard("mail_config.asp_x");
  const bool submitted = !mail_settings::Posted("submit").empty();
  const bool sends = mail::MailWayOf(frame_.SettingValue("MailComponent")) != mail::MailWay::kNone;
  if (submitted || sends) {
    FindRow();
  } else {
    frame_.Blocks.SkipTo("page");  // past the early exit of a row not found
  }
  if (submitted) {
    Save();
  } else if (sends) {
    test_ = mail_settings::TestMailSend(frame_, stored_);
    outcome_ = Outcome::kTested;
  }
  frame_.HeadAndMenu();
  ResultOutput();
  frame_.Closing();
}

// The posted row: whole numbers that name an existing row, else a record not found.
void cmail_config_reply::FindRow() {
  const std::optional<int> host = mail_settings::WholeNumber(frame_.RequestValue("hostnumber"), 9);
  const std::optional<int> item = mail_settings::WholeNumber(frame_.RequestValue("menuitem"), 99);
  bool found = false;
  if (host && item) {
    host_ = *host;
    item_ = *item;
    db::Recordset row = frame_.Connection().Execute(
        "SELECT ID, SMTPHost, SMTPPort, SMTPUsername, SMTPPassword, Body FROM Mail_Configuration WHERE SMTPHostNumber "
        "= ? "
        "AND MenuItemNumber = ? ORDER BY ID",
        host_, item_);
    if (!row.Eof()) {
      found = true;
      id_ = static_cast<long long>(vb::CDbl(row.Field("ID")));
      const auto stored = [&](std::string_view column) { return TrimBlanks(row.Field(column).ToText()); };
      stored_.login = {stored("SMTPHost"), stored("SMTPPort"), stored("SMTPUsername")};
      stored_.password = row.Field("SMTPPassword");
      stored_.body = row.Field("Body");
    }
    row.Close();
  }
  frame_.ExitRedirectWhen(!found, "record_not_found.asp?what=mailconfig");
}

// The row and the copies in one write transaction: all of it is stored or nothing; a post the
// store refuses stores nothing.
void cmail_config_reply::Save() {
  const bool chilkat = mail_settings::IsChilkat(frame_.SettingValue("MailComponent"));
  refusal_ = mail_settings::CheckSave(stored_, chilkat, host_, mail::MailWayOf(frame_.SettingValue("MailComponent")));
  if (refusal_ != mail_settings::SaveRefusal::kNone) {
    outcome_ = Outcome::kRefused;
    return;
  }
  db::Connection& connection = frame_.Connection();
  const std::string key = CurrentInstallation().mail.secret_key;
  db::Transaction transaction = connection.BeginTransaction();
  mail_settings::MailConfigStore(connection, id_, chilkat, stored_, key);
  removed_ = mail_settings::MailConfigFieldCopy(connection, stored_, key);
  transaction.Commit();
  outcome_ = Outcome::kSaved;
}

// The page text that says why nothing was stored or sent; 0 when something was.
int cmail_config_reply::Refusal() const {
  if (outcome_ == Outcome::kRefused) {
    switch (refusal_) {
      case mail_settings::SaveRefusal::kPortNoNumber: return kSavePortText;
      case mail_settings::SaveRefusal::kSenderMissing: return kSaveSenderText;
      case mail_settings::SaveRefusal::kHostMissing: return kSaveHostText;
      case mail_settings::SaveRefusal::kFieldNotShown: return kFieldNotShownText;
      default: return kSavePasswordText;
    }
  }
  if (outcome_ != Outcome::kTested) return 0;
  if (test_.kind == Kind::kPortFault) return kTestPortText;
  if (test_.kind == Kind::kPasswordNotTyped) return kTestPasswordText;
  return 0;
}

// Heading (page text 2 after a save or a refused one, 1 after a test), the outcome, and the way
// back to the form (page text 9).
void cmail_config_reply::ResultOutput() {
  mail_settings::SettingValues(frame_, frame_.Blocks, {"Menu_Color"});
  frame_.Blocks.Next();
  if (outcome_ != Outcome::kNone) frame_.Out.Markup(frame_.Text(outcome_ == Outcome::kTested ? 1 : 2));
  frame_.FontRun();
  if (outcome_ == Outcome::kSaved) {
    frame_.Blocks.Next("saved");
    frame_.Out.Markup(frame_.Text(8));
    frame_.Blocks.Next();
    RemovedPasswords();
  } else {
    frame_.Blocks.SkipTo("sent");
  }
  TestOutcome();
  frame_.FontRun();
  frame_.Out.Url(item_ == 0 ? std::string() : std::to_string(item_));
  frame_.Blocks.Next();
  frame_.Out.Url(host_ == 0 ? std::string() : std::to_string(host_));
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Text(9));
}

// The rows whose stored password the copy removed (page text 16), each by its menu item's caption
// and "mail server" (text 17) with its host number.
void cmail_config_reply::RemovedPasswords() {
  if (removed_.empty()) return frame_.Blocks.SkipTo("sent");
  std::map<int, std::string> captions;
  for (const mail_settings::CopyChoice& choice : mail_settings::MenuChoices(frame_.Connection(), frame_.Language())) {
    captions[choice.number] = choice.label;
  }
  frame_.Blocks.Next("removed");
  frame_.Out.Markup(frame_.Text(kRemovedText));
  const char* separator = " ";
  for (const mail_settings::PasswordRemoved& row : removed_) {
    const auto caption = captions.find(row.item);
    frame_.Out.Text(separator + (caption == captions.end() ? std::to_string(row.item) : caption->second) + ", ");
    frame_.Out.Markup(frame_.Text(kMailServerText));
    frame_.Out.Text(" " + std::to_string(row.host));
    separator = "; ";
  }
  frame_.Blocks.Next();
}

// A sent mail: page text 3, its date, the log, texts 5 and 6, the subject, text 7, the body. A mail
// not sent: text 10 and the log. A failed template: text 11 and the reason. Then the reason
// nothing was sent or stored (Refusal).
void cmail_config_reply::TestOutcome() {
  const bool tested = outcome_ == Outcome::kTested;
  if (tested && test_.kind == Kind::kSent) {
    frame_.Blocks.Next("sent");
    frame_.Out.Markup(frame_.Text(3));
    frame_.Blocks.Next();
    frame_.Out.Text(test_.date);
    frame_.Blocks.Next();
    frame_.Out.Text(test_.log);
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Text(5));
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Text(6));
    frame_.Blocks.Next();
    frame_.Out.Text(test_.subject);
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Text(7));
    frame_.Blocks.Next();
    frame_.Out.Text(test_.body);
    frame_.Blocks.Next();
  } else {
    frame_.Blocks.SkipTo("not sent");
  }
  if (tested && test_.kind == Kind::kNotSent) {
    frame_.Blocks.Next("not sent");
    frame_.Out.Markup(frame_.Text(10));
    frame_.Blocks.Next();
    frame_.Out.Text(test_.log);
    frame_.Blocks.Next();
  } else {
    frame_.Blocks.SkipTo("template fault");
  }
  if (tested && test_.kind == Kind::kTemplateFault) {
    frame_.Blocks.Next("template fault");
    frame_.Out.Markup(frame_.Text(11));
    frame_.Blocks.Next();
    frame_.Out.Text(test_.reason);
    frame_.Blocks.Next();
  } else {
    frame_.Blocks.SkipTo("refusal");
  }
  if (const int reason = Refusal(); reason != 0) {
    frame_.Blocks.Next("refusal");
    frame_.Out.Markup(frame_.Text(reason));
    frame_.Blocks.Next();
  } else {
    frame_.Blocks.SkipTo("result end");
  }
}

}  // namespace pelko
