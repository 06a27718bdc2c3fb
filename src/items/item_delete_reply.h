// src/items/item_delete_reply.h: item_delete_reply.asp, deletes an item and, with referential integrity, its future reservations.
//
// Page class `citem_delete_reply`: reached by the item list's delete links; lets a group holding
// "V" and "D" on menu item 9, or the item's owner, delete it (an ID that names no item gives
// record_not_found.asp?what=aircraft), sends the delete notification while the item still exists,
// deletes the item and its future reservations in one transaction and shows a result whose way back
// leads to the same page of the list. Layer: items subsystem (Pelko).
#pragma once

#include "frame/frame.h"
#include "frame/page.h"
#include "mail/notification_point.h"

namespace pelko {

class citem_delete_reply : public Page {
 public:
  void Execcitem_delete_reply();

 private:
  void DeleteGuard();
  void DeleteItem();
  void ResultBox();

  long long id_ = 0;
  Frame frame_;
  mail::Notifier notifier_{frame_};
};

}  // namespace pelko
