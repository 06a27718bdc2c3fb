// tests/reservations/reservation_pages_http_test.cpp: the check page, the list and the purge end
// to end over HTTP against the real host, signed in through the sign-in form (its token and the
// browser's referer), on the site's own templates.
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "frame/installation.h"
#include "frame/stored_text.h"
#include "pages/page_table.h"
#include "platform/crypto/crypto.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/site_server.h"
#include "support/smtp_sink.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Browser;
using testing_support::HttpReply;
using testing_support::SignIn;

class ReservationPagesHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::AddUser(site_, {.login_id = "jane", .middlename = "", .password = "Cub Pilot"});
    const std::initializer_list<std::string_view> pages = {"default.asp",
                                                           "login.asp",
                                                           "view_denied.asp",
                                                           "reservation_check_date.asp",
                                                           "reservation_view.asp",
                                                           "reservation_delete_old.asp",
                                                           "reservation_delete_reply.asp",
                                                           "reservation_add.asp",
                                                           "reservation_edit.asp",
                                                           "home.asp",
                                                           "item_view.asp",
                                                           "language_selection.asp"};
    const std::string administrator = "admin_password_hash = " + platform::HashPassword("Tail-Wind 7") + "\n";
    served_ =
        std::make_unique<testing_support::ServedCopy>(site_.DatabaseFile(), "reservations-http", pages, administrator);
    port_ = served_->Port();
  }
  void TearDown() override { served_.reset(); }

  db::Connection Connect() { return served_->Connect(); }

  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::ServedCopy> served_;
  int port_ = 0;
};

// Both forms show each offered item's details as the site's templates lay them out: a row per
// labelled value, the label without its own colon, the value escaped, a value-list value in its
// colour (black when the list does not colour it), the registration without one.
TEST_F(ReservationPagesHttp, ItemDetailsOfBothFormsAreLaidOutByTheTemplates) {
  {
    db::Connection connection = Connect();
    // The value list's option markup as the value-list editor stores it.
    connection.Execute("INSERT INTO DropDownValues (SIGN) VALUES (?)",
                       pelko::EncodeStoredText(vb::Variant("<font color=#FF0000>HB-ABC</font>")));
    connection.Execute(
        "INSERT INTO Aircrafts (Sign, Immatriculation, Type, Login_Id) VALUES ('HB-ABC', 'HB-1 <x>', 'C172', 'boss')");
    connection.Execute(
        "INSERT INTO Reservations (ID, Reservation_Name, Login_Id, Sign, Date_Start, Date_End, QueueNr, QTimer) "
        "VALUES (1, 'Doe, Jane', 'jane', 'HB-ABC', '2030-05-01 08:00:00', '2030-05-01 10:00:00', 1, 1)");
    connection.Close();
  }
  Browser browser(port_);
  ASSERT_EQ(SignIn(browser, "jane", "Cub Pilot").Header("Location"), "home.asp?origin=login");
  const std::string rows =
      "<tr><td Class=Comment>Registration:</td><td Class=Comment>HB-1 &lt;x&gt;</td></tr>"
      "<tr><td Class=Comment>Sign:</td><td Class=Comment><font color=#FF0000>HB-ABC</font></td></tr>"
      "<tr><td Class=Comment>Type:</td><td Class=Comment><font color=#000000>C172</font></td></tr>";
  const struct {
    const char* address;
    std::string table;
  } forms[] = {
      {"/reservation_add.asp", "<table class=\"bk-detail\" data-item=\"1\" hidden>" + rows},
      {"/reservation_edit.asp?ID=1&type=1", "<table class=\"item-detail\" data-item=\"1\" hidden>" + rows},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.address);
    const HttpReply page = browser.Get(form.address, {{"Referer", browser.Address("/home.asp")}});
    ASSERT_EQ(page.status, 200) << page.body;
    EXPECT_NE(page.body.find(form.table), std::string::npos) << page.body;
    EXPECT_EQ(page.body.find("data-item=\"2\""), std::string::npos);
  }
}

