// src/users/user_delete_reply.h: user_delete_reply.asp, deletes a user and, with referential
// integrity, the user's future reservations.
//
// Page class `cuser_delete_reply`: reached by the directory's delete links (refused cross-site by
// its row). An ID that is no number or names no user gives record_not_found.asp?what=user; a group
// holding "V" and "D" on menu item 6 may delete any user, anyone else only the own row. In one
// write transaction it composes the delete notification while the row exists, deletes the row
// and, with referential integrity, the future reservations under the user's display name, then
// recomputes those items' queues and promotes the reservations that now hold their slot; the
// notification and the promotion mails go after the commit. A user whose own row is gone is sent
// to the sign-in page; anyone else gets page texts 1 to 3 with the way back to the directory in
// the state the deletion was asked from. Layer: users subsystem (Pelko).
#pragma once

#include <string>
#include <vector>

#include "frame/frame.h"
#include "frame/page.h"
#include "mail/notification_point.h"

namespace pelko {

class cuser_delete_reply : public Page {
 public:
  void Execcuser_delete_reply();

 private:
  void UserDeleteGuard();
  void DeleteUser();
  void SelfDeleteLogout();
  void ResultBox();

  long long id_ = 0;
  std::vector<long long> promoted_;
  Frame frame_;
  mail::Notifier notifier_{frame_};
};

}  // namespace pelko
