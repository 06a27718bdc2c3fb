// src/users/user_edit_reply.cpp: the execute method of user_edit_reply.asp.
#include "users/user_edit_reply.h"

#include "frame/installation.h"
#include "frame/menu_items.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "frame/yes_no.h"
#include "items/change_list.h"
#include "platform/crypto/awaited_hashes.h"
#include "platform/crypto/hash_gate.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/strings.h"
#include "session/credentials.h"
#include "session/sign_in_throttle.h"
#include "users/user_form_reply.h"

namespace pelko {
namespace {

// The settings row's referential-integrity switch: renames reach the future reservations.
bool ReferentialIntegrity(const Frame& frame) {
  const vb::Variant& value = frame.SettingValue("Referential_Integrity");
  return IsYes(value);
}

}  // namespace

void cuser_edit_reply::Execcuser_edit_reply() {
  frame_.OpeningBeforeGuard();
  frame_.RefererGuard("user_edit.asp_x");
  FindUser();
  ChangeRight();
  Store();
  frame_.Blocks.Next();
  Notify();
  frame_.HeadAndMenu();
  users::WriteOutcome(frame_, {.stored = result_.stored,
                               .check = result_.check,
                               .name_with_login = true,
                               .form = users::UserFormKind::kEdit,
                               .min_password_length = CurrentInstallation().min_password_length});
  frame_.Closing();
}

// The row by its ID (a number; anything else names no row).
void cuser_edit_reply::FindUser() {
  const std::string id = TrimBlanks(Frame::RequestValue("ID").ToText());
  bool found = false;
  if (!id.empty() && vb::IsNumeric(vb::Variant(id))) {
    db::Recordset row = frame_.Connection().Execute("SELECT ID, Login_Id FROM Users WHERE ID = ?",
                                                    vb::Variant(vb::CDbl(vb::Variant(id))));
    if (!row.Eof()) {
      found = true;
      id_ = static_cast<long long>(vb::CDbl(row.Field("ID")));
      login_id_ = row.Field("Login_Id");
    }
  }
  frame_.ExitRedirectWhen(!found, "record_not_found.asp?what=user");
}

// The row's own user may always change it; another user needs "U" on menu item 6.
void cuser_edit_reply::ChangeRight() {
  const bool may = frame_.IsOwnRow(login_id_) || frame_.RightHolds(menu_items::kUsers, "U");
  frame_.ExitRedirectWhen(!may, "view_denied.asp");
}

void cuser_edit_reply::Store() {
  const users::PostedUser posted = users::PostedUser::FromRequest();
  const users::Editor editor{.user_id = Frame::SessionValue(session_names::kUserId).ToText(),
                             .admin_id = Frame::SessionValue(session_names::kAdminId).ToText(),
                             .language = frame_.Language(),
                             .min_password_length = CurrentInstallation().min_password_length,
                             .current = ProveCurrentPassword(posted)};
  result_ = users::UpdateUser(frame_.Connection(), id_, posted, editor, ReferentialIntegrity(frame_));
  FollowOwnRow();
  EndOtherSessions();
}

// What backs a change of the own row's password or secret answer: the dialogue's grant, or the
// posted current password checked as the sign-in checks it (its hash awaited with the request
// parked, a wrong one's answer held as a failed sign-in's), before the store's transaction.
users::CurrentPassword cuser_edit_reply::ProveCurrentPassword(const users::PostedUser& posted) {
  users::CurrentPassword current;
  const std::string typed = vb::Trim(Frame::RequestValue("Current_Password").ToText());
  current.granted = frame_.IsOwnRow(login_id_) && users::ChangesSecrets(posted) && users::PasswordResetGranted(id_);
  if (!frame_.IsOwnRow(login_id_) || !users::ChangesSecrets(posted) || current.granted || typed.empty()) {
    AwaitNewSecretHashes(posted);
    return current;
  }
  const std::string login_id = login_id_.ToText();
  const platform::AddressKey address(Frame::ServerVariable("REMOTE_ADDR").ToText());
  db::Recordset row = frame_.Connection().Execute("SELECT Password FROM Users WHERE ID = ?", id_);
  const vb::Variant stored = row.Eof() ? vb::Variant::Null() : row.Field(0);
  row.Close();
  // The check awaited before anything changes with the new secrets' hashes, the request parked
  // meanwhile (platform::AwaitHashes).
  std::vector<platform::HashCheck> checks;
  platform::HashTurn turn = platform::HashTurn::kFirst;
  if (const SignInThrottle::Outlook outlook = SharedSignInThrottle().Foresee(login_id, address); outlook.checked) {
    AddPasswordCheck(checks, stored, typed);
    turn = outlook.Turn();
  }
  users::AddNewSecretHashes(checks, posted);
  const platform::HashesReady hashes = platform::AwaitHashes(std::move(checks), turn);
  SignInThrottle::Attempt attempt = SharedSignInThrottle().Begin(login_id, address);
  if (!attempt.Checked()) {
    Response().HoldAnswerUntil(attempt.AnswerAt());
    return current;
  }
  const platform::HashesAfterOthers hash_turn(attempt.Suspect());
  // Refused unchecked when the address had as many hashes waiting as it may: as a wrong password.
  if (hashes == platform::HashesReady::kReady && PasswordAccepts(stored, typed)) {
    attempt.Succeeded();
    current.matched = stored.ToText();
  } else {
    Response().HoldAnswerUntil(attempt.Failed());
  }
  return current;
}

// The new password's and answer's hashes, made before the page changes anything with the request
// parked meanwhile (platform::AwaitHashes).
void cuser_edit_reply::AwaitNewSecretHashes(const users::PostedUser& posted) {
  std::vector<platform::HashCheck> checks;
  users::AddNewSecretHashes(checks, posted);
  platform::AwaitHashes(std::move(checks), platform::HashTurn::kFirst);
}

// A new password ends every other session of the row's user, under the login id it had and the
// one it has now; the dialogue's grant is used up.
void cuser_edit_reply::EndOtherSessions() const {
  if (!result_.password_changed) return;
  Frame::EndOtherSessionsOf(result_.old_login_id);
  if (result_.new_login_id != result_.old_login_id) Frame::EndOtherSessionsOf(result_.new_login_id);
  if (users::PasswordResetGranted(id_)) Frame::SetSessionValue(session_names::kPasswordResetId, vb::Variant(""));
}

// A user who renamed their own row keeps working under the new login id and name.
void cuser_edit_reply::FollowOwnRow() const {
  if (!result_.stored || !result_.own_row) return;
  for (std::string_view name : {session_names::kUserId, session_names::kAdminId}) {
    const std::string current = Frame::SessionValue(name).ToText();
    if (!current.empty() && current == result_.old_login_id)
      Frame::SetSessionValue(name, vb::Variant(result_.new_login_id));
  }
  Frame::SetSessionValue(session_names::kUserName, vb::Variant(result_.new_display_name));
}

// The update notification after the commit: the changed columns as stored before and after. The
// language counts only where the store wrote it.
void cuser_edit_reply::Notify() {
  if (!result_.stored) {
    Frame::SetSessionValue(session_names::kInformOthersAbout, vb::Variant(mail::kAboutNobody));
    frame_.Blocks.SkipTo("after notification");
    return;
  }
  notifier_.UpdatePoint(mail::kAboutUsers, [&] {
    std::vector<vb::Variant> kept = result_.kept;
    std::vector<vb::Variant> stored =
        items::ReadStoredRow(frame_.Connection(), "Users", users::kChangeListColumns, id_);
    if (!result_.language_written) {
      for (std::size_t i = 0; i < users::kChangeListColumns.size(); ++i) {
        if (users::kChangeListColumns[i] == "UserLanguage") kept[i] = stored[i] = vb::Variant::Null();
      }
    }
    return items::ChangeLines(kept, stored);
  });
}

}  // namespace pelko
