// tests/pages/document_start_http_test.cpp: every page of the page table opens its document as a
// browser needs it, in English and in German.
//
// The administrator opens each page of the page table over HTTP (a reply page by posting the
// form that leads to it, read from the served form page), once in each language chosen through
// the served chooser. Every HTML answer starts with "<!DOCTYPE html>" (nothing before it, or the
// browser reads the page in quirks mode), names the session's language in its one html element,
// and the pages with the frame's title name their heading in that language and then the club:
// each row's heading text is set to a marker of the page and the language, so a title made of
// another text, another language's or the club alone shows. The page-folder check refuses a
// template with text before the frame's document start.
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/data_model/schema.h"
#include "frame/document_start.h"
#include "host/template.h"
#include "pages/page_table.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/site_server.h"
#include "support/smtp_sink.h"

namespace {

using testing_support::Browser;
using testing_support::HttpReply;

// The club's name as stored (a text, not markup) and as the title shows it, escaped once.
constexpr std::string_view kClubStored = "North Field & Fly Club";
constexpr std::string_view kClub = "North Field &amp; Fly Club";

struct Language {
  std::string suffix;  // "_Ger"
  std::string code;    // "de"
  std::string marker;  // the start of each heading text in this language
};

const std::vector<Language> kLanguages = {{"_Eng", "en", "Heading"}, {"_Ger", "de", "Kopf"}};

// The rows whose page writes no title of the frame's: a fixed title (the language chooser, the
// English-only pages), the report file's own, the missing-row page's (the row it names), the
// calendar's and the day overview's (what they show, then the calendar settings' page title:
// tests/settings/settings_http_test.cpp).
const std::set<std::string> kOwnTitles = {"language_selection", "loggedin", "reservation_delete_old", "report_file",
                                          "missing_row",        "calendar", "date_selection"};
// The pages whose text is English only, in every session.
const std::set<std::string> kEnglishOnly = {"loggedin", "reservation_delete_old"};
// The pages whose visible heading is data, not a text: the report's name, the club's on the
// sign-in card.
const std::set<std::string> kHeadingIsData = {"report_gen_result", "default"};

// The rows that answer no page of their own here: the mail settings' chooser opened by itself
// answers nothing; the report file needs a report written first (reports_tests open it).
const std::set<std::string> kNoPage = {"mail_settings_select", "report_file"};

std::string Between(const std::string& text, std::string_view open, std::string_view close) {
  const std::size_t start = text.find(open);
  if (start == std::string::npos) return {};
  const std::size_t from = start + open.size();
  const std::size_t end = text.find(close, from);
  return end == std::string::npos ? std::string() : text.substr(from, end - from);
}

std::size_t Count(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class DocumentStartHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::AddUser(site_, testing_support::Person("rick", "Roe", "Rick"));
    site_.Execute("INSERT INTO Aircrafts (Sign, Type) VALUES ('HB-ONE', 'C172')");
    site_.Execute("INSERT INTO Events (Event, Color) VALUES ('Checkride', '#FF0000')");
    site_.Execute(
        "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Date_Start, Date_End, QueueNr) VALUES "
        "('Boss, Bea', 'boss', 'HB-ONE', '2099-05-14 10:00:00', '2099-05-14 12:00:00', 1)");
    site_.Execute("UPDATE Program_Settings SET Program_Title = ? WHERE Skin_Selected = 1", std::string(kClubStored));
    // Each row's heading text, a marker of its page in each language.
    for (const pelko::PageEntry& entry : pelko::Pages().Entries()) {
      const pelko::PageHeading& heading = entry.row.heading;
      if (heading.text < 1 || kOwnTitles.contains(std::string(entry.Name()))) continue;
      const std::string page(heading.page.empty() ? entry.Name() : heading.page);
      if (!data_model::IsTextColumn(page)) continue;
      for (const Language& language : kLanguages) {
        testing_support::WritePageText(site_, page, heading.text, Marker(language, page), language.suffix);
      }
    }
    served_ = std::make_unique<testing_support::AdministratorSite>(site_, "document-start");
  }

