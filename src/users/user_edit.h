// src/users/user_edit.h: user_edit.asp, the form that opens one user's record for editing.
//
// Page class `cuser_edit`: guarded on menu item 6; a valid `language` first switches the
// session's language and, for the row's own user or an administrator (not into a shared dummy
// account outside the administrators), stores it as the user's language (the host runs such a
// request only with the session's link key, which the form's flags carry). Finds the row by its
// ID (record_not_found.asp?what=user when the ID is no number or names no row), shows it to
// groups holding "S" and to its own user (by login id or by name), issues the token of
// user_edit_reply.asp and writes the user form; the account and language rows only for the
// row's own user or an administrator (on the own row with the current password, unless the
// forgotten-password dialogue granted a new one), the submit part and the note on the password
// fields with "U" or on the own row; without them the fields stand in a disabled group.
// Layer: users subsystem (Pelko).
#pragma once

#include <string>

#include "frame/frame.h"
#include "frame/page.h"
#include "platform/db/recordset.h"

namespace pelko {

class cuser_edit : public Page {
 public:
  void Execcuser_edit();

 private:
  void LanguageSwitch();
  void FindUser();
  void RecordRule();
  void Heading();
  void Form();
  bool AccountRowsRule(const vb::Variant& login_id) const;
  bool UserChangeRule() const;

  db::Recordset user_;
  std::string id_;
  bool id_is_number_ = false;
  Frame frame_;
};

}  // namespace pelko
