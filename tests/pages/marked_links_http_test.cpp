// tests/pages/marked_links_http_test.cpp: the links that change data, end to end over HTTP.
//
// An administrator's session follows the site's deletion links (a booking from the list, the check
// page and the calendar, an item, an event, a member), the purge of old bookings and the language
// choice (the chooser's, the help's and the member form's), as the pages write them, with each
// kind of evidence a browser gives of where a request comes from. Only a link of this site's own
// pages changes anything: an address opened from a mail or chat program (Sec-Fetch-Site "none")
// is refused like another site's link, every table as it was, and so is the same link without
// the session's link key or with another session's, and the same values posted from this site
// (in the query, the form or both, the key in the form at most) or sent by another method. A
// favourites link to a stored report, which changes no data, still opens as a typed address.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/database_snapshot.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/site_server.h"

namespace {

using testing_support::Browser;
using testing_support::HttpReply;
using Headers = std::vector<std::pair<std::string, std::string>>;

class MarkedLinksHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    AddUser(site_, {"boss", "Boss", "Bea", "", "Administrator", "_Eng", "realuser", "Chief Pilot"});
    AddUser(site_, {"rick", "Roe", "Rick", "", "Member", "_Eng", "realuser"});
    site_.Execute("INSERT INTO Aircrafts (Sign, Type) VALUES ('HB-ONE', 'C172'), ('HB-TWO', 'C152')");
    site_.Execute("INSERT INTO Events (Event, Color) VALUES ('Checkride', '#FF0000')");
    testing_support::PlainSkin().Set("Delete_Reservations", vb::Variant("30")).WriteTo(site_);
    site_.Execute(
        "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Date_Start, Date_End, QueueNr) VALUES "
        "('Boss, Bea', 'boss', 'HB-ONE', '2099-05-14 10:00:00', '2099-05-14 12:00:00', 1), "
        "('Boss, Bea', 'boss', 'HB-ONE', '2001-05-14 10:00:00', '2001-05-14 12:00:00', 1), "
        "('Boss, Bea', 'boss', 'HB-ONE', '2099-05-14 11:00:00', '2099-05-14 13:00:00', 2), "
        "('Boss, Bea', 'boss', 'HB-ONE', '2099-05-16 10:00:00', '2099-05-16 12:00:00', 1)");
    served_ = std::make_unique<testing_support::ServedCopy>(
        site_.DatabaseFile(), "marked-links",
        std::initializer_list<std::string_view>{"default.asp",
                                                "login.asp",
                                                "home.asp",
                                                "view_denied.asp",
                                                "record_not_found.asp",
                                                "delete_denied.asp",
                                                "reservation_delete_reply.asp",
                                                "item_delete_reply.asp",
                                                "event_delete_reply.asp",
                                                "user_delete_reply.asp",
                                                "reservation_delete_old.asp",
                                                "language_selection.asp",
                                                "report_gen_result.asp",
                                                "reservation_view.asp",
                                                "item_view.asp",
                                                "event_view.asp",
                                                "user_main.asp",
                                                "reservation_check_date.asp",
                                                "calendar.asp",
                                                "help.asp",
                                                "user_edit.asp"});
    browser_ = std::make_unique<Browser>(served_->Port());
    ASSERT_EQ(testing_support::SignIn(*browser_, "boss", "Chief Pilot").status, 302);
  }
  void TearDown() override {
    browser_.reset();
    served_.reset();
  }

  std::string Id(const std::string& sql) {
    db::Connection connection = served_->Connect();
    return connection.Execute(sql).Field(0).ToText();
  }

  // The first link of the page at `page` (opened from this site's home page) that starts with
  // `start`, as an address of this server; "" when the page writes none.
  static std::string ServedLink(Browser& browser, const std::string& page, const std::string& start) {
    const HttpReply reply = browser.Get(page, {{"Referer", browser.Address("/home.asp")}});
    const std::string link = testing_support::LinkStartingWith(reply.body, start);
    return link.empty() ? link : "/" + link;
  }
  // The purge link the home page gives its script right after the sign-in.
  static std::string PurgeLink(Browser& browser) {
    const HttpReply home = browser.Get("/home.asp?origin=login", {{"Referer", browser.Address("/default.asp")}});
    const std::string link = testing_support::TagAttribute(home.body, "id=\"purgeQuestion\"", "data-purge");
    return link.empty() ? link : "/" + link;
  }
  // The calendar's deletion link of booking `id` as its script builds it from the state the page
  // gives it.
  static std::string CalendarLink(Browser& browser, const std::string& id) {
    const HttpReply calendar = browser.Get("/calendar.asp?month=5&year=2099", {{"Referer", browser.Address("/")}});
    const std::string state = testing_support::TagAttribute(calendar.body, "id=\"cal-state\"", "data-state");
    return "/reservation_delete_reply.asp?ID=" + id + "&RecurrRefId=0&type=1" + state;
  }
  // The links that change data, as the pages write them for `browser`'s session.
  std::vector<std::string> ServedLinks(Browser& browser) {
    // The check page offers the deletion of a booking that overlaps another.
    const std::string booking = "SELECT ID FROM Reservations WHERE Date_Start = ";
    const std::string checked = Id(booking + "'2099-05-14 11:00:00'");
    const std::string boss = Id("SELECT ID FROM Users WHERE Login_Id = 'boss'");
    return {
        PurgeLink(browser),
        ServedLink(browser, "/reservation_view.asp",
                   "reservation_delete_reply.asp?type=1&ID=" + Id(booking + "'2099-05-14 10:00:00'") + "&"),
        ServedLink(browser, "/reservation_check_date.asp?res_id=(" + checked + ")&add_or_change=add",
                   "reservation_delete_reply.asp?type=1&RecurrRefId=0&ID=" + checked + "&"),
        CalendarLink(browser, Id(booking + "'2099-05-16 10:00:00'")),
        ServedLink(browser, "/item_view.asp",
                   "item_delete_reply.asp?ID=" + Id("SELECT ID FROM Aircrafts WHERE Sign = 'HB-TWO'") + "&"),
        ServedLink(browser, "/event_view.asp", "event_delete_reply.asp?ID=" + Id("SELECT ID FROM Events") + "&"),
        ServedLink(browser, "/user_main.asp",
                   "user_delete_reply.asp?ID=" + Id("SELECT ID FROM Users WHERE Login_Id = 'rick'") + "&"),
        ServedLink(browser, "/user_edit.asp?ID=" + boss, "user_edit.asp?ID=" + boss + "&language=_Ger&"),
        ServedLink(browser, "/help.asp?ID=Ask_For_Language", "language_selection.asp?language=_Ita&"),
        ServedLink(browser, "/language_selection.asp?ID=Ask_For_Language", "language_selection.asp?language=_Esp&"),
    };
  }

  // Everything the served database holds, as one text.
  std::string Rows() {
    db::Connection connection = served_->Connect();
    return testing_support::DatabaseSnapshot(connection);
  }

  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::ServedCopy> served_;
  std::unique_ptr<Browser> browser_;
};

