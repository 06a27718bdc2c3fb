// src/mail/mailqueue_row.cpp: the columns of a Mailqueue row, in the order they are written.
#include "mail/mailqueue_row.h"

#include "frame/installation.h"
#include "frame/stored_text.h"
#include "mail/informed_users.h"
#include "platform/crypto/crypto.h"
#include "platform/db/connection.h"
#include "platform/mail/web_mail.h"
#include "platform/regex/regexp.h"
#include "platform/vb/strings.h"

namespace pelko::mail {
namespace {

// Trimmed of blanks; Null stays Null.
vb::Variant TrimmedOrNull(const vb::Variant& value) {
  if (value.IsNull()) return vb::Variant::Null();
  return vb::Variant(TrimBlanks(value.ToText()));
}

}  // namespace

vb::Variant ProtectedPassword(const vb::Variant& stored) {
  const vb::Variant trimmed = TrimmedOrNull(stored);
  // Null, empty and already protected values leave here, so a password is not protected twice and
  // an account without one gets no protected empty text.
  if (trimmed.IsNull() || trimmed.ToText().empty() || platform::IsProtectedSecret(trimmed.ToText())) return trimmed;
  return vb::Variant(platform::ProtectSecret(trimmed.ToText(), CurrentInstallation().mail.secret_key));
}

std::string MergedBcc(const vb::Variant& bcc, const std::string& informed) {
  std::string merged = bcc.ToText();
  if (!informed.empty()) {
    merged += ", " + informed;
    // Only an empty Bcc list leaves a separator at both ends: "" with "a, b, " gives ", a, b, ",
    // which the pattern reduces to "a, b". With "x;y" in front the text does not start with ", ",
    // so only the final trim applies and the last comma stays.
    if (merged.starts_with(", ") && merged.ends_with(", "))
      merged = platform::RegExp("^, (.*), $").Replace(merged, "$1");
  }
  return TrimBlanks(merged);
}

void StoreMailqueueRow(db::Connection& connection, const FinishedMail& mail, SendRun& run) {
  const HostAccount& account = mail.account;
  // The informed list has to be in the run before the next two statements, which merge it into the
  // Bcc list and measure it.
  run.informed = InformedOf(connection, run).list;
  const std::string bcc = MergedBcc(mail.bcc, run.informed);
  // The lists are joined only to measure them. The informed list counts twice, once inside the
  // merged Bcc and once by itself, and a total of 3 characters or fewer means no row.
  const std::string recipients = mail.to.ToText() + mail.cc.ToText() + bcc + run.informed;
  if (vb::Len(recipients) <= 3) return;
  QueueRowOrKeep(connection, account, vb::Variant(TrimBlanks(mail.subject)),
                 vb::Variant(BodyByChangeKind(mail.body, run)), vb::Variant(TrimBlanks(mail.to.ToText())),
                 vb::Variant(TrimBlanks(mail.cc.ToText())), vb::Variant(bcc));
}

void QueueRowOrKeep(db::Connection& connection, const HostAccount& account, const vb::Variant& subject,
                    const vb::Variant& body, const vb::Variant& to, const vb::Variant& cc, const vb::Variant& bcc) {
  // The check comes before the insert, so an account with a missing value leaves no Mailqueue row;
  // its mail goes to Keep below instead.
  const MissingValue missing = MissingFor(MailWay::kQueueRow, account);
  if (missing == MissingValue::kNone) {
    AppendMailqueueRow(connection, account, subject, body, to, cc, bcc);
    return;
  }
  // This manager is built only to keep the mail: nothing in this branch sends it or writes to the
  // database.
  platform::mail::WebMailMan manager = MailManFor(account, CurrentInstallation().mail);
  platform::mail::WebEmail email;
  email.FromName = TrimBlanks(account.FromName.ToText());
  email.Subject = subject.ToText();
  email.Body = body.ToText();
  email.AddMultipleTo(to.ToText());
  email.AddMultipleCC(cc.ToText());
  email.AddMultipleBcc(bcc.ToText());
  const std::string reason = RowName(account) + " have " + MissingText(missing);
  // Keep reports success as 1. Either outcome is logged with the reason, and a failure also
  // carries the manager's own log, since the caller gets no result back.
  const bool kept =
      manager.Keep(email, reason, MailServerFormOf(account), platform::mail::KeptKind::kMissingValue) == 1;
  LogKept(email.Subject, reason, kept, kept ? "" : manager.GetInstanceLog());
}

void AppendMailqueueRow(db::Connection& connection, const HostAccount& account, const vb::Variant& subject,
                        const vb::Variant& body, const vb::Variant& to, const vb::Variant& cc, const vb::Variant& bcc) {
  // An Empty flag is turned into Null, so the column is left empty; other values pass through
  // untrimmed.
  const vb::Variant apply =
      account.ApplyIfPrimaryHostDown.IsEmpty() ? vb::Variant::Null() : account.ApplyIfPrimaryHostDown;
  // The fourteen values are bound by position, so a column added or moved here needs the same
  // change in the placeholders and the arguments. Subject, body and lists are bound as given,
  // which leaves their trimming to the caller.
  connection.Execute(
      "INSERT INTO Mailqueue (SMTPHost, SMTPUsername, SMTPPassword, SMTPLoginDomain, SMTPAuthMethod, FromName, "
      "FromAdress, ReplyTo, Subject, Body, AddTo, CCTo, BccTo, ApplyIfPrimaryHostDown) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      TrimmedOrNull(account.SMTPHost), TrimmedOrNull(account.SMTPUsername), ProtectedPassword(account.SMTPPassword),
      TrimmedOrNull(account.SMTPLoginDomain), TrimmedOrNull(account.SMTPAuthMethod), TrimmedOrNull(account.FromName),
      TrimmedOrNull(account.FromAdress), TrimmedOrNull(account.ReplyTo), subject, body, to, cc, bcc, apply);
}

}  // namespace pelko::mail
