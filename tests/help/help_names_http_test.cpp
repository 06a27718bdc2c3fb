// tests/help/help_names_http_test.cpp: every control and link of the help, the language chooser and the message pages named by text a person sees, in
// English and German: served by the real host on the site's own templates to a signed-in
// administrator, who sees every control the pages offer.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/control_names.h"

namespace {

TEST(HelpNamesHttp, EveryControlAndLinkHasAVisibleName) {
  const std::vector<std::string> faults =
      testing_support::MemberPagesControlNameFaults("help-names",
                                                    {"help.asp?ID=Event", "language_selection.asp?ID=Ask_For_Language",
                                                     "record_not_found.asp", "delete_denied.asp", "view_denied.asp"});
  EXPECT_EQ(testing_support::Lines(faults), "");
}

}  // namespace
