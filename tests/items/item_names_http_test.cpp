// tests/items/item_names_http_test.cpp: every control and link of the aircraft pages (new, edit, list) named by text a person sees, in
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

class ItemNamesHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    db::Connection connection = served_.Connect();
    testing_support::AddMemberPageRows(connection);
  }

  testing_support::FixtureSite site_;
  testing_support::AdministratorSite served_{site_, "item-names"};
};

TEST_F(ItemNamesHttp, EveryControlAndLinkHasAVisibleName) {
  const std::vector<std::string> faults =
      testing_support::ServedControlNameFaults(served_.Client(), {
                                                                     "item_add.asp",
                                                                     "item_edit.asp?ID=1",
                                                                     "item_view.asp",
                                                                     "item_view.asp?SearchFor=D&SearchWhere=Sign",
                                                                 });
  EXPECT_EQ(testing_support::Lines(faults), "");
}

}  // namespace
