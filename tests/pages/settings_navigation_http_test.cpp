// tests/pages/settings_navigation_http_test.cpp: the settings pages reached by links alone.
//
// The whole site is served; a member of the administrators' group signs in and follows the links
// of the pages from home.asp on, as a crawler does (links that delete, purge, sign out or choose a
// language left aside), up to 400 pages: every settings page is among them. Each settings page
// links every other one, and each shows its row of links in the session's language.
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "pages/page_table.h"
#include "session/credentials.h"
#include "support/http_client.h"
#include "support/page_runner.h"
#include "support/site_server.h"
#include "support/smtp_sink.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Browser;
using testing_support::HttpReply;

// Used twice: the crawl must reach each of these, and the links in a settings page's row must
// equal this set exactly. A page added here also needs its caption in the German table below.
const std::set<std::string> kSettingsPages = {"program_settings.asp", "layout_settings.asp",
                                              "mail_config.asp",      "mail_settings.asp",
                                              "text_edit.asp",        "reservation_queue_settings.asp",
                                              "calendar_settings.asp"};

// The addresses a page's links lead to on this site: "<page>.asp" with its query, as followed.
std::vector<std::string> Links(const std::string& html) {
  // The name may hold lower-case letters and underscores only, so an address with a host or a
  // folder does not match. The query is kept and a fragment cut: "calendar.asp?month=3#top" gives
  // "calendar.asp?month=3".
  static const std::regex kHref(R"re(<a\b[^>]*\shref="([a-z_]+\.asp[^"#]*)")re");
  std::vector<std::string> links;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kHref); it != std::sregex_iterator(); ++it) {
    std::string link = (*it)[1].str();
    // The markup writes "&" as "&amp;", which must be undone before the link is requested. The
    // search resumes behind the "&" just written, so "&amp;amp;" becomes "&amp;" and is not
    // decoded twice.
    for (std::size_t at = link.find("&amp;"); at != std::string::npos; at = link.find("&amp;", at + 1)) {
      link.replace(at, 5, "&");
    }
    links.push_back(link);
  }
  return links;
}

// Without a "?" find gives npos, and substr then returns the whole link.
std::string PageOf(const std::string& link) { return link.substr(0, link.find('?')); }

// Each test gets its own served copy of the site and a browser already signed in as an
// administrator. A failed ASSERT in SetUp keeps the test body from running.
class SettingsNavigationHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    // The user must be stored before the database folder is copied below, because the server runs
    // on the copy under root_.
    site_.Execute(
        "INSERT INTO Users (Login_Id, Lastname, Firstname, Middlename, UserGroup, UserLanguage, UserType, Password) "
        "VALUES ('boss', 'Boss', 'Bea', '', 'Administrator', '_Eng', 'realuser', ?)",
        pelko::PasswordStoredForm("Chief Pilot"));
    root_ = parent_.Path() / "club";
    testing_support::CopyDatabaseFolder(site_.DatabaseFile(), root_);
    testing_support::CopySiteFiles(root_, {});
    fs::copy(testing_support::SourceSite() / "scripts", root_ / "scripts", fs::copy_options::recursive);
    for (const auto& entry : fs::directory_iterator(testing_support::SourceSite())) {
      // Takes the top folder's pages only, as the iterator does not descend; copy_file without
      // options throws when the target exists.
      if (entry.path().extension() == ".asp") fs::copy_file(entry.path(), root_ / entry.path().filename());
    }
    server_ = std::make_unique<testing_support::SiteServer>(root_, pelko::Pages());
    browser_ = std::make_unique<Browser>(server_->Port());
    ASSERT_EQ(browser_->Get("/default.asp").status, 200);
    const HttpReply login = browser_->Post("/login.asp", "ID=boss&Password=Chief+Pilot&http_referer=default.asp_x",
                                           {{"Referer", browser_->Address("/default.asp")}});
    ASSERT_EQ(login.status, 302);
  }

  // A page as a link of `from` opens it.
  HttpReply Follow(const std::string& link, const std::string& from) {
    return browser_->Get("/" + link, {{"Sec-Fetch-Site", "same-origin"}, {"Referer", browser_->Address("/" + from)}});
  }

  // Members are destroyed in reverse order, so the browser and the server go before the folder
  // they work on.
  testing_support::FixtureSite site_;
  testing_support::TempDir parent_{"settings-navigation"};
  fs::path root_;
  std::unique_ptr<testing_support::SiteServer> server_;
  std::unique_ptr<Browser> browser_;
};