TEST_F(MarkedLinksHttp, OnlyThisSitesOwnLinksChangeData) {
  const std::string own = browser_->Address("/home.asp");
  const std::vector<std::string> links = ServedLinks(*browser_);
  for (std::size_t i = 0; i < links.size(); ++i) {
    ASSERT_NE(links[i].find("&LinkKey="), std::string::npos) << "link " << i << ": " << links[i];
  }
  const Headers refused[] = {
      {{"Sec-Fetch-Site", "none"}},  // opened from a mail or chat program, typed, a favourite
      {{"Sec-Fetch-Site", "none"}, {"Referer", own}},
      {{"Sec-Fetch-Site", "cross-site"}},
      {{"Sec-Fetch-Site", "cross-site"}, {"Referer", "http://evil.example/x.html"}},
      {{"Sec-Fetch-Site", "cross-site"}, {"Referer", own}},
      {{"Sec-Fetch-Site", "same-site"}},
      {{"Referer", "http://evil.example/x.html"}},
      {{"Origin", "null"}},
      {},  // nothing shown
  };
  const std::string before = Rows();
  for (const std::string& link : links) {
    for (const Headers& headers : refused) {
      std::string shown = link;
      for (const auto& [name, value] : headers) shown += " " + name + ": " + value;
      const HttpReply reply = browser_->Get(link, headers);
      EXPECT_EQ(reply.status, 302) << shown;
      EXPECT_EQ(reply.Header("Location"), "view_denied.asp") << shown;
      EXPECT_EQ(Rows(), before) << shown;
    }
  }

  // From this site's own pages, the same link without the session's key, or with the key of
  // another session of the same administrator, changes nothing.
  Browser other(served_->Port());
  ASSERT_EQ(testing_support::SignIn(other, "boss", "Chief Pilot").status, 302);
  const std::string others = ServedLinks(other).back();
  const std::string other_key = others.substr(others.find("&LinkKey="));
  for (const std::string& link : links) {
    const std::string bare = link.substr(0, link.find("&LinkKey="));
    for (const std::string& sent : {bare, bare + other_key, bare + "&LinkKey="}) {
      const HttpReply reply = browser_->Get(sent, {{"Sec-Fetch-Site", "same-origin"}});
      EXPECT_EQ(reply.Header("Location"), "view_denied.asp") << sent;
      EXPECT_EQ(Rows(), before) << sent;
    }
  }

  // From this site's own pages each link does its work: by fetch metadata or, without it, by
  // the referer.
  const Headers accepted[] = {{{"Sec-Fetch-Site", "same-origin"}}, {{"Referer", own}}};
  for (std::size_t i = 0; i < links.size(); ++i) {
    const std::string rows = Rows();
    const HttpReply reply = browser_->Get(links[i], accepted[i % 2]);
    EXPECT_NE(reply.Header("Location"), "view_denied.asp") << links[i];
    EXPECT_NE(Rows(), rows) << links[i];
  }
  EXPECT_EQ(Id("SELECT count(*) FROM Reservations"), "0");
  EXPECT_EQ(Id("SELECT Sign FROM Aircrafts"), "HB-ONE");
  EXPECT_EQ(Id("SELECT count(*) FROM Events"), "0");
  EXPECT_EQ(Id("SELECT group_concat(Login_Id) FROM Users"), "boss");
  EXPECT_EQ(Id("SELECT UserLanguage FROM Users"), "_Esp");
}

