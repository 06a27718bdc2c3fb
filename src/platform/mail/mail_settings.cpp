// src/platform/mail/mail_settings.cpp: MailSettings from the installation settings.
//
// Layer: platform (Tessel).
#include "platform/mail/mail_settings.h"

#include <algorithm>

#include "platform/mail/mail_queue.h"

namespace platform::mail {

// Supplies the mail settings and decides how long an SMTP call may take. FromInstallation raises
// times below 1 to 1 and sets no deadline; where one is set, copies share it, TimeForCall asks it
// before a call and AfterCall ends it after a time-out.
MailSettings MailSettings::FromInstallation(const InstallationSettings& settings) {
  MailSettings mail;
  mail.local_relay_host = settings.local_relay_host;
  mail.local_relay_port = settings.local_relay_port;
  mail.queue_dir = MailQueueDir(settings);
  mail.secret_key = settings.secret_key;
  mail.timeout = std::chrono::seconds(std::max(1, settings.smtp_timeout_seconds));
  mail.page_wait = std::chrono::seconds(std::max(1, settings.mail_page_wait_seconds));
  mail.page_greeting = std::chrono::milliseconds(std::max(1, settings.mail_page_greeting_milliseconds));
  return mail;
}

std::optional<std::chrono::milliseconds> HandOverDeadline::TimeForCall(std::chrono::milliseconds timeout) {
  const auto now = std::chrono::steady_clock::now();
  // The bound starts with the first call, not at construction. With a bound of 3 s and a time-out
  // of 10 s, that call gets 3000 ms; one made 2.2 s later gets 800.
  if (!end_) end_ = now + bound_;
  if (ended_ || now >= *end_) return std::nullopt;
  // Rounded up, so a remainder under a millisecond gives 1, not 0.
  return std::min(timeout, std::chrono::ceil<std::chrono::milliseconds>(*end_ - now));
}

void HandOverDeadline::End() { ended_ = true; }

std::optional<SmtpTimes> MailSettings::TimeForCall() const {
  if (!deadline) return SmtpTimes(timeout);
  const std::optional<std::chrono::milliseconds> time = deadline->TimeForCall(timeout);
  if (!time) return std::nullopt;
  return SmtpTimes(*time, page_greeting);
}

void MailSettings::AfterCall(const SmtpOutcome& outcome) const {
  if (deadline && outcome.timed_out) deadline->End();
}

}  // namespace platform::mail