// A member whose promoted reservation is offered sees it on the check page with the reservation
// it overlaps, goes on to the list, and the confirmation deadline is cleared.
// A booking form that can offer no aircraft says why and who can change it, and so does the
// aircraft list of a member whose group may not see other members' rows: the club's aircraft are
// hidden from the member, not missing. A form with an aircraft to offer says nothing of it.
TEST_F(ReservationPagesHttp, AFormWithoutAircraftSaysWhy) {
  const std::string hidden = "You see only the aircraft you entered yourself.";
  const std::string none = "No aircraft can be offered to you: none is entered yet, or none is offered to your group.";
  const struct {
    const char* name;
    const char* item_rights;  // the Member group's letters on the aircraft list
    const char* aircraft;     // an aircraft row, or none
    std::string form_says;    // the booking form's message; "" for none
    std::string list_says;    // the aircraft list's message
  } cases[] = {
      {"another's aircraft, without All rows", "V", "('D-EABC', 'C172', 'boss', NULL)", hidden, hidden},
      {"another's aircraft, with All rows", "VS", "('D-EABC', 'C172', 'boss', NULL)", "", ""},
      {"an aircraft not offered to the group", "VS", "('D-EABC', 'C172', 'boss', 'Member')", none, ""},
      {"no aircraft at all", "V", nullptr, none, "No aircraft yet."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      db::Connection connection = Connect();
      connection.Execute("DELETE FROM Aircrafts");
      connection.Execute("UPDATE Group_Rights SET Menuitem9 = ? WHERE UserGroup = 'Member'",
                         std::string(c.item_rights));
      if (c.aircraft != nullptr) {
        connection.Execute(std::string("INSERT INTO Aircrafts (Sign, Type, Login_Id, Disabled) VALUES ") + c.aircraft);
      }
    }
    Browser browser(port_);
    ASSERT_EQ(SignIn(browser, "jane", "Cub Pilot").Header("Location"), "home.asp?origin=login");
    const HttpReply form = browser.Get("/reservation_add.asp", {{"Referer", browser.Address("/home.asp")}});
    ASSERT_EQ(form.status, 200);
    EXPECT_TRUE(form.body.starts_with("<!DOCTYPE html>"));
    // The message stands right below the aircraft box, in the box's row.
    const std::size_t box_end = form.body.find("</select></div>", form.body.find("name=\"Sign\""));
    ASSERT_NE(box_end, std::string::npos);
    const std::size_t message = form.body.find("<p class=\"bk-no-items\" role=\"status\">", box_end);
    const std::size_t next_row = form.body.find("class=\"bk-row\"", box_end);
    if (c.form_says.empty()) {
      EXPECT_TRUE(message == std::string::npos || message > next_row) << form.body;
    } else {
      ASSERT_LT(message, next_row) << form.body;
      EXPECT_EQ(form.body.find(c.form_says, message), form.body.find("\">", message) + 2) << form.body;
    }
    const HttpReply list = browser.Get("/item_view.asp", {{"Referer", browser.Address("/home.asp")}});
    ASSERT_EQ(list.status, 200);
    EXPECT_TRUE(list.body.starts_with("<!DOCTYPE html>"));
    if (c.list_says.empty()) {
      EXPECT_EQ(list.body.find("list-empty"), std::string::npos) << list.body;
    } else {
      const std::size_t empty = list.body.find("<p class=\"list-empty");
      ASSERT_NE(empty, std::string::npos) << list.body;
      EXPECT_EQ(list.body.find(c.list_says, empty), list.body.find("\">", empty) + 2) << list.body;
    }
  }
}

