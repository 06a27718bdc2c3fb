// src/mail_settings/mail_config_store.h: `MailConfigStore` and `MailConfigFieldCopy`.
//
// The save of the mail server form: the posted values into the form's Mail_Configuration row (the
// account columns and FromName only under a Chilkat mail component), then the ticked fields into
// the rows of the chosen menu items and host numbers. The SMTP password is stored protected with
// the installation key; a blank post keeps the stored one (in the row and in a copy of field 8).
// The caller runs both inside one write transaction. Layer: mail settings pages (Pelko).
#pragma once

#include <string>
#include <vector>

#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko::mail_settings {

// The posted text of a form field (query string, then form; "" when absent), untrimmed.
std::string Posted(std::string_view name);

// Stores the posted form into the row `id`. `stored_password` is the row's SMTPPassword as stored.
void MailConfigStore(db::Connection& connection, long long id, bool chilkat, const vb::Variant& stored_password,
                     std::string_view secret_key);

// The fields chosen in `ApplyMailConfigFields` (blanks removed, elements that are exactly the
// decimal digits of a copy field's number), in number order.
std::vector<int> ChosenCopyFields(std::string_view posted);
// The menu item numbers of `ApplyToMenus`, in list order; elements that are not whole numbers
// (empty, a word, "5.0") are skipped.
std::vector<long long> ChosenMenuItems(std::string_view posted);

// Writes the chosen fields of the post, with Update_Date, into every row of the chosen menu items
// and host numbers (host 1 before host 2 per item). Nothing without a host or a menu item.
void MailConfigFieldCopy(db::Connection& connection, const vb::Variant& stored_password, std::string_view secret_key);

}  // namespace pelko::mail_settings
