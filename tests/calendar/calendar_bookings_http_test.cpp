// tests/calendar/calendar_bookings_http_test.cpp: members view the calendar while others book and
// delete, end to end over HTTP against the real host and the site's own templates.
//
// The calendar keeps each period's reservations and the month marks between requests; a booking
// moves their counter, and the next view reads them anew while other views still walk the lists
// they were given. Six members view months of 2027 in every row axis with details while two
// members book through the served booking form and delete through the link their list serves:
// every answer is a whole page, and what was booked is deleted again.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "pages/page_table.h"
#include "platform/db/connection.h"
#include "support/http_client.h"
#include "support/loops_together.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/site_server.h"

namespace {

using testing_support::Browser;
using testing_support::HttpReply;

// The views a member chooses in the calendar's row-axis list.
constexpr const char* kViews[] = {"month_time", "month_sign",    "month_reservation_name", "month_event",
                                  "month_week", "month_queuenr", "month_time_compact"};

// "" for a whole page of status 200, else what came.
std::string WholePage(const std::string& what, const HttpReply& reply) {
  if (reply.status == 200 && reply.body.starts_with("<!DOCTYPE html>") &&
      reply.body.find("</html>") != std::string::npos)
    return "";
  return what + ": " + std::to_string(reply.status) + " " + reply.body.substr(0, 300);
}

class CalendarBookingsHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('D-EABC', 'C172', 'seed')");
    site_.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Flight', '#00FF00', 'seed')");
    site_.Execute("UPDATE Program_Settings SET Restrict_Reservation = 0, MailComponent = ''");
    for (const char* login : {"viewer", "b0", "b1"}) {
      testing_support::AddUser(site_, testing_support::Person(login, login, "Jo"));
    }
    site_.Execute("UPDATE Users SET UserType = 'realuser'");
    testing_support::SetGroupRights(site_, "Member",
                                    {{1, "VI"}, {2, "VUD"}, {4, "VS"}, {6, "V"}, {9, "VS"}, {16, "V"}});
    // Bookings of another member over the months shown, some of them over several days.
    site_.Execute(
        "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, QTimer) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
        "SELECT 'seed, Jo', 'seed', 'D-EABC', 'Flight', printf('2027-%02d-%02d 08:00:00', 3 + i % 4, 1 + i % 25), "
        "printf('2027-%02d-%02d 10:00:00', 3 + i % 4, 1 + i % 25 + i % 3), 1, i FROM n");
    testing_support::CopySiteFiles(site_.Root(), {"calendar.asp", "reservation_add.asp", "reservation_add_reply.asp",
                                                  "reservation_check_date.asp", "reservation_view.asp",
                                                  "reservation_delete_reply.asp"});
    testing_support::AddSignInHook(site_.Root());
    entries_.assign(pelko::Pages().Entries().begin(), pelko::Pages().Entries().end());
    entries_.push_back(testing_support::kSignInHookPage);
    registry_ = std::make_unique<pelko::PageRegistry>(std::span<const pelko::PageEntry>(entries_));
    server_ = std::make_unique<testing_support::SiteServer>(site_.Root(), *registry_);
  }

  std::unique_ptr<Browser> SignedIn(const std::string& login) {
    auto browser = std::make_unique<Browser>(server_->Port());
    EXPECT_EQ(testing_support::SignInThroughHook(*browser, login).status, 200);
    return browser;
  }

  // Books D-EABC on day `day` of `month` 2027 through the served form, then deletes the booking
  // through the link of the member's list.
  static std::string BookAndDelete(Browser& browser, int day, int month) {
    const std::string form_address =
        "/reservation_add.asp?date=" + std::to_string(day) + "/" + std::to_string(month) + "/2027&day_time=10:00";
    const HttpReply form_page = browser.Get(form_address);
    if (std::string failure = WholePage(form_address, form_page); !failure.empty()) return failure;
    testing_support::ServedForm form =
        testing_support::ReadForm(form_page.body, "action=\"reservation_add_reply.asp\"");
    const std::vector<std::string> items = testing_support::OptionValues(form_page.body, "Sign");
    if (items.empty()) return "the booking form offers no item";
    form.Set("Sign", items.back());
    HttpReply booked =
        browser.Post("/reservation_add_reply.asp", form.Body(), {{"Referer", browser.Address(form_address)}});
    // A booking that waits in a queue leads to the page that says so.
    if (booked.status == 302) booked = browser.Get("/" + booked.Header("Location"));
    if (std::string failure = WholePage("booking", booked); !failure.empty()) return failure;
    const std::string list_address = "/reservation_view.asp";
    const HttpReply list = browser.Get(list_address);
    if (list.status != 200) return list_address + ": " + std::to_string(list.status);  // its texts open it
    const std::string link = testing_support::LinkStartingWith(list.body, "reservation_delete_reply.asp?type=1&ID=");
    if (link.empty()) return "the list serves no delete link: " + list.body.substr(0, 300);
    return WholePage(link, browser.Get("/" + link, {{"Referer", browser.Address(list_address)}}));
  }

  testing_support::FixtureSite site_;
  std::vector<pelko::PageEntry> entries_;
  std::unique_ptr<pelko::PageRegistry> registry_;
  std::unique_ptr<testing_support::SiteServer> server_;
};

TEST_F(CalendarBookingsHttp, ViewsStayWholeWhileMembersBookAndDelete) {
  std::vector<std::unique_ptr<Browser>> browsers;
  std::vector<std::function<std::string()>> loops;
  for (int viewer = 0; viewer < 6; ++viewer) {
    Browser& browser = *browsers.emplace_back(SignedIn("viewer"));
    loops.push_back([&browser, viewer, run = 0]() mutable {
      const int month = 3 + (viewer + run) % 4;
      const std::string view = kViews[(viewer * 3 + run++) % std::size(kViews)];
      const std::string address =
          "/calendar.asp?month=" + std::to_string(month) + "&year=2027&yaxis=" + view + "&Details=true";
      return WholePage(address, browser.Get(address));
    });
  }
  for (const char* booker : {"b0", "b1"}) {
    Browser& browser = *browsers.emplace_back(SignedIn(booker));
    loops.push_back([&browser, run = 0]() mutable {
      ++run;
      return BookAndDelete(browser, 1 + run % 28, 3 + run % 4);
    });
  }
  for (const std::string& failure : testing_support::RunLoopsTogether(std::chrono::milliseconds(3000), 2, loops))
    EXPECT_EQ(failure, "");

  db::Connection connection = site_.Connect();
  EXPECT_EQ(connection.Execute("SELECT count(*) FROM Reservations WHERE Login_Id <> 'seed'").Field(0).ToText(), "0");
  EXPECT_EQ(connection.Execute("SELECT count(*) FROM Reservations").Field(0).ToText(), "60");
}

}  // namespace
