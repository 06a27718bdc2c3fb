// src/mail/kept_mails.h: `KeptMailsNotice`, the mails lying in the queue folder's failed/, as the home page counts them.
//
// Every mail that is not sent and not waiting for a retry lies in failed/ with its reason: kept by
// a page for a value its host row lacks, a server no try can use or a template whose query
// section failed (SendOrQueue, CheckAndQueue, QueueRowOrKeep, KeepUnexpanded), or moved there
// by the queue worker (refused by the server, given up after its retries, unreadable). The
// administrator's home page says how many there are, of which kind, and links the mail server
// form of every host row a kept mail names. Layer: mail subsystem (Pelko).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mail/mail_queue.h"

namespace pelko::mail {

// The form a kept mail names for mending it.
struct KeptMailForm {
  std::string link;   // "mail_config.asp?menuitem=2&hostnumber=1", or "mail_settings.asp"
  int menu_item = 0;  // 0: the mail settings page (the row is unknown)
  int host = 0;
};

struct KeptMailsNotice {
  int count = 0;
  std::array<int, platform::mail::kKeptKinds> of_kind{};  // by platform::mail::KeptKind
  std::vector<KeptMailForm> forms;                        // each once, the latest mail's first
};

// The mails in the installation's queue folder's failed/ (CurrentInstallation().mail).
KeptMailsNotice KeptMails();

// A kept file's form as a link of this site: the mail server form of a whole menu item and host
// number as MailServerFormOf writes it; anything else (a file written by hand) the mail settings
// page.
KeptMailForm KeptMailFormOf(std::string_view kept_for);

}  // namespace pelko::mail