  static std::string Marker(const Language& language, const std::string& page) {
    return language.marker + " <i>" + page + "</i>";
  }

  std::string Value(const std::string& sql) { return served_->Connect().Execute(sql).Field(0).ToText(); }

  // The answer of page `name` as the administrator reaches it: its address opened from the
  // site's own home page, or for a page that only a post runs, its form posted as served.
  HttpReply Open(const pelko::PageEntry& entry, const std::string& query) {
    Browser& browser = served_->Client();
    const std::string name(entry.Name());
    const std::vector<std::pair<std::string, std::string>> from_home = {{"Referer", browser.Address("/home.asp")},
                                                                        {"Sec-Fetch-Site", "same-origin"}};
    if (!entry.row.post_only) return browser.Get("/" + name + ".asp" + query, from_home);
    const std::string form = name.substr(0, name.size() - std::string("_reply").size());
    const HttpReply page = browser.Get("/" + form + ".asp" + query, from_home);
    const testing_support::ServedForm served = testing_support::ReadForm(page.body, "action=\"" + name + ".asp");
    return browser.Post("/" + served.action, served.Body(),
                        {{"Referer", browser.Address("/" + form + ".asp" + query)},
                         {"Origin", browser.Address("")},
                         {"Sec-Fetch-Site", "same-origin"}});
  }

  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::AdministratorSite> served_;
};

TEST_F(DocumentStartHttp, EveryPageStartsWithTheDoctypeInTheSessionsLanguageAndNamesItsHeadingThenTheClub) {
  const std::string item = Value("SELECT ID FROM Aircrafts WHERE Sign = 'HB-ONE'");
  const std::string event = Value("SELECT ID FROM Events");
  const std::string member = Value("SELECT ID FROM Users WHERE Login_Id = 'rick'");
  const std::string booking = Value("SELECT ID FROM Reservations");
  // The query a page's own links give it.
  const std::map<std::string, std::string> queries = {
      {"event_edit", "?ID=" + event},
      {"event_edit_reply", "?ID=" + event},
      {"item_edit", "?ID=" + item},
      {"item_edit_reply", "?ID=" + item},
      {"reservation_edit", "?type=1&ID=" + booking},
      {"reservation_edit_reply", "?type=1&ID=" + booking},
      {"user_main", "?ID=" + member + "&format=details"},
      {"user_edit", "?ID=" + member},
      {"user_edit_reply", "?ID=" + member},
      {"group_settings", "?UserGroup=Member"},
      {"group_settings_reply", "?UserGroup=Member"},
      {"help", "?ID=Ask_For_Language"},
      {"language_selection", "?ID=Ask_For_Language"},
      {"report_gen_result", "?RepId=" + Value("SELECT min(ID) FROM Reports") + "&lng=_Eng"},
  };
  // The deletions and the sign-out change what the other pages show; the sign-in's post only
  // redirects (session_tests). The sign-in page ends the session, so it comes last in each pass,
  // in the language the club's members use most, as a visitor's session has none.
  const std::set<std::string> passed_over = {
      "logout", "login", "event_delete_reply", "item_delete_reply", "reservation_delete_reply", "user_delete_reply"};
  // The pages that sign the session out come last, the sign-in page after the signed-out one.
  std::vector<const pelko::PageEntry*> entries;
  const pelko::PageEntry* signed_out = pelko::Pages().Find("Pelko.cloggedout");
  const pelko::PageEntry* sign_in = pelko::Pages().Find("Pelko.cdefault");
  ASSERT_NE(signed_out, nullptr);
  ASSERT_NE(sign_in, nullptr);
  for (const pelko::PageEntry& entry : pelko::Pages().Entries()) {
    if (!passed_over.contains(std::string(entry.Name())) && &entry != signed_out && &entry != sign_in) {
      entries.push_back(&entry);
    }
  }
  entries.push_back(signed_out);
  entries.push_back(sign_in);

  for (const Language& session_language : kLanguages) {
    if (&session_language != &kLanguages.front()) {
      ASSERT_EQ(testing_support::SignIn(served_->Client(), testing_support::AdministratorSite::kLogin,
                                        testing_support::AdministratorSite::kPassword)
                    .status,
                302);
    }
    ASSERT_EQ(testing_support::ChooseLanguage(served_->Client(), session_language.suffix).status, 200);
    for (const pelko::PageEntry* row : entries) {
      const pelko::PageEntry& entry = *row;
      const std::string name(entry.Name());
      const Language& language = row == sign_in || kEnglishOnly.contains(name) ? kLanguages.front() : session_language;
      SCOPED_TRACE(name + " in " + language.suffix);
      const auto query = queries.find(name);
      const HttpReply reply = Open(entry, query == queries.end() ? std::string() : query->second);
      // A reply that sends the browser on (a form refused as posted unchanged) shows no page.
      if (reply.status / 100 == 3) continue;
      if (!reply.Header("Content-Type").starts_with("text/html") || reply.body.empty()) {
        EXPECT_TRUE(kNoPage.contains(name)) << reply.status << " " << reply.Header("Location");
        continue;
      }
      EXPECT_FALSE(kNoPage.contains(name)) << "now answers a page: check it here";
      EXPECT_TRUE(reply.body.starts_with(pelko::kDoctype)) << reply.body.substr(0, 200);
      EXPECT_EQ(Count(reply.body, "<html"), 1u);
      EXPECT_NE(reply.body.find("<html lang=\"" + language.code + "\""), std::string::npos)
          << reply.body.substr(0, 200);
      if (kOwnTitles.contains(name)) continue;
      const std::string title = Between(reply.body, "<title>", "</title>");
      const std::string page(entry.row.heading.page.empty() ? name : entry.row.heading.page);
      // A page without texts of its own has no heading: the club alone.
      EXPECT_EQ(title, data_model::IsTextColumn(page) ? language.marker + " " + page + " \u2013 " + std::string(kClub)
                                                      : std::string(kClub));
      // A page heads with the text its title names.
      const std::string shown_heading = Between(reply.body, "<h1", "</h1>");
      if (entry.row.heading.page.empty() && !kHeadingIsData.contains(name) &&
          shown_heading.find("\">") + 2 < shown_heading.size()) {
        EXPECT_NE(shown_heading.find(Marker(language, page)), std::string::npos)
            << "the page heads with " << shown_heading;
      }
    }
  }
}

