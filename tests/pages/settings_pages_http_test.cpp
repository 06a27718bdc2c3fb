// tests/pages/settings_pages_http_test.cpp: the settings pages reached by links alone, and the help
// of the program settings' mail component.
//
// The whole site is served; a member of the administrators' group signs in and follows the links
// of the pages from home.asp on, as a crawler does (the sign-out and the links whose GETs change
// data left aside), up to 400 pages: every settings page is among them. Each settings page links
// every other one under its caption in the session's language and marks its own link. The mail
// component's help link leads, in every language, to a help text naming each of the choices.
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "pages/page_table.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/site_server.h"
#include "support/served_form.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Browser;
using testing_support::HttpReply;

const std::set<std::string> kSettingsPages = {"program_settings.asp", "layout_settings.asp",
                                              "mail_config.asp",      "mail_settings.asp",
                                              "text_edit.asp",        "reservation_queue_settings.asp",
                                              "calendar_settings.asp"};

// The addresses of this site's pages that `html` links to ("<page>.asp" with its query).
std::vector<std::string> SiteLinks(std::string_view html) {
  std::vector<std::string> links;
  for (std::string& link : testing_support::LinksOf(html)) {
    const std::string page = link.substr(0, link.find_first_of("?#"));
    if (page.ends_with(".asp") && page.find_first_of("/:") == std::string::npos) links.push_back(std::move(link));
  }
  return links;
}

// The settings pages' row of `html` ("" when the page has none).
std::string SettingsRow(const std::string& html) {
  const std::size_t row = html.find("<nav class=\"set-nav\"");
  if (row == std::string::npos) return {};
  return html.substr(row, html.find("</nav>", row) + 6 - row);
}

// The caption of the row's link to `target`: the text between its tag and "</a>".
std::string Caption(const std::string& row, const std::string& target) {
  const std::size_t link = row.find("href=\"" + target + "\"");
  if (link == std::string::npos) return {};
  const std::size_t start = row.find('>', link) + 1;
  return row.substr(start, row.find("</a>", start) - start);
}

std::string PageOf(const std::string& link) { return link.substr(0, link.find('?')); }

// Whether a crawler may follow a link to `page`: not the sign-out, no page whose GETs change data
// (a deletion by link, the language choice), as its row in the page table says.
bool Harmless(const std::string& page) {
  if (page == "logout.asp") return false;
  const pelko::PageEntry* entry = pelko::Pages().Find("Pelko.c" + page.substr(0, page.size() - 4));
  return entry == nullptr || entry->row.cross_site.rule != pelko::CrossSiteRule::kChangesOnGet;
}

class SettingsPagesHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::NewUser boss = testing_support::Person("boss", "Boss", "Bea", "Administrator");
    boss.password = "Chief Pilot";
    testing_support::AddUser(site_, boss);
    root_ = parent_.Path() / "club";
    testing_support::CopyDatabaseFolder(site_.DatabaseFile(), root_);
    testing_support::CopySiteFiles(root_, {});
    fs::copy(testing_support::SourceSite() / "scripts", root_ / "scripts", fs::copy_options::recursive);
    for (const auto& entry : fs::directory_iterator(testing_support::SourceSite())) {
      if (entry.path().extension() == ".asp")
        fs::copy_file(entry.path(), root_ / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
    server_ = std::make_unique<testing_support::SiteServer>(root_, pelko::Pages());
    browser_ = std::make_unique<Browser>(server_->Port());
    ASSERT_EQ(testing_support::SignIn(*browser_, "boss", "Chief Pilot").status, 302);
  }

  // A page as a link of `from` opens it.
  HttpReply Follow(const std::string& link, const std::string& from) {
    return browser_->Get("/" + link, {{"Sec-Fetch-Site", "same-origin"}, {"Referer", browser_->Address("/" + from)}});
  }

  testing_support::FixtureSite site_;
  testing_support::TempDir parent_{"settings-pages"};
  fs::path root_;
  std::unique_ptr<testing_support::SiteServer> server_;
  std::unique_ptr<Browser> browser_;
};

TEST_F(SettingsPagesHttp, ACrawlFromHomeReachesEverySettingsPage) {
  std::deque<std::pair<std::string, std::string>> queue = {{"home.asp", "home.asp"}};
  std::set<std::string> seen = {"home.asp"};
  std::set<std::string> reached;
  int fetched = 0;
  while (!queue.empty() && fetched < 400) {
    const auto [link, from] = queue.front();
    queue.pop_front();
    const HttpReply reply = Follow(link, from);
    ++fetched;
    if (reply.status != 200) continue;
    reached.insert(PageOf(link));
    for (const std::string& next : SiteLinks(reply.body)) {
      if (Harmless(PageOf(next)) && seen.insert(next).second) queue.emplace_back(next, link);
    }
  }
  for (const std::string& page : kSettingsPages) EXPECT_TRUE(reached.contains(page)) << page << " not reached";
}

