// src/users/user_add_reply.cpp: the execute method of user_add_reply.asp.
#include "users/user_add_reply.h"

#include "frame/menu_items.h"
#include "frame/session_names.h"
#include "platform/db/connection.h"
#include "users/user_form_reply.h"

namespace pelko {
void cuser_add_reply::Execcuser_add_reply() {
  frame_.OpeningBeforeGuard();
  frame_.RefererGuard("user_add.asp_x", menu_items::kNewUser, "VI");
  check_ = users::InsertUser(frame_.Connection(), users::PostedUser::FromRequest(), frame_.Language());
  frame_.Blocks.Next();
  frame_.HeadAndMenu();
  Notify();
  users::WriteOutcome(frame_, {.stored = check_.Passed(), .check = check_, .name_with_login = false});
  Frame::SetSessionValue(session_names::kInformOthersAbout, vb::Variant(mail::kAboutNobody));
  frame_.Closing();
}

// The insert notification of a created user; the page clears the category after its outcome.
void cuser_add_reply::Notify() {
  Frame::SetSessionValue(session_names::kInformOthersAbout, vb::Variant(mail::kAboutNobody));
  if (check_.Passed()) {
    notifier_.InsertPoint(mail::kAboutUsers, mail::Ending::ByPage);
  } else {
    frame_.Blocks.Skip(mail::kPointBlocks);
  }
}

}  // namespace pelko
