// src/mail_settings/mail_config_reply.cpp: the execute method of mail_config_reply.asp.
#include "mail_settings/mail_config_reply.h"

#include <optional>
#include <string>

#include "frame/installation.h"
#include "frame/menu_items.h"
#include "mail_settings/mail_config_store.h"
#include "mail_settings/mail_settings_rows.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace pelko {
namespace {

using Kind = mail_settings::TestMailOutcome::Kind;

// Blocks of the result's parts: the save message, the sent mail, the mail not sent, the failed
// template, the port that is no number.
constexpr int kSavedBlocks = 2;
constexpr int kSentBlocks = 9;
constexpr int kNotSentBlocks = 3;
constexpr int kTemplateFaultBlocks = 3;
constexpr int kPortFaultBlocks = 2;

}  // namespace

void cmail_config_reply::Execcmail_config_reply() {
  frame_.OpeningBeforeGuard();
  frame_.RefererGuard("mail_config.asp_x", menu_items::kSettings, "VU");
  const bool submitted = !mail_settings::Posted("submit").empty();
  const bool chilkat = mail_settings::IsChilkat(frame_.SettingValue("MailComponent"));
  if (submitted || chilkat) {
    FindRow();
  } else {
    frame_.Blocks.Skip();  // the early exit of a row not found
  }
  if (submitted) {
    Save();
  } else if (chilkat) {
    test_ = mail_settings::TestMailSend(frame_, stored_password_);
    outcome_ = Outcome::Tested;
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
        "SELECT ID, SMTPPassword FROM Mail_Configuration WHERE SMTPHostNumber = ? AND MenuItemNumber = ? ORDER BY ID",
        host_, item_);
    if (!row.Eof()) {
      found = true;
      id_ = static_cast<long long>(vb::CDbl(row.Field("ID")));
      stored_password_ = row.Field("SMTPPassword");
    }
    row.Close();
  }
  frame_.ExitRedirectWhen(!found, "record_not_found.asp?what=mailconfig");
}

// The row and the copies in one write transaction: all of it is stored or nothing.
void cmail_config_reply::Save() {
  db::Connection& connection = frame_.Connection();
  const std::string key = CurrentInstallation().mail.secret_key;
  db::Transaction transaction = connection.BeginTransaction();
  mail_settings::MailConfigStore(connection, id_, mail_settings::IsChilkat(frame_.SettingValue("MailComponent")),
                                 stored_password_, key);
  mail_settings::MailConfigFieldCopy(connection, stored_password_, key);
  transaction.Commit();
  outcome_ = Outcome::Saved;
}

// Heading (page text 2 after a save, 1 after a test), the outcome, and the way back to the form
// (page text 9).
void cmail_config_reply::ResultOutput() {
  mail_settings::SettingValues(frame_, frame_.Blocks, {"Menu_Color"});
  frame_.Blocks.Next();
  if (outcome_ != Outcome::None) frame_.Out.Markup(frame_.Text(outcome_ == Outcome::Saved ? 2 : 1));
  frame_.FontRun();
  if (outcome_ == Outcome::Saved) {
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Text(8));
    frame_.Blocks.Next();
  } else {
    frame_.Blocks.Skip(kSavedBlocks);
  }
  TestOutcome();
  frame_.FontRun();
  frame_.Out.Url(item_ == 0 ? std::string() : std::to_string(item_));
  frame_.Blocks.Next();
  frame_.Out.Url(host_ == 0 ? std::string() : std::to_string(host_));
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Text(9));
}

// A sent mail: page text 3, its date, the log, texts 5 and 6, the subject, text 7, the body. A mail
// not sent: text 10 and the log. A failed template: text 11 and the reason. A bad port: text 12.
void cmail_config_reply::TestOutcome() {
  const bool tested = outcome_ == Outcome::Tested;
  if (tested && test_.kind == Kind::Sent) {
    frame_.Blocks.Next();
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
    frame_.Blocks.Skip(kSentBlocks);
  }
  if (tested && test_.kind == Kind::NotSent) {
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Text(10));
    frame_.Blocks.Next();
    frame_.Out.Text(test_.log);
    frame_.Blocks.Next();
  } else {
    frame_.Blocks.Skip(kNotSentBlocks);
  }
  if (tested && test_.kind == Kind::TemplateFault) {
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Text(11));
    frame_.Blocks.Next();
    frame_.Out.Text(test_.reason);
    frame_.Blocks.Next();
  } else {
    frame_.Blocks.Skip(kTemplateFaultBlocks);
  }
  if (tested && test_.kind == Kind::PortFault) {
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Text(12));
    frame_.Blocks.Next();
  } else {
    frame_.Blocks.Skip(kPortFaultBlocks);
  }
}

}  // namespace pelko
