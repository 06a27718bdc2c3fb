// src/mail/mail_dispatch.h: `MailComponentDispatch`, one finished mail through the configured mail component.
//
// The settings row's MailComponent (trimmed) chooses the way: exactly "MS CDONTS" sends at once
// through the local relay (NewMail); a value holding "ChilkatSmtpQ" (any case) checks the host
// row's SMTP login and writes the mail into the queue folder (WebMailMan::SendQ); any other value
// holding "Chilkat" stores a Mailqueue row; anything else sends nothing. The run's MailSent flag
// makes a host row marked ApplyIfPrimaryHostDown a fallback. A mail that cannot be handed over
// within the page's time for mail is queued, never lost; every failure is logged, the page goes
// on. A run may hold its sends and queue writes for the page's commit (PendingMails).
// Layer: mail subsystem (Pelko).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "mail/informed_users.h"
#include "mail/pending_mails.h"
#include "mail/template_expansion.h"
#include "platform/mail/cdonts_mail.h"
#include "platform/mail/web_mail.h"
#include "platform/value/variant.h"

namespace db {
class Connection;
class Recordset;
}  // namespace db

namespace pelko {
class BlockCursor;
}

namespace pelko::mail {

// The account and sender columns of one Mail_Configuration row, as stored.
struct HostAccount {
  vb::Variant SMTPHost, SMTPPort, SMTPUsername, SMTPPassword, SMTPLoginDomain, SMTPAuthMethod;
  vb::Variant FromName, FromAdress, ReplyTo;
  vb::Variant ApplyIfPrimaryHostDown;  // yes/no; Null counts as False
  // The row's menu item and host number: where its values are set (the mail server form).
  vb::Variant MenuItemNumber, SMTPHostNumber;

  static HostAccount FromRow(const db::Recordset& row);

