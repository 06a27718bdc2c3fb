// src/users/group_settings_reply.h: group_settings_reply.asp, the confirmation after a group's rights were saved.
//
// Page class `cgroup_settings_reply`: for groups holding "V" on menu item 7 and the fixed
// administrator id; names the group of the request value UserGroup between page texts 1 to 3.
// Stores nothing. Layer: users subsystem (Pelko).
#pragma once

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

class cgroup_settings_reply : public Page {
 public:
  void Execcgroup_settings_reply();

 private:
  void Message();

  Frame frame_;
};

}  // namespace pelko
