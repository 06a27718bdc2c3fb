// src/mail/held_notice.h: a notice handed to the club's worker, and its text in the queue folder.
//
// What a notice needs to be composed without its page (the page's values, read when it was handed
// over: the host rows with their templates and lists, the session's change kind and change list,
// the informed users, the mail component; what it tells of: the booking it names and when it was
// made, so that composed after a restart it tells its own change) and how far it got (the host rows finished, whether a
// mail of it was sent). Its text is what the queue folder's notices/ holds for it
// (platform::mail::MailQueueFolder::HoldNotice): a format line, then one field a record, each
// its name, its value's type and length on one line and the value on the next, so that any text
// (a template's line breaks) comes back as it went; a field that a text lacks (one written by an
// earlier build: no booking, no time) is read as none. The SMTP password is held protected with the
// installation's key, as in the queue's mail files. Layer: mail subsystem (Pelko).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mail/mail_dispatch.h"
#include "mail/template_expansion.h"
#include "platform/value/variant.h"

namespace pelko::mail {

// One host row's mail as the page reads it: its account, its templates and its lists.
struct HostRowMail {
  HostAccount account;
  vb::Variant subject, body;  // the templates, trimmed (Null stays Null)
  vb::Variant to, cc, bcc;
};

struct HeldNotice {
  std::string connection_text;  // the page's database
  vb::Variant component;        // the settings row's MailComponent
  ExpansionContext context;     // its values; the bounds are the installation's when it is composed
  SendRun run;                  // its values; the mail settings are the installation's when it is composed
  std::vector<HostRowMail> mails;
  // When its change was made: composed later, it reads the clock (%date, %time, Now() in its
  // sections) as of then. None in a notice that an earlier build held.
  std::optional<vb::DateTime> made;
  std::size_t done = 0;  // host rows finished (sent, queued or kept)
};

// The notice's text. A password stored in the clear is protected with the installation's key
// (ProtectedPassword; raises vb::RuntimeError when there is none to protect it with).
std::string HeldNoticeText(const HeldNotice& notice);
// The notice of a text that HeldNoticeText wrote; raises std::runtime_error for any other text.
HeldNotice ParseHeldNotice(std::string_view text);

}  // namespace pelko::mail
