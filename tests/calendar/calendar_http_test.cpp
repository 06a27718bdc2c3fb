// tests/calendar/calendar_http_test.cpp: the calendar end to end over HTTP against the real host
// and the site's own template: signed in through login.asp (the form's token and the browser's
// Referer) as an administrator, a member and the public calendar account.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>

#include "pages/page_table.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/site_server.h"

namespace {

using testing_support::Browser;
using testing_support::HttpReply;

class CalendarHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [login, last, group] : {std::tuple{"boss", "Boss", "Administrator"},
                                             {"jane", "Doe", "Member"},
                                             {"FreeCalendar", "Calendar", "Member"}}) {
      testing_support::NewUser user = testing_support::Person(login, last, "Jo", group);
      user.password = "Cub Pilot 7";
      testing_support::AddUser(site_, user);
    }
    testing_support::SetGroupRights(site_, "Member", {{1, "VI"}, {16, "VS"}});
    site_.Execute(
        "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, QTimer) "
        "VALUES ('Doe, Jo', 'jane', 'HB-<ABC>', 'Flight', '2026-03-12 08:00:00', '2026-03-12 10:00:00', 1, 1)");
    testing_support::CopySiteFiles(site_.Root(), {"default.asp", "login.asp", "calendar.asp"});
    server_ = std::make_unique<testing_support::SiteServer>(site_.Root(), pelko::Pages());
  }

  HttpReply SignInAndOpen(Browser& browser, const std::string& id) {
    const HttpReply login = testing_support::SignIn(browser, id, "Cub Pilot 7");
    EXPECT_EQ(login.status, 302) << id;
    return browser.Get("/calendar.asp?month=3&year=2026");
  }

  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::SiteServer> server_;
};

TEST_F(CalendarHttp, EachViewerSeesTheMonth) {
  {
    Browser browser(server_->Port());
    const HttpReply page = SignInAndOpen(browser, "boss");
    ASSERT_EQ(page.status, 200) << page.body;
    EXPECT_NE(page.body.find("class=\"sidenav\""), std::string::npos);
    EXPECT_NE(page.body.find("HB-&lt;ABC&gt;<br>"), std::string::npos);  // plain data escaped once
    // The administrator changes and deletes every entry: the usual rights, written as no letters.
    EXPECT_TRUE(std::regex_search(page.body, std::regex(R"(<div[^>]* class="ce p\d+" data-d="\d+">)")));
    EXPECT_EQ(page.body.find("data-r=\"UD\""), std::string::npos);
    // The calendar writes no handler or script of its own.
    for (const char* inline_script : {"calShow(", "calInfo(", "onchange=", "var calT", "javascript:"}) {
      EXPECT_EQ(page.body.find(inline_script), std::string::npos) << inline_script;
    }
  }
  {
    Browser browser(server_->Port());
    const HttpReply page = SignInAndOpen(browser, "jane");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("href=\"reservation_add.asp?date=12%2F3%2F2026\""), std::string::npos);
    EXPECT_NE(page.body.find("</html>"), std::string::npos);
    for (const char* view : {"month_time", "month_time_compact", "day_time_left", "month_sign", "day_event"}) {
      EXPECT_EQ(browser.Get(std::string("/calendar.asp?yaxis=") + view + "&calendardate=12/3/2026").status, 200)
          << view;
    }
  }
  {
    Browser browser(server_->Port());
    const HttpReply page = SignInAndOpen(browser, "FreeCalendar");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.body.find("class=\"sidenav\""), std::string::npos);
    EXPECT_EQ(page.body.find("reservation_add.asp?date="), std::string::npos);
    EXPECT_EQ(page.body.find("class=\"ce-act\""), std::string::npos);
    EXPECT_NE(page.body.find("Doe, Jo<br>"), std::string::npos);
  }
}

