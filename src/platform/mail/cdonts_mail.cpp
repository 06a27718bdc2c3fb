// src/platform/mail/cdonts_mail.cpp: NewMail's headers, build and send.
//
// Layer: platform (Tessel).
#include "platform/mail/cdonts_mail.h"

#include <algorithm>
#include <stdexcept>

#include "platform/mail/mail_queue.h"
#include "platform/mail/smtp_client.h"
#include "platform/value/ascii.h"
#include "platform/value/runtime_error.h"

namespace platform::mail {
// Turns the properties a page fills into a finished mail and hands it over in one of three ways.
// Unbuilt gathers properties and headers into a Message, which Build finishes for Send and Queue,
// and BuildKeptMessage for Keep. Send goes to the relay at once, within the time settings_ still
// grants, while Queue and Keep write a file into the queue folder. Build and queue errors caught
// here leave as vb::RuntimeError with kErrMail.
NewMail::NewMail(MailSettings settings) : settings_(std::move(settings)) {}

void NewMail::Value(std::string_view header, std::string_view value) {
  const bool reply_to = platform::SameIgnoringCase(header, "Reply-To");
  if (!reply_to && !IsAllowedExtraHeader(header)) {
    throw vb::RuntimeError(vb::kErrInvalidProcedureCall,
                           "the mail header \"" + StripLineBreaks(header) + "\" cannot be set through Value");
  }
  const auto same = [header](const auto& h) { return platform::SameIgnoringCase(h.first, header); };
  // The name was checked above, so a refused header leaves the list as it was. Setting "X-Tag" and
  // then "x-tag" leaves one entry, the second.
  headers_.erase(std::remove_if(headers_.begin(), headers_.end(), same), headers_.end());
  headers_.emplace_back(std::string(header), std::string(value));
}

Message NewMail::Unbuilt() const {
  Message message;
  const auto from = ParseAddressList(From);
  // Only the first sender address counts; with none, message.from keeps its default and the
  // refusal is left to Build.
  if (!from.empty()) message.from = from.front();
  message.to = ParseAddressList(To);
  message.cc = ParseAddressList(Cc);
  message.bcc = ParseAddressList(Bcc);
  message.subject = Subject;
  message.body = Body;
  message.body_kind = BodyFormat == 0 ? BodyKind::kHtml : BodyKind::kText;
  // Values out of range go to the nearest end before the cast: 7 becomes 2, -3 becomes 0.
  message.importance = static_cast<MailImportance>(std::clamp(Importance, 0, 2));
  for (const auto& [name, value] : headers_) {
    if (platform::SameIgnoringCase(name, "Reply-To")) {
      message.reply_to = ParseAddressList(value);
    } else {
      message.extra_headers.emplace_back(name, value);
    }
  }
  return message;
}

BuiltMessage NewMail::Build() const {
  try {
    return BuildMessage(Unbuilt());
  } catch (const std::invalid_argument& e) {
    throw vb::RuntimeError(vb::kErrMail, e.what());
  }
}

void NewMail::Send() {
  // Building comes first, so a mail that cannot be built raises before TimeForCall starts the
  // page's shared deadline.
  const BuiltMessage mail = Build();
  const std::optional<SmtpTimes> time = settings_.TimeForCall();
  if (!time) throw vb::RuntimeError(vb::kErrMail, kPageWaitPassed);
  const SmtpOutcome outcome =
      SmtpSend(LocalRelayAccount(settings_.local_relay_host, settings_.local_relay_port), mail, *time);
  // Must come before the raise below, or a relay that timed out would not end the deadline for the
  // page's later mails.
  settings_.AfterCall(outcome);
  if (!outcome.ok) throw vb::RuntimeError(vb::kErrMail, outcome.error);
}

void NewMail::Queue() const {
  QueuedMail queued;
  queued.account = LocalRelayAccount(settings_.local_relay_host, settings_.local_relay_port);
  queued.via_local_relay = true;
  queued.mail = Build();
  try {
    MailQueueFolder(settings_.queue_dir, settings_.secret_key).Enqueue(queued);
  } catch (const MailQueueError& error) {
    throw vb::RuntimeError(vb::kErrMail, error.what());
  }
}

bool NewMail::QueuedAhead() const { return MailQueueFolder(settings_.queue_dir, settings_.secret_key).HoldsMail(); }

void NewMail::Keep(const std::string& reason, const std::string& kept_for, KeptKind kind) const {
  QueuedMail kept;
  kept.account = LocalRelayAccount(settings_.local_relay_host, settings_.local_relay_port);
  kept.via_local_relay = true;
  kept.kept_for = kept_for;
  kept.last_error = reason;
  try {
    // Build would raise for the missing sender, the very case this method serves.
    kept.mail = BuildKeptMessage(Unbuilt());
    MailQueueFolder(settings_.queue_dir, settings_.secret_key).Keep(kept, reason, kind);
  } catch (const std::invalid_argument& error) {
    throw vb::RuntimeError(vb::kErrMail, error.what());
  } catch (const MailQueueError& error) {
    throw vb::RuntimeError(vb::kErrMail, error.what());
  }
}

}  // namespace platform::mail
