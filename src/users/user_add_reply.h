// src/users/user_add_reply.h: user_add_reply.asp, creates a user from the entry form.
//
// Page class `cuser_add_reply`: accepts the post of user_add.asp only with its token and "V" and
// "I" on menu item 5, checks the login id, the name, the field lengths and the password and adds
// the row in the standard group in one transaction (users/user_form_store.h); after the commit the
// insert notification goes out, and the page shows the one outcome (missing fields first, a taken
// login id before a taken name); a member stored without a password is told to need one before
// signing in. Layer: users subsystem (Pelko).
#pragma once

#include "frame/frame.h"
#include "frame/page.h"
#include "mail/notification_point.h"
#include "users/user_form_store.h"

namespace pelko {

class cuser_add_reply : public Page {
 public:
  void Execcuser_add_reply();

 private:
  void Notify();

  users::UserCheck check_;
  Frame frame_;
  mail::Notifier notifier_{frame_};
};

}  // namespace pelko
