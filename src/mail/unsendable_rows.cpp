// src/mail/unsendable_rows.cpp: the rows in use, their missing values and how a page names them.
#include "mail/unsendable_rows.h"

#include <algorithm>

#include "frame/frame.h"
#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "frame/yes_no.h"
#include "mail/host_row_name.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/strings.h"

namespace pelko::mail {
namespace {

// The labels of the mail server form's sender address and SMTP server.
constexpr int kSenderLabel = 12;
// The same number as kHostField in copy_fields.h and the label AccountRows passes for the SMTP
// host, so renumbering that page text means changing all of them together.
constexpr int kHostLabel = 5;

int WholeNumberOf(const vb::Variant& value) {
  const std::string text = TrimBlanks(value.ToText());
  // At most two digits are taken, so std::stoi cannot overflow: "7" gives 7, while "", "100" and
  // "-3" give -1. NotifyingItems lists numbers from 1 up, so a row whose menu item reads as -1
  // matches none of them and is dropped.
  return !text.empty() && text.size() <= 2 && OnlyDigits(text) ? std::stoi(text) : -1;
}

bool HasOwnRecipients(const db::Recordset& row) {
  return !vb::IsBlank(row.Field("AddTo").ToText() + row.Field("CCTo").ToText() + row.Field("BccTo").ToText());
}

// The menu items whose trigger letters are set (the first Mail_Settings row).
std::vector<int> NotifyingItems(db::Connection& connection) {
  std::vector<int> items;
  db::Recordset rules = connection.Execute("SELECT * FROM Mail_Settings ORDER BY rowid LIMIT 1");
  // The end test stands in the loop condition, so without a settings row no field is read and the
  // list stays empty.
  for (int n = 1; n <= menu_items::kCount && !rules.Eof(); ++n) {
    if (!TrimBlanks(rules.Field("Menuitem" + std::to_string(n)).ToText()).empty()) items.push_back(n);
  }
  return items;
}

}  // namespace

std::vector<int> PromotionHosts(bool email, bool sms) {
  std::vector<int> hosts;
  if (email) hosts.push_back(1);
  if (sms) hosts.push_back(2);
  // The list is never empty: with neither ticked it is {0}, so the promotion mail's check still
  // looks for a host row, numbered 0.
  if (hosts.empty()) hosts.push_back(0);
  return hosts;
}

std::vector<UnsendableRow> UnsendableRows(db::Connection& connection, MailWay way, int menu_item,
                                          std::span<const int> hosts) {
  std::vector<UnsendableRow> rows;
  if (way == MailWay::kNone) return rows;
  db::Recordset found = connection.Execute(
      "SELECT SMTPHostNumber, FromAdress, SMTPHost FROM Mail_Configuration WHERE MenuItemNumber = ? "
      "ORDER BY SMTPHostNumber, ID",
      menu_item);
  for (; !found.Eof(); found.MoveNext()) {
    const int host = WholeNumberOf(found.Field("SMTPHostNumber"));
    // The host filter runs here, not in the SQL, because it compares the number as WholeNumberOf
    // reads it from the stored value.
    if (std::find(hosts.begin(), hosts.end(), host) == hosts.end()) continue;
    const MissingValue missing = MissingFor(way, found.Field("FromAdress").ToText(), found.Field("SMTPHost").ToText());
    if (missing != MissingValue::kNone) rows.push_back({menu_item, host, missing});
  }
  return rows;
}

std::vector<UnsendableRow> UnsendableRowsInUse(db::Connection& connection, MailWay way) {
  std::vector<UnsendableRow> rows;
  if (way == MailWay::kNone) return rows;
  const std::vector<int> items = NotifyingItems(connection);
  db::Recordset found = connection.Execute(
      "SELECT MenuItemNumber, SMTPHostNumber, FromAdress, SMTPHost, AddTo, CCTo, BccTo FROM Mail_Configuration "
      "ORDER BY MenuItemNumber, SMTPHostNumber, ID");
  for (; !found.Eof(); found.MoveNext()) {
    const int item = WholeNumberOf(found.Field("MenuItemNumber"));
    const int host = WholeNumberOf(found.Field("SMTPHostNumber"));
    if (std::find(items.begin(), items.end(), item) == items.end()) continue;
    // Host 1 is checked even with all three recipient lists blank; host 2 with blank lists is
    // passed over, although it may lack a value too.
    if (host != 1 && !HasOwnRecipients(found)) continue;
    const MissingValue missing = MissingFor(way, found.Field("FromAdress").ToText(), found.Field("SMTPHost").ToText());
    if (missing != MissingValue::kNone) rows.push_back({item, host, missing});
  }
  found.Close();
  db::Recordset queue = connection.Execute("SELECT Email, Sms FROM Reservation_Queue_Settings ORDER BY ID LIMIT 1");
  // Without queue settings the promotion mail adds nothing, and the rows found so far are the
  // answer.
  if (queue.Eof()) return rows;
  const std::vector<int> hosts = PromotionHosts(IsYes(queue.Field("Email")), IsYes(queue.Field("Sms")));
  queue.Close();
  for (const UnsendableRow& row : UnsendableRows(connection, way, kPromotionMenuItem, hosts)) {
    // The loop above may already have listed a promotion row, when that menu item has triggers
    // set. Comparing item and host keeps it from being named twice: host 1 found by both gives one
    // link.
    const bool listed = std::any_of(rows.begin(), rows.end(), [&](const UnsendableRow& other) {
      return other.menu_item == row.menu_item && other.host == row.host;
    });
    if (!listed) rows.push_back(row);
  }
  return rows;
}

void WriteUnsendableRows(Frame& frame, std::span<const UnsendableRow> rows) {
  std::vector<MailServerLink> links;
  for (const UnsendableRow& row : rows) {
    // Anything but a missing host is labelled as the sender address, which holds because both row
    // builders leave out kNone.
    links.push_back({MailServerFormOf(row), row.menu_item, row.host,
                     row.missing == MissingValue::kHost ? kHostLabel : kSenderLabel});
  }
  WriteMailServerLinks(frame, links, "; ");
}

std::string MailServerFormOf(const UnsendableRow& row) {
  // The parameter names must stay those that cmail_config::FindRow reads; item 3 on host 2 gives
  // "mail_config.asp?menuitem=3&hostnumber=2".
  return "mail_config.asp?menuitem=" + std::to_string(row.menu_item) + "&hostnumber=" + std::to_string(row.host);
}

}  // namespace pelko::mail
