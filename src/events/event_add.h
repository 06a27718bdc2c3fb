// src/events/event_add.h: event_add.asp, the empty form for a new event.
//
// Page class `cevent_add`: for a group holding "V" on menu item 3, issues the token of
// event_add_reply.asp and writes the event form empty; the submit part only for a group holding
// "I". Layer: events subsystem (Pelko).
#pragma once

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

class cevent_add : public Page {
 public:
  void Execcevent_add();

 private:
  void Form();
  Frame frame_;
};

}  // namespace pelko
