// tests/users/user_names_http_test.cpp: every control and link of the member pages (new, edit, the directory in its three layouts) named by text a person sees, in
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

class UserNamesHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    db::Connection connection = served_.Connect();
    testing_support::AddMemberPageRows(connection);
  }

  testing_support::FixtureSite site_;
  testing_support::AdministratorSite served_{site_, "user-names"};
};

TEST_F(UserNamesHttp, EveryControlAndLinkHasAVisibleName) {
  const std::vector<std::string> faults =
      testing_support::ServedControlNameFaults(served_.Client(), {
                                                                     "user_add.asp",
                                                                     "user_edit.asp?ID=1",
                                                                     "user_main.asp",
                                                                     "user_main.asp?format=list",
                                                                     "user_main.asp?format=details&ID=1",
                                                                 });
  EXPECT_EQ(testing_support::Lines(faults), "");
}

}  // namespace
