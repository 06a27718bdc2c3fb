// tests/users/users_fixture.h: a fixture site for the user directory, the user deletion and the group rights pages.
//
// The frame fixture's plain skin with short cell colours ("DarkKhaki" dark, "Beige" bright), the members
// "member" (Doe, Jane) and "other" (Roe, Rick) of the group "Member", the administrator-group
// member "boss"; helpers to set the Member group's rights, to add users and to read rows back.
#pragma once

#include <optional>
#include <string>

#include "frame/frame_fixture.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/page_kit.h"

namespace users_test {

using frame_test::FrameSite;
using namespace testing_support::page_test;

class UserSite : public FrameSite {
 protected:
  void SetUp() override {
    FrameSite::SetUp();
    site_.Execute(
        "UPDATE Program_Settings SET Dark_Cell_Color = 'DarkKhaki', Bright_Cell_Color = 'Beige', MailComponent = '' "
        "WHERE Skin_Selected = 1");
    site_.Execute("UPDATE Users SET UserType = 'realuser'");
    AddPerson("other", "Roe", "Rick", "Member");
  }

  // A user row of the group; gives its ID.
  long long AddPerson(const std::string& login_id, const std::string& last, const std::optional<std::string>& first,
                      const std::string& group, const std::string& type = "realuser") {
    testing_support::NewUser user = testing_support::Person(login_id, last, "", group);
    user.firstname = first;
    user.user_type = type;
    return testing_support::AddUser(site_, user);
  }

  long long UserId(const std::string& login_id) {
    db::Connection connection = site_.Connect();
    return connection.Execute("SELECT ID FROM Users WHERE Login_Id = ?", login_id).Field(0).LongValue();
  }

  // The Member group's right string on menu item n.
  void SetRight(int item, const std::string& letters) {
    site_.Execute("UPDATE Group_Rights SET Menuitem" + std::to_string(item) + " = ? WHERE UserGroup = 'Member'",
                  letters);
  }

  long long Count(const std::string& sql) {
    db::Connection connection = site_.Connect();
    return connection.Execute(sql).Field(0).LongValue();
  }

  // One column of a row, as text ("null" for Null).
  std::string Column(const std::string& table, long long id, const std::string& column) {
    db::Connection connection = site_.Connect();
    const vb::Variant value = connection.Execute("SELECT " + column + " FROM " + table + " WHERE ID = ?", id).Field(0);
    return value.IsNull() ? "null" : value.ToText();
  }
};

}  // namespace users_test
