// src/users/group_settings.h: group_settings.asp, the group rights editor.
//
// Page class `cgroup_settings`: for groups holding "V" on menu item 7 (or the fixed administrator
// id). A post with the save button stores the rights and notes of the group the page showed (the
// save's own field names it) and the standard group and redirects to group_settings_reply.asp; a
// group named that has no rights row opens the not-found page; any other request shows the group
// choice, the users
// of the standard group and of the chosen group with the move control (moving posted users first
// when the move button came), the rights grid with the notes and the save button, and sends the
// view notification once per session; for a reader who may add values to the lists, a link to
// the value list where groups are made, named as read in the session's language. Save and move
// act only on a post, from its form, and are
// refused cross-site (the page's row); any other request only shows the page.
// Layer: users subsystem (Pelko).
#pragma once

#include "frame/frame.h"
#include "frame/page.h"
#include "mail/notification_point.h"
#include "users/group_rights_steps.h"

namespace pelko {

class cgroup_settings : public Page {
 public:
  void Execcgroup_settings();

 private:
  void Heading();
  void ChooseGroups();
  void GroupSelectionLists();
  void StandardOptions();
  void UserOptions(std::string_view group, bool without_empty_lastname);
  void NewGroupLink();

  users::ChosenGroups groups_;
  Frame frame_;
  mail::Notifier notifier_{frame_};
};

}  // namespace pelko
