// tests/home/home_fixture.h: a fixture site for the home page and the day overview.
//
// The selected skin and the calendar settings get short values and both pages short texts, so
// that expected outputs stay readable; the member "member" (Doe, Jane, group Member) and the
// administrator-group member "boss" have user rows. Slice() cuts the output from one block
// marker to another. Shared by the tests of the home pages.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"
#include "support/page_kit.h"
#include "support/page_runner.h"

namespace home_test {

using namespace testing_support::page_test;

// The output from block `first`'s marker up to and including block `last`'s ("" when absent).
inline std::string Slice(const std::string& output, int first, int last) {
  const std::size_t from = output.find(Block(first));
  const std::size_t to = output.find(Block(last));
  if (from == std::string::npos || to == std::string::npos || to < from) return "";
  return output.substr(from, to - from + Block(last).size());
}

// A date/time text as the database stores it, `days` from today at hh:mm.
inline std::string DayAt(int days, int hour = 0, int minute = 0) {
  const vb::DateTime date = vb::DateAdd("n", hour * 60 + minute, vb::DateAdd("d", days, vb::Date()));
  const vb::DateFields f = vb::ToFields(date);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:00", f.year, f.month, f.day, f.hour, f.minute);
  return text;
}

class HomeSite : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::PlainSkin()
        .Set("Program_Title", " Club ")
        .Set("Delete_Reservations", "30")
        .Set("Notifications_Eng", "News @:@b¬:¬")
        .Set("LanguageSupport", "12345")
        .Set("MailComponent", "")
        .Set("Restrict_Reservation", 1)
        .WriteTo(site_);
    SetTexts("home", {"T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9", "T10"});
    SetTexts("date_selection", {"L1", "L2", "L3", "L4", "", "", "L7", "L8", "L9", "L10", "L11"});
    AddUser("member", "Member", "Doe", "Jane", "_Ger");
    AddUser("boss", "Administrator", "Boss", "Bea", "_Eng");
  }

  void AddUser(const std::string& login_id, const std::string& group, const std::string& last, const std::string& first,
               const std::string& language) {
    testing_support::NewUser user = testing_support::Person(login_id, last, first, group);
    user.language = language;
    testing_support::AddUser(site_, user);
  }

  // The texts of a page in Texts_Eng (row n+1 holds texts[n], the next row the end).
  void SetTexts(const std::string& page, const std::vector<std::string>& texts) {
    testing_support::WritePageTexts(site_, page, texts);
  }

  // Inserts a reservation and gives its id.
  long long AddReservation(const std::string& name, const std::string& login_id, const std::string& start,
                           const std::string& end, const vb::Variant& confirm_until = vb::Variant::Null(),
                           const std::string& sign = "HB-ABC", const std::string& event = "Training",
                           const vb::Variant& notes = vb::Variant::Null(), long long queue = 1) {
    db::Connection connection = site_.Connect();
    connection.Execute(
        "INSERT INTO Reservations (Reservation_Name, Login_Id, Date_Start, Date_End, Confirm_Until, Sign, Event, "
        "Notes, QueueNr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        name, login_id, start, end, confirm_until, sign, event, notes, queue);
    return connection.Execute("SELECT max(ID) AS id FROM Reservations").Field("id").LongValue();
  }

  vb::Variant Scalar(const std::string& sql) {
    db::Connection connection = site_.Connect();
    return connection.Execute(sql).Field(0);
  }

  // The member, signed in with the display name the sign-in gives.
  static PageRequest Member(const std::string& page, int blocks) {
    PageRequest request = PageRequest::SignedIn(page, "member");
    request.session.emplace_back("UserName", vb::Variant("Doe, Jane"));
    request.blocks = blocks;
    return request;
  }
  // The administrator-group member "boss".
  static PageRequest Boss(const std::string& page, int blocks) {
    PageRequest request = PageRequest::SignedIn(page, "");
    request.session.emplace_back("Admin_ID", vb::Variant("boss"));
    request.session.emplace_back("UserName", vb::Variant("Boss, Bea"));
    request.blocks = blocks;
    return request;
  }

  FixtureSite site_;
};

}  // namespace home_test
