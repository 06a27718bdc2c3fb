// src/items/item_add_reply.h: item_add_reply.asp, stores a new item and sends its insert notification.
//
// Page class `citem_add_reply`: accepts the post of item_add.asp only with its token and the
// rights "V" and "I" on menu item 8, checks the input (a refused post goes back to the form with
// its values and a message), inserts the item with the writer stamp, runs the insert notification
// and shows page texts 1 to 3. Layer: items subsystem (Pelko).
#pragma once

#include "frame/frame.h"
#include "frame/page.h"
#include "mail/notification_point.h"

namespace pelko {

class citem_add_reply : public Page {
 public:
  void Execcitem_add_reply();

 private:
  void CheckInput();
  void StoreItem();
  void ResultBox();
  Frame frame_;
  mail::Notifier notifier_{frame_};
};

}  // namespace pelko
