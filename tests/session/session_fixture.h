// tests/session/session_fixture.h: the fixture of the sign-in page tests.
//
// The frame tests' plain skin (short values, members "member" and "boss"), short page texts for
// the sign-in pages, an installation settings file with a known administrator password, and
// helpers for Users rows. Shared by the tests of tests/session.
#pragma once

#include <fstream>
#include <string>

#include "frame/frame_fixture.h"
#include "frame/installation.h"
#include "platform/crypto/crypto.h"
#include "session/credentials.h"

namespace session_test {

using frame_test::FrameSite;
using frame_test::StyleElement;
using namespace testing_support::page_test;

inline constexpr const char* kAdminPassword = "Tail-Wind 7";

// The hash of kAdminPassword, made once per test program (hashing is slow on purpose).
inline const std::string& AdminPasswordHash() {
  static const std::string hash = platform::HashPassword(kAdminPassword);
  return hash;
}

class SessionSite : public FrameSite {
 protected:
  void SetUp() override {
    FrameSite::SetUp();
    site_.Execute(
        "UPDATE Program_Settings SET Login_Image = 'pic.svg', "
        "OfflineText = 'Off @:@b\xC2\xAC:\xC2\xACline@:@/b\xC2\xAC:\xC2\xAC' WHERE Skin_Selected = 1");
    site_.Execute("UPDATE Users SET Password = ?, UserType = 'realuser' WHERE Login_Id = 'member'",
                  pelko::PasswordStoredForm("pw"));
    SetTexts("default", {"T1", "T2", "T3", "T4", "T5", "T6", "T7"});
    SetTexts("logout", {"O1", "O2", "O3"});
    SetTexts("loggedout", {"L1", "L2", "L3"});
    SetTexts("pw_reset", {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9"});
    settings_file_ = site_.Root() / "pelko.conf";
    std::ofstream(settings_file_) << "admin_password_hash = " << AdminPasswordHash() << "\n";
    pelko::UseInstallation({.settings_file = settings_file_});
  }
  void TearDown() override { pelko::UseInstallation({}); }

  // A Users row with a password value as stored (any form, Null included); returns its ID.
  long AddMember(const std::string& login_id, const std::string& group, const vb::Variant& password,
                 const std::string& lastname = "Roe", const std::string& firstname = "Rick") {
    const long long id = testing_support::AddUser(
        site_,
        {.login_id = login_id, .lastname = lastname, .firstname = firstname, .group = group, .user_type = "realuser"});
    site_.Execute("UPDATE Users SET Password = ? WHERE ID = ?", password, id);
    return static_cast<long>(id);
  }
  long LastId() {
    db::Connection connection = site_.Connect();
    db::Recordset row = connection.Execute("SELECT max(ID) AS Last FROM Users");
    const long id = vb::CLng(row.Field("Last"));
    row.Close();
    connection.Close();
    return id;
  }
  long IdOf(const std::string& login_id) {
    db::Connection connection = site_.Connect();
    db::Recordset row = connection.Execute("SELECT ID FROM Users WHERE Login_Id = ? ORDER BY ID", login_id);
    const long id = vb::CLng(row.Field("ID"));
    row.Close();
    connection.Close();
    return id;
  }

  std::filesystem::path settings_file_;
};

}  // namespace session_test
