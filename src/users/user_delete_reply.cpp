// src/users/user_delete_reply.cpp: the execute method of user_delete_reply.asp.
#include "users/user_delete_reply.h"

#include <optional>

#include "frame/administrator.h"
#include "frame/menu_items.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "items/item_store.h"
#include "mail/pending_mails.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"
#include "reservations/queue_promotion.h"
#include "reservations/queue_upkeep.h"
#include "users/user_directory_rows.h"

namespace pelko {
namespace {

constexpr std::string_view kNotFound = "record_not_found.asp?what=user";

std::string Trimmed(const vb::Variant& value) { return TrimBlanks(value.ToText()); }

}  // namespace

void cuser_delete_reply::Execcuser_delete_reply() {
  frame_.OpeningBeforeGuard();
  UserDeleteGuard();
  DeleteUser();
  SelfDeleteLogout();
  frame_.HeadAndMenu();
  ResultBox();
  frame_.Closing();
}

// The row must exist (a stale link or a double click gets the not-found page); a group holding
// "V" and "D" on menu item 6 may delete it, anyone else only the own row.
void cuser_delete_reply::UserDeleteGuard() {
  const std::optional<long long> id = users::FindUserRow(frame_.Connection(), Frame::RequestValue("ID"));
  if (!id) frame_.ExitRedirect(kNotFound);
  id_ = *id;
  bool may = frame_.RightHoldsEach(menu_items::kUsers, "VD");
  if (!may) {
    db::Recordset row = frame_.Connection().Execute("SELECT Login_Id FROM Users WHERE ID = ?", id_);
    may = !row.Eof() && frame_.IsOwnRow(row.Field(0));
  }
  frame_.ExitRedirectWhen(!may, "view_denied.asp");
}

// One write transaction: the notification composed while the row exists (its mails held), the
// row, and with referential integrity the user's future reservations, the recomputation of their
// items' queues and the promotion deadlines. The mails go after the commit, none after a failure.
void cuser_delete_reply::DeleteUser() {
  db::Connection& connection = frame_.Connection();
  notifier_.BeforeDeletion();
  mail::PendingMails notification;
  db::Transaction transaction = connection.BeginTransaction();
  notifier_.DeletePoint(mail::kAboutUsers, std::to_string(id_), false, &notification);
  const std::string name = users::DisplayNameOfRow(connection, id_);
  connection.Execute("DELETE FROM Users WHERE ID = ?", id_);
  frame_.Blocks.Next();
  if (items::ReferentialIntegrity(frame_) && !name.empty()) {
    const vb::DateTime now = vb::Now();
    std::vector<std::string> items;
    db::Recordset signs = connection.Execute(
        "SELECT DISTINCT Sign FROM Reservations WHERE Reservation_Name = ? AND Date_Start > ? AND Sign <> ''", name,
        now);
    for (; !signs.Eof(); signs.MoveNext()) items.push_back(Trimmed(signs.Field(0)));
    signs.Close();
    const auto upkeep = reservations::QueueUpkeep::Before(connection, std::move(items));
    connection.Execute("DELETE FROM Reservations WHERE Reservation_Name = ? AND Date_Start > ?", name, now);
    promoted_ = upkeep.Settle(connection, frame_.Actor().display_name);
  }
  transaction.Commit();
  notification.Send();
  frame_.Blocks.Next();
  reservations::SendPromotionMails(frame_, promoted_,
                                   {.type_of_change = std::string(mail::kDeleted),
                                    .deleted_record = std::to_string(id_)});
}

// A user whose own row is gone signs in again; the fixed administrator id has no row to lose.
void cuser_delete_reply::SelfDeleteLogout() {
  const std::string user_id = Frame::SessionValue(session_names::kUserId).ToText();
  const std::string admin_id = Frame::SessionValue(session_names::kAdminId).ToText();
  db::Recordset rows =
      frame_.Connection().Execute("SELECT ID FROM Users WHERE (Login_Id = ? AND ? <> '') OR (Login_Id = ? AND ? <> '')",
                                  user_id, user_id, admin_id, admin_id);
  const bool row_left = !rows.Eof();
  rows.Close();
  frame_.ExitRedirectWhen(!row_left && !IsAdministrator(admin_id), "default.asp");
}

// Page texts 1 to 3 with the way back to the directory in the state the deletion came from.
void cuser_delete_reply::ResultBox() {
  frame_.ResultHead(1, 2);
  for (std::string_view name : users::kHandedBackState) {
    frame_.Blocks.Next();
    frame_.Out.Url(Trimmed(Frame::RequestValue(name)));
  }
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(3));
}

}  // namespace pelko