// Each settings page's row links every settings page under its caption in the session's language,
// and marks the page's own link, and only it, as the current page.
TEST_F(SettingsPagesHttp, EverySettingsPageLinksEveryOtherInTheSessionsLanguage) {
  const std::map<std::string, std::pair<std::string, std::string>> captions = {
      {"program_settings.asp", {"Program settings", "Programmeinstellungen"}},
      {"layout_settings.asp", {"Skins", "Skins"}},
      {"mail_config.asp", {"Mail server", "Mailserver"}},
      {"mail_settings.asp", {"Mail triggers", "Mail-Auslöser"}},
      {"text_edit.asp", {"Page texts", "Seitentexte"}},
      {"reservation_queue_settings.asp", {"Queue settings", "Warteschlange"}},
      {"calendar_settings.asp", {"Calendar settings", "Kalendereinstellungen"}}};
  for (const bool german : {false, true}) {
    if (german) {
      ASSERT_EQ(testing_support::ChooseLanguage(*browser_, "_Ger").status, 200);
    }
    for (const std::string& page : kSettingsPages) {
      SCOPED_TRACE(page + (german ? " German" : " English"));
      const HttpReply reply = Follow(page, "home.asp");
      ASSERT_EQ(reply.status, 200);
      const std::string row = SettingsRow(reply.body);
      ASSERT_FALSE(row.empty());
      EXPECT_EQ(testing_support::TagAttribute(row, "<nav", "aria-label"), german ? "Einstellungen" : "Settings");
      std::set<std::string> linked;
      for (const std::string& link : SiteLinks(row)) linked.insert(PageOf(link));
      EXPECT_EQ(linked, kSettingsPages);
      for (const auto& [target, caption] : captions) {
        EXPECT_EQ(Caption(row, target), german ? caption.second : caption.first) << target;
        EXPECT_EQ(testing_support::TagAttribute(row, "href=\"" + target + "\"", "aria-current"),
                  target == page ? "page" : "false")
            << target;
      }
    }
  }
}

// The served page's text with the references that the page and the help may write differently
// for the same character undone.
std::string Plain(std::string text) {
  for (const auto& [reference, character] :
       {std::pair{"&#39;", "'"}, std::pair{"&quot;", "\""}, std::pair{"&amp;", "&"}}) {
    for (std::size_t at = text.find(reference); at != std::string::npos; at = text.find(reference, at + 1)) {
      text.replace(at, std::string_view(reference).size(), character);
    }
  }
  return text;
}

// The captions of the choices of the list `name` that store a value, as the page shows them.
std::vector<std::string> ChoiceCaptions(const std::string& html, const std::string& name) {
  const std::size_t list = html.find("name=\"" + name + "\"");
  const std::size_t end = html.find("</select>", list);
  std::vector<std::string> captions;
  for (std::size_t at = html.find("<option", list); at < end; at = html.find("<option", at + 1)) {
    const std::size_t start = html.find('>', at) + 1;
    if (html.compare(at, 17, "<option value=\"\">") == 0) continue;  // the empty choice
    captions.push_back(Plain(html.substr(start, html.find("</option>", start) - start)));
  }
  return captions;
}

// In each language, the help link of the mail component's label leads to a help text that names
// each choice of the list under the caption the form shows.
TEST_F(SettingsPagesHttp, MailComponentHelpNamesEveryChoiceInEveryLanguage) {
  for (const char* language : {"_Eng", "_Ger", "_Fra", "_Ita", "_Esp"}) {
    SCOPED_TRACE(language);
    ASSERT_EQ(testing_support::ChooseLanguage(*browser_, language).status, 200);
    const HttpReply settings = Follow("program_settings.asp", "home.asp");
    ASSERT_EQ(settings.status, 200);
    const std::size_t label = settings.body.find("for=\"psMail\"");
    ASSERT_NE(label, std::string::npos);
    const std::vector<std::string> links =
        testing_support::LinksOf(settings.body.substr(label, settings.body.find("</label>", label) - label));
    ASSERT_EQ(links.size(), 1u);
    const std::vector<std::string> captions = ChoiceCaptions(settings.body, "MailComponent");
    ASSERT_EQ(captions.size(), 3u);
    const HttpReply help = Follow(links[0], "program_settings.asp");
    ASSERT_EQ(help.status, 200);
    for (const std::string& caption : captions) {
      EXPECT_FALSE(caption.empty());
      EXPECT_NE(Plain(help.body).find(caption), std::string::npos) << caption;
    }
  }
}

}  // namespace
