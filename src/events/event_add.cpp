// src/events/event_add.cpp: the execute method of event_add.asp.
#include "events/event_add.h"

#include "events/event_form.h"
#include "frame/menu_items.h"

namespace pelko {

void cevent_add::Execcevent_add() {
  events::FormOpening(frame_);
  frame_.RefererToken("event_add.asp_x");
  Form();
  frame_.Closing();
}

void cevent_add::Form() { events::WriteEventForm(frame_, {}, frame_.RightHolds(menu_items::kNewEvent, "I")); }

}  // namespace pelko
