// tests/events/events_http_test.cpp: the event pages end to end over HTTP against the real host.
//
// An administrator signs in through login.asp, adds an event with a colour through the entry form
// (its token and the browser's Referer), books a reservation of that event through the booking
// form and sees it in that colour on the calendar; finds the event in the list, renames it and
// gives it another colour through the edit form (the booking follows), and deletes it from the
// list with its future booking. A delete link followed from another site is refused by the host.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/served_site_test.h"
#include "support/site_server.h"
#include "support/smtp_sink.h"

namespace {

using namespace testing_support::served_test;

class EventsHttp : public ServedSiteTest {
 protected:
  void SetUp() override {
    testing_support::AddUser(site_,
                             testing_support::BookingMember("chief", "Chief", "Pat", "Cub Pilot", "Administrator"));
    site_.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('D-EABC', 'C172', 'chief')");
    testing_support::Settings().Set("Referential_Integrity", 1).WriteTo(site_);
    const std::initializer_list<std::string_view> pages = {"default.asp",
                                                           "login.asp",
                                                           "view_denied.asp",
                                                           "record_not_found.asp",
                                                           "calendar.asp",
                                                           "reservation_add.asp",
                                                           "reservation_add_reply.asp",
                                                           "reservation_check_date.asp",
                                                           "event_add.asp",
                                                           "event_add_reply.asp",
                                                           "event_edit.asp",
                                                           "event_edit_reply.asp",
                                                           "event_view.asp",
                                                           "event_delete_reply.asp"};
    Serve("events-http", pages);
  }

  void SignIn(Browser& browser) { ASSERT_EQ(testing_support::SignIn(browser, "chief", "Cub Pilot").status, 302); }
};

TEST_F(EventsHttp, AnEventsBookingsShowInItsColour) {
  Browser browser(served_->Port());
  SignIn(browser);

  const HttpReply form = browser.Get("/event_add.asp");
  ASSERT_EQ(form.status, 200);
  EXPECT_NE(form.body.find("value=\"#1F5FAD\""), std::string::npos);
  const HttpReply added =
      browser.Post("/event_add_reply.asp", "http_referer=event_add.asp_x&Event=Glider+Camp&Event_Color=%231F5FAD",
                   {{"Referer", browser.Address("/event_add.asp")}});
  ASSERT_EQ(added.status, 200) << added.body;
  db::Connection connection = Connect();
  const long long id = connection.Execute("SELECT ID FROM Events WHERE Event = 'Glider Camp'").Field(0).LongValue();

  ASSERT_EQ(browser.Get("/reservation_add.asp").status, 200);
  const HttpReply booked = browser.Post(
      "/reservation_add_reply.asp",
      "http_referer=reservation_add.asp_x&Reservation_Name=Chief%2C+Pat&Date_Day_Start=3&Date_Month_Start=4"
      "&Date_Year_Start=2030&Time_Hour_Start=10&Time_Minute_Start=00&Date_Day_End=3&Date_Month_End=4"
      "&Date_Year_End=2030&Time_Hour_End=12&Time_Minute_End=00&Event=Glider+Camp&Sign=D-EABC%3B+C172&Notes=",
      {{"Referer", browser.Address("/reservation_add.asp")}});
  ASSERT_LT(booked.status, 400) << booked.body;
  ASSERT_EQ(connection.Execute("SELECT count(*) FROM Reservations WHERE Event = 'Glider Camp'").Field(0).LongValue(),
            1);

  HttpReply calendar = browser.Get("/calendar.asp?month=4&year=2030");
  ASSERT_EQ(calendar.status, 200);
  EXPECT_NE(calendar.body.find("<font color=\"#1F5FAD\">Glider Camp</font>"), std::string::npos) << calendar.body;

  const HttpReply list = browser.Get("/event_view.asp");
  ASSERT_EQ(list.status, 200);
  EXPECT_NE(list.body.find("background-color: #1F5FAD;\"></span>Glider Camp"), std::string::npos) << list.body;
  const std::string edit_address = "event_edit.asp?ID=" + std::to_string(id);
  EXPECT_NE(list.body.find("href=\"" + edit_address + "\""), std::string::npos);

  const HttpReply edit = browser.Get("/" + edit_address);
  ASSERT_EQ(edit.status, 200);
  EXPECT_NE(edit.body.find("<option value=\"#1F5FAD\" style=\"color: #1F5FAD;\" selected>Blue</option>"),
            std::string::npos);
  const HttpReply saved = browser.Post("/event_edit_reply.asp",
                                       "http_referer=event_edit.asp_x&ID=" + std::to_string(id) +
                                           "&Event=Soaring+Week&Event_Color=%232E8B57&Disable_Event_Shown=1",
                                       {{"Referer", browser.Address("/" + edit_address)}});
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_NE(saved.body.find("The event has been saved"), std::string::npos);
  EXPECT_EQ(browser.Get("/event_edit_reply.asp?ID=" + std::to_string(id), {{"Sec-Fetch-Site", "same-origin"}}).status,
            405);
  calendar = browser.Get("/calendar.asp?month=4&year=2030");
  // The calendar writes the light green darkened to a readable ink; the event keeps its colour.
  EXPECT_NE(calendar.body.find("<font color=\"#246F45\">Soaring Week</font>"), std::string::npos);

  // The list's delete link, as the list writes it (with the session's link key).
  const std::string link =
      "/" + testing_support::LinkStartingWith(browser.Get("/event_view.asp").body,
                                              "event_delete_reply.asp?ID=" + std::to_string(id) + "&page=1&");
  ASSERT_NE(link, "/");
  EXPECT_EQ(browser.Get(link, {{"Sec-Fetch-Site", "cross-site"}}).Header("Location"), "view_denied.asp");
  EXPECT_EQ(connection.Execute("SELECT count(*) FROM Events WHERE ID = ?", id).Field(0).LongValue(), 1);
  const HttpReply deleted = browser.Get(link, {{"Referer", browser.Address("/event_view.asp")}});
  ASSERT_EQ(deleted.status, 200);
  EXPECT_NE(deleted.body.find("href=\"event_view.asp?page=1\""), std::string::npos);
  EXPECT_EQ(connection.Execute("SELECT count(*) FROM Events WHERE ID = ?", id).Field(0).LongValue(), 0);
  EXPECT_EQ(connection.Execute("SELECT count(*) FROM Reservations").Field(0).LongValue(), 0);
  // The list's link with an ID that names no event (the rest of the link as written).
  const std::string no_event = "/event_delete_reply.asp?ID=abc" + link.substr(link.find("&page="));
  EXPECT_EQ(browser.Get(no_event, {{"Sec-Fetch-Site", "same-origin"}}).Header("Location"),
            "record_not_found.asp?what=event");
}

}  // namespace
