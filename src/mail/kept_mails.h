// src/mail/kept_mails.h: `KeptMailsNotice`, the mails kept unsent for a missing value, as the home page counts them.
//
// A mail whose host row lacks a sender address or an SMTP host is kept in the queue folder's
// failed/ with its reason (SendOrQueue, CheckLoginAndQueue, QueueRowOrKeep); each kept file names
// the mail server form where the missing value is set. The administrator's home page says how
// many there are and links the form of the latest. Layer: mail subsystem (Pelko).
#pragma once

#include <string>
#include <string_view>

namespace pelko::mail {

struct KeptMailsNotice {
  int count = 0;
  std::string form;  // "mail_config.asp?menuitem=2&hostnumber=1", or "mail_settings.asp"
};

// The kept mails of the installation's queue folder (CurrentInstallation().mail).
KeptMailsNotice KeptMails();

// A kept file's form as a link of this site: the mail server form of a whole menu item and host
// number as MailServerFormOf writes it; anything else (a file written by hand) the mail settings
// page.
std::string KeptMailForm(std::string_view kept_for);

}  // namespace pelko::mail
