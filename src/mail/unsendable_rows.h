// src/mail/unsendable_rows.h: `UnsendableRowsInUse`, the host rows whose mails a mail way could not send.
//
// The stores that choose what mail goes through which row ask this before they store: the
// program settings when they choose a mail way, the queue settings for the promotion mail's rows
// (the mail server form asks MissingFor for its own row). One rule with the hand-over: a row
// lacks the sender address under every way that sends, and the SMTP host under the queued SMTP
// way (MissingFor). Layer: mail subsystem (Pelko).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "frame/menu_items.h"
#include "mail/mail_dispatch.h"

namespace pelko {
class Frame;
}

namespace pelko::mail {

// The menu item whose host rows the promotion mail goes through ("Reservation list").
inline constexpr int kPromotionMenuItem = menu_items::kReservations;

// A host row whose mails cannot be sent under a way, and the value it lacks.
struct UnsendableRow {
  int menu_item = 0;
  int host = 0;
  MissingValue missing = MissingValue::kNone;
};

// The hosts of the promotion mail by the queue settings' Email and Sms: 1 for e-mail, 2 for short
// messages, 0 when neither is ticked.
std::vector<int> PromotionHosts(bool email, bool sms);

// The rows of `menu_item` among `hosts` that lack a value under `way`, in host order.
std::vector<UnsendableRow> UnsendableRows(db::Connection& connection, MailWay way, int menu_item,
                                          std::span<const int> hosts);

// The rows whose mails go out under `way` and lack a value for it: of every menu item whose
// triggers are set, the primary host row (1) and any other that has recipients of its own (a
// fallback never filled in sends nothing); and the promotion mail's rows by the queue settings.
std::vector<UnsendableRow> UnsendableRowsInUse(db::Connection& connection, MailWay way);

// Writes the rows into the page, each as the link to its mail server form (the page's template
// holds the link's blocks where the frame's cursor stands: `include/mail_rows.inc`, from "mail
// row" to "mail rows end"; the cursor is left at "mail rows end", also for no rows): "<menu
// item>, mail server <n>: <label of the missing field>" joined by "; ", the menu item by its
// caption and the field by its label on the mail server form, in the session's language. The
// form offers that field under every mail way.
void WriteUnsendableRows(Frame& frame, std::span<const UnsendableRow> rows);

// The mail server form of a row.
std::string MailServerFormOf(const UnsendableRow& row);

}  // namespace pelko::mail
