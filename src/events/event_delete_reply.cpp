// src/events/event_delete_reply.cpp: the execute method of event_delete_reply.asp.
#include "events/event_delete_reply.h"

#include "events/event_row.h"
#include "events/event_store.h"
#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "items/item_store.h"
#include "mail/pending_mails.h"
#include "platform/db/connection.h"
#include "reservations/queue_promotion.h"

namespace pelko {

void cevent_delete_reply::Execcevent_delete_reply() {
  frame_.OpeningBeforeGuard();
  DeleteGuard();
  DeleteEvent();
  frame_.HeadAndMenu();
  ResultBox();
  frame_.Closing();
}

// The event must exist; a group holding "D" on menu item 4 may delete it, else its owner.
void cevent_delete_reply::DeleteGuard() {
  db::Recordset row;
  const bool found = events::FindEventRow(frame_, Frame::QueryStringValue("ID"), row);
  frame_.ExitRedirectWhen(!found, events::kEventNotFound);
  id_ = static_cast<long long>(vb::CDbl(row.Field("ID")));
  const bool may = frame_.RightHolds(menu_items::kEvents, "D") || frame_.IsOwnRow(row.Field("Login_Id"));
  row.Close();
  frame_.ExitRedirectWhen(!may, "view_denied.asp");
}

// One transaction: the notification composed while the event exists (its mails held), the event
// and its future reservations deleted, the queues they stood in recomputed and the reservations
// that waited behind them promoted; the mails go after the commit, none after a failure.
void cevent_delete_reply::DeleteEvent() {
  db::Connection& connection = frame_.Connection();
  notifier_.BeforeDeletion();
  mail::PendingMails notification;
  db::Transaction transaction = connection.BeginTransaction();
  notifier_.DeletePoint(mail::kAboutEvents, std::to_string(id_), false, &notification);
  const std::vector<long long> promoted =
      events::DeleteEvent(connection, id_, items::ReferentialIntegrity(frame_), frame_.Actor().display_name);
  transaction.Commit();
  notification.Send();
  reservations::MailPromoted(frame_, promoted, {.type_of_change = std::string(mail::kDeleted)});
}

// Page texts 1 and 2, and page text 3 as the way back to the list's page that the link came from.
void cevent_delete_reply::ResultBox() {
  frame_.ResultHead(1, 2);
  frame_.Blocks.Next();
  frame_.Out.Url(TrimBlanks(Frame::QueryStringValue("page").ToText()));
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(3));
  frame_.Blocks.Next();
}

}  // namespace pelko
