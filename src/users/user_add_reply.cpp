// src/users/user_add_reply.cpp: the execute method of user_add_reply.asp.
#include "users/user_add_reply.h"

#include "frame/installation.h"
#include "frame/menu_items.h"
#include "frame/session_names.h"
#include "platform/crypto/awaited_hashes.h"
#include "platform/db/connection.h"
#include "platform/vb/strings.h"
#include "users/user_form_reply.h"

namespace pelko {
namespace {

constexpr int kWithoutPasswordText = 14;

}  // namespace

void cuser_add_reply::Execcuser_add_reply() {
  frame_.OpeningBeforeGuard();
  frame_.RefererGuard("user_add.asp_x");
  const users::PostedUser posted = users::PostedUser::FromRequest();
  const int least = CurrentInstallation().min_password_length;
  const users::Editor editor{.admin_id = Frame::SessionValue(session_names::kAdminId).ToText(),
                             .language = frame_.Language(),
                             .min_password_length = least};
  // The new password's and answer's hashes made before the page changes anything, the request
  // parked meanwhile.
  std::vector<platform::HashCheck> hashes;
  users::AddNewSecretHashes(hashes, posted);
  platform::AwaitHashes(std::move(hashes), platform::HashTurn::kFirst);
  check_ = users::InsertUser(frame_.Connection(), posted, editor);
  frame_.Blocks.Next();
  frame_.HeadAndMenu();
  Notify();
  // Without a password the member cannot sign in yet (text 14), else with the id and password given.
  users::WriteOutcome(frame_, {.stored = check_.Passed(),
                               .check = check_,
                               .name_with_login = false,
                               .stored_note = vb::IsBlank(posted.Value("Password")) ? kWithoutPasswordText : 3,
                               .form = users::UserFormKind::kAdd,
                               .min_password_length = least});
  Frame::SetSessionValue(session_names::kInformOthersAbout, vb::Variant(mail::kAboutNobody));
  frame_.Closing();
}

// The insert notification of a created user; the page clears the category after its outcome.
void cuser_add_reply::Notify() {
  Frame::SetSessionValue(session_names::kInformOthersAbout, vb::Variant(mail::kAboutNobody));
  if (check_.Passed()) {
    notifier_.InsertPoint(mail::kAboutUsers, mail::Ending::kByPage);
  } else {
    frame_.Blocks.SkipTo("after notification");
  }
}

}  // namespace pelko
