// src/events/event_edit_reply.cpp: the execute method of event_edit_reply.asp.
#include "events/event_edit_reply.h"

#include "events/event_row.h"
#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "items/change_list.h"
#include "items/item_store.h"
#include "platform/db/connection.h"

namespace pelko {

void cevent_edit_reply::Execcevent_edit_reply() {
  frame_.OpeningBeforeGuard();
  frame_.RefererGuard("event_edit.asp_x");
  FindEvent();
  ChangeRight();
  CheckInput();
  StoreEvent();
  Notify();
  frame_.HeadAndMenu();
  ResultBox();
  RefusalBox();
  frame_.Closing();
}

// The row by its ID (a whole number; anything else names no row), and its values as stored.
void cevent_edit_reply::FindEvent() {
  id_text_ = TrimBlanks(Frame::RequestValue("ID").ToText());
  db::Recordset row;
  const bool found = events::FindEventRow(frame_, vb::Variant(id_text_), row);
  frame_.ExitRedirectWhen(!found, events::kEventNotFound);
  id_ = static_cast<long long>(vb::CDbl(row.Field("ID")));
  login_id_ = row.Field("Login_Id");
  kept_ = {row.Field("Event").ToText(), row.Field("Color").ToText(), row.Field("Disabled").ToText()};
  row.Close();
}

// The owner may always change the event; another user's event needs "S" and "U" on menu item 4.
void cevent_edit_reply::ChangeRight() {
  const bool may = frame_.IsOwnRow(login_id_) || frame_.RightHoldsEach(menu_items::kEvents, "SU");
  frame_.ExitRedirectWhen(!may, "view_denied.asp");
}

void cevent_edit_reply::CheckInput() { fault_ = events::PostedEvent(frame_.Connection(), id_, kept_, stored_); }

void cevent_edit_reply::StoreEvent() {
  if (fault_ != events::EventFault::kNone) return;
  events::UpdateEvent(frame_.Connection(), id_, stored_, TrimBlanks(Frame::AdminThenUserId()), kept_.name,
                      items::ReferentialIntegrity(frame_));
}

// The update notification with the changed fields, as stored against as found; none for a refused post.
void cevent_edit_reply::Notify() {
  if (fault_ != events::EventFault::kNone) return frame_.Blocks.SkipTo("after notification");
  const std::vector<vb::Variant> kept{vb::Variant(kept_.name), vb::Variant(kept_.colour), vb::Variant(kept_.disabled)};
  notifier_.UpdatePoint(mail::kAboutEvents, [&] {
    return items::ChangeLines(kept, items::ReadStoredRow(frame_.Connection(), "Events", events::kListedColumns, id_));
  });
}

// Page texts 1 to 3 with the event's ID in the skin's font.
void cevent_edit_reply::ResultBox() {
  if (fault_ != events::EventFault::kNone) return frame_.Blocks.SkipTo("refusal");
  frame_.ResultHead(1, 2);
  frame_.Blocks.Next();
  frame_.Out.Text(id_text_);
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(3));
  frame_.Blocks.Next();
}

// A refused post: page text 4, the reason (page text 5 empty name, 6 name taken, 7 colour not
// offered) and the way back to the form (page text 8).
void cevent_edit_reply::RefusalBox() {
  if (fault_ == events::EventFault::kNone) return frame_.Blocks.SkipTo("after boxes");
  const int reason = fault_ == events::EventFault::kEmptyName ? 5 : fault_ == events::EventFault::kNameTaken ? 6 : 7;
  frame_.ResultHead(4, reason);
  frame_.Blocks.Next();
  frame_.Out.Url(std::to_string(id_));
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(8));
  frame_.Blocks.Next();
}

}  // namespace pelko
