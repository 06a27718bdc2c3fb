// src/session/pw_reset.cpp: the execute method of pw_reset.asp and its steps.
//
// Blocks, in template order: language and texts, the referer refusal ("refused"), title, style,
// header, the box, the "attempts gate", "step 1", "after step 1", "step 2" ("nobody found", the
// answer form or "no secret question", "form end"), "after step 2", step 3 ("wrong answer",
// "signing in", "signed in"), "after step 3", then the frame's closing.
// The user found by step 2 is kept in the session value Reset_User_ID; step 3 checks that
// user's answer and nothing the post names; a right answer kept in the clear is stored hashed.
#include "session/pw_reset.h"

#include <cstdlib>
#include <optional>

#include "frame/administrator.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "platform/crypto/awaited_hashes.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/value/runtime_error.h"
#include "platform/vb/strings.h"
#include "session/busy_answer.h"
#include "session/credentials.h"
#include "session/identity.h"
#include "session/sign_in_throttle.h"

namespace pelko {
namespace {

constexpr int kAttemptsAllowed = 3;
constexpr int kMinDatumChars = 7;
constexpr std::string_view kFoundUserKey = "Reset_User_ID";

// The client's key, what the dialogue's limits count.
platform::AddressKey ClientKey() { return platform::AddressKey(Frame::ServerVariable("REMOTE_ADDR").ToText()); }

// The id of the user the contact datum found in this session; 0 when none.
long FoundUserId() {
  const vb::Variant found = Frame::SessionValue(kFoundUserKey);
  if (found.IsEmpty() || found.IsNull() || !vb::IsNumeric(found)) return 0;
  return vb::CLng(found);
}

// One failed attempt: in the session, for the user found (if any) and for the address.
void CountFailedAttempt() {
  Frame::SetSessionValue(session_names::kWrongSecretAnswerAttempts,
                         vb::Variant(static_cast<int>(SecretAnswerAttempts()) + 1));
  SharedResetAttemptLimits().Failed(FoundUserId(), ClientKey());
}

// The request value `step` as a number; a value that is no number runs no step.
std::optional<double> StepNumber() {
  const std::string text = TrimBlanks(Frame::RequestValue("step").ToText());
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  if (end == nullptr || *end != '\0') return std::nullopt;
  return number;
}

// A contact column takes part when present and not blank; it matches when its normal form has
// at least 7 characters and one of the two contains the other.
bool ContactMatches(const vb::Variant& column, const std::string& datum) {
  if (column.IsNull() || vb::IsBlank(column.ToText())) return false;
  const std::string value = vb::LCase(vb::WithoutSpaces(column.ToText()));
  if (vb::Len(value) < kMinDatumChars) return false;
  return value.find(datum) != std::string::npos || datum.find(value) != std::string::npos;
}

// Whether the dialogue refuses further attempts: the session's count of wrong answers, or the
// counts across sessions of the user found and of the client's address.
bool AttemptsExhausted() {
  return SecretAnswerAttempts() == kAttemptsAllowed || SharedResetAttemptLimits().Exhausted(FoundUserId(), ClientKey());
}

}  // namespace

std::string ContactNormalForm(std::string_view datum) { return vb::LCase(vb::WithoutSpaces(datum)); }

void cpw_reset::Execcpw_reset() {
  Response().SetBuffer(true);
  frame_.DbConnect();
  frame_.SkinSelect();
  frame_.UrlPrefix();
  frame_.LanguagePick();
  frame_.TextLoad();
  frame_.Blocks.Expect("refused");
  frame_.RefererGuard("asp_x", "default.asp");
  step_ = StepNumber();
  if (step_ == 3.0 && AwaitAnswerCheck() == platform::HashesReady::kRefused) {
    // Its address has as many hashes waiting as it may, and more waiting for a place than long
    // enough: unchecked, answered "busy", counted as no wrong answer.
    AnswerBusy(frame_);
  }
  frame_.DocumentStart();
  frame_.TitleWrite();
  frame_.StyleSheet();
  frame_.PageHeader();
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Setting("Menu_Color"));
  frame_.Blocks.Next();
  ResetAttemptsGate();
  frame_.Blocks.Next("reset icon");
  frame_.Blocks.Next();
  if (step_ == 1.0) AskForContactDatum();
  frame_.Blocks.JumpTo("after step 1");
  if (step_ == 2.0) ContactDatumLookup();
  frame_.Blocks.JumpTo("after step 2");
  if (step_ == 3.0) SecretAnswerCheck();
  frame_.Blocks.JumpTo("after step 3");
  frame_.Closing();
}

