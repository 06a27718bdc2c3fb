// src/mail/event_add_reply.cpp: the execute method of event_add_reply.asp.
#include "mail/event_add_reply.h"

#include "frame/stored_text.h"
#include "platform/db/recordset.h"

namespace pelko {
namespace {

constexpr int kEventMenuItem = 3;

}  // namespace

void cevent_add_reply::Execcevent_add_reply() {
  frame_.OpeningBeforeGuard();
  frame_.Blocks.Next();
  frame_.RefererGuard("event_add.asp_x", kEventMenuItem, "VI");
  StoreEvent();
  notifier_.InsertPoint(mail::kAboutEvents);
  frame_.HeadAndMenu();
  ResultBox();
  frame_.Closing();
}

// One new Events row: the writer, then name, colour and the groups it is hidden from.
void cevent_add_reply::StoreEvent() {
  const std::string writer = frame_.Actor().login_id;
  db::Recordset events;
  events.Open("Events", frame_.Connection(), db::adOpenDynamic, db::adLockPessimistic);
  events.AddNew();
  events.SetField("Login_Id", vb::Variant(writer));
  events.SetField("Event", vb::Variant(TrimBlanks(Frame::RequestValue("Event").ToText())));
  events.SetField("Color", vb::Variant(TrimBlanks(Frame::RequestValue("Event_Color").ToText())));
  events.SetField("Disabled", vb::Variant(TrimBlanks(ReplaceAll(Frame::RequestValue("Disable_Event").ToText(), " ", ""))));
  events.Update();
  events.Close();
}

// Page texts 1 to 3 in the skin's font.
void cevent_add_reply::ResultBox() {
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Text(1));
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(2));
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(3));
}

}  // namespace pelko
