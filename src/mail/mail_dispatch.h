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

// The body of the mail by the session's TypeOfChange: "" for "$1", the joined parts followed by
// the session's Change for "$3", the joined parts otherwise.
std::string BodyByChangeKind(const BodyParts& parts);

// Sends, queues or stores the mail of one host row. `block(n)` is called at the component steps'
// template block points n = 0..8 (0-2 inside "MS CDONTS", 3 after it, 4 at the start of the
// Chilkat part, 5-7 inside "ChilkatSmtpQ", 8 after it); it may be empty.
void MailComponentDispatch(db::Connection& connection, const vb::Variant& mail_component, const FinishedMail& mail,
                           SendRun& run, const std::function<void(int)>& block);

}  // namespace pelko::mail