// The values of each link, without its key, sent from this site's own pages (the site's Origin)
// as a post (in the query, in the form, in both), as a post that carries the session's own key in
// its form only (the links carry it in their query, so a form's key counts for nothing), as a
// HEAD and as another method: nothing changes and the page's refusal opens. The links themselves,
// with the key, then do their work.
TEST_F(MarkedLinksHttp, WithoutTheKeyNoMethodChangesData) {
  const std::vector<std::string> links = ServedLinks(*browser_);
  const Headers own = {{"Origin", browser_->Address("")}, {"Referer", browser_->Address("/home.asp")}};
  const std::string before = Rows();
  for (const std::string& link : links) {
    ASSERT_NE(link.find("&LinkKey="), std::string::npos) << link;
    const std::string page = link.substr(0, link.find('?'));
    const std::string values = link.substr(page.size() + 1, link.find("&LinkKey=") - page.size() - 1);
    const std::string key = link.substr(link.find("&LinkKey=") + 1);
    const struct {
      const char* method;
      std::string target;
      std::string body;
    } sent[] = {
        {"POST", page + "?" + values, ""},     {"POST", page, values},
        {"POST", page + "?" + values, values}, {"POST", page, values + "&" + key},
        {"POST", page + "?" + values, key},    {"HEAD", page + "?" + values, ""},
        {"PUT", page + "?" + values, values},
    };
    for (const auto& [method, target, body] : sent) {
      const std::string shown = std::string(method) + " " + target + " [" + body + "]";
      testing_support::HttpConnection connection(served_->Port());
      Headers headers = own;
      headers.emplace_back("Cookie", browser_->Cookie());
      if (!body.empty()) headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
      const HttpReply reply = connection.Send(method, target, headers, body);
      if (std::string_view(method) == "PUT") {
        EXPECT_EQ(reply.status, 405) << shown;  // answered before any page runs
      } else {
        EXPECT_EQ(reply.status, 302) << shown;
        EXPECT_EQ(reply.Header("Location"), "view_denied.asp") << shown;
      }
    }
    EXPECT_EQ(Rows(), before) << link;  // every table, after each link's requests
  }
  const HttpReply refusal = browser_->Get("/view_denied.asp", own);
  EXPECT_EQ(refusal.status, 200);
  EXPECT_TRUE(refusal.body.starts_with("<!DOCTYPE html>"));
  EXPECT_NE(refusal.body.find("Access denied"), std::string::npos);

  for (const std::string& link : links) {
    const std::string rows = Rows();
    const HttpReply reply = browser_->Get(link, own);
    EXPECT_NE(reply.Header("Location"), "view_denied.asp") << link;
    EXPECT_NE(Rows(), rows) << link;
  }
  EXPECT_EQ(Id("SELECT group_concat(Login_Id) FROM Users"), "boss");
  EXPECT_EQ(Id("SELECT UserLanguage FROM Users"), "_Esp");
}

