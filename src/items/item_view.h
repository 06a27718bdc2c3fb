// src/items/item_view.h: item_view.asp, the searchable, sortable, paged list of items.
//
// Page class `citem_view`: for a group holding "V" on menu item 9, lists the items twenty to a
// page (only the user's own unless the group holds "S"), searchable in one column or all text
// columns, sortable by sign, type, class and service state in both directions, with links to open
// and delete the rows the user may touch; sends its page-view notification once per session.
// Layer: items subsystem (Pelko).
#pragma once

#include "frame/frame.h"
#include "frame/page.h"
#include "mail/notification_point.h"

namespace pelko {

class citem_view : public Page {
 public:
  void Execcitem_view();

 private:
  Frame frame_;
  mail::Notifier notifier_{frame_};
};

}  // namespace pelko
