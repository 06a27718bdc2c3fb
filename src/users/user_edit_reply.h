// src/users/user_edit_reply.h: user_edit_reply.asp, stores a changed user and carries the change on.
//
// Page class `cuser_edit_reply`: accepts the post of user_edit.asp only with its token and "V"
// on menu item 6, finds the row (record_not_found.asp?what=user when the ID is no number or
// names no row), lets the row's own user or a group holding "U" change it, checks the login id,
// the name and the field lengths, and stores the row with its rename cascade in one transaction
// (users/user_form_store.h). A change of the own row's password or secret answer needs the
// current password (field Current_Password), unless the forgotten-password dialogue granted it.
// The session's identity follows a change of the own row; a new password ends the user's other
// sessions. After the commit the change list goes to the update notification; the page shows the
// outcome.
// Layer: users subsystem (Pelko).
#pragma once

#include <string>

#include "frame/frame.h"
#include "frame/page.h"
#include "mail/notification_point.h"
#include "users/user_form_store.h"

namespace pelko {

class cuser_edit_reply : public Page {
 public:
  void Execcuser_edit_reply();

 private:
  void FindUser();
  void ChangeRight();
  void Store();
  users::CurrentPassword ProveCurrentPassword(const users::PostedUser& posted);
  static void AwaitNewSecretHashes(const users::PostedUser& posted);
  void FollowOwnRow() const;
  void EndOtherSessions() const;
  void Notify();

  long long id_ = 0;
  vb::Variant login_id_;
  users::UpdateResult result_;
  Frame frame_;
  mail::Notifier notifier_{frame_};
};

}  // namespace pelko
