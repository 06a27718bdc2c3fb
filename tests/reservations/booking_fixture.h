// tests/reservations/booking_fixture.h: a fixture site for the reservation pages.
//
// A plain skin with short values (so that expected outputs stay readable), the member "member"
// (Doe, Jane, group Member) and the administrator-group member "boss", two aircraft and one event,
// and the texts of the two reservation pages set to short markers. Shared by the page tests.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/page_runner.h"

namespace reservations_test {

using testing_support::Block;
using testing_support::Blocks;
using testing_support::FixtureSite;
using testing_support::PageRequest;
using testing_support::PageRun;
using testing_support::RunPage;

class BookingSite : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.Execute(
        "UPDATE Program_Settings SET Program_Title = 'Club', Font = 'FF', Font_Size = '2', Font_Color = 'FC', "
        "Bright_Cell_Color = 'BR', Dark_Cell_Color = 'DK', Menu_Color = 'MC', URL_Prefix = '', URL_Postfix = '', "
        "Single_Login = 0, English_Date_Format = 0, Restrict_Reservation = 0, MailComponent = '' "
        "WHERE Skin_Selected = 1");
    AddUser("member", "Doe", "Jane", "Member");
    AddUser("boss", "Boss", "Big", "Administrator");
    site_.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('D-EABC', 'C172', 'boss'), ('D-EXYZ', 'PA28', 'boss')");
    site_.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Flight', '#00FF00', 'boss')");
  }

  void AddUser(const std::string& login_id, const std::string& last, const std::string& first, const std::string& group) {
    site_.Execute(
        "INSERT INTO Users (Login_Id, Lastname, Firstname, Middlename, UserGroup, UserType, UserLanguage) "
        "VALUES (?, ?, ?, '', ?, 'realuser', '_Eng')",
        login_id, last, first, group);
  }

  // Sets page texts of a column in Texts_Eng: text n = "T<n>" for n = 1..count.
  void MarkTexts(const std::string& column, int count) {
    db::Connection connection = site_.Connect();
    for (int n = 1; n <= count + 1; ++n) {
      connection.Execute("UPDATE Texts_Eng SET [" + column + "] = ? WHERE Id = ?",
                         n <= count ? "T" + std::to_string(n) : "\xC2\xAC", n);
    }
  }

  FixtureSite site_;
};

}  // namespace reservations_test
