// src/mail/mail_dispatch.h: `MailComponentDispatch`, one finished mail through the configured mail component.
//
// The settings row's MailComponent (trimmed) chooses the way: exactly "MS CDONTS" sends at once
// through the local relay (NewMail); a value holding "ChilkatSmtpQ" (any case) checks the host
// row's SMTP login and writes the mail into the queue folder (WebMailMan::SendQ); any other value
// holding "Chilkat" stores a Mailqueue row; anything else sends nothing. The run's MailSent flag
// makes a host row marked ApplyIfPrimaryHostDown a fallback. Failed sends are silent.
// Layer: mail subsystem (Pelko).
#pragma once

#include <functional>
#include <string>

#include "mail/template_expansion.h"
#include "platform/mail/cdonts_mail.h"
#include "platform/mail/web_mail.h"
#include "platform/value/variant.h"

namespace db {
class Connection;
class Recordset;
}

namespace pelko::mail {

// The account and sender columns of one Mail_Configuration row, as stored.
struct HostAccount {
  vb::Variant SMTPHost, SMTPPort, SMTPUsername, SMTPPassword, SMTPLoginDomain, SMTPAuthMethod;
  vb::Variant FromName, FromAdress, ReplyTo;
  vb::Variant ApplyIfPrimaryHostDown;  // yes/no; Null counts as False

  static HostAccount FromRow(const db::Recordset& row);
};

// One host row's finished mail.
struct FinishedMail {
  HostAccount account;
  std::string subject;       // expanded, untrimmed
  BodyParts body;            // expanded body parts
  vb::Variant to, cc, bcc;   // the recipient lists (may be Null)
};

// State of one MailNotifySend run.
struct SendRun {
  bool MailSent = false;
  std::string informed;  // the informed-users list of the latest InformedUsersBcc
};

// The way of delivery a MailComponent value names: trimmed, exactly "MS CDONTS"; else holding
// "ChilkatSmtpQ" (any case); else holding "Chilkat" (any case); else none.
enum class MailWay { None, Cdonts, SmtpQueue, QueueRow };
MailWay MailWayOf(const vb::Variant& mail_component);

// The CDONTS mail object as every mail of the system starts it: Importance 1 (normal),
// MailFormat 0 (MIME), BodyFormat 1 (plain text); sent to the installation's local relay.
platform::mail::NewMail NewCdontsMail();

// The WebMail manager of a host row: its trimmed host, port (when given; raises when it is no
// port number), user, password (recovered from its protected form), login domain and method.
platform::mail::WebMailMan MailManFor(const HostAccount& account);

// The body of the mail by the session's TypeOfChange: "" for "$1", the joined parts followed by
// the session's Change for "$3", the joined parts otherwise.
std::string BodyByChangeKind(const BodyParts& parts);

// Sends, queues or stores the mail of one host row. `block(n)` is called at the component steps'
// template block points n = 0..8 (0-2 inside "MS CDONTS", 3 after it, 4 at the start of the
// Chilkat part, 5-7 inside "ChilkatSmtpQ", 8 after it); it may be empty.
void MailComponentDispatch(db::Connection& connection, const vb::Variant& mail_component, const FinishedMail& mail,
                           SendRun& run, const std::function<void(int)>& block);

}  // namespace pelko::mail
