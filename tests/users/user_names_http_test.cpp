// tests/users/user_names_http_test.cpp: every control and link of the member pages (new, edit, the directory in its three layouts) named by text a person sees, in
// English and German: served by the real host on the site's own templates to a signed-in
// administrator, who sees every control the pages offer.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/control_names.h"

namespace {

TEST(UserNamesHttp, EveryControlAndLinkHasAVisibleName) {
  const std::vector<std::string> faults =
      testing_support::MemberPagesControlNameFaults("user-names",
                                                    {"user_add.asp", "user_edit.asp?ID=1", "user_main.asp",
                                                     "user_main.asp?format=list", "user_main.asp?format=details&ID=1"});
  EXPECT_EQ(testing_support::Lines(faults), "");
}

}  // namespace
