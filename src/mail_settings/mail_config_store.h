// src/mail_settings/mail_config_store.h: `MailConfigStore` and `MailConfigFieldCopy`.
//
// The save of the mail server form: the posted values into the form's Mail_Configuration row (the
// account columns but the SMTP server, and FromName, only under a Chilkat mail component), then the ticked fields into
// the rows of the chosen menu items and host numbers. The SMTP password is stored protected with
// the installation key. A blank post keeps the stored one only for the server, port and user it
// was stored with (in the row, in a copy of field 8, in the test mail's login): for any other it
// must be typed. A save whose port is no port number, or whose changed account lacks its typed
// password, stores nothing (`SaveRefusal`). A copy that changes another row's server, port or user
// removes that row's stored password (`PasswordRemoved`). The caller runs the store and the copy inside one
// write transaction. Layer: mail settings pages (Pelko).
#pragma once

#include <string>
#include <vector>

#include "mail/mail_dispatch.h"
#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko::mail_settings {

// The posted text of a form field (query string, then form; "" when absent), untrimmed.
std::string Posted(std::string_view name);

// Server, port and user of an SMTP account, trimmed.
struct SmtpLogin {
  std::string host;
  std::string port;
  std::string user;
};

// The account of the form's row as stored: its login and its password (protected or, in a row of
// an older database, in the clear).
struct StoredAccount {
  SmtpLogin login;
  vb::Variant password;
  vb::Variant body;  // the row's stored template body, kept by an unchanged save (PostedLines)
};

// SMTPHost, SMTPPort and SMTPUsername of the post, trimmed.
SmtpLogin PostedLogin();

// Whether a password stored with `stored` may go to `login`: the same server (letter case aside),
// the same port (an empty one being the port 25) and the same user.
bool SameLogin(const SmtpLogin& stored, const SmtpLogin& login);

// Whether a blank posted password may stand for the stored one with `login`: none is stored, the
// login has no user (no password is sent), or it is the stored login.
bool StoredPasswordServes(const StoredAccount& stored, const SmtpLogin& login);

// Why a save stores nothing: a posted value or copy of a field the form of this component and
// host number does not show (ShownField: a form of another mail component, or a post made by
// hand); a posted port (stored under a Chilkat component or copied as field 6)
// that is no port number; an account changed under a Chilkat component with a blank password; a
// value the row's mails need under the chosen way (`way`: mail::MissingFor), no sender address
// under every way that sends, no SMTP server under the queued SMTP way.
enum class SaveRefusal { kNone, kFieldNotShown, kPortNoNumber, kPasswordNotTyped, kSenderMissing, kHostMissing };
SaveRefusal CheckSave(const StoredAccount& stored, bool chilkat, int host, mail::MailWay way);

// Stores the posted form into the row `id` (after CheckSave found nothing to refuse).
void MailConfigStore(db::Connection& connection, long long id, bool chilkat, const StoredAccount& stored,
                     std::string_view secret_key);

// The fields chosen in `ApplyMailConfigFields` (blanks removed, elements that are exactly the
// decimal digits of a copy field's number), in number order.
std::vector<int> ChosenCopyFields(std::string_view posted);
// The menu item numbers of `ApplyToMenus`, in list order; elements that are not whole numbers
// (empty, a word, "5.0") are skipped.
std::vector<long long> ChosenMenuItems(std::string_view posted);

// A mail server row (menu item and host number) whose stored password a copy removed.
struct PasswordRemoved {
  int item = 0;
  int host = 0;
};

// Writes the chosen fields of the post, with Update_Date, into every row of the chosen menu items
// and host numbers (host 1 before host 2 per item). Nothing without a host or a menu item. A blank
// password copies the stored one only into rows whose login, after the copy, is the one it was
// stored with (or has no user). A row's own stored password stays only while its server, port and
// user stay: a row whose login the copy changes, and which takes no copied password, loses its
// own. Gives those rows, in the order written.
std::vector<PasswordRemoved> MailConfigFieldCopy(db::Connection& connection, const StoredAccount& stored,
                                                 std::string_view secret_key);

}  // namespace pelko::mail_settings
