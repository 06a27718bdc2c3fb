// src/mail/event_add_reply.h: event_add_reply.asp, stores a new event and sends its insert notification.
//
// Page class `cevent_add_reply` (ProgID Pelko.cevent_add_reply): receives the post of the
// new-event form, checks the form's token and the rights "V" and "I" on menu item 3, stores one
// Events row, runs the insert notification of its menu item and shows page texts 1 to 3 in the
// frame. The reference form of a notifying page. Layer: mail subsystem (Pelko).
#pragma once

#include "frame/frame.h"
#include "frame/page.h"
#include "mail/notification_point.h"

namespace pelko {

class cevent_add_reply : public Page {
 public:
  void Execcevent_add_reply();

 private:
  void StoreEvent();
  void ResultBox();

  Frame frame_;
  mail::Notifier notifier_{frame_};
};

}  // namespace pelko
