// src/events/event_add_reply.cpp: the execute method of event_add_reply.asp.
#include "events/event_add_reply.h"

#include "frame/group_lists.h"
#include "frame/stored_text.h"
#include "platform/db/recordset.h"

namespace pelko {

void cevent_add_reply::Execcevent_add_reply() {
  frame_.OpeningBeforeGuard();
  frame_.Blocks.Next();
  frame_.RefererGuard("event_add.asp_x");
  CheckInput();
  StoreEvent();
  Notify();
  frame_.HeadAndMenu();
  ResultBox();
  RefusalBox();
  frame_.Closing();
}

// A new event has no row yet: no ID is its own, and nothing stored is kept.
void cevent_add_reply::CheckInput() {
  events::EventValues checked;
  fault_ = events::PostedEvent(frame_.Connection(), 0, events::EventValues{}, checked);
}

// One new Events row: the writer, then name, colour and the groups it is hidden from.
void cevent_add_reply::StoreEvent() {
  if (fault_ != events::EventFault::kNone) return;
  const std::string writer = frame_.Actor().login_id;
  db::Recordset events;
  events.Open("Events", frame_.Connection(), db::adOpenDynamic, db::adLockPessimistic);
  events.AddNew();
  events.SetField("Login_Id", vb::Variant(writer));
  events.SetField("Event", vb::Variant(TrimBlanks(Frame::RequestValue("Event").ToText())));
  events.SetField("Color", vb::Variant(TrimBlanks(Frame::RequestValue("Event_Color").ToText())));
  events.SetField("Disabled", vb::Variant(GroupListForm(Frame::RequestValue("Disable_Event").ToText())));
  events.Update();
  events.Close();
}

// The insert notification; none for a refused post.
void cevent_add_reply::Notify() {
  if (fault_ != events::EventFault::kNone) return frame_.Blocks.SkipTo("after notification");
  notifier_.InsertPoint(mail::kAboutEvents);
}

// Page texts 1 to 3 in the skin's font.
void cevent_add_reply::ResultBox() {
  if (fault_ != events::EventFault::kNone) return frame_.Blocks.SkipTo("refusal");
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Text(1));
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(2));
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(3));
  frame_.Blocks.Next();
}

// A refused post: page text 4, the reason (page text 5 empty name, 6 name taken, 7 colour not
// offered) and the way back to the form (page text 8).
void cevent_add_reply::RefusalBox() {
  if (fault_ == events::EventFault::kNone) return frame_.Blocks.SkipTo("after boxes");
  const int reason = fault_ == events::EventFault::kEmptyName ? 5 : fault_ == events::EventFault::kNameTaken ? 6 : 7;
  frame_.ResultHead(4, reason);
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(8));
  frame_.Blocks.Next();
}

}  // namespace pelko
