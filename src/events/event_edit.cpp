// src/events/event_edit.cpp: the execute method of event_edit.asp.
#include "events/event_edit.h"

#include "events/event_form.h"
#include "events/event_row.h"
#include "frame/menu_items.h"
#include "frame/stored_text.h"

namespace pelko {

void cevent_edit::Execcevent_edit() {
  events::FormOpening(frame_);
  // FindEvent fills event_, which the next three steps read, and Form closes it, so Form has to
  // stay last among them.
  FindEvent();
  ViewRight();
  HiddenValues();
  Form();
  frame_.Closing();
}

void cevent_edit::FindEvent() {
  const bool found = events::FindEventRow(frame_, Frame::RequestValue("ID"), event_);
  // The later steps read fields of the row, so a missing event must leave the page here.
  frame_.ExitRedirectWhen(!found, events::kEventNotFound);
}

void cevent_edit::ViewRight() {
  const bool sees = frame_.RightHolds(menu_items::kEvents, "S") || frame_.IsOwnRow(event_.Field("Login_Id"));
  frame_.ExitRedirectWhen(!sees, "view_denied.asp");
}

void cevent_edit::HiddenValues() {
  frame_.RefererToken("event_edit.asp_x");
  frame_.Out.Text(event_.Field("ID"));
  frame_.Blocks.Next();
}

// The stored values; the submit part for users who may change other users' events, or own this one.
void cevent_edit::Form() {
  // The values are copied out as text while the row is open; the colour alone is trimmed.
  const events::EventFormValues values{.name = event_.Field("Event").ToText(),
                                       .colour = TrimBlanks(event_.Field("Color").ToText()),
                                       .disabled = event_.Field("Disabled").ToText()};
  // A group with "S" but not "U" passes ViewRight and still gets another user's event without the
  // submit part. Login_Id is read here, so Close comes after.
  const bool may_change = frame_.RightHolds(menu_items::kEvents, "U") || frame_.IsOwnRow(event_.Field("Login_Id"));
  events::WriteEventForm(frame_, values, may_change);
  event_.Close();
}

}  // namespace pelko
