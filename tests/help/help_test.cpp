// tests/help/help_test.cpp: help.asp through the page runner: the topic table (a plain topic, one
// with its block, the language topic, misses by case and blanks, a text past the end mark), the
// index of the topics for a request that names none, the language of a visitor's fresh session,
// and the session log line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frame/stored_text.h"
#include "support/page_runner.h"

namespace help_test {
namespace {

using namespace testing_support::page_test;

class HelpPage : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.Execute("UPDATE Program_Settings SET Program_Title = 'Club@:@b¬:¬'");
    site_.Execute("UPDATE Texts_Eng SET help = 'E' || Id WHERE Id <= 104");
    site_.Execute("UPDATE Texts_Ger SET help = 'G' || Id WHERE Id <= 104");
  }

  PageRun Show(PageRequest request, const char* id) {
    if (id != nullptr) request.query = {{"ID", id}};
    return RunPage(site_, request);
  }
  static PageRequest Visitor() {
    PageRequest request;
    request.page = "help";
    return request;
  }
  // What the page writes between block 8 and block 38.
  static std::string Topic(const std::string& output) {
    const std::size_t from = output.find(Block(8));
    const std::size_t to = output.find(Block(38));
    if (from == std::string::npos || to == std::string::npos) return "<blocks missing>";
    return output.substr(from + Block(8).size(), to - from - Block(8).size());
  }
  std::string SessionLog() const {
    std::ifstream file(site_.Root() / "Session.html");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  FixtureSite site_;
};

TEST_F(HelpPage, WritesTheTopicOfItsKey) {
  struct Row {
    const char* id;
    std::string topic;
  };
  const Row rows[] = {
      {"Reservation_Name", "E1"},
      {"Reservation_Description", "E8" + Block(9)},
      {"Disable_Event", "E10" + Block(10)},
      {"SMTP_Config", "E76" + Block(18)},
      {"Program_Settings_SetOffline", "E103" + Block(22)},
      {"Program_Settings_Skin", "E104"},
      // The five flag links, each with the session's link key as the query's last value ("<key>" here).
      {"Ask_For_Language", Block(23) + "<key>" + Block(24) + "<key>" + Block(25) + "<key>" + Block(26) + "<key>" +
                               Block(27) + "<key>" + Block(28)},
      {"reservation_name", ""},
      {" Reservation_Name", ""},
      {"Reservation_Name ", ""},
      {" ", ""},
      {"Nothing_Of_That_Name", ""},
  };
  for (const Row& row : rows) {
    const PageRun run = Show(PageRequest::SignedIn("help"), row.id);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Topic(run.output), pelko::ReplaceAll(row.topic, "<key>", "&amp;LinkKey=" + run.link_key))
        << (row.id ? row.id : "(none)");
  }
}

TEST_F(HelpPage, WholePageAroundTheTopic) {
  const PageRun run = Show(Visitor(), "Event");
  ASSERT_FALSE(run.failed()) << run.error;
  // The document's start, blocks 0 to 5 around language and texts, the style element after block
  // 6, the title (the help's heading, then the club as stored), the topic, the close button's name,
  // then the closing blocks: nothing of the menu, header or footer.
  EXPECT_EQ(run.output.rfind(DocumentStart() + Blocks(0, 6) + "<style>", 0), 0u) << run.output.substr(0, 80);
  const std::size_t style_end = run.output.find("</style>");
  ASSERT_NE(style_end, std::string::npos);
  EXPECT_EQ(run.output.substr(style_end + 8),
            Block(7) + "Help topics \u2013 Club@:@b¬:¬" + Block(8) + "E9" + Block(38) + "Close" + Blocks(39, 40));
  EXPECT_EQ(run.redirect, "");
}

// A request that names no topic (the menu's Help) gets every topic as a link, by group under the
// headings of the help texts, each link showing the title its text opens with, in the session's
// language: the language topic's is the menu's name for the chooser, a text without a title in
// bold shows the key.
TEST_F(HelpPage, WithoutATopicTheIndexLinksEveryTopic) {
  site_.Execute("UPDATE Texts_Eng SET help = '<b>T' || Id || '</b><br>Words on ' || Id WHERE Id <= 104");
  site_.Execute("UPDATE Texts_Eng SET help = 'No title' WHERE Id = 2");
  site_.Execute("UPDATE Texts_Ger SET help = '<B>G' || Id || '</B> zu ' || Id WHERE Id <= 104");
  const auto link = [](std::string key, const std::string& title) {  // the key as a link's query value
    for (std::size_t at = key.find('_'); at != std::string::npos; at = key.find('_', at)) key.replace(at, 1, "%5F");
    return Block(33) + key + Block(34) + title + Block(35);
  };
  const std::string reservations = Block(31) + "Reservations" + Block(32) + link("Reservation_Name", "T1") +
                                   link("Reservation_Date_Start", "Reservation Date Start") +
                                   link("Reservation_Date_End", "T3");
  const std::string events =
      Block(36) + Block(31) + "Events" + Block(32) + link("Event", "T9") + link("Disable_Event", "T10") + Block(36);
  const std::string language =
      Block(31) + "Language" + Block(32) + link("Ask_For_Language", "Language") + Blocks(36, 37);
  for (const char* id : {static_cast<const char*>(nullptr), ""}) {
    const std::string index = Topic(Show(PageRequest::SignedIn("help"), id).output);
    SCOPED_TRACE(id ? "empty ID" : "no ID");
    EXPECT_TRUE(index.starts_with(Block(29) + "Help topics" + Block(30) + reservations)) << index.substr(0, 300);
    EXPECT_NE(index.find(events), std::string::npos);
    EXPECT_TRUE(index.ends_with(language)) << index.substr(index.size() - 300);
    std::size_t links = 0;
    for (std::size_t at = index.find(Block(33)); at != std::string::npos; at = index.find(Block(33), at + 1)) ++links;
    EXPECT_EQ(links, 105u);
    EXPECT_NE(index.find(link("Program_Settings_Skin", "T104")), std::string::npos);
    EXPECT_EQ(index.find("Words on"), std::string::npos);  // titles only
  }
  PageRequest german = PageRequest::SignedIn("help");
  german.session = {{"UserLanguage", vb::Variant("_Ger")}};
  const std::string index = Topic(Show(german, nullptr).output);
  EXPECT_TRUE(index.starts_with(Block(29) + "Hilfethemen" + Block(30) + Block(31) + "Reservierungen" + Block(32) +
                                link("Reservation_Name", "G1")))
      << index.substr(0, 300);
  EXPECT_TRUE(index.ends_with(Block(31) + "Sprache" + Block(32) + link("Ask_For_Language", "Sprache") +
                              Blocks(36, 37)));
}

