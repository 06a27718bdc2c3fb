// src/session/login.cpp: the execute method of login.asp and its steps.
//
// Blocks, in template order: the referer refusal, three along the check ("identity reset"), the
// fixed id's success ("fixed id signed in"), the Users lookup ("users lookup", "users rows"),
// "unknown id", the "offline" refusal, a row's success ("signed in"), "wrong password", and the
// regular end that no path reaches. Every path ends in a redirect, which drops the blocks.
#include "session/login.h"

#include <cstdlib>

#include "frame/administrator.h"
#include "frame/installation.h"
#include "platform/log/event_log.h"
#include "platform/log/log_text.h"
#include "frame/session_names.h"
#include "platform/crypto/awaited_hashes.h"
#include "platform/crypto/hash_gate.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"
#include "platform/vb/strings.h"
#include "session/busy_answer.h"
#include "session/credentials.h"
#include "session/hosted_folder_upkeep.h"
#include "session/identity.h"
#include "session/sign_in_throttle.h"

namespace pelko {
namespace {

constexpr long long kReportLinkSeconds = 20;

// The users whose login id is the typed one (vb::SameName), through the index of the ids' keys
// (Users.Login_Key, frame/data_model/order_keys.h); a row without a key (another program wrote
// its id) is compared by the key of its id made here. The one look-up of the sign-in: the hashes
// awaited are those of the rows checked, whatever the spelling of the id. Two searches of the index, each giving its
// rows in ID order, merged: no row is in both, and no sort follows.
db::Recordset UsersOfLoginId(db::Connection& connection, std::string_view typed) {
  return connection.Execute(
      "SELECT * FROM Users WHERE Login_Key = ?1 UNION ALL "
      "SELECT * FROM Users WHERE Login_Key IS NULL AND NameKey(Login_Id) = ?1 ORDER BY ID",
      vb::NameKey(typed));
}

}  // namespace

void clogin::Execclogin() {
  Response().SetBuffer(true);
  frame_.DbConnect();
  frame_.SkinSelect();
  // The template's first block is the refusal's.
  frame_.RefererGuard("default.asp_x", "default.asp");
  id_ = vb::Trim(Frame::RequestValue("ID").ToText());
  password_ = vb::Trim(Frame::RequestValue("Password").ToText());
  address_ = Frame::ServerVariable("REMOTE_ADDR").ToText();
  client_ = platform::AddressKey(address_);
  if (AwaitPasswordChecks() == platform::HashesReady::kRefused) {
    // Its address has as many hashes waiting as it may, and more waiting for a place than long
    // enough: unchecked, answered "busy", counted as no failure, the session as it was.
    LogOutcome("busy, not checked: too many hashes waiting from the address");
    AnswerBusy(frame_);
  }
  frame_.Blocks.Next("identity reset");
  IdentityReset();
  frame_.Blocks.Next();
  TakePendingReportLink();
  frame_.Blocks.Next();
  attempt_ = SharedSignInThrottle().Begin(id_, client_);
  if (!attempt_.Checked()) {
    LogOutcome("refused unchecked, too many attempts waiting");
    Response().HoldAnswerUntil(attempt_.AnswerAt());
    RefusedExit();
  }
  const platform::HashesAfterOthers hash_turn(attempt_.Suspect());  // a suspect id's hash waits behind others'
  if (FixedAdministratorMatches()) {
    Frame::SetSessionValue(session_names::kAdminId, vb::Variant(std::string(kAdministrator)));
    MarkSignedIn();
    SuccessExit("fixed id signed in");
  }
  frame_.Blocks.JumpTo("users lookup");
  CheckUsersRows();
}

// Before the page changes anything: the password checks this attempt will make, awaited where the
// host parks the request meanwhile (platform::AwaitHashes, which may end this run of the page to
// run it again once they are done). An attempt the throttle would refuse unchecked awaits none.
platform::HashesReady clogin::AwaitPasswordChecks() {
  const SignInThrottle::Outlook outlook = SharedSignInThrottle().Foresee(id_, client_);
  if (!outlook.checked) return platform::HashesReady::kReady;
  std::vector<platform::HashCheck> checks;
  if (IsAdministrator(id_)) {
    if (const auto settings = CurrentInstallationSettings())
      AddAdministratorCheck(checks, settings->admin_password_hash, password_);
  }
  db::Recordset rows = UsersOfLoginId(frame_.Connection(), id_);
  if (rows.Eof()) AddCheckWithoutRow(checks, password_);
  for (; !rows.Eof(); rows.MoveNext()) {
    const vb::Variant stored = rows.Field("Password");
    AddPasswordCheck(checks, stored, password_);
    // A right password kept in the clear: its hash and that of an answer kept in the clear, made
    // ahead for HashSecretsKeptInClear.
    if (PasswordKeptInClear(stored) && PasswordAccepts(stored, password_)) {
      AddNewPasswordHash(checks, password_);
      if (const vb::Variant answer = rows.Field("Secret_Answer"); AnswerKeptInClear(answer))
        AddNewAnswerHash(checks, answer.ToText());
    }
  }
  rows.Close();
  // A flood never stands before a member's own sign-in (Outlook::Turn).
  return platform::AwaitHashes(std::move(checks), outlook.Turn());
}

void clogin::IdentityReset() {
  Frame::SetSessionValue(session_names::kIsLoggedIn, vb::Variant(false));
  for (std::string_view name :
       {session_names::kAdminId, session_names::kUserId, session_names::kId, session_names::kUserName}) {
    Frame::SetSessionValue(name, vb::Variant(""));
  }
}

// A pending report link counts when it was set less than 20 seconds ago (or ahead); either way
// its id and language are used up by this request.
void clogin::TakePendingReportLink() {
  try {
    const vb::Variant requested = Frame::SessionValue(session_names::kReportRequestTime);
    if (!requested.IsEmpty() && !requested.IsNull() && vb::IsDate(requested)) {
      const long long seconds = std::llabs(vb::DateDiff("s", vb::CDate(requested), vb::Now()));
      if (seconds < kReportLinkSeconds) {
        report_id_ = Frame::SessionValue(session_names::kReportSession).ToText();
        report_language_ = Frame::SessionValue(session_names::kReportLanguage).ToText();
      }
    }
  } catch (const std::exception&) {
    report_id_.clear();
    report_language_.clear();
  }
  Frame::SetSessionValue(session_names::kReportSession, vb::Variant(""));
  Frame::SetSessionValue(session_names::kReportLanguage, vb::Variant(""));
}

bool clogin::FixedAdministratorMatches() const {
  if (!IsAdministrator(id_)) return false;
  const auto settings = CurrentInstallationSettings();
  return settings && AdministratorPasswordAccepts(settings->admin_password_hash, password_);
}

void clogin::CheckUsersRows() {
  db::Recordset rows = UsersOfLoginId(frame_.Connection(), id_);
  frame_.Blocks.JumpTo("users rows");
  if (rows.Eof()) {
    rows.Close();
    PasswordCheckWithoutRow(password_);  // an unknown id costs the time of a known one
    FailureExit("unknown id");
  }
  for (; !rows.Eof(); rows.MoveNext()) {
    const vb::Variant login_id = rows.Field("Login_Id");
    if (member_.empty()) member_ = vb::Trim(login_id.ToText());  // the member the id names
    if (!PasswordAccepts(rows.Field("Password"), password_)) continue;
    member_ = vb::Trim(login_id.ToText());
    if (IsAdministrator(rows.Field("UserGroup").ToText())) {
      Frame::SetSessionValue(session_names::kAdminId, login_id);
    } else if (SiteOffline(frame_)) {
      rows.Close();
      attempt_.Succeeded();  // the password was right
      LogOutcome("refused, the site is offline");
      frame_.Blocks.SkipTo("offline");
      frame_.ExitRedirect("default.asp");  // the identity is empty, so no log line
    } else {
      Frame::SetSessionValue(session_names::kUserId, login_id);
    }
    Frame::SetSessionValue(session_names::kId, vb::Variant(vb::RTrim(rows.Field("ID").ToText())));
    Frame::SetSessionValue(session_names::kUserName,
                           vb::Variant(UserDisplayName(rows.Field("Lastname"), rows.Field("Firstname"),
                                                       rows.Field("Middlename"))));
    MarkSignedIn();
    Frame::SetSessionValue(session_names::kUserType, vb::Variant(vb::RTrim(rows.Field("UserType").ToText())));
    const vb::Variant stored = rows.Field("Password");
    const vb::Variant answer = rows.Field("Secret_Answer");
    const vb::Variant id = rows.Field("ID");
    rows.Close();
    HashSecretsKeptInClear(stored, answer, id);
    SuccessExit("signed in");
  }
  rows.Close();
  FailureExit("wrong password");
}

// A password kept in the clear (an imported row) is replaced by its hash once it has been typed
// right, and a secret answer kept in the clear by the hash of the answer stored. Trapped: a row
// that cannot be written now keeps them until the next sign-in.
void clogin::HashSecretsKeptInClear(const vb::Variant& password, const vb::Variant& answer, const vb::Variant& id) {
  try {
    if (PasswordKeptInClear(password)) {
      frame_.Connection().Execute("UPDATE Users SET Password = ? WHERE ID = ? AND Password = ?",
                                  PasswordStoredForm(password_), id, password);
    }
    HashAnswerKeptInClear(frame_.Connection(), id, answer);
  } catch (const std::exception&) {
  }
}

void clogin::LogOutcome(std::string_view outcome) const {
  std::string line = "sign-in of " + platform::LogQuoted(vb::Left(id_, 200));
  if (!member_.empty()) line += " (member " + platform::LogQuoted(member_) + ")";
  platform::LogEvent(line + " from " + (address_.empty() ? "?" : address_) + ": " + std::string(outcome));
}

void clogin::SuccessExit(std::string_view block) {
  attempt_.Succeeded();
  LogOutcome("signed in");
  frame_.SkinClose();
  frame_.Blocks.JumpTo(block);
  frame_.SessionLog();
  frame_.DbClose();
  HostedFolderUpkeep();
  Response().Clear();
  if (report_id_.empty()) Response().Redirect("home.asp?origin=login");
  Response().Redirect("report_gen_result.asp?RepId=" + report_id_ + "&lng=" + report_language_);
}

void clogin::FailureExit(std::string_view block) {
  Response().HoldAnswerUntil(attempt_.Failed());  // the wait falls on the failed attempt alone
  LogOutcome("wrong id or password");
  RefusedExit(block);
}

void clogin::RefusedExit(std::string_view block) {
  frame_.SkinClose();
  frame_.Blocks.JumpTo(block);
  // The log line names the id as typed; the session keeps no id after it.
  Frame::SetSessionValue(session_names::kUserId, vb::Variant(id_));
  frame_.SessionLog();
  Frame::SetSessionValue(session_names::kUserId, vb::Variant(""));
  // A post that came without a session (a guess that keeps no cookie) leaves none behind: the
  // redirect carries the failure, and default.asp starts a visitor's session as it would anyway.
  if (Session().IsNew()) Session().Abandon();
  frame_.DbClose();
  Response().Clear();
  Response().Redirect("default.asp?SecondTry=True");
}

}  // namespace pelko
