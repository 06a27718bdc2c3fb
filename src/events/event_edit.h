// src/events/event_edit.h: event_edit.asp, the form that opens one event for editing.
//
// Page class `cevent_edit`: finds the event by its ID (record_not_found.asp?what=event when the ID
// names no row), refuses users who may neither see other users' events nor own this one, issues
// the token of event_edit_reply.asp and writes the event form with the stored name, colour and
// excluded groups; the submit part for users who may change the event. Layer: events subsystem.
#pragma once

#include "frame/frame.h"
#include "frame/page.h"
#include "platform/db/recordset.h"

namespace pelko {

class cevent_edit : public Page {
 public:
  void Execcevent_edit();

 private:
  void FindEvent();
  void ViewRight();
  void HiddenValues();
  void Form();

  db::Recordset event_;
  Frame frame_;
};

}  // namespace pelko
