// tests/events/event_names_http_test.cpp: every control and link of the event pages (new, edit, list) named by text a person sees, in
// English and German: served by the real host on the site's own templates to a signed-in
// administrator, who sees every control the pages offer.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/control_names.h"

namespace {

TEST(EventNamesHttp, EveryControlAndLinkHasAVisibleName) {
  const std::vector<std::string> faults =
      testing_support::MemberPagesControlNameFaults("event-names",
                                                    {"event_add.asp", "event_edit.asp?ID=1", "event_view.asp"});
  EXPECT_EQ(testing_support::Lines(faults), "");
}

}  // namespace
