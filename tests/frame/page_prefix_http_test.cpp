// tests/frame/page_prefix_http_test.cpp: the skin's page prefix and postfix end to end over HTTP.
//
// A loopback server gives the prefix and postfix pages the skin names. With their origin allowed
// by the installation, a member's pages carry them, fetched once for many page views; the sign-in
// page and the forgotten-password dialogue never carry them, nor make a fetch. With the origin not
// allowed (and by default) nothing is fetched, and a redirect to another site is not followed.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "frame/installation.h"
#include "platform/db/connection.h"
#include "support/http_client.h"
#include "support/loopback_http.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/site_server.h"

namespace {

using testing_support::Browser;
using testing_support::HttpReply;
using testing_support::LoopbackHttpServer;

class PagePrefixHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::AddUser(site_, {.login_id = "jane", .user_type = "realuser", .password = "Cub Pilot"});
  }

  // Serves the site with the skin's addresses and the installation's allowed origins.
  void Serve(const std::string& prefix, const std::string& postfix, std::vector<std::string> origins) {
    site_.Execute("UPDATE Program_Settings SET URL_Prefix = ?, URL_Postfix = ?", prefix, postfix);
    served_ = std::make_unique<testing_support::ServedCopy>(
        site_.DatabaseFile(), "page-prefix",
        std::initializer_list<std::string_view>{"default.asp", "login.asp", "home.asp", "pw_reset.asp"});
    pelko::Installation installation = pelko::CurrentInstallation();
    installation.page_prefix_origins = std::move(origins);
    pelko::UseInstallation(installation);
    browser_ = std::make_unique<Browser>(served_->Port());
  }
  void SignIn() { ASSERT_EQ(testing_support::SignIn(*browser_, "jane", "Cub Pilot").status, 302); }
  void TearDown() override {
    browser_.reset();
    served_.reset();
  }

  LoopbackHttpServer pages_{{{"/head", {.body = "<p id=\"club-head\">Head</p>"}},
                             {"/foot", {.body = "<p id=\"club-foot\">Foot</p>"}},
                             {"/moved", {.status = "302 Found", .headers = "Location: http://evil.example/\r\n"}}}};
  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::ServedCopy> served_;
  std::unique_ptr<Browser> browser_;
};

TEST_F(PagePrefixHttp, AllowedSiteGivesTheMembersPagesOnceNeverTheSignInPages) {
  const std::string origin = "http://127.0.0.1:" + std::to_string(pages_.Port());
  Serve(pages_.Url("/head"), pages_.Url("/foot"), {origin});
  for (const char* page : {"/default.asp", "/pw_reset.asp"}) {
    const HttpReply reply = browser_->Get(page, {{"Referer", browser_->Address("/default.asp")}});
    ASSERT_EQ(reply.status, 200) << page;
    EXPECT_EQ(reply.body.find("club-head"), std::string::npos) << page;
    EXPECT_EQ(reply.body.find("club-foot"), std::string::npos) << page;
  }
  EXPECT_EQ(pages_.Requests("/head") + pages_.Requests("/foot"), 0);

  SignIn();
  for (int view = 0; view < 3; ++view) {
    const HttpReply home = browser_->Get("/home.asp");
    ASSERT_EQ(home.status, 200);
    const std::size_t head = home.body.find("<p id=\"club-head\">Head</p>");
    const std::size_t foot = home.body.find("<p id=\"club-foot\">Foot</p>");
    EXPECT_NE(head, std::string::npos);
    EXPECT_NE(foot, std::string::npos);
    EXPECT_LT(head, foot);
  }
  EXPECT_EQ(pages_.Requests("/head"), 1);  // one fetch serves the interval
  EXPECT_EQ(pages_.Requests("/foot"), 1);
}

TEST_F(PagePrefixHttp, NothingFromASiteNotAllowed) {
  struct Case {
    const char* name;
    std::string prefix;
    std::vector<std::string> origins;
  } const cases[] = {
      {"no origin allowed (the default)", pages_.Url("/head"), {}},
      {"another origin allowed", pages_.Url("/head"), {"http://club.example:80"}},
      {"a redirect to another site", pages_.Url("/moved"), {"http://127.0.0.1:" + std::to_string(pages_.Port())}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Serve(c.prefix, "", c.origins);
    SignIn();
    const HttpReply home = browser_->Get("/home.asp");
    ASSERT_EQ(home.status, 200);
    EXPECT_EQ(home.body.find("club-head"), std::string::npos);
    EXPECT_EQ(home.body.find("evil.example"), std::string::npos);
    TearDown();
  }
  EXPECT_EQ(pages_.Requests("/head"), 0);
}

}  // namespace
