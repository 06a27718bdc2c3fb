// src/events/event_add_reply.h: event_add_reply.asp, stores a new event and sends its insert notification.
//
// Page class `cevent_add_reply` (ProgID Pelko.cevent_add_reply): receives the post of the
// new-event form, checks the form's token and the rights "V" and "I" on menu item 3, stores one
// Events row, runs the insert notification of its menu item and shows page texts 1 to 3 in the
// frame. An empty name, a name another event has (in any letter case) or a colour that no value
// list offers stores nothing and sends nothing: page text 4, the reason (5, 6 or 7) and the way
// back to the form (8). The reference form of a notifying page. Layer: events subsystem (Pelko).
#pragma once

#include "events/event_store.h"
#include "frame/frame.h"
#include "frame/page.h"
#include "mail/notification_point.h"

namespace pelko {

class cevent_add_reply : public Page {
 public:
  void Execcevent_add_reply();

 private:
  void CheckInput();
  void StoreEvent();
  void Notify();
  void ResultBox();
  void RefusalBox();

  Frame frame_;
  mail::Notifier notifier_{frame_};
  events::EventFault fault_ = events::EventFault::kNone;
};

}  // namespace pelko