// A page that writes the session's key into its links is kept by no cache and names itself in no
// referer to another site, signed in or not (the chooser shows its flags to a visitor too).
TEST_F(MarkedLinksHttp, PagesThatCarryTheKeyAreNeitherKeptNorReferred) {
  Browser visitor(served_->Port());
  const std::string boss = Id("SELECT ID FROM Users WHERE Login_Id = 'boss'");
  const std::pair<Browser*, std::string> pages[] = {
      {&visitor, "/language_selection.asp?ID=Ask_For_Language"},
      {&visitor, "/help.asp?ID=Ask_For_Language"},
      {browser_.get(), "/language_selection.asp?ID=Ask_For_Language"},
      {browser_.get(), "/user_main.asp"},
      {browser_.get(), "/user_edit.asp?ID=" + boss},
      {browser_.get(), "/reservation_view.asp"},
  };
  for (const auto& [browser, page] : pages) {
    const HttpReply reply = browser->Get(page, {{"Referer", browser->Address("/home.asp")}});
    SCOPED_TRACE(page + (browser == &visitor ? " (visitor)" : ""));
    ASSERT_EQ(reply.status, 200);
    ASSERT_NE(reply.body.find("LinkKey="), std::string::npos) << "the page carries the key";
    EXPECT_EQ(reply.Header("Cache-Control"), "no-store");
    EXPECT_EQ(reply.Header("Referrer-Policy"), "same-origin");
  }
}

// A stored report's favourites link changes no data: typed or opened from a favourite, it runs.
TEST_F(MarkedLinksHttp, AFavouriteThatChangesNothingOpensAsATypedAddress) {
  const std::string report = Id("SELECT min(ID) FROM Reports");
  const HttpReply reply =
      browser_->Get("/report_gen_result.asp?RepId=" + report + "&lng=_Eng", {{"Sec-Fetch-Site", "none"}});
  EXPECT_EQ(reply.status, 200);
  EXPECT_NE(reply.body.find("Booked hours per member"), std::string::npos);
  const HttpReply foreign =
      browser_->Get("/report_gen_result.asp?RepId=" + report + "&lng=_Eng", {{"Sec-Fetch-Site", "cross-site"}});
  EXPECT_EQ(foreign.Header("Location"), "view_denied.asp");
}

}  // namespace
