// tests/mail_settings/mail_settings_fixture.h: a fixture site for the mail settings pages.
//
// Short skin values and page texts ("T1", "T2", ... so expected outputs stay readable), the
// groups "Keeper" ("VU" on the settings item) and "Viewer" ("V") with a member each, the
// installation's secret key, and readers of the stored rows.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/installation.h"
#include "platform/crypto/crypto.h"
#include "platform/db/recordset.h"
#include "support/page_runner.h"

namespace mail_settings_test {

using namespace testing_support::page_test;

class MailSettingsSite : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.Execute(
        "UPDATE Program_Settings SET Program_Title = 'Club', Font = 'FF', Font_Size = '2', Font_Color = 'Fuchsia', "
        "Menu_Color = 'Maroon', Bright_Cell_Color = 'Beige', Dark_Cell_Color = 'DarkKhaki', URL_Prefix = '', "
        "URL_Postfix = '', "
        "Single_Login = 0, MailComponent = '' WHERE Skin_Selected = 1");
    site_.Execute("INSERT INTO Group_Rights (UserGroup, Menuitem12) VALUES ('Keeper', 'VU'), ('Viewer', 'V')");
    AddUser("keeper", "Keeper");
    AddUser("viewer", "Viewer");
    key_ = platform::NewSecretKey();
    pelko::UseInstallation({.mail = {.secret_key = key_}});
    for (const auto& [column, count] : {std::pair{"mail_settings", 19}, std::pair{"mail_settings_reply", 3},
                                        std::pair{"mail_config", 38}, std::pair{"mail_config_reply", 20}}) {
      NumberedTexts(column, count);
    }
  }
  void TearDown() override { pelko::UseInstallation({}); }

  void AddUser(const std::string& login_id, const std::string& group) {
    site_.Execute(
        "INSERT INTO Users (Login_Id, Lastname, Firstname, Middlename, UserGroup, UserLanguage, usertype, Email_1) "
        "VALUES (?, ?, 'Kim', '', ?, '_Eng', 'realuser', ?)",
        login_id, login_id, group, login_id + "@club.test");
  }
  void SetRight(const std::string& group, const vb::Variant& letters) {
    site_.Execute("UPDATE Group_Rights SET Menuitem12 = ? WHERE UserGroup = ?", letters, group);
  }

  // Page texts "T1".."T<count>" of a page column of Texts_Eng, the next row ending the list.
  void NumberedTexts(const std::string& column, int count) {
    for (int n = 1; n <= count; ++n)
      site_.Execute("UPDATE Texts_Eng SET " + column + " = ? WHERE Id = ?", "T" + std::to_string(n), n);
    site_.Execute("UPDATE Texts_Eng SET " + column + " = ? WHERE Id = ?", "\xC2\xAC", count + 1);
  }

  // One value of a row, as text ("" for Null).
  std::string Value(const std::string& sql, const vb::Variant& key = vb::Variant()) {
    db::Connection connection = site_.Connect();
    db::Recordset rows = key.IsEmpty() ? connection.Execute(sql) : connection.Execute(sql, key);
    const std::string value = rows.Eof() ? std::string("<no row>") : rows.Field(0).ToText();
    rows.Close();
    connection.Close();
    return value;
  }
  std::string ConfigValue(int item, int host, const std::string& column) {
    return Value("SELECT " + column + " FROM Mail_Configuration WHERE ID = ?", (item - 1) * 2 + host);
  }

  FixtureSite site_;
  std::string key_;
};

}  // namespace mail_settings_test
