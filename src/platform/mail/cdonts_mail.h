// src/platform/mail/cdonts_mail.h: `NewMail`, the stand-in for the platform's CDONTS mail object.
//
// A page fills the properties and calls Send, which hands the finished mail by SMTP to the
// installation's local relay (no login, no TLS: the relay is the machine's own) within the SMTP
// time-out, cut to the page's deadline when the settings carry one. The mail is always a MIME
// mail in UTF-8. Layer: platform (Tessel).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/mail/mail_queue.h"
#include "platform/mail/mail_settings.h"
#include "platform/mail/message.h"

namespace platform::mail {

class NewMail {
 public:
  explicit NewMail(MailSettings settings);

  // Properties, named as the pages use them. Address lists are separated by "," or ";".
  std::string From;
  std::string To;
  std::string Cc;
  std::string Bcc;  // reaches the envelope only, never the headers
  std::string Subject;
  std::string Body;
  int BodyFormat = 1;  // 0: HTML, 1: plain text
  int MailFormat = 1;  // 0: MIME, 1: plain text; the mail is MIME either way (UTF-8 needs it)
  int Importance = 1;  // 0: low, 1: normal, 2: high

  // Sets a header of the mail ("Reply-To", "X-..."), replacing an earlier value of that header.
  // Raises vb::RuntimeError for a header that the mail writes itself (From, To, Bcc, Date, ...)
  // or a name that is no header name.
  void Value(std::string_view header, std::string_view value);

  // The mail as Send would hand it over (for tests and logs). Raises vb::RuntimeError (kErrMail)
  // when it has no sender or no recipient.
  BuiltMessage Build() const;

  // Sends the mail to the local relay. Raises vb::RuntimeError (kErrMail) with the reason when the
  // relay did not take it; the caller decides whether that is trapped.
  void Send();

  // Writes the mail into the queue folder, addressed to the local relay, for the queue worker to
  // deliver with retries (a mail the relay could not take now). Raises vb::RuntimeError (kErrMail)
  // when it cannot be written.
  void Queue() const;

  // Whether a mail waits in the queue folder for the queue worker (queued before, not yet
  // delivered): one sent to the relay now would go out before it.
  bool QueuedAhead() const;

  // Keeps a mail that cannot be sent as it is (no sender) in the queue folder's failed/ with
  // `reason` of `kind`; `kept_for` names where the missing value is set (MailQueueFolder::Keep).
  // Raises vb::RuntimeError (kErrMail) when it cannot be written.
  void Keep(const std::string& reason, const std::string& kept_for, KeptKind kind) const;

 private:
  Message Unbuilt() const;

  MailSettings settings_;
  std::vector<std::pair<std::string, std::string>> headers_;
};

}  // namespace platform::mail
