// tests/events/event_list_test.cpp: event_view.asp, in-process.
//
// The list shows twenty events a page by name, limited to the user's own events without "S",
// each in its colour with change and delete links as rights and ownership allow, and links to the
// neighbouring pages; the view notification goes out once per session.
#include <gtest/gtest.h>

#include <regex>

#include "events_fixture.h"

namespace events_test {
namespace {

// Blocks of event_view.asp: the heading at 155, the lead line at 161, the row at 166 (14 a row:
// the change link at +2, the delete link at +5, colour and name at +11 and +12), the page links at
// 181 (previous) and 186 (next), the empty-list message at 192.
constexpr int kRow = 166;
constexpr int kPrevious = 181;
constexpr int kNext = 186;

class EventList : public EventSite {
 protected:
  void SetUp() override {
    EventSite::SetUp();
    SetEventRights("", "VSUD");
    SetTexts("event_view",
             {"Events", "Change", "Look", "Lead", "View", "Edit", "Delete", "Back", "On", "None", "Sure?"});
  }

  PageRun View(host::NameValueList query = {}) {
    PageRequest request = PageRequest::SignedIn("event_view", "member");
    request.query = std::move(query);
    return RunPage(site_, request);
  }

  // Per shown row: "<name> <row colour> <change caption or -> <delete or ->".
  static std::vector<std::string> Rows(const std::string& output) {
    std::vector<std::string> rows;
    static const std::regex kRowText(
        "\\[166\\]([^\\[]*)\\[167\\](?:\\[168\\][^\\[]*\\[169\\]([^\\[]*)\\[170\\])?(\\[171\\])?.*?\\[178\\]([^\\[]*)"
        "\\[179\\]");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), kRowText); it != std::sregex_iterator(); ++it) {
      const std::string caption = (*it)[2].matched ? (*it)[2].str() : "-";
      rows.push_back((*it)[4].str() + " " + (*it)[1].str() + " " + caption + " " + ((*it)[3].matched ? "delete" : "-"));
    }
    return rows;
  }
};

TEST_F(EventList, PagesOfTwenty) {
  for (int i = 0; i < 45; ++i) AddEvent("E" + std::to_string(100 + i), "other");
  struct Row {
    const char* page;
    std::size_t rows;
    const char* first;
    const char* previous;  // the page its link names, "" none
    const char* next;
  } const rows[] = {
      {"", 20, "E100", "", "2"},  {"2", 20, "E120", "1", "3"}, {"3", 5, "E140", "2", ""},   {"7", 5, "E140", "2", ""},
      {"0", 20, "E100", "", "2"}, {"-4", 20, "E100", "", "2"}, {"x1", 20, "E100", "", "2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.page);
    const PageRun run = View({{"page", row.page}});
    ASSERT_FALSE(run.failed()) << run.error;
    const std::vector<std::string> shown = Rows(run.output);
    ASSERT_EQ(shown.size(), row.rows);
    EXPECT_EQ(shown.front().substr(0, 4), row.first);
    // Rows start bright on every page.
    EXPECT_EQ(shown[0].substr(5, 5) + shown[1].substr(5, 9), "BeigeDarkKhaki");
    EXPECT_EQ(Stretch(run.output, kPrevious, kPrevious + 1),
              *row.previous ? Block(kPrevious) + row.previous : "<no block 181>");
    EXPECT_EQ(Stretch(run.output, kNext, kNext + 1), *row.next ? Block(kNext) + row.next : "<no block 186>");
  }
  // Exactly twenty: one page, no page link; a posted page is not read.
  site_.Execute("DELETE FROM Events WHERE ID > (SELECT min(ID) + 19 FROM Events)");
  PageRequest posted = PageRequest::SignedIn("event_view", "member");
  posted.form = {{"page", "2"}};
  const PageRun run = RunPage(site_, posted);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Rows(run.output).size(), 20u);
  EXPECT_EQ(Stretch(run.output, 180, 192), "[180][191]");
}

TEST_F(EventList, LinksFollowRightsAndOwnership) {
  AddEvent("A-other", "other", "#FF0000");
  AddEvent("B-own", "member");
  AddEvent("C-case", "MEMBER");  // differs in letter case: listed without "S", but not own
  struct Row {
    const char* rights;
    const char* heading;
    std::vector<std::string> rows;
  } const rows[] = {
      {"VSIUD", "Change", {"A-other Beige Edit delete", "B-own DarkKhaki Edit delete", "C-case Beige Edit delete"}},
      {"VS", "Look", {"A-other Beige View -", "B-own DarkKhaki Edit delete", "C-case Beige View -"}},
      {"V", "Look", {"B-own Beige Edit delete", "C-case DarkKhaki - -"}},
      {"VD", "Change", {"B-own Beige Edit delete", "C-case DarkKhaki - delete"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rights);
    SetEventRights("", row.rights);
    const PageRun run = View();
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Rows(run.output), row.rows);
    EXPECT_EQ(Stretch(run.output, 155, 161),
              std::string("[155]Maroon[156]FF[157]2[158]Events[159]") + row.heading + "[160]");
  }
  // The row's links carry its ID and the shown page; the colour and the escaped name follow.
  AddEvent("<b>\"D", "other", "#00FF00");
  SetEventRights("", "VSUD");
  const std::string id = std::to_string(AddEvent("E", "other"));
  const PageRun run = View();
  EXPECT_NE(run.output.find("[168]" + id + "[169]Edit[170][171]" + id + "[172]1&amp;LinkKey=" + run.link_key +
                            "[173]Delete[174]"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("[177]#00FF00[178]&lt;b&gt;&quot;D[179]"), std::string::npos);
  EXPECT_NE(run.output.find("[11]Sure?[12]"), std::string::npos);
}

TEST_F(EventList, EmptyListAndOwnRowsOnly) {
  AddEvent("Nobody's", "");
  SetEventRights("", "VD");
  PageRun run = View();
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Stretch(run.output, 155, 197),
            "[155]Maroon[156]FF[157]2[158]Events[159]Change[160][192]FF[193]2[194]None[195][196]");
  SetEventRights("", "S");
  EXPECT_EQ(View().redirect, "view_denied.asp");
}

TEST_F(EventList, ViewNotificationOncePerSession) {
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'Chilkat' WHERE Skin_Selected = 1");
  EXPECT_EQ(View().session.Get("event_view_s").ToText(), "");
  site_.Execute("UPDATE Mail_Settings SET Menuitem4 = 'S'");
  const PageRun run = View();
  EXPECT_EQ(run.session.Get("event_view_s").ToText(), "mailsent");
  EXPECT_EQ(run.session.Get("TypeOfChange").ToText(), "abandon");
}

}  // namespace
}  // namespace events_test
