// src/users/group_settings_reply.cpp: the execute method of group_settings_reply.asp.
#include "users/group_settings_reply.h"

#include "frame/stored_text.h"
#include "users/group_rights_options.h"
#include "users/group_rights_steps.h"
#include "users/user_directory_layouts.h"

namespace pelko {

void cgroup_settings_reply::Execcgroup_settings_reply() {
  frame_.OpeningBeforeGuard();
  frame_.ExitRedirectWhen(!users::GroupRightHolds(frame_, "V"), "view_denied.asp");
  frame_.HeadAndMenu();
  Message();
  frame_.Closing();
}

// Page text 1, what the save stored (trimmed): page text 2 with the full view, which also sets
// the standard group, else page text 4; the group's name twice, page text 3.
void cgroup_settings_reply::Message() {
  const std::string group = TrimBlanks(Frame::RequestValue("UserGroup").ToText());
  users::RowPen pen(frame_, frame_.Blocks);
  pen.Block();
  pen.Setting("Menu_Color");
  pen.Font();
  pen.PageText(1);
  pen.Block();
  pen.Font();
  frame_.Out.Markup(frame_.Text(users::SeesEveryGroup(frame_) ? 2 : 4).Trimmed());
  pen.Block();
  pen.Text(group);
  pen.Block();
  pen.Text(group);
  pen.Block();
  pen.Font();
  pen.PageText(3);
  pen.Block();
}

}  // namespace pelko
