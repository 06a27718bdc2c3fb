// tests/frame/pages/message_pages_http_test.cpp: the message pages end to end over HTTP.
//
// The real host serves a copy of the site's templates and includes over a fixture database; a
// test-only page (registered by this test's own table, never by the library) signs the browser's
// session in, as the sign-in page will. Each message page then answers with the whole page.
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "frame/page_registry.h"
#include "frame/pages/delete_denied.h"
#include "frame/pages/record_not_found.h"
#include "frame/pages/view_denied.h"
#include "host/web_server.h"
#include "support/http_client.h"
#include "support/page_runner.h"

namespace frame_test {

// Test hook: signs the session in as the member of the request value "user".
class ctest_signin : public frame::Page {
 public:
  void Execctest_signin() {
    Session().Set("isLoggedIn", vb::Variant(true));
    Session().Set("User_ID", Request()("user"));
    Session().Set("UserName", vb::Variant("Doe, Jane"));
    Session().Set("UserLanguage", vb::Variant("_Eng"));
  }
};

namespace {

using pelko::cdelete_denied;
using pelko::crecord_not_found;
using pelko::cview_denied;

const frame::PageEntry kPages[] = {
    PELKO_PAGE(view_denied, false),
    PELKO_PAGE(delete_denied, false),
    PELKO_PAGE(record_not_found, false),
    PELKO_PAGE(test_signin, false),
};
const frame::PageRegistry kRegistry{std::span<const frame::PageEntry>(kPages)};

class MessagePagesHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path source = std::filesystem::path(SOURCE_DIR) / "site";
    for (const char* folder : {"include", "css", "images"}) {
      std::filesystem::copy(source / folder, site_.Root() / folder, std::filesystem::copy_options::recursive);
    }
    for (const char* page : {"view_denied.asp", "delete_denied.asp", "record_not_found.asp"}) {
      std::filesystem::copy_file(source / page, site_.Root() / page);
    }
    std::ofstream(site_.Root() / "test_signin.asp")
        << R"(<% Set obj = Server.CreateObject("Pelko.ctest_signin") : obj.Execctest_signin %>signed in)";
    site_.Execute("INSERT INTO Users (Login_Id, Lastname, Firstname, UserGroup, UserLanguage) "
                  "VALUES ('member', 'Doe', 'Jane', 'Member', '_Eng')");

    host::HostOptions options;
    options.site_dir = site_.Root();
    options.port = 0;
    options.log_requests = false;
    server_ = std::make_unique<host::WebServer>(options, kRegistry);
    port_ = server_->Bind();
    thread_ = std::thread([this] { server_->Listen(); });
    while (!server_->IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    server_->Stop();
    thread_.join();
  }

  testing_support::FixtureSite site_;
  std::unique_ptr<host::WebServer> server_;
  std::thread thread_;
  int port_ = 0;
};

TEST_F(MessagePagesHttp, SignedInSessionOpensEachMessagePage) {
  test::Browser browser(port_);
  // Not signed in yet: every message page sends the browser to the signed-out page.
  EXPECT_EQ(browser.Get("/view_denied.asp").Header("Location"), "loggedout.asp");

  ASSERT_EQ(browser.Get("/test_signin.asp?user=member").status, 200);
  struct Row {
    const char* target;
    const char* text;
  } const rows[] = {
      {"/view_denied.asp", "Your user group has no right to open this page."},
      {"/delete_denied.asp", "This entry cannot be deleted."},
      {"/record_not_found.asp?what=user", "Back to the user directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.target);
    const test::HttpReply reply = browser.Get(row.target);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_TRUE(reply.body.starts_with("<!DOCTYPE html>")) << reply.body.substr(0, 200);
    EXPECT_NE(reply.body.find(row.text), std::string::npos);
    EXPECT_NE(reply.body.find("<title>Club reservations</title>"), std::string::npos);
    EXPECT_NE(reply.body.find("Welcome, <a href=\"user_edit.asp?ID=\">Jane Doe</a>"), std::string::npos);
    EXPECT_TRUE(reply.body.ends_with("</body>\n</html>\n")) << reply.body.substr(reply.body.size() - 100);
  }
  const test::HttpReply record = browser.Get("/record_not_found.asp?what=user");
  EXPECT_NE(record.body.find("href=\"user_main.asp\""), std::string::npos);
}

}  // namespace
}  // namespace frame_test
