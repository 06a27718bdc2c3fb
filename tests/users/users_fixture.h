// tests/users/users_fixture.h: a fixture site for the user directory, the user deletion and the group rights pages.
//
// The frame fixture's plain skin with short cell colours ("DarkKhaki" dark, "Beige" bright), the members
// "member" (Doe, Jane) and "other" (Roe, Rick) of the group "Member", the administrator-group
// member "boss"; a helper to add users (FrameSite sets rights and reads rows back).
#pragma once

#include <optional>
#include <string>

#include "frame/frame_fixture.h"
#include "support/page_kit.h"

namespace users_test {

using frame_test::FrameSite;
using namespace testing_support::page_test;

class UserSite : public FrameSite {
 protected:
  void SetUp() override {
    FrameSite::SetUp();
    UseShortCellColours();
    testing_support::Settings().Set("MailComponent", "").WriteTo(site_);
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
};

}  // namespace users_test
