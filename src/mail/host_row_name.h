// src/mail/host_row_name.h: `WriteMailServerLinks`, how a page names and links mail server rows.
//
// A row is named "<menu item caption>, mail server <n>": the menu item by its caption in the
// session's language (its number when it has none), "mail server" by the mail server form's own
// label; a refusal adds the label of the field the row lacks on that form. Each name is the text of
// the link to the row's form. The pages that name such rows (the stores' refusals, the queue
// settings form, the home page's kept mails) hold the link's blocks where the frame's cursor
// stands (`include/mail_rows.inc`: "mail row", "mail row name", "mail row end", then "mail rows
// end"). Layer: mail subsystem (Pelko).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace pelko {
class Frame;
}

namespace pelko::mail {

// One link: the form (a link of this site), the row it is for (menu item 0: the mail settings
// page, named by its heading), and the mail server form's page text of a field to name after it
// (0: none).
struct MailServerLink {
  std::string form;
  int menu_item = 0;
  int host = 0;
  int field_label = 0;
};

// Writes each link with `separator` between them, one pass of the include's blocks per link, and
// leaves the frame's cursor at "mail rows end" (also for none).
void WriteMailServerLinks(Frame& frame, std::span<const MailServerLink> links, std::string_view separator);

}  // namespace pelko::mail
