// tests/help/help_names_http_test.cpp: every control and link of the help, the language chooser and the message pages named by text a person sees, in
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

class HelpNamesHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    db::Connection connection = served_.Connect();
    testing_support::AddMemberPageRows(connection);
  }

  testing_support::FixtureSite site_;
  testing_support::AdministratorSite served_{site_, "help-names"};
};

TEST_F(HelpNamesHttp, EveryControlAndLinkHasAVisibleName) {
  const std::vector<std::string> faults =
      testing_support::ServedControlNameFaults(served_.Client(), {
                                                                     "help.asp?ID=Event",
                                                                     "language_selection.asp?ID=Ask_For_Language",
                                                                     "record_not_found.asp",
                                                                     "delete_denied.asp",
                                                                     "view_denied.asp",
                                                                 });
  EXPECT_EQ(testing_support::Lines(faults), "");
}

}  // namespace
