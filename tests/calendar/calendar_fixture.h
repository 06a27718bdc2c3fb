// tests/calendar/calendar_fixture.h: a fixture site for the calendar page with short skin and
// calendar settings values, a fixed clock, members and a small set of reservations and comments.
//
// Members: "member" (group Member: V on the calendar, I on new reservations, no S anywhere) and
// "boss" (an administrator, Admin_ID set). The clock stands at 10 March 2026 12:00. Helpers add
// reservations, comments, events and items and run the page as a member, an administrator or the
// public calendar account. Shared by the calendar tests.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/vb/dates.h"
#include "support/page_kit.h"
#include "support/page_runner.h"

namespace calendar_test {

using namespace testing_support::page_test;

class CalendarSite : public ::testing::Test {
 protected:
  CalendarSite() : clock_(vb::DateTime{vb::DateSerial(2026, 3, 10).serial + 0.5}), clock_override_(clock_) {}

  void SetUp() override {
    testing_support::PlainSkinWithLinks().Set("Supporter_Eng", "Hi").Set("English_Date_Format", 0).WriteTo(site_);
    site_.Execute(
        "UPDATE Calendar_Settings SET Page_Title = 'PT', Weekday_Font = 'WF', Weekday_Font_Size = '4', "
        "Weekday_Font_Color = 'Wheat', Weekday_Background_Color = 'WhiteSmoke', Date_Font = 'DF', "
        "Date_Font_Size = '2', Date_Font_Color = 'DarkCyan', Date_Background_Color = 'DodgerBlue', "
        "Reservation_Font = 'RF', Reservation_Font_Size = '5', Reservation_Font_Color = 'RoyalBlue', "
        "Font_Color = 'Fuchsia', Cell_Width = '20', Cell_Height = '30', Cell_Background_Color = 'CadetBlue', "
        "Border_Size = '3', Border_Color = 'Brown', Header_Eng = 'Head', "
        "Footer_Eng = 'Foot', Abbreviate_Days = 1, Abbreviate_Months = 0, Reservation_Display = 1, First_Day = 1");
    testing_support::SetGroupRights(site_, "Member", {{1, "VI"}, {2, "V"}, {4, "V"}, {6, "V"}, {9, "V"}, {16, "V"}});
    AddUser("member", "Doe", "Jane", "Member");
    AddUser("boss", "Boss", "Bob", "Administrator");
    AddUser("FreeCalendar", "Calendar", "Free", "Member");
  }

  void AddUser(const std::string& login_id, const std::string& last, const std::string& first,
               const std::string& group) {
    testing_support::NewUser user = testing_support::Person(login_id, last, first, group);
    user.phone_private = "tel-555";  // no hex digits alone: a page's random link key never holds it
    testing_support::AddUser(site_, user);
  }

  // A reservation; dates as "YYYY-MM-DD HH:MM:SS". Returns its ID.
  long long AddReservation(const std::string& name, const std::string& login_id, const std::string& sign,
                           const std::string& event, const std::string& start, const std::string& end, int queue_nr = 1,
                           double qtimer = 0, const std::string& notes = "") {
    site_.Execute(
        "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, QTimer, "
        "Notes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        name, login_id, sign, event, start, end, queue_nr, qtimer, notes);
    return LastId("Reservations");
  }

  long long AddComment(const std::string& login_id, const std::string& start, const std::string& end,
                       const std::string& notes) {
    site_.Execute("INSERT INTO Comments (Login_Id, Date_Start, Date_End, Notes, Update_Date) VALUES (?, ?, ?, ?, ?)",
                  login_id, start, end, notes, start);
    return LastId("Comments");
  }

  long long LastId(const std::string& table) {
    db::Connection connection = site_.Connect();
    db::Recordset rows = connection.Execute("SELECT max(ID) FROM " + table);
    return static_cast<long long>(vb::CDbl(rows.Field(0)));
  }

  PageRequest Request(const std::string& user_id, const std::string& user_name,
                      std::vector<std::pair<std::string, std::string>> query = {}) {
    PageRequest request = PageRequest::SignedIn("calendar", user_id);
    request.session.emplace_back("UserName", vb::Variant(user_name));
    for (auto& [name, value] : query) request.query.emplace_back(name, value);
    return request;
  }
  PageRequest Member(std::vector<std::pair<std::string, std::string>> query = {}) {
    return Request("member", "Doe, Jane", std::move(query));
  }
  PageRequest Boss(std::vector<std::pair<std::string, std::string>> query = {}) {
    PageRequest request = Request("boss", "Boss, Bob", std::move(query));
    request.session.emplace_back("Admin_ID", vb::Variant("boss"));
    return request;
  }
  PageRequest Public(std::vector<std::pair<std::string, std::string>> query = {}) {
    return Request("FreeCalendar", "Calendar, Free", std::move(query));
  }

  PageRun Run(const PageRequest& request) {
    PageRun run = RunPage(site_, request);
    EXPECT_EQ(run.error, "");
    return run;
  }

  vb::FixedClock clock_;
  vb::ScopedClockOverride clock_override_;
  FixtureSite site_;
};

// The text between the first occurrence of `from` and the following occurrence of `to`
// (both included); "" when absent.
inline std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t start = text.find(from);
  if (start == std::string::npos) return {};
  const std::size_t end = text.find(to, start + from.size());
  if (end == std::string::npos) return {};
  return text.substr(start, end + to.size() - start);
}

// How often `sought` occurs in `text`.
inline int Count(const std::string& text, const std::string& sought) {
  int count = 0;
  for (std::size_t at = text.find(sought); at != std::string::npos; at = text.find(sought, at + 1)) ++count;
  return count;
}

}  // namespace calendar_test
