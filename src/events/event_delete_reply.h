// src/events/event_delete_reply.h: event_delete_reply.asp, deletes an event and, with referential integrity, its future reservations.
//
// Page class `cevent_delete_reply`: reached by the event list's delete links; an ID that names no
// event gives record_not_found.asp?what=event; a group holding "D" on menu item 4, or the event's
// owner, may delete it. In one transaction it composes the delete notification while the event
// still exists and deletes the event and its future reservations; the mails go after the commit.
// Shows page texts 1 and 2 with the way back to the same page of the list (page text 3).
// Layer: events subsystem (Pelko).
#pragma once

#include "frame/frame.h"
#include "frame/page.h"
#include "mail/notification_point.h"

namespace pelko {

class cevent_delete_reply : public Page {
 public:
  void Execcevent_delete_reply();

 private:
  void DeleteGuard();
  void DeleteEvent();
  void ResultBox();

  long long id_ = 0;
  Frame frame_;
  mail::Notifier notifier_{frame_};
};

}  // namespace pelko