// Before the page changes anything: the hash check of the posted answer against the stored one of
// the user found, awaited where the host parks the request meanwhile (platform::AwaitHashes, which
// may end this run of the page to run it again once the check is done), with the hash of a right
// answer kept in the clear that the page stores in its place. A dialogue that refuses
// further attempts awaits none. A session that answered wrong before queues behind first attempts.
platform::HashesReady cpw_reset::AwaitAnswerCheck() {
  const long user = FoundUserId();
  if (user == 0 || AttemptsExhausted()) return platform::HashesReady::kReady;
  std::vector<platform::HashCheck> checks;
  db::Recordset row = frame_.Connection().Execute("SELECT SECRET_ANSWER FROM Users WHERE ID = ?", user);
  if (const vb::Variant stored = row.Eof() ? vb::Variant::Null() : row.Field("SECRET_ANSWER"); !stored.IsNull()) {
    const std::string posted = Frame::RequestValue("Secret_Answer").ToText();
    AddAnswerCheck(checks, stored.ToText(), posted);
    // A right answer kept in the clear: its hash, made ahead for HashAnswerKeptInClear.
    if (AnswerKeptInClear(stored) && AnswerAccepts(stored.ToText(), posted)) AddNewAnswerHash(checks, stored.ToText());
  }
  row.Close();
  const platform::HashTurn turn =
      SecretAnswerAttempts() > 0 ? platform::HashTurn::kAfterFirst : platform::HashTurn::kFirst;
  return platform::AwaitHashes(std::move(checks), turn);
}

// The session's count of wrong answers, and the counts across sessions of the user found in this
// session and of the client's address: a new cookie per guess gains nothing.
void cpw_reset::ResetAttemptsGate() {
  frame_.Blocks.Expect("attempts gate");
  frame_.ExitRedirectWhen(AttemptsExhausted(), "default.asp");
}

void cpw_reset::AskForContactDatum() {
  const StoredMarkup font = frame_.Setting("Font");
  const StoredMarkup size = frame_.Setting("Font_Size");
  frame_.Blocks.Next("step 1");
  frame_.RefererToken("pw_reset.asp_x");
  frame_.Blocks.Expect("ask title");
  // Text 3 names the field (its label; in the placeholder attribute as text), text 4 the button.
  frame_.ValuesThenBlocks({AsMarkup(font), AsMarkup(size), AsMarkup(frame_.Text(1)), AsMarkup(frame_.Text(2)),
                           AsMarkup(frame_.Name(3)), AsMarkup(font), AsMarkup(size), AsMarkup(frame_.Text(3).AsText()),
                           AsMarkup(frame_.Name(4))});
}

void cpw_reset::ContactDatumLookup() {
  frame_.Blocks.JumpTo("step 2");
  std::string datum = ContactNormalForm(Frame::RequestValue("User_Info").ToText());
  if (datum.empty()) datum = ContactNormalForm(Frame::SessionValue(session_names::kUserInfo).ToText());

  bool found = false;
  db::Recordset rows = frame_.Connection().Execute(
      "SELECT ID, Email_1, Email_2, Mobile, Phone_Business, Phone_Private, Secret_Question FROM Users "
      "WHERE Login_Id <> '' ORDER BY ID");
  if (vb::Len(datum) >= kMinDatumChars) {
    for (; !rows.Eof() && !found; rows.MoveNext()) {
      for (std::string_view column : {"Email_1", "Email_2", "Mobile", "Phone_Private", "Phone_Business"}) {
        if (!ContactMatches(rows.Field(column), datum)) continue;
        question_ = ReplaceAll(rows.Field("Secret_Question").ToText() + "?", "??", "?");
        found_id_ = vb::CLng(rows.Field("ID"));
        found = true;
        break;
      }
    }
  }
  rows.Close();
  frame_.Blocks.Next();
  if (!found) {
    Frame::SetSessionValue(kFoundUserKey, vb::Variant(""));
    CountFailedAttempt();
    frame_.Blocks.Expect("nobody found");
    frame_.ExitRedirect("pw_reset.asp?step=1");
  }
  frame_.Blocks.SkipTo("step 2 form");
  Frame::SetSessionValue(kFoundUserKey, vb::Variant(static_cast<int>(found_id_)));

  const double remaining = kAttemptsAllowed - SecretAnswerAttempts();
  const std::string colour = remaining == 1 ? "#FF0000" : "#00AA00";
  has_question_ = question_ != "?";

  frame_.Blocks.Next("step 2 form");
  frame_.RefererToken("pw_reset.asp_x");
  frame_.Blocks.Expect("answer title");
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(frame_.Text(5))});
  if (has_question_) {
    AnswerForm(colour, remaining);
  } else {
    NoQuestionNotice(colour);
  }
  frame_.Blocks.JumpTo("form end");
}