TEST_F(HelpPage, ATextPastTheEndMarkWritesNothing) {
  site_.Execute("UPDATE Texts_Eng SET help = '¬' WHERE Id = 10");
  EXPECT_EQ(Topic(Show(Visitor(), "Event").output), "E9");
  EXPECT_EQ(Topic(Show(Visitor(), "Disable_Event").output), Block(10));
  EXPECT_EQ(Topic(Show(Visitor(), "Program_Settings_Skin").output), "");
}

TEST_F(HelpPage, VisitorGetsTheMostCommonLanguageOfTheMembers) {
  site_.Execute(
      "INSERT INTO Users (Login_Id, Lastname, UserLanguage) VALUES ('a', 'A', '_Ger'), ('b', 'B', '_Ger'), "
      "('c', 'C', '_Eng'), ('', 'NoLogin', '_Fra'), ('d', 'D', '')");
  const PageRun run = Show(Visitor(), "RemindMe");
  EXPECT_EQ(Topic(run.output), "G13");
  EXPECT_EQ(run.session.Get("UserLanguage").ToText(), "_Ger");

  PageRequest english = Visitor();
  english.session = {{"UserLanguage", vb::Variant("_Eng")}};
  EXPECT_EQ(Topic(Show(english, "RemindMe").output), "E13");
}

TEST_F(HelpPage, LogsTheViewOfASignedInMemberOnly) {
  Show(Visitor(), "Event");
  PageRequest administrator = Visitor();
  administrator.session = {{"Admin_ID", vb::Variant("Administrator")}};
  Show(administrator, "Event");
  EXPECT_EQ(SessionLog(), "");

  Show(PageRequest::SignedIn("help", "member"), "Event");
  EXPECT_NE(SessionLog().find("-> User member entered page help"), std::string::npos) << SessionLog();
}

TEST_F(HelpPage, SeedHoldsAHelpTextForEveryTopicInEveryLanguage) {
  FixtureSite fresh;
  db::Connection connection = fresh.Connect();
  for (const char* language : {"_Eng", "_Ger", "_Fra", "_Ita", "_Esp"}) {
    db::Recordset texts =
        connection.Execute(std::string("SELECT help FROM Texts") + language + " ORDER BY Id LIMIT 120");
    int n = 0;
    for (; !texts.Eof() && n < 119; texts.MoveNext()) {
      ++n;
      const std::string text = texts.Field("help").ToText();
      EXPECT_FALSE(text.empty() || text == "¬") << language << " text " << n;
      // Each topic's text opens with its title in bold, which the index shows.
      if (n <= 104) {
        EXPECT_TRUE(text.starts_with("<b>") && text.find("</b>") != std::string::npos) << language << n;
      }
    }
    EXPECT_EQ(n, 119) << language;
    EXPECT_EQ(texts.Field("help").ToText(), "¬") << language << ": the list ends after the close button's name";
  }
}

// A topic of a form's field is titled as the form labels the field and tells what the form
// shows: the groups not offered an event or an aircraft are ticked, not typed as a list.
TEST_F(HelpPage, SeededFieldTopicsNameTheFormsLabelAndItsTicks) {
  struct Topic {
    int help_text;
    const char* form_page;
    int label_text;
  } const topics[] = {{10, "event_add", 4}, {10, "event_edit", 4}, {20, "item_add", 12}, {20, "item_edit", 12}};
  struct Language {
    const char* suffix;
    const char* typed_list;  // the word of the typed comma list the form does not take
  } const languages[] = {
      {"_Eng", "comma"}, {"_Ger", "Komma"}, {"_Fra", "virgule"}, {"_Ita", "virgol"}, {"_Esp", "coma"},
  };
  FixtureSite fresh;
  db::Connection connection = fresh.Connect();
  auto text = [&](const std::string& table, const std::string& column, int n) {
    db::Recordset row = connection.Execute("SELECT " + column + " FROM " + table + " WHERE Id = ?", vb::Variant(n));
    return row.Eof() ? std::string() : row.Field(column).ToText();
  };
  for (const Language& language : languages) {
    for (const Topic& topic : topics) {
      SCOPED_TRACE(std::string(language.suffix) + " " + topic.form_page);
      const std::string table = std::string("Texts") + language.suffix;
      const std::string help = text(table, "help", topic.help_text);
      const std::string label(pelko::WithoutClosingColon(text(table, topic.form_page, topic.label_text)));
      EXPECT_TRUE(help.starts_with("<b>" + label + "</b>")) << help << " | " << label;
      EXPECT_EQ(help.find(language.typed_list), std::string::npos) << help;
    }
  }
}

}  // namespace
}  // namespace help_test
