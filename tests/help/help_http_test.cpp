// tests/help/help_http_test.cpp: help and the language chooser end to end over HTTP against the
// real host: a visitor opens a help topic and the chooser without signing in; a member signs in
// through the sign-in form, opens help from the booking form's help link, picks Italian from
// the language topic, sees the next page in Italian, and after signing out
// and in again lands on an Italian home page; the menu's Help opens the index of the topics, each
// of whose links opens a topic that has its text.
#include <memory>

#include <gtest/gtest.h>

#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/served_site_test.h"
#include "support/site_server.h"

namespace help_test {
namespace {

using namespace testing_support::served_test;

class HelpHttp : public ServedSiteTest {
 protected:
  void SetUp() override {
    testing_support::AddUser(site_, {.login_id = "jane", .user_type = "realuser", .password = "Cub Pilot"});
    Serve("help-http", {"default.asp", "login.asp", "home.asp", "logout.asp", "help.asp", "language_selection.asp",
                        "reservation_add.asp"});
  }

  void SignIn(Browser& browser) {
    ASSERT_EQ(testing_support::SignIn(browser, "jane", "Cub Pilot").Header("Location"), "home.asp?origin=login");
  }
};

TEST_F(HelpHttp, VisitorOpensHelpAndTheChooserWithoutSigningIn) {
  Browser browser(served_->Port());
  const HttpReply help = browser.Get("/help.asp?ID=Reservation_Repeat");
  ASSERT_EQ(help.status, 200) << help.body;
  EXPECT_NE(help.body.find("<b>Repeat</b><br>Books the same period again"), std::string::npos) << help.body;
  EXPECT_EQ(help.body.find("sidenav"), std::string::npos);  // a window of its own: no menu

  const HttpReply chooser = browser.Get("/language_selection.asp?ID=Ask_For_Language");
  ASSERT_EQ(chooser.status, 200) << chooser.body;
  EXPECT_NE(chooser.body.find("<img src=\"images/languages/png/italian.png\""), std::string::npos);
  // Its flags carry the session's link key: no cache keeps the page, signed in or not.
  EXPECT_EQ(chooser.Header("cache-control"), "no-store");
}

TEST_F(HelpHttp, MemberPicksItalianAndKeepsItAcrossSignIns) {
  Browser browser(served_->Port());
  SignIn(browser);
  ASSERT_NE(browser.Get("/home.asp?origin=login").body.find(">At a glance</h1>"), std::string::npos);

  // The booking form's help link beside the name leads to its topic; the language topic's
  // Italian flag leads to the chooser, which takes the choice.
  const std::string form = browser.Get("/reservation_add.asp").body;
  ASSERT_NE(form.find("href=\"help.asp?ID=Reservation_Name\""), std::string::npos);
  EXPECT_NE(browser.Get("/help.asp?ID=Reservation_Name").body.find("<b>Name</b>"), std::string::npos);
  const std::string language_topic = browser.Get("/help.asp?ID=Ask_For_Language").body;
  const std::string italian_link =
      testing_support::LinkStartingWith(language_topic, "language_selection.asp?language=_Ita&");
  ASSERT_NE(italian_link, "") << language_topic;
  ASSERT_EQ(browser.Get("/" + italian_link, {{"Referer", browser.Address("/help.asp")}}).status, 200);
  const HttpReply italian = browser.Get("/home.asp");
  EXPECT_NE(italian.body.find(">In sintesi</h1>"), std::string::npos) << italian.body.substr(0, 400);
  EXPECT_NE(browser.Get("/help.asp?ID=Reservation_Repeat").body.find("<b>Ripeti</b>"), std::string::npos);

  browser.Get("/logout.asp");
  SignIn(browser);
  EXPECT_NE(browser.Get("/home.asp?origin=login").body.find(">In sintesi</h1>"), std::string::npos);
}

// The menu's Help leads to help that exists: the index of the topics, each link of which opens a
// topic with its text (the language topic with its flags).
TEST_F(HelpHttp, MenusHelpLeadsToTheIndexAndEveryTopicItLinks) {
  Browser browser(served_->Port());
  SignIn(browser);
  const std::string home = browser.Get("/home.asp?origin=login").body;
  ASSERT_NE(home.find("<a class=\"nav-link\" href=\"help.asp\""), std::string::npos);
  const HttpReply index = browser.Get("/help.asp", {{"Referer", browser.Address("/home.asp")}});
  ASSERT_EQ(index.status, 200);
  EXPECT_NE(index.body.find(">Help topics</h1>"), std::string::npos);
  EXPECT_NE(index.body.find("<a href=\"help.asp?ID=Reservation%5FRepeat\">Repeat</a>"), std::string::npos);
  int links = 0;
  const std::string marker = "<a href=\"help.asp?ID=";
  for (std::size_t at = index.body.find(marker); at != std::string::npos; at = index.body.find(marker, at + 1)) {
    const std::size_t start = at + marker.size() - std::string("help.asp?ID=").size();
    const std::string target = "/" + index.body.substr(start, index.body.find('"', start) - start);
    const std::string topic = browser.Get(target, {{"Referer", browser.Address("/help.asp")}}).body;
    const std::size_t text = topic.find("<div class=\"help-text\">");
    ASSERT_NE(text, std::string::npos) << target;
    const std::string shown = topic.substr(text + 24, topic.find("</div>", text) - text - 24);
    EXPECT_TRUE(shown.find("<b>") != std::string::npos || shown.find("lang-link") != std::string::npos)
        << target << ": " << shown.substr(0, 80);
    ++links;
  }
  EXPECT_EQ(links, 105);
}

}  // namespace
}  // namespace help_test