  // Calls each(column name, value) for every field, in the row's column names: the one list that
  // the row's reader and the held notice's writer and reader follow.
  template <typename Account, typename Each>
  static void EachField(Account& account, const Each& each) {
    each("SMTPHost", account.SMTPHost);
    each("SMTPPort", account.SMTPPort);
    each("SMTPUsername", account.SMTPUsername);
    each("SMTPPassword", account.SMTPPassword);
    each("SMTPLoginDomain", account.SMTPLoginDomain);
    each("SMTPAuthMethod", account.SMTPAuthMethod);
    each("FromName", account.FromName);
    each("FromAdress", account.FromAdress);
    each("ReplyTo", account.ReplyTo);
    each("ApplyIfPrimaryHostDown", account.ApplyIfPrimaryHostDown);
    each("MenuItemNumber", account.MenuItemNumber);
    each("SMTPHostNumber", account.SMTPHostNumber);
  }
};

// One host row's finished mail.
struct FinishedMail {
  HostAccount account;
  std::string subject;      // expanded, untrimmed
  BodyParts body;           // expanded body parts
  vb::Variant to, cc, bcc;  // the recipient lists (may be Null)
};

// Whether a CDONTS mail is handed to the local relay now, or queued for the queue worker.
enum class RelayCall { kNow, kQueued };

// State of one MailNotifySend run. What it reads of the session is read when the run starts, so
// that the club's worker can finish a run after its page has answered (platform::LaterClubWork).
struct SendRun {
  bool MailSent = false;
  std::string informed;                   // the informed-users list of the latest InformedUsersBcc
  platform::mail::MailSettings settings;  // the page's mail values, its deadline for mail included
  PendingMails* held = nullptr;           // set: sends and queue writes wait there (a held mail counts as sent)
  std::string type_of_change;             // the session's TypeOfChange: "$1".."$5"
  std::string change;                     // the session's Change (the change list of an update)
  // Who is informed besides the lists (InformedUsersBcc): asked once per run, of the session then.
  std::optional<InformedUsers> informed_users;
  // Whether the run's CDONTS mails go to the local relay now (a page, which waits for its own
  // mail within its time for mail) or into the queue folder for the queue worker (the club's
  // worker, whose next notice waits for no relay).
  RelayCall relay = RelayCall::kNow;
};

// The run's informed users: InformedUsersBcc the first time it is asked, its answer after that.
const InformedUsers& InformedOf(db::Connection& connection, SendRun& run);

// The way of delivery a MailComponent value names: trimmed, exactly "MS CDONTS"; else holding
// "ChilkatSmtpQ" (any case); else holding "Chilkat" (any case); else none.
enum class MailWay { kNone, kCdonts, kSmtpQueue, kQueueRow };
MailWay MailWayOf(const vb::Variant& mail_component);

// The value a host row lacks for a mail of a way: every way that sends needs a sender address;
// the queued SMTP way also an SMTP host. The one rule of the stores that refuse such settings and
// of the hand-over, which keeps a mail that lacks one (KeepUnsent) instead of losing it.
enum class MissingValue { kNone, kSender, kHost };
MissingValue MissingFor(MailWay way, const HostAccount& account);
MissingValue MissingFor(MailWay way, std::string_view sender, std::string_view smtp_host);

// Where a kept mail's missing value is set: the mail server form of its host row
// ("mail_config.asp?menuitem=2&hostnumber=1"); the mail settings page when the row is unknown.
std::string MailServerFormOf(const HostAccount& account);

// The log's words for a host row ("the mail server settings of menu item 2, mail server 1") and
// for what it lacks ("no sender address", "no SMTP host").
std::string RowName(const HostAccount& account);
std::string MissingText(MissingValue missing);

// Logs a mail that is kept, not sent, with its reason (`kept`), or lost because even keeping it
// failed (`why_not`). Gives false: a kept mail counts as not sent, so a fallback host row sends.
bool LogKept(const std::string& subject, const std::string& reason, bool kept, const std::string& why_not);

// A host row's mail whose template could not be expanded: the templates as stored and the row's
// recipient lists.
struct UnexpandedMail {
  HostAccount account;
  std::string subject, body;  // the templates, unexpanded
  std::string to, cc, bcc;
};

// Keeps such a mail in the queue folder's failed/ under every way, with the fault of its own that
// stopped its template (a query section's error, its time, rows or bytes: SectionFault) as its
// reason and its mail server form as the place to mend it, so that it is counted on the
// administrator's home page; held for the page's commit when `held` is set. Gives false: a kept
// mail counts as not sent, so a fallback host row sends.
bool KeepUnexpanded(const platform::mail::MailSettings& settings, const UnexpandedMail& mail, const std::string& fault,
                    PendingMails* held);

// The CDONTS mail object as every mail of the system starts it: Importance 1 (normal),
// MailFormat 0 (MIME), BodyFormat 1 (plain text); sent to the local relay of `settings` (the
// page's: Frame::PageMailSettings).
platform::mail::NewMail NewCdontsMail(const platform::mail::MailSettings& settings);

// The WebMail manager of a host row: its trimmed host, port (when given), user, password
// (recovered from its protected form), login domain and method. A stored port that is no port
// number (1 to 65535) is logged and leaves the manager without a usable port: it sends and queues
// nothing, and its mail counts as not sent.
platform::mail::WebMailMan MailManFor(const HostAccount& account, const platform::mail::MailSettings& settings);

// The local relay's hand-over: sends the mail now, within the page's time for mail, and a mail the
// relay does not take then goes into the queue folder for the queue worker; with
// RelayCall::kQueued, or while a mail queued before it waits there (it would overtake it), it goes
// into the queue folder at once (the relay is not called), and the queue worker sends the queued
// mails in the order they were queued. Failures are
// logged with their reason. False when the mail is neither sent nor queued (kept, or lost).
// A mail whose host row lacks a value (MissingFor) is not handed over: it is kept in the queue
// folder's failed/ with its reason and counted on the administrator's home page.
bool SendOrQueue(platform::mail::NewMail& message, const HostAccount& account, RelayCall call = RelayCall::kNow);

// The queue service's hand-over: writes the mail into the queue folder, whose worker logs in and
// sends it (a server down then is retried; its reasons are logged). No relay is called here, so
// neither a page nor the club's worker waits for a server's login. A mail whose row lacks a sender
// or a host, or whose host or port no try can use, is kept in failed/ with its reason. False when
// it is not queued (kept: it counts as not sent, so a fallback host row sends; or lost); every
// case is logged with its true reason.
bool CheckAndQueue(platform::mail::WebMailMan& manager, platform::mail::WebEmail& email, const HostAccount& account);

// The body of the mail by the run's TypeOfChange: "" for "$1", the joined parts followed by the
// run's Change for "$3", the joined parts otherwise.
std::string BodyByChangeKind(const BodyParts& parts, const SendRun& run);

// Sends, queues or stores the mail of one host row. With `blocks` (the host row's pass cursor,
// standing at the component steps' first block) it writes the steps' nine template blocks in
// their order, passing those of a way not taken: three inside "MS CDONTS", one after it, one at
// the start of the Chilkat part, three inside "ChilkatSmtpQ", one after it. Null writes none.
void MailComponentDispatch(db::Connection& connection, const vb::Variant& mail_component, const FinishedMail& mail,
                           SendRun& run, BlockCursor* blocks);

}  // namespace pelko::mail
