// src/users/user_add.h: user_add.asp, the empty user form for a new user.
//
// Page class `cuser_add`: guarded on menu item 5 ("V"); issues the token of user_add_reply.asp
// and writes the user form empty (users/user_form_rows.h), the submit part only for groups that
// also hold "I". Reads the database, changes nothing. Layer: users subsystem (Pelko).
#pragma once

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

class cuser_add : public Page {
 public:
  void Execcuser_add();

 private:
  void Heading();
  void Form();
  void GroupNote();

  Frame frame_;
};

}  // namespace pelko