void cpw_reset::AnswerForm(const std::string& colour, double remaining) {
  const StoredMarkup font = frame_.Setting("Font");
  const StoredMarkup size = frame_.Setting("Font_Size");
  frame_.Blocks.Next("the answer form");
  frame_.ValuesThenBlocks({AsMarkup(font),
                           AsMarkup(size),
                           AsMarkup(frame_.Text(6)),
                           AsMarkup(font),
                           AsMarkup(size),
                           AsText(colour),
                           AsText(static_cast<int>(remaining)),
                           AsMarkup(font),
                           AsMarkup(size),
                           AsMarkup(frame_.Text(7)),
                           AsMarkup(font),
                           AsMarkup(size),
                           AsText(colour),
                           AsText(question_),
                           AsMarkup(font),
                           AsMarkup(size),
                           AsMarkup(frame_.Name(8)),
                           AsText(static_cast<int>(found_id_)),
                           AsText(Frame::RequestValue("User_Info")),
                           AsMarkup(font),
                           AsMarkup(size),
                           AsMarkup(frame_.Name(4))});
  frame_.Blocks.Expect("no secret question");
}

void cpw_reset::NoQuestionNotice(const std::string& colour) {
  const StoredMarkup font = frame_.Setting("Font");
  const StoredMarkup size = frame_.Setting("Font_Size");
  frame_.Blocks.JumpTo("no secret question");
  frame_.ValuesThenBlocks({AsMarkup(font), AsMarkup(size), AsMarkup(frame_.Text(7)), AsMarkup(font), AsMarkup(size),
                           AsText(colour), AsMarkup(frame_.Text(9))});
  frame_.Blocks.Expect("form end");
}

void cpw_reset::SecretAnswerCheck() {
  const std::string posted = Frame::RequestValue("Secret_Answer").ToText();
  const vb::Variant found = Frame::SessionValue(kFoundUserKey);
  const bool has_user = !found.IsEmpty() && !found.IsNull() && vb::IsNumeric(found);

  std::optional<db::Recordset> row;
  vb::Variant stored;
  bool right = false;
  if (has_user) {
    row = frame_.Connection().Execute(
        "SELECT LOGIN_ID, SECRET_ANSWER, LASTNAME, FIRSTNAME, MIDDLENAME, USERGROUP FROM Users WHERE ID = ?",
        vb::CLng(found));
    if (!row->Eof()) {
      // A user without a stored answer matches no answer: a wrong answer like any other.
      stored = row->Field("SECRET_ANSWER");
      right = !stored.IsNull() && AnswerAccepts(stored.ToText(), posted);
    }
  }
  if (!right) {
    // A wrong answer, or no user found in this session (a post
    // without step 2, or the user was deleted since): one failed attempt, and back to the question.
    CountFailedAttempt();
    if (row) row->Close();
    if (Frame::SessionValue(session_names::kUserInfo).ToText().empty()) {
      Frame::SetSessionValue(session_names::kUserInfo, Frame::RequestValue("User_Info"));
    }
    frame_.Blocks.Expect("wrong answer");
    frame_.ExitRedirect("pw_reset.asp?step=2");
  }
  frame_.Blocks.JumpTo("signing in");
  const std::string login_id = vb::Trim(row->Field("LOGIN_ID").ToText());
  if (IsAdministrator(row->Field("USERGROUP").ToText())) {
    Frame::SetSessionValue(session_names::kAdminId, vb::Variant(login_id));
  } else {
    Frame::SetSessionValue(session_names::kUserId, vb::Variant(login_id));
  }
  const std::string id = std::to_string(vb::CLng(found));
  Frame::SetSessionValue(session_names::kId, vb::Variant(id));
  Frame::SetSessionValue(session_names::kUserName,
                         vb::Variant(UserDisplayName(row->Field("LASTNAME"), row->Field("FIRSTNAME"),
                                                     row->Field("MIDDLENAME"))));
  MarkSignedIn();
  SharedResetAttemptLimits().Succeeded(FoundUserId(), ClientKey());
  Frame::SetSessionValue(session_names::kUserInfo, vb::Variant(""));
  Frame::SetSessionValue(session_names::kWrongSecretAnswerAttempts, vb::Variant(0));
  Frame::SetSessionValue(kFoundUserKey, vb::Variant(""));
  Frame::SetSessionValue(session_names::kPasswordResetId, vb::Variant(id));
  row->Close();
  // Trapped: a row that cannot be written now keeps its answer in the clear until the next time.
  try {
    HashAnswerKeptInClear(frame_.Connection(), vb::Variant(vb::CLng(found)), stored);
  } catch (const std::exception&) {
  }
  frame_.Blocks.Expect("signed in");
  frame_.ExitRedirect("user_edit.asp?ID=" + id);
}

}  // namespace pelko
