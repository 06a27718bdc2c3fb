// tests/reservations/result_dates_http_test.cpp: the booking result and the update result over
// HTTP on the site's own templates write the period alike: day, month name, year, then the time.
#include <memory>

#include <gtest/gtest.h>

#include "platform/crypto/crypto.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/site_server.h"

namespace {

using testing_support::Browser;
using testing_support::HttpReply;

// Posts two reservation forms to a served copy of the site and compares the period text in both
// replies. SetUp seeds a user, two aircraft and one reservation, then starts the server on that
// database and signs a browser in, because the posts travel in that browser's session. Post sends
// the same period for either page, so a difference between the replies can come only from the
// reply pages.
class ResultDatesHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::NewUser jane{.login_id = "jane", .middlename = "", .password = "Cub Pilot"};
    jane.user_type = "realuser";
    testing_support::AddUser(site_, jane);
    site_.Execute(
        "INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('HB-ABC', 'C172', 'Administrator'), "
        "('HB-XYZ', 'PA28', 'Administrator')");
    // The update post names this row by ID=1. It is stored for 1 June, so a reply showing 14 May
    // took its dates from the posted fields.
    site_.Execute(
        "INSERT INTO Reservations (ID, Reservation_Name, Login_Id, Sign, Date_Start, Date_End, QueueNr, "
        "QueueRefId, QTimer) VALUES (1, 'Doe, Jane', 'jane', 'HB-ABC', '2030-06-01 08:00:00', "
        "'2030-06-01 09:00:00', 1, 1, 2)");
    const std::string administrator = "admin_password_hash = " + platform::HashPassword("Tail-Wind 7") + "\n";
    served_ = std::make_unique<testing_support::ServedCopy>(
        site_.DatabaseFile(), "result-dates-http",
        std::initializer_list<std::string_view>{"default.asp", "login.asp", "view_denied.asp",
                                                "reservation_check_date.asp", "reservation_add_reply.asp",
                                                "reservation_edit_reply.asp"},
        administrator);
    // The port is known only once the served copy exists, and both the browser and Origin() depend
    // on it.
    port_ = served_->Port();
    browser_ = std::make_unique<Browser>(port_);
    ASSERT_EQ(testing_support::SignIn(*browser_, "Administrator", "Tail-Wind 7").status, 302);
  }

  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // A post of a reservation form page to its reply page, 14 May 2030 10:00 to 12:00 on `sign`.
  HttpReply Post(const std::string& form_page, const std::string& reply_page, const std::string& sign,
                 const std::string& extra) {
    const std::string period =
        "Date_Day_Start=14&Date_Month_Start=5&Date_Year_Start=2030&Time_Hour_Start=10&Time_Minute_Start=0&"
        "Date_Day_End=14&Date_Month_End=5&Date_Year_End=2030&Time_Hour_End=12&Time_Minute_End=0";
    return browser_->Post("/" + reply_page,
                          period + "&Reservation_Name=Doe%2C+Jane&Sign=" + sign +
                              "&Event=&Notes=&http_referer=" + form_page + "_x" + extra,
                          {{"Referer", Origin() + "/" + form_page}, {"Origin", Origin()}});
  }

  // Members are destroyed in reverse order: the browser goes first, then the server, and the
  // database fixture last, so the server's database outlives it.
  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::ServedCopy> served_;
  std::unique_ptr<Browser> browser_;
  int port_ = 0;
};

TEST_F(ResultDatesHttp, BookingAndUpdateResultsWriteThePeriodAlike) {
  // The sign is form-encoded: HB-ABC%3B+C172 arrives as "HB-ABC; C172".
  const HttpReply changed = Post("reservation_edit.asp", "reservation_edit_reply.asp", "HB-ABC%3B+C172",
                                 "&ID=1&type=1&orderby=&page=&SearchFor=&SearchWhere=");
  ASSERT_EQ(changed.status, 200) << changed.Header("Location");
  // Books the other aircraft, since the update has just put reservation 1 on HB-ABC for the same
  // two hours.
  const HttpReply booked = Post("reservation_add.asp", "reservation_add_reply.asp", "HB-XYZ%3B+PA28", "");
  ASSERT_EQ(booked.status, 200) << booked.Header("Location");
  for (const HttpReply* reply : {&booked, &changed}) {
    EXPECT_NE(reply->body.find("14 May 2030, 10:00"), std::string::npos) << reply->body;
    EXPECT_NE(reply->body.find("14 May 2030, 12:00"), std::string::npos);
    // Rules out the day written with a full stop, which the two searches above would not notice if
    // both spellings stood on the page.
    EXPECT_EQ(reply->body.find("14. May"), std::string::npos);
  }
}

}  // namespace
