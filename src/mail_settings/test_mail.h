// src/mail_settings/test_mail.h: `TestMailSend`, the test mail of the mail server form.
//
// One mail built from the posted, unsaved values of the form: the account (a blank password uses
// the row's stored one, recovered with the installation key, only for the server, port and user
// it was stored with), sender, recipients (with "Also to" empty, the signed-in user's own address
// in its place), and the posted subject and body templates expanded as a notification expands
// them, their query sections read-only; the subject carries "Testmail: ". Sent at once over SMTP
// within the page's time for mail; under the relay choice ("MS CDONTS") handed to the local relay
// instead, without the form's account. The outcome carries the component's log, which never holds the
// password or the login exchange. Layer: mail settings pages (Pelko).
#pragma once

#include <string>

#include "mail_settings/mail_config_store.h"

namespace db {
class Connection;
}

namespace pelko {
class Frame;
}

namespace pelko::mail_settings {

struct TestMailOutcome {
  enum class Kind {
    kSent,              // the server took the mail
    kNotSent,           // no server, a refused login or mail, the time for mail ran out
    kTemplateFault,     // a query section of the subject or body failed (or would write)
    kPortFault,         // the posted port is no port number
    kPasswordNotTyped,  // another server, port or user than the stored one, and no password typed
  };
  Kind kind = Kind::kNotSent;
  std::string date;     // the mail's date (sent)
  std::string log;      // the component's log (sent, not sent)
  std::string subject;  // the expanded subject without its prefix (sent)
  std::string body;     // the joined body parts (sent)
  std::string reason;   // what failed (template fault)
};

// Sends the test mail of the post. `stored` is the account of the form's row as stored.
TestMailOutcome TestMailSend(Frame& frame, const StoredAccount& stored);

// The signed-in user's own address (the first of Email_1 and Email_2 that holds an "@", trimmed),
// where a test mail goes when "Also to" is empty; "" when the user has none (or no Users row).
std::string OwnAddress(db::Connection& connection);

}  // namespace pelko::mail_settings