// The page-folder check refuses a template that writes anything before the frame's document start
// or a doctype or html element of its own; the page's own attributes of the html element pass.
TEST(DocumentStart, TheTemplateCheckFindsTextBeforeTheDocumentStartAndADoctypeOfItsOwn) {
  const testing_support::TempDir folder;
  struct Case {
    std::string_view template_text;
    bool passes;
  };
  const Case cases[] = {
      {"<%'a%><%%>>\n<head><title><%%></title>", true},
      {"<%'a%><%%> data-change=\"<%%>\">\n<head><title><%%></title>", true},
      {"<%'a%>no page at all, a redirect's text", true},
      {"<%'a%><!--list-texts\n<%%>\n-->\n<%%>>\n<head>", false},
      {"<%'a%>\n>\n<head>", false},
      {"<%'a%><%%><!DOCTYPE html>\n<html lang=\"en\">\n<head>", false},
      {"<%'a%>><head></head><body><!doctype html></body>", false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.template_text));
    const std::filesystem::path file = folder.Path() / "probe.asp";
    {
      std::ofstream out(file, std::ios::binary);
      out << "<% Set obj = Server.CreateObject(\"Pelko.cprobe\") : obj.Execcprobe %>" << test.template_text;
    }
    const std::string fault = pelko::DocumentStartFault(host::Template::Load(file, folder.Path()));
    EXPECT_EQ(fault.empty(), test.passes) << fault;
  }
}

}  // namespace
