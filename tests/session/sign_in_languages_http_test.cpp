// tests/session/sign_in_languages_http_test.cpp: new visitors open the sign-in page while members
// choose their language, end to end over HTTP against the real host and the site's own templates.
//
// A visitor without a session has no language yet: the sign-in page takes the users' most common
// one, from the users' languages kept between requests. A member's choice moves their counter,
// and the next visitor's request reads them anew while other visitors' requests still walk the
// list they were given. Six visitors open the sign-in page, each request on a connection of its
// own without a cookie, while two members follow the chooser's links (with the session's link key
// as the chooser writes it): every sign-in page is whole and names its language.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "pages/page_table.h"
#include "platform/db/connection.h"
#include "support/http_client.h"
#include "support/loops_together.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/site_server.h"

namespace {

using testing_support::Browser;
using testing_support::HttpReply;

class SignInLanguagesHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* login : {"m0", "m1"}) {
      testing_support::NewUser member = testing_support::Person(login, login, "Jo");
      member.user_type = "realuser";  // the chooser keeps the choice of a real member's row
      testing_support::AddUser(site_, member);
    }
    // Many users, each with a language of their own, and a few of German, the most common one.
    site_.Execute(
        "INSERT INTO Users (Login_Id, Lastname, Firstname, UserGroup, UserLanguage) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
        "SELECT 'u' || i, 'Last' || i, 'Jo', 'Member', CASE WHEN i <= 4 THEN '_Ger' ELSE 'x' || i END FROM n");
    testing_support::CopySiteFiles(site_.Root(), {"default.asp", "login.asp", "home.asp", "language_selection.asp"});
    testing_support::AddSignInHook(site_.Root());
    entries_.assign(pelko::Pages().Entries().begin(), pelko::Pages().Entries().end());
    entries_.push_back(testing_support::kSignInHookPage);
    registry_ = std::make_unique<pelko::PageRegistry>(std::span<const pelko::PageEntry>(entries_));
    server_ = std::make_unique<testing_support::SiteServer>(site_.Root(), *registry_);
  }

  testing_support::FixtureSite site_;
  std::vector<pelko::PageEntry> entries_;
  std::unique_ptr<pelko::PageRegistry> registry_;
  std::unique_ptr<testing_support::SiteServer> server_;
};

TEST_F(SignInLanguagesHttp, SignInPagesStayWholeWhileMembersChooseTheirLanguage) {
  const int port = server_->Port();
  std::vector<std::function<std::string()>> loops(6, [port] {
    const HttpReply page = testing_support::HttpGet(port, "/default.asp");
    if (page.status == 200 && page.body.starts_with("<!DOCTYPE html>") &&
        page.body.find("</html>") != std::string::npos && page.Header("Content-Language") == "de")
      return std::string();
    return std::to_string(page.status) + " " + page.Header("Content-Language") + " " + page.body.substr(0, 300);
  });
  std::vector<std::unique_ptr<Browser>> members;
  for (const char* login : {"m0", "m1"}) {
    Browser& browser = *members.emplace_back(std::make_unique<Browser>(port));
    ASSERT_EQ(testing_support::SignInThroughHook(browser, login).status, 200);
    loops.push_back([this, &browser, login, run = 0]() mutable {
      const std::string language = run++ % 2 == 0 ? "_Fra" : "_Eng";
      const HttpReply chosen = testing_support::ChooseLanguage(browser, language);
      if (chosen.status != 200) return "the chooser answered " + std::to_string(chosen.status);
      db::Connection connection = site_.Connect();
      const std::string kept =
          connection.Execute("SELECT UserLanguage FROM Users WHERE Login_Id = ?", std::string(login)).Field(0).ToText();
      return kept == language ? std::string() : "the member's row keeps " + kept;
    });
  }
  for (const std::string& failure : testing_support::RunLoopsTogether(std::chrono::milliseconds(3000), 2, loops))
    EXPECT_EQ(failure, "");
}

}  // namespace
