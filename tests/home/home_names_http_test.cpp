// tests/home/home_names_http_test.cpp: every control and link of the date chooser named by text a
// person sees, in English and German: served by the real host on the site's own templates to a signed-in
// administrator, who sees every control the pages offer.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/control_names.h"

namespace {

// The home page stands outside the table: its month block's title link gets its month name from
// the page's script, so that the served page holds it empty.
TEST(HomeNamesHttp, EveryControlAndLinkHasAVisibleName) {
  const std::vector<std::string> faults =
      testing_support::MemberPagesControlNameFaults("home-names", {"date_selection.asp"});
  EXPECT_EQ(testing_support::Lines(faults), "");
}

}  // namespace
