// src/events/event_edit_reply.h: event_edit_reply.asp, stores a changed event and renames it in its future reservations.
//
// Page class `cevent_edit_reply`: accepts the post of event_edit.asp only with its token and "V"
// on menu item 4, finds the event (record_not_found.asp?what=event when the ID names no row),
// lets its owner or a group holding "S" and "U" change it, refuses an empty or taken name and a
// colour no value list offers (a message and the way back to the form, nothing stored), stores
// name, colour and groups with the new name carried into the event's future reservations (one
// transaction, with referential integrity), lists the changes for the update notification and
// shows page texts 1 to 3 with the event's ID. Layer: events subsystem (Pelko).
#pragma once

#include "events/event_store.h"
#include "frame/frame.h"
#include "frame/page.h"
#include "mail/notification_point.h"

namespace pelko {

class cevent_edit_reply : public Page {
 public:
  void Execcevent_edit_reply();

 private:
  void FindEvent();
  void ChangeRight();
  void CheckInput();
  void StoreEvent();
  void Notify();
  void ResultBox();
  void RefusalBox();

  long long id_ = 0;
  std::string id_text_;
  vb::Variant login_id_;
  events::EventValues kept_;
  events::EventValues stored_;
  events::EventFault fault_ = events::EventFault::kNone;
  Frame frame_;
  mail::Notifier notifier_{frame_};
};

}  // namespace pelko
