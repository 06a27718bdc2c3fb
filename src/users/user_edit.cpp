// src/users/user_edit.cpp: the execute method of user_edit.asp.
#include "users/user_edit.h"

#include "frame/administrator.h"
#include "frame/languages.h"
#include "frame/menu_items.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "session/identity.h"
#include "users/user_form_rows.h"
#include "users/user_form_store.h"

namespace pelko {
// The guard comes before the language switch (a refused request switches nothing), and the
// switch before the texts, so that the answering page is already in the chosen language.
void cuser_edit::Execcuser_edit() {
  frame_.LoginGuard();
  frame_.DbConnect();
  frame_.SkinSelect();
  frame_.UrlPrefix();
  frame_.RightsLookup();
  frame_.AccessGuard();
  frame_.NoCacheHeaders();
  LanguageSwitch();
  frame_.LanguagePick();
  frame_.TextLoad();
  frame_.HeadAndMenu();
  FindUser();
  RecordRule();
  Heading();
  Form();
  frame_.Closing();
}

bool cuser_edit::AccountRowsRule(const vb::Variant& login_id) const {
  const std::string user_id = Frame::SessionValue(session_names::kUserId).ToText();
  const bool own = !user_id.empty() && !login_id.IsNull() && login_id.ToText() == user_id;
  return own || frame_.Actor().is_admin;
}

bool cuser_edit::UserChangeRule() const {
  return frame_.RightHolds(menu_items::kUsers, "U") || frame_.IsOwnRow(user_.Field("Login_Id"));
}

// A language link: the session's language follows it; the row keeps it when the row is the
// user's own or the editor an administrator, unless the row is a shared dummy account outside
// the administrators. A link that another site put in front of the user switches nothing.
void cuser_edit::LanguageSwitch() {
  id_ = TrimBlanks(Frame::RequestValue("ID").ToText());
  id_is_number_ = !id_.empty() && vb::IsNumeric(vb::Variant(id_));
  const std::string language = TrimBlanks(Frame::RequestValue("language").ToText());
  if (FindLanguage(language) == nullptr || Frame::PostFromAnotherSite()) return;
  if (id_is_number_) {
    const vb::Variant id(vb::CDbl(vb::Variant(id_)));
    db::Recordset row = frame_.Connection().Execute("SELECT Login_Id FROM Users WHERE ID = ?", id);
    if (!row.Eof() && AccountRowsRule(row.Field("Login_Id"))) {
      frame_.Connection().Execute(
          "UPDATE Users SET UserLanguage = ? WHERE ID = ? AND (UserType <> 'dummyuser' OR UserGroup = ? COLLATE "
          "BINARY)",
          language, id, std::string(kAdministrator));
    }
  }
  Frame::SetSessionValue(session_names::kUserLanguage, vb::Variant(language));
}

// The row by its ID (a number; anything else names no row).
void cuser_edit::FindUser() {
  if (id_is_number_) {
    user_ = frame_.Connection().Execute("SELECT * FROM Users WHERE ID = ?", vb::Variant(vb::CDbl(vb::Variant(id_))));
  }
  frame_.ExitRedirectWhen(!id_is_number_ || user_.Eof(), "record_not_found.asp?what=user");
}

// Groups with "S" see every row; others their own, by login id or by name.
void cuser_edit::RecordRule() {
  const vb::Variant name(UserDisplayName(user_.Field("Lastname"), user_.Field("Firstname"), user_.Field("Middlename")));
  const bool sees = frame_.RightHolds(menu_items::kUsers, "S") || frame_.IsOwnRow(user_.Field("Login_Id"), name);
  frame_.ExitRedirectWhen(!sees, "view_denied.asp");
}

// The heading (page text 1, then 2 for a user who may change the row, else 3) in the skin's font.
void cuser_edit::Heading() {
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(frame_.Text(1)), AsMarkup(frame_.Text(UserChangeRule() ? 2 : 3))});
}

void cuser_edit::Form() {
  users::WriteUserFormTexts(frame_, users::UserFormKind::kEdit);
  frame_.Blocks.Next();
  frame_.Out.Text(user_.Field("ID"));
  frame_.Blocks.Next();
  frame_.Out.Text(user_.Field("UserType").ToText().substr(0, 1));
  frame_.RefererToken("user_edit.asp_x");
  const bool may_change = UserChangeRule();
  // The fields in a disabled group for a reader who may not change the row.
  frame_.Blocks.JumpTo(may_change ? "fieldset" : "disabled fieldset");
  frame_.Blocks.JumpTo("table");
  users::UserFormSource source;
  source.kind = users::UserFormKind::kEdit;
  source.row = &user_;
  source.account_rows = AccountRowsRule(user_.Field("Login_Id"));
  source.current_password_row = source.account_rows && frame_.IsOwnRow(user_.Field("Login_Id")) &&
                                !users::PasswordResetGranted(static_cast<long long>(vb::CDbl(user_.Field("ID"))));
  source.id = id_;
  users::WriteUserFormRows(frame_, source);
  // The note on the password and answer fields only where they can be changed.
  frame_.Blocks.Next();
  if (may_change) frame_.Out.Markup(frame_.Text(39));
  frame_.Blocks.Next();
  if (may_change) {
    frame_.Blocks.Next("submit");
    frame_.Out.Markup(frame_.Name(40));
    frame_.Blocks.Next();
  }
  frame_.Blocks.JumpTo("actions end");
  user_.Close();
}

}  // namespace pelko
