// src/platform/mail/mail_settings.cpp: MailSettings from the installation settings.
//
// Layer: platform (Tessel).
#include "platform/mail/mail_settings.h"

#include <algorithm>

#include "platform/mail/mail_queue.h"

namespace platform::mail {

MailSettings MailSettings::FromInstallation(const InstallationSettings& settings) {
  MailSettings mail;
  mail.local_relay_host = settings.local_relay_host;
  mail.local_relay_port = settings.local_relay_port;
  mail.queue_dir = MailQueueDir(settings);
  mail.secret_key = settings.secret_key;
  mail.timeout = std::chrono::seconds(std::max(1, settings.smtp_timeout_seconds));
  return mail;
}

}  // namespace platform::mail
