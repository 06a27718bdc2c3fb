// src/items/item_edit_reply.h: item_edit_reply.asp, stores a changed item, renames its sign in future reservations, notifies.
//
// Page class `citem_edit_reply`: accepts the post of item_edit.asp only with its token and "V" on
// menu item 9, finds the item (record_not_found.asp?what=aircraft when the ID names no row), lets
// the owner or a group holding "U" change it, checks the input (a refused post goes back to the
// form), stores the posted fields and, with referential integrity, the new sign into the item's
// future reservations (one transaction), then lists the changes for the update notification and
// shows page texts 1 to 3 with the item's ID. Layer: items subsystem (Pelko).
#pragma once

#include "frame/frame.h"
#include "frame/page.h"
#include <vector>

#include "mail/notification_point.h"
#include "platform/value/variant.h"

namespace pelko {

class citem_edit_reply : public Page {
 public:
  void Execcitem_edit_reply();

 private:
  void FindItem();
  void ChangeRight();
  void CheckInput();
  void StoreItem();
  void ResultBox();

  long long id_ = 0;
  std::string id_text_;
  vb::Variant login_id_;
  std::vector<vb::Variant> kept_;
  std::vector<long long> promoted_;  // the reservations the sign change promoted
  Frame frame_;
  mail::Notifier notifier_{frame_};
};

}  // namespace pelko
