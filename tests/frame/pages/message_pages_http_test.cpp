// tests/frame/pages/message_pages_http_test.cpp: the message pages end to end over HTTP.
//
// The real host serves a copy of the site's templates and includes over a fixture database; a
// test-only page (registered by this test's own table, never by the library) signs the browser's
// session in, as the sign-in page will. Each message page then answers with the whole page.
#include <gtest/gtest.h>

#include "frame/page_rows.h"
#include "frame/pages/delete_denied.h"
#include "frame/pages/record_not_found.h"
#include "frame/pages/view_denied.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/site_server.h"

namespace frame_test {
namespace {

using pelko::cdelete_denied;
using pelko::crecord_not_found;
using pelko::cview_denied;

const pelko::PageEntry kPages[] = {
    PELKO_PAGE(view_denied, {}),
    PELKO_PAGE(delete_denied, {}),
    PELKO_PAGE(record_not_found, {}),
    testing_support::kSignInHookPage,
};
const pelko::PageRegistry kRegistry{std::span<const pelko::PageEntry>(kPages)};

class MessagePagesHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::CopySiteFiles(site_.Root(), {"view_denied.asp", "delete_denied.asp", "record_not_found.asp"});
    testing_support::AddSignInHook(site_.Root());
    testing_support::AddUser(site_, {.login_id = "member"});
    server_ = std::make_unique<testing_support::SiteServer>(site_.Root(), kRegistry);
    port_ = server_->Port();
  }

  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::SiteServer> server_;
  int port_ = 0;
};

TEST_F(MessagePagesHttp, SignedInSessionOpensEachMessagePage) {
  testing_support::Browser browser(port_);
  // Not signed in yet: every message page sends the browser to the signed-out page.
  EXPECT_EQ(browser.Get("/view_denied.asp").Header("Location"), "loggedout.asp");

  ASSERT_EQ(testing_support::SignInThroughHook(browser, "member").status, 200);
  struct Row {
    const char* target;
    const char* text;
    const char* heading;
  } const rows[] = {
      {"/view_denied.asp", "Your user group has no right to open this page.", "Access denied"},
      {"/delete_denied.asp", "This entry cannot be deleted.", "Deletion refused"},
      {"/record_not_found.asp?what=user", "Back to the user directory", "Record not found"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.target);
    const testing_support::HttpReply reply = browser.Get(row.target);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_TRUE(reply.body.starts_with("<!DOCTYPE html>")) << reply.body.substr(0, 200);
    EXPECT_NE(reply.body.find(row.text), std::string::npos);
    EXPECT_NE(reply.body.find("<title>" + std::string(row.heading) + " \u2013 Aeroclub</title>"), std::string::npos);
    EXPECT_NE(reply.body.find("Welcome, <a href='user_edit.asp?ID='>Jane Doe</a>"), std::string::npos);
    EXPECT_TRUE(reply.body.ends_with("</body>\n</html>\n")) << reply.body.substr(reply.body.size() - 100);
  }
  const testing_support::HttpReply record = browser.Get("/record_not_found.asp?what=user");
  EXPECT_NE(record.body.find("href=\"user_main.asp\""), std::string::npos);
}

}  // namespace
}  // namespace frame_test
