// src/mail/mailqueue_row.h: the Mailqueue row of the "Chilkat" way, a finished mail for an outside sender.
//
// One row per host row with recipients: the account (the password in its protected form), sender,
// reply address, subject, body by change kind, the recipient lists with the informed users merged
// into the Bcc list, and the fallback flag. The system only appends rows. Layer: mail subsystem (Pelko).
#pragma once

#include "mail/mail_dispatch.h"

namespace pelko::mail {

// Runs InformedUsersBcc (its list goes into run.informed) and appends the row when the To, CC,
// merged Bcc and informed lists, joined, are longer than 3 characters. MailSent is not touched.
void StoreMailqueueRow(db::Connection& connection, const FinishedMail& mail, SendRun& run);

// Appends one Mailqueue row: the account's trimmed host, user, password (in its protected form),
// login domain, method, sender, reply address and fallback flag, then the given subject, body and
// lists (Null leaves the column empty). No port is carried.
void AppendMailqueueRow(db::Connection& connection, const HostAccount& account, const vb::Variant& subject,
                        const vb::Variant& body, const vb::Variant& to, const vb::Variant& cc, const vb::Variant& bcc);

// The "Chilkat" way's hand-over of one finished mail: appends its Mailqueue row, or, when the
// account lacks a sender (MissingFor), keeps the mail in the queue folder's failed/ with its
// reason, as the other ways do: an outside sender could not send such a row.
void QueueRowOrKeep(db::Connection& connection, const HostAccount& account, const vb::Variant& subject,
                    const vb::Variant& body, const vb::Variant& to, const vb::Variant& cc, const vb::Variant& bcc);

// A host row's password as the system holds it beside the row (a Mailqueue row, a held notice):
// trimmed; a protected value stays as stored, one stored without protection (an older row) is
// protected under the installation's key.
vb::Variant ProtectedPassword(const vb::Variant& stored);

// The Bcc list merged with the informed-users list ("a, b, " after "x;y" gives "x;y, a, b,"; after
// an empty list "a, b"), trimmed.
std::string MergedBcc(const vb::Variant& bcc, const std::string& informed);

}  // namespace pelko::mail
