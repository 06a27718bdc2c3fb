// tests/reports/report_gen_test.cpp: the report editor: choice, list, fields, action hint, refusal.
#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "host/template.h"
#include "reports_fixture.h"

namespace reports_test {
namespace {

// Runs the report editor page inside the test process and searches its output for exact stretches
// of text. Each test sets the Member group's right string, fills the Reports table that the base
// fixture has emptied, then opens the page. Expected text is spelled as Block(n) pieces with the
// values between them, so a value counts only in its right place. The last test stands apart: it
// reads the page's template and needs no site.
class ReportGenTest : public ReportSite {
 protected:
  // Without with_name the query stays empty, which is a different request from one with an empty
  // ReportName. The two session values are planted so that a test can see the page clear them.
  PageRun Open(const std::string& requested = "", bool with_name = false) {
    PageRequest request = Member("report_gen");
    if (with_name) request.query = {{"ReportName", requested}};
    request.session.emplace_back("ReportSession", vb::Variant("7"));
    request.session.emplace_back("ReportRequestTime", vb::Variant("x"));
    return RunPage(site_, request);
  }
};

// Which entry is marked and which report fills the form; a name no report bears exactly opens the
// not-found page rather than another report.
TEST_F(ReportGenTest, ChoiceByExactNameElseTheFirstBelowZzz) {
  SetRights("V");
  AddReport("flights", "SELECT 1", "small");
  AddReport("Bookings", "SELECT 2", "capital");
  AddReport("zzzz", "SELECT 3");
  struct Case {
    std::string requested;
    bool with_name;
    std::string marked;
    std::string query;
  };
  // With no name asked for, "Bookings" wins although "flights" was added first, so the choice goes
  // by name and not by ID. Spaces around a name are dropped, but "FLIGHTS" does not find
  // "flights". "zzzz" sorts after "zzz", yet opens when named.
  for (const Case& c :
       {Case{"", false, "Bookings", "SELECT 2"}, Case{"  flights ", true, "flights", "SELECT 1"},
        Case{"FLIGHTS", true, "", ""}, Case{"Nobody", true, "", ""}, Case{"zzzz", true, "zzzz", "SELECT 3"}}) {
    const PageRun run = Open(c.requested, c.with_name);
    ASSERT_FALSE(run.failed()) << run.error;
    if (c.marked.empty()) {
      EXPECT_EQ(run.redirect, "record_not_found.asp?what=report") << c.requested;
      continue;
    }
    EXPECT_NE(run.output.find(Block(162) + c.marked + Block(163) + c.marked + Block(164)), std::string::npos)
        << c.requested << "\n"
        << run.output;
    EXPECT_NE(run.output.find(Block(168) + c.query + Block(169)), std::string::npos) << c.requested;
    // Open() planted "7" and "x", so empty texts here prove that the page removed them.
    EXPECT_EQ(run.session.Get("ReportSession").ToText(), "");
    EXPECT_EQ(run.session.Get("ReportRequestTime").ToText(), "");
  }
}

TEST_F(ReportGenTest, EmptyTableGivesAnEmptyForm) {
  SetRights("V");
  const PageRun run = Open();
  ASSERT_FALSE(run.failed()) << run.error;
  // Block(166) directly before Block(167) leaves no room for a list entry, and Block(168) directly
  // before Block(169) none for a query.
  EXPECT_NE(run.output.find(Block(165) + "Open" + Block(166) + Block(167) + "Query (SQL)" + Block(168) + Block(169)),
            std::string::npos)
      << run.output;
}

// Name, notes and query as stored, escaped once at output; a typed marker is text like any other.
TEST_F(ReportGenTest, NameNotesAndQueryRoundTripEscaped) {
  SetRights("V");
  AddReport("O'Brien <b> @;@ @:@", "SELECT '<a>' & 1", "it's <x>");
  const PageRun run = Open();
  ASSERT_FALSE(run.failed()) << run.error;
  const std::string name = "O&#39;Brien &lt;b&gt; @;@ @:@";
  EXPECT_NE(run.output.find(Block(162) + name + Block(163) + name), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("SELECT &#39;&lt;a&gt;&#39; &amp; 1" + Block(169)), std::string::npos);
  EXPECT_NE(run.output.find(Block(170) + name + Block(171)), std::string::npos);
  EXPECT_NE(run.output.find(Block(172) + "it&#39;s &lt;x&gt;" + Block(173)), std::string::npos);
}

TEST_F(ReportGenTest, ActionHintByLetters) {
  SetTexts("report_gen", {"t1", "t2", "t3", "t4", "t5", "t6", "h7", "h8", "h9", "h10", "h11", "t12", "t13"});
  // "I" or "U" brings h8 and h9, once even when both are held; "D" brings h10 and h11; "S" adds
  // nothing, and small letters count for nothing.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"VSIUD", "h7 h8 h9 h10 h11"}, {"VS", "h7"},   {"VI", "h7 h8 h9"}, {"VU", "h7 h8 h9"},
      {"VD", "h7 h10 h11"},          {"Vsiud", "h7"}};
  for (const auto& [letters, hint] : cases) {
    SetRights(letters);
    const PageRun run = Open();
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_NE(run.output.find(Block(174) + hint + Block(175)), std::string::npos) << letters;
  }
}

TEST_F(ReportGenTest, WithoutVTheRequestIsRefusedAndThePendingLinkCancelled) {
  for (const std::string letters : {"v", "", "SIUD"}) {
    SetRights(letters);
    const PageRun run = Open();
    EXPECT_EQ(run.redirect, "view_denied.asp") << letters;
    EXPECT_EQ(run.session.Get("ReportSession").ToText(), "");
  }
}

// The editor's list, query, name and notes wear the site's input style, as every form's controls.
TEST(ReportGenTemplate, EveryControlWearsTheSitesInputStyle) {
  const std::filesystem::path site = std::filesystem::path(SOURCE_DIR) / "site";
  const host::Template page = host::Template::Load(site / "report_gen.asp", site);
  std::string text;
  // The blocks are joined first because a value written inside a tag splits that tag between two
  // blocks.
  for (const std::string& block : page.Blocks()) text += block;
  static const std::regex kControl(R"(<(select|textarea|input)\b[^>]*>)");
  int controls = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kControl); it != std::sregex_iterator(); ++it) {
    if (it->str().find("type=\"hidden\"") != std::string::npos) continue;
    ++controls;
    EXPECT_NE(it->str().find("class=\"inputBox\""), std::string::npos) << it->str();
  }
  // Without this count the test would pass if the pattern matched no control.
  EXPECT_EQ(controls, 4);  // the list, the query, the name and the notes
}

}  // namespace
}  // namespace reports_test
