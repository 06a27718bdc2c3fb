// tests/support/served_site_test.cpp: the end-to-end page tests' fixture (see served_site_test.h).
#include "support/served_site_test.h"

#include <utility>

namespace testing_support {

void ServedSiteTest::Serve(std::string_view name, std::initializer_list<std::string_view> pages, ServedSetup setup) {
  // The database is copied here, so rows added to `site_` afterwards do not reach the served copy.
  served_ = std::make_unique<ServedCopy>(site_.DatabaseFile(), name, pages, std::move(setup));
}

void ServedSiteTest::SignInHome(Browser& browser, std::string_view id, std::string_view password) {
  const HttpReply reply = SignIn(browser, id, password);
  // A failed ASSERT leaves just this function; a test that must stop too has to check
  // HasFatalFailure after the call.
  ASSERT_EQ(reply.status, 302) << id << ": " << reply.body;
  ASSERT_EQ(reply.Header("Location"), "home.asp?origin=login") << id;
}

}  // namespace testing_support
