// tests/reservations/reservation_names_http_test.cpp: every control and link of the booking pages (form, change form, list, the overlap check) named by text a person sees, in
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

class ReservationNamesHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    db::Connection connection = served_.Connect();
    testing_support::AddMemberPageRows(connection);
  }

  testing_support::FixtureSite site_;
  testing_support::AdministratorSite served_{site_, "reservation-names"};
};

TEST_F(ReservationNamesHttp, EveryControlAndLinkHasAVisibleName) {
  const std::vector<std::string> faults =
      testing_support::ServedControlNameFaults(served_.Client(),
                                               {
                                                   "reservation_add.asp",
                                                   "reservation_edit.asp?ID=1",
                                                   "reservation_view.asp",
                                                   "reservation_view.asp?SearchWhere=all",
                                                   "reservation_view.asp?SearchWhere=QueueNr",
                                                   "reservation_check_date.asp?add_or_change=add&res_id=(2)",
                                                   "reservation_check_date.asp?add_or_change=confirm&res_id=(1,2)",
                                               });
  EXPECT_EQ(testing_support::Lines(faults), "");
}

}  // namespace
