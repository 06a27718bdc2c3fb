// tests/users/user_forms_fixture.h: the fixture of the user form pages and their stores.
//
// The frame fixture's plain skin with short cell colours ("DarkKhaki" dark, "Beige" bright), the members
// "member" and "other" of the group "Member" and the administrator-group member "boss" (all named
// "Doe, Jane" by the frame fixture; "other" is renamed here so that names stay apart), the Member
// group's rights "VI" on menu item 5 and "VS" on 6 and the IDs of "member" and "other"; helpers to
// set the rights of menu items 5 and 6, to add users, read stored columns and count rows.
#pragma once

#include <string>

#include "frame/frame_fixture.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace users_test {

using frame_test::FrameSite;
using namespace testing_support::page_test;

class UserFormSite : public FrameSite {
 protected:
  void SetUp() override {
    FrameSite::SetUp();
    UseShortCellColours();
    site_.Execute("UPDATE Users SET Firstname = 'Max', Lastname = 'Boss' WHERE Login_Id = 'boss'");
    AddUser("other", "Member", "_Eng");
    site_.Execute("UPDATE Users SET Firstname = 'Otto', Lastname = 'Other' WHERE Login_Id = 'other'");
    SetRights("VI", "VS");
    member_ = IdOf("member");
    other_ = IdOf("other");
  }

  // The Member group's right strings on menu items 5 (new user) and 6 (users).
  void SetRights(const std::string& item5, const std::string& item6) {
    site_.Execute("UPDATE Group_Rights SET Menuitem5 = ?, Menuitem6 = ? WHERE UserGroup = 'Member'", item5, item6);
  }

  // One column of a user, as stored ("null" for Null).
  std::string Stored(long long id, const std::string& column) { return Column("Users", id, column); }

  long long member_ = 0;  // the IDs of "member" and "other"
  long long other_ = 0;
};

}  // namespace users_test
