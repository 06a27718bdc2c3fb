// tests/calendar/calendar_names_http_test.cpp: every control and link of the calendar in its month and day views named by text a person sees, in
// English and German: served by the real host on the site's own templates to a signed-in
// administrator, who sees every control the pages offer.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/control_names.h"

namespace {

TEST(CalendarNamesHttp, EveryControlAndLinkHasAVisibleName) {
  const std::vector<std::string> faults = testing_support::MemberPagesControlNameFaults(
      "calendar-names",
      {"calendar.asp", "calendar.asp?yaxis=month_week", "calendar.asp?yaxis=month_time",
       "calendar.asp?yaxis=day_time_left", "calendar.asp?yaxis=day_reservation_name", "calendar.asp?yaxis=month_sign"});
  EXPECT_EQ(testing_support::Lines(faults), "");
}

}  // namespace