// Month by week sends each reservation's detail text once: its first entry carries the period
// (and what else the label leaves out), the page's detail texts none; the other views keep theirs.
TEST_F(CalendarHttp, MonthByWeekSendsEachDetailOnce) {
  site_.Execute(
      "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, QTimer, "
      "Notes) "
      "VALUES ('Roe, Al', 'al', 'HB-XYZ', 'Glider', '2026-03-20 22:00:00', '2026-03-22 07:00:00', 2, 2, "
      "'Over <Alps> & back')");
  Browser browser(server_->Port());
  const HttpReply page = SignInAndOpen(browser, "boss");
  ASSERT_EQ(page.status, 200) << page.body;
  ASSERT_EQ(page.body.rfind("<!DOCTYPE html>", 0), 0U);
  const auto count = [&page](const std::string& sought) {
    int n = 0;
    for (std::size_t at = page.body.find(sought); at != std::string::npos; at = page.body.find(sought, at + 1)) ++n;
    return n;
  };
  EXPECT_NE(page.body.find("<template id=\"cal-details\"></template>"), std::string::npos);
  EXPECT_EQ(count(" data-t=\""), 2);
  // The three days' labels show name, item, event and notes (escaped once); the detail text adds
  // the period and the queue position, once.
  EXPECT_EQ(count("Roe, Al<br>HB-XYZ<br>"), 3);
  EXPECT_EQ(count("Over &lt;Alps&gt; &amp; back"), 3);
  EXPECT_EQ(count("Glider"), 3);
  const std::regex first(R"re(<div data-t="([^"]*)" data-l="niem" data-q="2" class="ce p\d+" data-d="\d+">)re");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(page.body, found, first)) << page.body;
  EXPECT_EQ(count(found[1]), 1) << found[1];
  for (const char* view : {"month_time", "month_time_compact"}) {
    const HttpReply other = browser.Get(std::string("/calendar.asp?month=3&year=2026&yaxis=") + view);
    ASSERT_EQ(other.status, 200) << view;
    EXPECT_NE(other.body.find("<template id=\"cal-details\"><p data-d=\""), std::string::npos) << view;
    EXPECT_EQ(other.body.find(" data-t=\""), std::string::npos) << view;
  }
}

// The time grids write a reservation's label in the first cell that shows it; a further cell
// carries the entry alone (its ID and colour), with a label element only to hold its end mark.
// The page's script gives the further cells the first cell's label.
TEST_F(CalendarHttp, TimeGridsWriteALabelInTheFirstCellOnly) {
  site_.Execute(
      "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, QTimer) "
      "VALUES ('Doe, Jo', 'jane', 'HB-XYZ', 'Flight', '2026-03-12 22:00:00', '2026-03-13 01:00:00', 1, 1)");
  const std::regex entry(R"re(<div class="ce(?: ce--short)? p\d+" data-d="(\d+)"[^>]*>(.*?)</div>)re");
  const std::regex first_label(R"(<span class="ce-l(?: ce-pub)?">[^<]*Doe)");
  for (const auto& [login, label_class] : {std::pair{"boss", "ce-l"}, {"FreeCalendar", "ce-l ce-pub"}}) {
    Browser browser(server_->Port());
    ASSERT_EQ(SignInAndOpen(browser, login).status, 200) << login;
    for (const char* view : {"month_time", "month_time_compact", "day_time_left"}) {
      const std::string where = std::string(login) + " " + view;
      const HttpReply page = browser.Get(std::string("/calendar.asp?yaxis=") + view + "&calendardate=12/3/2026");
      ASSERT_EQ(page.status, 200) << where;
      EXPECT_EQ(page.body.find(std::string("<span class=\"") + label_class + "\"></span>"), std::string::npos) << where;
      std::map<std::string, int> cells;  // per reservation, in the page's order
      int repeats = 0, marked_repeats = 0;
      for (auto it = std::sregex_iterator(page.body.begin(), page.body.end(), entry); it != std::sregex_iterator();
           ++it) {
        const std::string inside = (*it)[2];
        if (cells[(*it)[1]]++ == 0) {
          EXPECT_TRUE(std::regex_search(inside, first_label)) << where << ": " << inside;
          EXPECT_NE(inside.find(std::string("<span class=\"") + label_class + "\">"), std::string::npos) << where;
        } else if (inside.find("cal-mark") != std::string::npos) {
          ++marked_repeats;
          EXPECT_EQ(inside.find("Doe"), std::string::npos) << where << ": " << inside;
        } else {
          ++repeats;
          EXPECT_EQ(inside.find("ce-l"), std::string::npos) << where << ": " << inside;
        }
      }
      EXPECT_EQ(cells.size(), 2U) << where;
      EXPECT_GT(repeats, 2) << where;
      // The half-hour grids end the reservation over midnight with its mark in a further cell.
      EXPECT_EQ(marked_repeats, std::string(view) == "month_time_compact" ? 0 : 1) << where;
    }
  }
}

}  // namespace
