// tests/calendar/calendar_names_http_test.cpp: every control and link of the calendar in its month and day views named by text a person sees, in
// English and German: served by the real host on the site's own templates to a signed-in
// administrator, who sees every control the pages offer.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/control_names.h"
#include "support/page_runner.h"
#include "support/site_server.h"

namespace {

class CalendarNamesHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    db::Connection connection = served_.Connect();
    testing_support::AddMemberPageRows(connection);
  }

  testing_support::FixtureSite site_;
  testing_support::AdministratorSite served_{site_, "calendar-names"};
};

TEST_F(CalendarNamesHttp, EveryControlAndLinkHasAVisibleName) {
  const std::vector<std::string> faults =
      testing_support::ServedControlNameFaults(served_.Client(), {
                                                                     "calendar.asp",
                                                                     "calendar.asp?yaxis=month_week",
                                                                     "calendar.asp?yaxis=month_time",
                                                                     "calendar.asp?yaxis=day_time_left",
                                                                     "calendar.asp?yaxis=day_reservation_name",
                                                                     "calendar.asp?yaxis=month_sign",
                                                                 });
  EXPECT_EQ(testing_support::Lines(faults), "");
}

}  // namespace
