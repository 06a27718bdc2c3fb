// src/users/user_main.h: user_main.asp, the user directory.
//
// Page class `cuser_main`: for groups holding "V" on menu item 6. Writes the question asked
// before a deletion link is followed (page text 62, for the site's link script), the heading (page text 1,
// then text 2 when the group may change or delete users, else text 3), the letter bar, the search
// form with the group list, then the layout the format names: address cards, a list sorted by
// name, or one user's details; then the view notification, once per session. Layer: users
// subsystem (Pelko).
#pragma once

#include "frame/frame.h"
#include "frame/page.h"
#include "mail/notification_point.h"
#include "users/user_directory_query.h"

namespace pelko {

class cuser_main : public Page {
 public:
  void Execcuser_main();

 private:
  void Heading();
  void LetterBar();
  void DirectorySearchForm();
  void Layouts();

  users::DirectoryState state_;
  Frame frame_;
  mail::Notifier notifier_{frame_};
};

}  // namespace pelko