TEST_F(SettingsNavigationHttp, ACrawlFromHomeReachesEverySettingsPage) {
  // Each entry pairs a link with the page it was found on, which becomes the Referer of its
  // request.
  std::deque<std::pair<std::string, std::string>> queue = {{"home.asp", "home.asp"}};
  std::set<std::string> seen = {"home.asp"};
  std::set<std::string> reached;
  int fetched = 0;
  while (!queue.empty() && fetched < 400) {
    // A copy, not a reference: pop_front destroys the entry.
    const auto [link, from] = queue.front();
    queue.pop_front();
    const HttpReply reply = Follow(link, from);
    ++fetched;
    // Any other answer counts towards the 400 requests, but its page is neither reached nor
    // searched for links.
    if (reply.status != 200) continue;
    reached.insert(PageOf(link));
    for (const std::string& next : Links(reply.body)) {
      const std::string page = PageOf(next);
      if (page.find("delete") != std::string::npos || page == "logout.asp" || page == "language_selection.asp") {
        continue;  // a crawler changes nothing
      }
      // Links are marked when queued, not when fetched, so none is queued twice. The query belongs
      // to the key: one page with two queries is fetched twice.
      if (seen.insert(next).second) queue.emplace_back(next, link);
    }
  }
  for (const std::string& page : kSettingsPages) EXPECT_TRUE(reached.contains(page)) << page << " not reached";
}

TEST_F(SettingsNavigationHttp, EverySettingsPageLinksEveryOtherInTheSessionsLanguage) {
  const std::map<std::string, std::string> german = {{"program_settings.asp", "Programmeinstellungen"},
                                                     {"layout_settings.asp", "Skins"},
                                                     {"mail_config.asp", "Mailserver"},
                                                     {"mail_settings.asp", "Mail-Auslöser"},
                                                     {"text_edit.asp", "Seitentexte"},
                                                     {"reservation_queue_settings.asp", "Warteschlange"},
                                                     {"calendar_settings.asp", "Kalendereinstellungen"}};
  for (const char* language : {"_Eng", "_Ger"}) {
    if (std::string(language) == "_Ger") {
      // The choice holds for the session's later requests, so English has to be checked first.
      ASSERT_EQ(Follow("language_selection.asp?language=_Ger", "home.asp").status, 200);
    }
    for (const std::string& page : kSettingsPages) {
      SCOPED_TRACE(page + " " + language);
      const HttpReply reply = Follow(page, "home.asp");
      ASSERT_EQ(reply.status, 200);
      const std::size_t row = reply.body.find("<nav class=\"set-nav\"");
      ASSERT_NE(row, std::string::npos);
      // Cuts out the row alone, so that links elsewhere on the page cannot satisfy the checks.
      const std::string nav = reply.body.substr(row, reply.body.find("</nav>", row) - row);
      std::set<std::string> linked;
      for (const std::string& link : Links(nav)) linked.insert(PageOf(link));
      // Equality fails on a missing link and on a stray one, and requires the page to link itself
      // too.
      EXPECT_EQ(linked, kSettingsPages);
      if (std::string(language) == "_Ger") {
        for (const auto& [target, caption] : german) {
          // Matches only a link without a query whose href is the tag's last attribute, followed
          // directly by the caption.
          EXPECT_NE(nav.find("href=\"" + target + "\">" + caption + "</a>"), std::string::npos) << target;
        }
        EXPECT_NE(nav.find("aria-label=\"Einstellungen\""), std::string::npos);
      }
    }
  }
}

}  // namespace
