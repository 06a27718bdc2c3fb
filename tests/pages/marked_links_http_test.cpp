// tests/pages/marked_links_http_test.cpp: the links that change data, end to end over HTTP.
//
// An administrator's session follows the site's deletion links (a booking, an item, an event, a
// member), the purge of old bookings and the language choice with each kind of evidence a browser
// gives of where a request comes from. Only a link of this site's own pages changes anything: an
// address opened from a mail or chat program (Sec-Fetch-Site "none") is refused like another
// site's link, every table as it was. A favourites link to a stored report, which changes no
// data, still opens as a typed address.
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
    site_.Execute(
        "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Date_Start, Date_End, QueueNr) VALUES "
        "('Boss, Bea', 'boss', 'HB-ONE', '2099-05-14 10:00:00', '2099-05-14 12:00:00', 1), "
        "('Boss, Bea', 'boss', 'HB-ONE', '2001-05-14 10:00:00', '2001-05-14 12:00:00', 1)");
    served_ = std::make_unique<testing_support::ServedCopy>(
        site_.DatabaseFile(), "marked-links",
        std::initializer_list<std::string_view>{
            "default.asp", "login.asp", "home.asp", "view_denied.asp", "record_not_found.asp", "delete_denied.asp",
            "reservation_delete_reply.asp", "item_delete_reply.asp", "event_delete_reply.asp", "user_delete_reply.asp",
            "reservation_delete_old.asp", "language_selection.asp", "report_gen_result.asp"});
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
  const std::vector<std::string> links = {
      "/reservation_delete_reply.asp?ID=" + Id("SELECT ID FROM Reservations WHERE Date_Start LIKE '2099%'") + "&type=1",
      "/item_delete_reply.asp?ID=" + Id("SELECT ID FROM Aircrafts WHERE Sign = 'HB-TWO'"),
      "/event_delete_reply.asp?ID=" + Id("SELECT ID FROM Events"),
      "/user_delete_reply.asp?ID=" + Id("SELECT ID FROM Users WHERE Login_Id = 'rick'"),
      "/reservation_delete_old.asp?days=30",
      "/language_selection.asp?language=_Esp",
  };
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