TEST_F(ReservationPagesHttp, PromotedReservationIsConfirmedThroughTheList) {
  {
    db::Connection connection = Connect();
    connection.Execute(
        "INSERT INTO Reservations (ID, Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, "
        "QueueRefId, QTimer, Confirm_Until) VALUES "
        "(1, 'Doe, Jane', 'jane', 'HB-ABC', 'Solo', '2030-05-01 08:00:00', '2030-05-01 10:00:00', 1, 1, 2, "
        "'2030-04-30 12:00:00'), "
        "(2, 'Smith, Al', 'al', 'HB-ABC', '<Tour>', '2030-05-01 09:00:00', '2030-05-01 11:00:00', 2, 1, 3, NULL)");
    connection.Close();
  }
  Browser browser(port_);
  ASSERT_EQ(SignIn(browser, "jane", "Cub Pilot").Header("Location"), "home.asp?origin=login");

  const std::string check_address = "/reservation_check_date.asp?res_id=(1)&off_res_id=()&add_or_change=confirm";
  const HttpReply check = browser.Get(check_address, {{"Referer", browser.Address("/home.asp")}});
  ASSERT_EQ(check.status, 200) << check.body;
  EXPECT_TRUE(check.body.starts_with("<!DOCTYPE html>"));
  EXPECT_NE(check.body.find("Reservations promoted from the queue"), std::string::npos);
  EXPECT_NE(check.body.find("&lt;Tour&gt;"), std::string::npos);
  EXPECT_NE(check.body.find("href=\"reservation_view.asp\""), std::string::npos);
  EXPECT_NE(check.body.find("</html>"), std::string::npos);

  // The confirming link on another site's page (sent without a referrer) confirms nothing.
  const HttpReply forged = browser.Get("/reservation_view.asp?http_referer=reservation_check_date.asp_x",
                                       {{"Sec-Fetch-Site", "cross-site"}});
  EXPECT_EQ(forged.Header("Location"), "view_denied.asp");
  EXPECT_FALSE(Connect().Execute("SELECT Confirm_Until FROM Reservations WHERE ID = 1").Field(0).IsNull());

  const HttpReply list = browser.Get("/reservation_view.asp", {{"Referer", browser.Address(check_address)}});
  ASSERT_EQ(list.status, 200) << list.body;
  EXPECT_NE(list.body.find("HB-ABC"), std::string::npos);
  db::Connection connection = Connect();
  EXPECT_TRUE(connection.Execute("SELECT Confirm_Until FROM Reservations WHERE ID = 1").Field(0).IsNull());

  const HttpReply queue = browser.Get("/reservation_view.asp?SearchWhere=QueueNr");
  ASSERT_EQ(queue.status, 200);
  EXPECT_NE(queue.body.find("class=\"queue-bar\""), std::string::npos);
  EXPECT_NE(queue.body.find("value=\"1,2,3,4,5,6,7,8,9\""), std::string::npos);
}

// Addresses that name no reservation claim nothing stored and keep the page's one way on to the
// reservation list.
TEST_F(ReservationPagesHttp, CheckPageWithoutReservationsClaimsNothing) {
  Browser browser(port_);
  ASSERT_EQ(SignIn(browser, "jane", "Cub Pilot").Header("Location"), "home.asp?origin=login");
  for (const char* query : {"", "?res_id=()&add_or_change=add", "?res_id=()&off_res_id=()&add_or_change=confirm"}) {
    SCOPED_TRACE(query);
    const HttpReply check =
        browser.Get(std::string("/reservation_check_date.asp") + query, {{"Referer", browser.Address("/home.asp")}});
    ASSERT_EQ(check.status, 200);
    EXPECT_EQ(check.body.find("Your reservation is stored"), std::string::npos);
    EXPECT_EQ(check.body.find("has been added"), std::string::npos);
    const std::string way_on = "href=\"reservation_view.asp\">";
    const std::size_t at = check.body.find(way_on);
    ASSERT_NE(at, std::string::npos) << check.body;
    EXPECT_EQ(check.body.find(way_on, at + 1), std::string::npos);
    EXPECT_NE(check.body.find("Continue to your reservations</span></a>", at), std::string::npos);
  }
}

