// src/events/event_add.cpp: the execute method of event_add.asp.
#include "events/event_add.h"

#include "events/event_form.h"

namespace pelko {
namespace {

constexpr int kNewEventMenuItem = 3;

}  // namespace

void cevent_add::Execcevent_add() {
  events::FormOpening(frame_, kNewEventMenuItem);
  frame_.RefererToken("event_add.asp_x");
  Form();
  frame_.Closing();
}

void cevent_add::Form() { events::WriteEventForm(frame_, {}, frame_.RightHolds(kNewEventMenuItem, "I")); }

}  // namespace pelko
