// src/mail_settings/test_mail.cpp: the test mail of the mail server form.
#include "mail_settings/test_mail.h"

#include <cstdlib>
#include <optional>

#include "frame/frame.h"
#include "frame/installation.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "mail/template_expansion.h"
#include "mail_settings/mail_config_store.h"
#include "platform/crypto/crypto.h"
#include "platform/mail/mail_settings.h"
#include "platform/mail/web_mail.h"

namespace pelko::mail_settings {
namespace {

// A posted port: nothing when blank (the component's default), else 1..65535 or a fault.
std::optional<int> PortNumber(const std::string& trimmed, bool& fault) {
  if (trimmed.empty()) return std::nullopt;
  char* end = nullptr;
  const long number = std::strtol(trimmed.c_str(), &end, 10);
  fault = end == nullptr || *end != '\0' || number <= 0 || number > 65535;
  if (fault) return std::nullopt;
  return static_cast<int>(number);
}

// The password of the login: the typed one, else the row's stored one recovered.
std::string LoginPassword(const vb::Variant& stored_password) {
  const std::string typed = Posted("SMTPPassword");
  if (!typed.empty()) return TrimBlanks(typed);
  try {
    return platform::RecoverSecret(stored_password.ToText(), CurrentInstallation().mail.secret_key);
  } catch (const std::exception&) {
    return "";  // protected under another key: the login goes without it and its failure shows
  }
}

}  // namespace

TestMailOutcome TestMailSend(Frame& frame, const vb::Variant& stored_password) {
  TestMailOutcome outcome;
  platform::mail::WebMailMan manager(frame.PageMailSettings());
  manager.SmtpHost = TrimBlanks(Posted("SMTPHost"));
  bool port_fault = false;
  const std::optional<int> port = PortNumber(TrimBlanks(Posted("SMTPPort")), port_fault);
  if (port_fault) {
    outcome.kind = TestMailOutcome::Kind::PortFault;
    return outcome;
  }
  if (port) manager.SmtpPort = *port;
  if (!Posted("SMTPUsername").empty()) manager.SmtpUsername = TrimBlanks(Posted("SMTPUsername"));
  manager.SmtpPassword = LoginPassword(stored_password);
  if (!Posted("SMTPLoginDomain").empty()) manager.SmtpLoginDomain = TrimBlanks(Posted("SMTPLoginDomain"));
  if (!Posted("SMTPAuthMethod").empty()) manager.SmtpAuthMethod = TrimBlanks(Posted("SMTPAuthMethod"));
  manager.DefaultCharset = "iso-8859-5";

  platform::mail::WebEmail email;
  email.AddMultipleTo(Posted("AddTo"));
  email.AddMultipleCC(Posted("CCTo"));
  email.AddMultipleBcc(Posted("BccTo"));
  email.FromName = TrimBlanks(Posted("FromName"));
  email.FromAddress = TrimBlanks(Posted("FromAdress"));
  email.ReplyTo = TrimBlanks(Posted("ReplyTo"));

  mail::ExpansionContext context;
  context.variant = mail::TemplateVariant::TestMail;
  context.login_id = Frame::UserThenAdminId();
  context.user_name = Frame::SessionValue(session_names::kUserName).ToText();
  context.type_of_change = Frame::SessionValue(session_names::kTypeOfChange).ToText();
  context.deleted_record = Frame::SessionValue(session_names::kDeleteRecord).ToText();
  context.bounds = Frame::UserQueryBounds();
  try {
    outcome.subject = mail::ExpandSubject(frame.Connection(), vb::Variant(TrimBlanks(Posted("Subject"))), context);
    outcome.body =
        mail::JoinBodyParts(mail::ExpandBody(frame.Connection(), vb::Variant(TrimBlanks(Posted("Body"))), context));
  } catch (const std::exception& fault) {
    outcome.kind = TestMailOutcome::Kind::TemplateFault;
    outcome.reason = fault.what();
    outcome.subject.clear();
    return outcome;
  }
  email.Subject = "Testmail: " + outcome.subject;
  email.Body = outcome.body;

  const bool sent = manager.SendEmail(email) != 0;
  outcome.kind = sent ? TestMailOutcome::Kind::Sent : TestMailOutcome::Kind::NotSent;
  outcome.log = manager.GetInstanceLog();
  if (!manager.SmtpPassword.empty()) outcome.log = ReplaceAll(outcome.log, manager.SmtpPassword, "********");
  if (sent) outcome.date = vb::Variant(email.LocalDate()).ToText();
  return outcome;
}

}  // namespace pelko::mail_settings
