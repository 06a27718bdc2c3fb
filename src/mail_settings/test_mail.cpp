// src/mail_settings/test_mail.cpp: the test mail of the mail server form.
#include "mail_settings/test_mail.h"

#include <optional>

#include "frame/frame.h"
#include "frame/installation.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "mail/mail_dispatch.h"
#include "mail/template_expansion.h"
#include "platform/crypto/crypto.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/mail/cdonts_mail.h"
#include "platform/mail/mail_settings.h"
#include "platform/mail/smtp_client.h"
#include "platform/mail/web_mail.h"
#include "platform/vb/dates.h"
#include "platform/vb/strings.h"

namespace pelko::mail_settings {
namespace {

// The password of the login: the typed one; else the stored one recovered, where it serves the
// posted login; nothing when it does not (the caller refuses the test).
std::optional<std::string> LoginPassword(const StoredAccount& stored) {
  const std::string typed = Posted("SMTPPassword");
  if (!typed.empty()) return TrimBlanks(typed);
  if (!StoredPasswordServes(stored, PostedLogin())) return std::nullopt;
  try {
    return platform::RecoverSecret(stored.password.ToText(), CurrentInstallation().mail.secret_key);
  } catch (const std::exception&) {
    return "";  // protected under another key: the login goes without it and its failure shows
  }
}

// The test mail of the relay choice: handed to the installation's local relay at once, as a
// notification of that choice is; its outcome is the page (never queued).
TestMailOutcome RelayTestMail(const platform::mail::MailSettings& settings, const std::string& to,
                              TestMailOutcome outcome) {
  platform::mail::NewMail message = mail::NewCdontsMail(settings);
  message.From = TrimBlanks(Posted("FromAdress"));
  message.To = to;
  message.Cc = Posted("CCTo");
  message.Bcc = Posted("BccTo");
  if (!vb::IsBlank(Posted("ReplyTo"))) message.Value("Reply-To", TrimBlanks(Posted("ReplyTo")));
  message.Subject = "Testmail: " + outcome.subject;
  message.Body = outcome.body;
  try {
    message.Send();
    outcome.kind = TestMailOutcome::Kind::kSent;
    outcome.log = "Send: the local relay " + settings.local_relay_host + ":" +
                  std::to_string(settings.local_relay_port) + " took the mail";
    outcome.date = vb::Variant(vb::Now()).ToText();
  } catch (const vb::RuntimeError& refused) {
    outcome.kind = TestMailOutcome::Kind::kNotSent;
    outcome.log = refused.what();
  }
  return outcome;
}

}  // namespace

std::string OwnAddress(db::Connection& connection) {
  db::Recordset users = connection.Execute("SELECT Email_1, Email_2 FROM Users WHERE Login_Id = ? AND Login_Id <> ''",
                                           Frame::UserThenAdminId());
  std::string address;
  if (!users.Eof()) {
    for (const char* column : {"Email_1", "Email_2"}) {
      const std::string value = TrimBlanks(users.Field(column).ToText());
      if (address.empty() && value.find('@') != std::string::npos) address = value;
    }
  }
  users.Close();
  return address;
}

TestMailOutcome TestMailSend(Frame& frame, const StoredAccount& stored) {
  TestMailOutcome outcome;
  // The test waits for a slow server within the page's time for mail: its outcome is the page.
  platform::mail::MailSettings settings = frame.PageMailSettings();
  settings.page_greeting = settings.page_wait;
  const bool relay = mail::MailWayOf(frame.SettingValue("MailComponent")) == mail::MailWay::kCdonts;
  platform::mail::WebMailMan manager(settings);
  if (!relay) {
    manager.SmtpHost = TrimBlanks(Posted("SMTPHost"));
    const std::string port = TrimBlanks(Posted("SMTPPort"));
    const std::optional<int> port_number = platform::mail::PortNumber(port);
    if (!port.empty() && !port_number) {
      outcome.kind = TestMailOutcome::Kind::kPortFault;
      return outcome;
    }
    if (port_number) manager.SmtpPort = *port_number;
    const std::optional<std::string> password = LoginPassword(stored);
    if (!password) {
      outcome.kind = TestMailOutcome::Kind::kPasswordNotTyped;
      return outcome;
    }
    if (!Posted("SMTPUsername").empty()) manager.SmtpUsername = TrimBlanks(Posted("SMTPUsername"));
    manager.SmtpPassword = *password;
    if (!Posted("SMTPLoginDomain").empty()) manager.SmtpLoginDomain = TrimBlanks(Posted("SMTPLoginDomain"));
    if (!Posted("SMTPAuthMethod").empty()) manager.SmtpAuthMethod = TrimBlanks(Posted("SMTPAuthMethod"));
    manager.DefaultCharset = "iso-8859-5";
  }

  mail::ExpansionContext context;
  context.variant = mail::TemplateVariant::kTestMail;
  context.login_id = Frame::UserThenAdminId();
  context.user_name = Frame::SessionValue(session_names::kUserName).ToText();
  context.type_of_change = Frame::SessionValue(session_names::kTypeOfChange).ToText();
  context.deleted_record = Frame::SessionValue(session_names::kDeleteRecord).ToText();
  // The test mail is the page's answer and stores nothing: its sections end with its request.
  context.bounds = Frame::UserQueryBounds();
  const mail::ExpandedMail expanded = mail::ExpandMail(frame.Connection(), vb::Variant(TrimBlanks(Posted("Subject"))),
                                                       vb::Variant(TrimBlanks(Posted("Body"))), context);
  if (expanded.fault) {
    outcome.kind = TestMailOutcome::Kind::kTemplateFault;
    outcome.reason = *expanded.fault;
    return outcome;
  }
  outcome.subject = expanded.subject;
  outcome.body = mail::JoinBodyParts(expanded.body);
  const std::string to = vb::IsBlank(Posted("AddTo")) ? OwnAddress(frame.Connection()) : Posted("AddTo");
  if (relay) return RelayTestMail(settings, to, std::move(outcome));

  platform::mail::WebEmail email;
  email.AddMultipleTo(to);
  email.AddMultipleCC(Posted("CCTo"));
  email.AddMultipleBcc(Posted("BccTo"));
  email.FromName = TrimBlanks(Posted("FromName"));
  email.FromAddress = TrimBlanks(Posted("FromAdress"));
  email.ReplyTo = TrimBlanks(Posted("ReplyTo"));
  email.Subject = "Testmail: " + outcome.subject;
  email.Body = outcome.body;

  const bool sent = manager.SendEmail(email) != 0;
  outcome.kind = sent ? TestMailOutcome::Kind::kSent : TestMailOutcome::Kind::kNotSent;
  outcome.log = manager.GetInstanceLog();
  if (!manager.SmtpPassword.empty()) outcome.log = ReplaceAll(outcome.log, manager.SmtpPassword, "********");
  if (sent) outcome.date = vb::Variant(email.LocalDate()).ToText();
  return outcome;
}

}  // namespace pelko::mail_settings
