// src/mail/mail_dispatch.cpp: the three ways of delivery and the fallback rule.
#include "mail/mail_dispatch.h"

#include <optional>

#include "frame/frame.h"
#include "frame/stored_text.h"
#include "mail/informed_users.h"
#include "mail/mailqueue_row.h"
#include "platform/crypto/crypto.h"
#include "platform/db/recordset.h"
#include "platform/log/event_log.h"
#include "platform/log/log_text.h"
#include "platform/mail/cdonts_mail.h"
#include "platform/mail/smtp_client.h"
#include "platform/mail/web_mail.h"
#include "platform/value/runtime_error.h"
#include "platform/vb/strings.h"

namespace pelko::mail {
namespace {

std::string Trimmed(const vb::Variant& value) { return TrimBlanks(value.ToText()); }

// The port of a manager whose stored port is no port number: no call is made with it.
constexpr int kNoUsablePort = 0;

// A flag column: set when not Null or empty and neither "0" nor "false" in any case (a Boolean
// by its value).
bool IsSetExceptZeroOrFalse(const vb::Variant& flag) {
  if (flag.IsNull() || flag.IsEmpty()) return false;
  if (flag.Type() == vb::VarType::Boolean) return flag.BoolValue();
  const std::string text = flag.ToText();
  return !text.empty() && text != "0" && vb::LCase(text) != "false";
}

// Whether the host row is attempted: it has recipients, and it is no fallback of a sent mail.
bool MayAttempt(std::string_view recipients, const SendRun& run, const HostAccount& account) {
  return vb::Len(recipients) > 3 && (!run.MailSent || !IsSetExceptZeroOrFalse(account.ApplyIfPrimaryHostDown));
}

// The next of the component steps' blocks, when the run writes them.
void WriteNext(BlockCursor* blocks) {
  if (blocks != nullptr) blocks->Next();
}

// Passes the blocks of a way not taken.
void PassOver(BlockCursor* blocks, int count) {
  if (blocks != nullptr) blocks->Skip(count);
}

// The blocks inside the "MS CDONTS" and the "ChilkatSmtpQ" way.
constexpr int kWayBlocks = 3;

// Runs a hand-over now, or holds it for the page's commit when the run holds its mails. Gives
// whether the mail is out (sent or queued); a held mail counts as out.
bool HandOver(SendRun& run, std::function<bool()> hand_over) {
  if (run.held == nullptr) return hand_over();
  run.held->Hold([hand_over = std::move(hand_over)] { hand_over(); });
  return true;
}

void SendThroughCdonts(db::Connection& connection, const FinishedMail& mail, SendRun& run, BlockCursor* blocks) {
  platform::mail::NewMail message = NewCdontsMail(run.settings);
  const std::string reply_to = Trimmed(mail.account.ReplyTo);
  if (!reply_to.empty()) message.Value("Reply-To", reply_to);
  message.From = Trimmed(mail.account.FromAdress);
  message.Subject = TrimBlanks(mail.subject);
  message.Body = BodyByChangeKind(mail.body, run);
  WriteNext(blocks);
  run.informed = InformedOf(connection, run).list;
  WriteNext(blocks);
  const std::string to = Trimmed(mail.to);
  const std::string cc = Trimmed(mail.cc);
  if (vb::Len(to) > 3) message.To = to;
  if (vb::Len(cc) > 3) message.Cc = cc;
  std::string bcc = Trimmed(mail.bcc) + ";" + run.informed;
  if (!bcc.empty() && bcc.front() == ';') bcc.erase(0, 1);
  if (vb::Len(TrimBlanks(bcc)) > 3) message.Bcc = bcc;
  WriteNext(blocks);
  if (MayAttempt(mail.to.ToText() + mail.cc.ToText() + bcc, run, mail.account)) {
    // A mail neither sent nor queued counts as not sent.
    run.MailSent = HandOver(run, [message, account = mail.account, call = run.relay]() mutable {
      return SendOrQueue(message, account, call);
    });
  }
}

void SendThroughSmtpQueue(db::Connection& connection, const FinishedMail& mail, SendRun& run, BlockCursor* blocks) {
  platform::mail::WebMailMan manager = MailManFor(mail.account, run.settings);
  platform::mail::WebEmail email;
  email.FromName = Trimmed(mail.account.FromName);
  email.FromAddress = Trimmed(mail.account.FromAdress);
  email.ReplyTo = Trimmed(mail.account.ReplyTo);
  email.Subject = TrimBlanks(mail.subject);
  email.Body = BodyByChangeKind(mail.body, run);
  WriteNext(blocks);
  const InformedUsers& informed = InformedOf(connection, run);
  run.informed = informed.list;
  for (const std::string& address : informed.addresses) email.AddMultipleBcc(address);
  WriteNext(blocks);
  const std::string to = Trimmed(mail.to);
  const std::string cc = Trimmed(mail.cc);
  const std::string bcc = Trimmed(mail.bcc);
  if (vb::Len(to) > 3) email.AddMultipleTo(to);
  if (vb::Len(cc) > 3) email.AddMultipleCC(cc);
  if (vb::Len(bcc) > 3) email.AddMultipleBcc(bcc);
  WriteNext(blocks);
  if (MayAttempt(mail.to.ToText() + mail.cc.ToText() + mail.bcc.ToText() + run.informed, run, mail.account)) {
    run.MailSent = HandOver(run, [manager, email, account = mail.account]() mutable {
      return CheckAndQueue(manager, email, account);
    });
  }
}

}  // namespace

MailWay MailWayOf(const vb::Variant& mail_component) {
  const std::string component = Trimmed(mail_component);
  if (component == "MS CDONTS") return MailWay::kCdonts;
  if (vb::InStr(component, "ChilkatSmtpQ", vb::CompareMode::kText) > 0) return MailWay::kSmtpQueue;
  if (vb::InStr(component, "Chilkat", vb::CompareMode::kText) > 0) return MailWay::kQueueRow;
  return MailWay::kNone;
}

MissingValue MissingFor(MailWay way, std::string_view sender, std::string_view smtp_host) {
  if (way == MailWay::kNone) return MissingValue::kNone;
  if (platform::mail::ParseAddressList(TrimBlanks(sender)).empty()) return MissingValue::kSender;
  if (way == MailWay::kSmtpQueue && vb::IsBlank(smtp_host)) return MissingValue::kHost;
  return MissingValue::kNone;
}

MissingValue MissingFor(MailWay way, const HostAccount& account) {
  return MissingFor(way, account.FromAdress.ToText(), account.SMTPHost.ToText());
}

std::string MailServerFormOf(const HostAccount& account) {
  const std::string item = Trimmed(account.MenuItemNumber);
  const std::string host = Trimmed(account.SMTPHostNumber);
  if (!OnlyDigits(item) || !OnlyDigits(host) || item.empty() || host.empty()) return "mail_settings.asp";
  return "mail_config.asp?menuitem=" + item + "&hostnumber=" + host;
}

std::string MissingText(MissingValue missing) {
  return missing == MissingValue::kHost ? "no SMTP host" : "no sender address";
}

std::string RowName(const HostAccount& account) {
  return "the mail server settings of menu item " + Trimmed(account.MenuItemNumber) + ", mail server " +
         Trimmed(account.SMTPHostNumber);
}

bool LogKept(const std::string& subject, const std::string& reason, bool kept, const std::string& why_not) {
  if (kept) {
    platform::LogEvent("mail " + platform::LogQuoted(subject) + " is not sent: " + reason +
                       "; it is kept in the mail queue folder's failed/ with that reason");
    return false;
  }
  platform::LogEvent("mail " + platform::LogQuoted(subject) + " is lost: " + reason + ", and it could not be kept (" +
                     why_not + ")");
  return false;
}

bool KeepUnexpanded(const platform::mail::MailSettings& settings, const UnexpandedMail& mail, const std::string& fault,
                    PendingMails* held) {
  const auto keep = [settings, mail, reason = RowName(mail.account) + ": the template was not expanded: " + fault] {
    platform::mail::NewMail message = NewCdontsMail(settings);
    message.From = Trimmed(mail.account.FromAdress);
    message.Subject = TrimBlanks(mail.subject);
    message.Body = mail.body;
    message.To = TrimBlanks(mail.to);
    message.Cc = TrimBlanks(mail.cc);
    message.Bcc = TrimBlanks(mail.bcc);
    try {
      message.Keep(reason, MailServerFormOf(mail.account), platform::mail::KeptKind::kTemplateFault);
      return LogKept(message.Subject, reason, true, "");
    } catch (const vb::RuntimeError& unkept) {
      return LogKept(message.Subject, reason, false, unkept.what());
    }
  };
  if (held == nullptr) return keep();
  held->Hold([keep] { keep(); });
  return false;
}

platform::mail::NewMail NewCdontsMail(const platform::mail::MailSettings& settings) {
  platform::mail::NewMail message(settings);
  message.Importance = 1;
  message.MailFormat = 0;
  message.BodyFormat = 1;
  return message;
}

platform::mail::WebMailMan MailManFor(const HostAccount& account, const platform::mail::MailSettings& settings) {
  platform::mail::WebMailMan manager(settings);
  manager.SmtpHost = Trimmed(account.SMTPHost);
  const std::string port = Trimmed(account.SMTPPort);
  if (!port.empty()) {
    const std::optional<int> number = platform::mail::PortNumber(port);
    if (!number) {
      platform::LogEvent("the mail server " + manager.SmtpHost + " has the SMTP port " + platform::LogQuoted(port) +
                         ", which is no port number: its mail is not sent");
    }
    manager.SmtpPort = number.value_or(kNoUsablePort);
  }
  manager.SmtpUsername = Trimmed(account.SMTPUsername);
  manager.SmtpPassword = platform::RecoverSecret(Trimmed(account.SMTPPassword), settings.secret_key);
  manager.DefaultCharset = "iso-8859-5";  // kept as the component's value; the mail is written in UTF-8
  manager.SmtpLoginDomain = Trimmed(account.SMTPLoginDomain);
  manager.SmtpAuthMethod = Trimmed(account.SMTPAuthMethod);
  return manager;
}

bool SendOrQueue(platform::mail::NewMail& message, const HostAccount& account, RelayCall call) {
  if (const MissingValue missing = MissingFor(MailWay::kCdonts, account); missing != MissingValue::kNone) {
    const std::string reason = RowName(account) + " have " + MissingText(missing);
    try {
      message.Keep(reason, MailServerFormOf(account), platform::mail::KeptKind::kMissingValue);
      return LogKept(message.Subject, reason, true, "");
    } catch (const vb::RuntimeError& unkept) {
      return LogKept(message.Subject, reason, false, unkept.what());
    }
  }
  // A mail goes to the relay now only when none waits in the queue folder, so that it never goes
  // out before a mail queued earlier (a notice that the club's worker queued, a mail the relay
  // did not take): each member's mails reach the relay in the order of his changes.
  if (call == RelayCall::kNow && !message.QueuedAhead()) {
    try {
      message.Send();
      return true;
    } catch (const vb::RuntimeError& refused) {
      // Never lost: a mail the relay does not take now waits in the queue folder for the worker.
      platform::LogEvent("mail " + platform::LogQuoted(message.Subject) + ": the local relay did not take it (" +
                         refused.what() + "); it is queued for another try");
    }
  }
  try {
    message.Queue();
    return true;
  } catch (const vb::RuntimeError& unqueued) {
    platform::LogEvent("mail " + platform::LogQuoted(message.Subject) + " is lost: it could not be queued either (" +
                       unqueued.what() + ")");
    return false;
  }
}

namespace {

// The last line of a manager's log: the reason of its latest call.
std::string LastLogLine(const platform::mail::WebMailMan& manager) {
  std::string log = manager.GetInstanceLog();
  while (!log.empty() && log.back() == '\n') log.pop_back();
  return log.substr(log.rfind('\n') == std::string::npos ? 0 : log.rfind('\n') + 1);
}

// Keeps a mail of the queue service's way in failed/ with its reason.
bool KeepUnsent(platform::mail::WebMailMan& manager, platform::mail::WebEmail& email, const HostAccount& account,
                const std::string& reason, platform::mail::KeptKind kind) {
  const bool kept = manager.Keep(email, reason, MailServerFormOf(account), kind) == 1;
  return LogKept(email.Subject, reason, kept, kept ? "" : LastLogLine(manager));
}

}  // namespace

bool CheckAndQueue(platform::mail::WebMailMan& manager, platform::mail::WebEmail& email, const HostAccount& account) {
  if (const MissingValue missing = MissingFor(MailWay::kSmtpQueue, account); missing != MissingValue::kNone) {
    return KeepUnsent(manager, email, account, RowName(account) + " have " + MissingText(missing),
                      platform::mail::KeptKind::kMissingValue);
  }
  if (const std::string fault = platform::mail::AccountFault(manager.Account()); !fault.empty()) {
    return KeepUnsent(manager, email, account, RowName(account) + ": " + fault,
                      platform::mail::KeptKind::kUnusableServer);
  }
  // No login here: the queue worker's delivery logs in (a server that is down then is retried,
  // one that refuses is logged with its reason), so that no page and no notice waits for a relay.
  if (manager.SendQ(email) == 1) return true;
  platform::LogEvent("mail " + platform::LogQuoted(email.Subject) + " is lost: it could not be queued (" +
                     LastLogLine(manager) + ")");
  return false;
}

HostAccount HostAccount::FromRow(const db::Recordset& row) {
  HostAccount account;
  EachField(account, [&row](const char* name, vb::Variant& value) { value = row.Field(name); });
  return account;
}

const InformedUsers& InformedOf(db::Connection& connection, SendRun& run) {
  if (!run.informed_users) run.informed_users = InformedUsersBcc(connection);
  return *run.informed_users;
}

std::string BodyByChangeKind(const BodyParts& parts, const SendRun& run) {
  if (run.type_of_change == "$1") return "";
  std::string body = JoinBodyParts(parts);
  if (run.type_of_change == "$3") body += run.change;
  return body;
}

void MailComponentDispatch(db::Connection& connection, const vb::Variant& mail_component, const FinishedMail& mail,
                           SendRun& run, BlockCursor* blocks) {
  const MailWay way = MailWayOf(mail_component);
  if (way == MailWay::kCdonts) {
    SendThroughCdonts(connection, mail, run, blocks);
  } else {
    PassOver(blocks, kWayBlocks);
  }
  WriteNext(blocks);
  if (way == MailWay::kSmtpQueue || way == MailWay::kQueueRow) {
    WriteNext(blocks);
    if (way == MailWay::kSmtpQueue) {
      SendThroughSmtpQueue(connection, mail, run, blocks);
    } else {
      StoreMailqueueRow(connection, mail, run);
      PassOver(blocks, kWayBlocks);
    }
    WriteNext(blocks);
  }
}

}  // namespace pelko::mail
