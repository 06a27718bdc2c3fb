// tests/platform/mail/mail_kit.h: the mail component as the mail tests set it up.
//
// `LoopbackMan`: a WebMailMan that sends to a loopback SMTP server on `port`, signing in with a
// user and password when given. Shared by the web mail and the queue worker tests.
#pragma once

#include <string>

#include "platform/mail/web_mail.h"

namespace platform::mail {

inline WebMailMan LoopbackMan(const MailSettings& settings, int port, const std::string& user = "",
                              const std::string& password = "") {
  WebMailMan man(settings);
  man.SmtpHost = "127.0.0.1";
  man.SmtpPort = port;
  man.SmtpUsername = user;
  man.SmtpPassword = password;
  return man;
}

}  // namespace platform::mail
