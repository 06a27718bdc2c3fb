// src/reservations/reservation_queue_settings_reply.cpp: the execute method of reservation_queue_settings_reply.asp.
#include "reservations/reservation_queue_settings_reply.h"

#include <algorithm>
#include <span>

#include "frame/installation.h"
#include "frame/menu_items.h"
#include "frame/missing_row.h"
#include "frame/stored_text.h"
#include "platform/crypto/crypto.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"
#include "platform/vb/strings.h"
#include "reservations/reservation_queue_settings.h"

namespace pelko {
namespace {

constexpr std::string_view kToken = "reservation_queue_settings.asp_x";

std::string Posted(std::string_view name) { return TrimBlanks(Frame::RequestValue(name).ToText()); }
bool SwitchOn(std::string_view name) { return Frame::RequestValue(name).ToText() == "ON"; }

// The stored promotion mail body (Null without the row), kept by a save that leaves it unchanged.
vb::Variant StoredBody(db::Connection& connection) {
  db::Recordset row = connection.Execute("SELECT Body FROM Reservation_Queue_Settings WHERE ID = 1");
  return row.Eof() ? vb::Variant::Null() : row.Field("Body");
}

}  // namespace

int creservation_queue_settings_reply::OutcomeText(Outcome outcome) {
  switch (outcome) {
    case Outcome::kStored: return 2;
    case Outcome::kBadWaitingTime: return 4;
    case Outcome::kNotSubmitted: return 5;
    case Outcome::kMailRowsLacking: return 7;
  }
  return 5;
}

void creservation_queue_settings_reply::Execcreservation_queue_settings_reply() {
  frame_.OpeningBeforeGuard();
  // Only the posted form's button stores (an address that names `submit` stores nothing), so the
  // page changes data by a post alone and is held to the rule of the forms that do.
  const bool submitted = !Page::Request().Form("submit").ToText().empty();
  frame_.RefererGuard(kToken, "view_denied.asp", !submitted || frame_.RightHolds(menu_items::kSettings, "U"));
  const Outcome outcome = submitted ? Store() : Outcome::kNotSubmitted;
  frame_.HeadAndMenu();
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(1));
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(OutcomeText(outcome)));
  mail::WriteUnsendableRows(frame_, outcome == Outcome::kMailRowsLacking
                                        ? std::span<const mail::UnsendableRow>(unsendable_)
                                        : std::span<const mail::UnsendableRow>());
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(outcome == Outcome::kStored ? 3 : 6));
  frame_.Closing();
}

// The single row (ID 1) in one update; a missing row stores nothing. Under a Chilkat mail component
// also the POP3 account and the waiting time, which must be a whole number of hours, else nothing
// is stored.
creservation_queue_settings_reply::Outcome creservation_queue_settings_reply::Store() {
  db::Connection& connection = frame_.Connection();
  const bool chilkat = IsChilkatComponent(frame_.SettingValue("MailComponent"));
  const std::string hours = Posted("ConfirmationWaitingTime");
  const bool whole_hours = !hours.empty() && hours.size() <= 6 && OnlyDigits(hours);
  if (chilkat && !whole_hours) return Outcome::kBadWaitingTime;
  // The promotion mail goes through the rows of the reservation list's menu item that its hosts
  // choose: under a mail way that sends, each must hold what its mails need.
  const std::vector<int> hosts = mail::PromotionHosts(SwitchOn("Email"), SwitchOn("Sms"));
  unsendable_ = mail::UnsendableRows(connection, mail::MailWayOf(frame_.SettingValue("MailComponent")),
                                     mail::kPromotionMenuItem, hosts);
  if (!unsendable_.empty()) return Outcome::kMailRowsLacking;
  db::Transaction transaction = connection.BeginTransaction();
  const vb::Variant stored_body = StoredBody(connection);
  if (chilkat) {
    connection.Execute(
        "UPDATE Reservation_Queue_Settings SET POP3Host = ?, POP3Username = ?, Confir_Waiting_Time = ? "
        "WHERE ID = 1",
        Posted("POP3Host"), Posted("POP3Username"), std::stoll(hours));
    const std::string password = Posted("POP3Password");
    if (!vb::IsBlank(password)) {
      connection.Execute("UPDATE Reservation_Queue_Settings SET POP3Password = ? WHERE ID = 1",
                         platform::ProtectSecret(password, CurrentInstallation().mail.secret_key));
    }
  }
  connection.Execute(
      "UPDATE Reservation_Queue_Settings SET AddTo = ?, CCTo = ?, BccTo = ?, ReplyTo = ?, Subject = ?, Body = ?, "
      "Email = ?, Sms = ?, Notes = ?, Update_Date = ? WHERE ID = 1",
      Posted("AddTo"), Posted("CCTo"), Posted("BccTo"), Posted("ReplyTo"), Posted("Subject"),
      PostedLines(Posted("Body"), stored_body), SwitchOn("Email"), SwitchOn("Sms"),
      Frame::RequestValue("Notes").ToText(), vb::Variant(vb::Now()));
  // Without its row nothing was stored (the transaction is left), and the page that names the
  // missing row says so.
  if (connection.RowsAffected() == 0) throw MissingRow(kQueueSettingsRow);
  transaction.Commit();
  return Outcome::kStored;
}

}  // namespace pelko