// The deletion from the list leads back to the list's page it came from: the list reads `page`.
TEST_F(ReservationPagesHttp, DeletionFromTheListLeadsBackToItsPage) {
  {
    db::Connection connection = Connect();
    // Three pages of bookings; by sign, booking 1 (HB-060) is the last, on page 3.
    connection.Execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
        "INSERT INTO Reservations (ID, Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, "
        "QueueRefId, QTimer) SELECT i, 'Doe, Jane', 'jane', printf('HB-%03d', 61 - i), 'Solo', "
        "'2030-05-01 08:00:00', '2030-05-01 10:00:00', 1, i, i FROM n");
    connection.Close();
  }
  Browser browser(port_);
  ASSERT_EQ(SignIn(browser, "jane", "Cub Pilot").Header("Location"), "home.asp?origin=login");
  // The list's delete link as the list writes it (with the session's link key).
  const std::string list = "/reservation_view.asp?orderby=Sign_Down&page=3";
  const std::string link =
      testing_support::LinkStartingWith(browser.Get(list).body, "reservation_delete_reply.asp?type=1&ID=1&");
  ASSERT_NE(link.find("&intPage=3&"), std::string::npos) << link;
  const HttpReply deleted = browser.Get("/" + link, {{"Referer", browser.Address(list)}});
  ASSERT_EQ(deleted.status, 200) << deleted.body;
  EXPECT_NE(deleted.body.find("href=\"reservation_view.asp?orderby=Sign%5FDown&amp;page=3&amp;"), std::string::npos)
      << deleted.body;
}

// The administrator's purge deletes what ended long ago and lands on the home page; a request
// from another site and a member's request delete nothing.
TEST_F(ReservationPagesHttp, PurgeByTheAdministratorOnly) {
  {
    db::Connection connection = Connect();
    connection.Execute(
        "INSERT INTO Reservations (Reservation_Name, Date_End) VALUES ('old', '2001-01-01 10:00:00'), "
        "('new', '2099-01-01 10:00:00')");
    connection.Execute("UPDATE Program_Settings SET Delete_Reservations = '30'");
    connection.Close();
  }
  const auto count = [this] {
    db::Connection connection = Connect();
    return connection.Execute("SELECT count(*) FROM Reservations").Field(0).LongValue();
  };
  // A member's purge, even with the member's own link key, is refused by the page's guard.
  Browser member(port_);
  ASSERT_EQ(SignIn(member, "jane", "Cub Pilot").status, 302);
  const std::string member_key = testing_support::LinkKeyOf(member);
  ASSERT_FALSE(member_key.empty());
  EXPECT_EQ(member
                .Get("/reservation_delete_old.asp?days=30&LinkKey=" + member_key,
                     {{"Referer", member.Address("/home.asp")}})
                .Header("Location"),
            "view_denied.asp");
  EXPECT_EQ(count(), 2);

  // The administrator's home page offers the purge right after the sign-in.
  Browser admin(port_);
  ASSERT_EQ(SignIn(admin, "Administrator", "Tail-Wind 7").status, 302);
  const HttpReply home = admin.Get("/home.asp?origin=login", {{"Referer", admin.Address("/default.asp")}});
  const std::string purge = "/" + testing_support::TagAttribute(home.body, "id=\"purgeQuestion\"", "data-purge");
  ASSERT_TRUE(purge.starts_with("/reservation_delete_old.asp?days=30&LinkKey=")) << purge;
  EXPECT_EQ(admin.Get(purge, {{"Sec-Fetch-Site", "cross-site"}}).Header("Location"), "view_denied.asp");
  EXPECT_EQ(count(), 2);
  const std::string negative = "/reservation_delete_old.asp?days=-5" + purge.substr(purge.find("&LinkKey="));
  const HttpReply refused = admin.Get(negative, {{"Sec-Fetch-Site", "same-origin"}});
  EXPECT_EQ(refused.status, 200);
  EXPECT_NE(refused.body.find("Nothing was deleted"), std::string::npos);
  EXPECT_EQ(count(), 2);
  const HttpReply purged = admin.Get(purge, {{"Referer", admin.Address("/home.asp")}});
  EXPECT_EQ(purged.status, 302);
  EXPECT_EQ(purged.Header("Location"), "home.asp");
  EXPECT_EQ(count(), 1);
}

}  // namespace
