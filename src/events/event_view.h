// src/events/event_view.h: event_view.asp, the paged list of events.
//
// Page class `cevent_view`: for a group holding "V" on menu item 4, lists the events twenty to a
// page in the order of their names (only the user's own unless the group holds "S"), each in its
// colour, with links to change and delete the rows the rights or ownership allow and links to the
// neighbouring pages; sends its page-view notification once per session. Layer: events subsystem.
#pragma once

#include "frame/frame.h"
#include "frame/page.h"
#include "items/list_paging.h"
#include "mail/notification_point.h"

namespace pelko {

class cevent_view : public Page {
 public:
  void Execcevent_view();

 private:
  void Heading();
  void EventList();
  void Rows(items::ListPage& list);
  void Row(BlockCursor& pass, const items::ListPage& list, bool dark);
  void PageLinks(const items::ListPage& list);
  // A page link when `shown`, else the cursor moves on to the block `after_block`.
  void PageLink(bool shown, long long page, int caption, std::string_view after_block);
  void EmptyMessage();

  Frame frame_;
  mail::Notifier notifier_{frame_};
};

}  // namespace pelko
