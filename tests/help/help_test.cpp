// tests/help/help_test.cpp: help.asp through the page runner: the topic table (a plain topic, one
// with its block, the language topic, misses by case and blanks, a text past the end mark), the
// language of a visitor's fresh session, and the session log line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/page_runner.h"

namespace help_test {
namespace {

using testing_support::Block;
using testing_support::Blocks;
using testing_support::FixtureSite;
using testing_support::PageRequest;
using testing_support::PageRun;
using testing_support::RunPage;

constexpr int kHelpBlocks = 26;

class HelpPage : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.Execute("UPDATE Program_Settings SET Program_Title = 'Club@:@b¬:¬'");
    site_.Execute("UPDATE Texts_Eng SET help = 'E' || Id WHERE Id <= 104");
    site_.Execute("UPDATE Texts_Ger SET help = 'G' || Id WHERE Id <= 104");
  }

  PageRun Show(PageRequest request, const char* id) {
    request.blocks = kHelpBlocks;
    if (id != nullptr) request.query = {{"ID", id}};
    return RunPage(site_, request);
  }
  static PageRequest Visitor() {
    PageRequest request;
    request.page = "help";
    return request;
  }
  // What the page writes between block 8 and block 24.
  static std::string Topic(const std::string& output) {
    const std::size_t from = output.find(Block(8));
    const std::size_t to = output.find(Block(24));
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
      {"Ask_For_Language", Block(23)},
      {"reservation_name", ""},
      {" Reservation_Name", ""},
      {"Reservation_Name ", ""},
      {"", ""},
      {nullptr, ""},
      {"Nothing_Of_That_Name", ""},
  };
  for (const Row& row : rows) {
    const PageRun run = Show(PageRequest::SignedIn("help"), row.id);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Topic(run.output), row.topic) << (row.id ? row.id : "(none)");
  }
}

TEST_F(HelpPage, WholePageAroundTheTopic) {
  const PageRun run = Show(Visitor(), "Event");
  ASSERT_FALSE(run.failed()) << run.error;
  // Blocks 0 to 5 around language and texts, the style element after block 6, the title as
  // stored, the topic, then the closing blocks: nothing of the menu, header or footer.
  EXPECT_EQ(run.output.rfind(Blocks(0, 6) + "<style>", 0), 0u) << run.output.substr(0, 80);
  const std::size_t style_end = run.output.find("</style>");
  ASSERT_NE(style_end, std::string::npos);
  EXPECT_EQ(run.output.substr(style_end + 8), Block(7) + "Club@:@b¬:¬" + Block(8) + "E9" + Blocks(24, 25));
  EXPECT_EQ(run.redirect, "");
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
        connection.Execute(std::string("SELECT help FROM Texts") + language + " ORDER BY Id LIMIT 105");
    int n = 0;
    for (; !texts.Eof() && n < 104; texts.MoveNext()) {
      ++n;
      const std::string text = texts.Field("help").ToText();
      EXPECT_FALSE(text.empty() || text == "¬") << language << " topic " << n;
    }
    EXPECT_EQ(n, 104) << language;
    EXPECT_EQ(texts.Field("help").ToText(), "¬") << language << ": the list ends after topic 104";
  }
}

}  // namespace
}  // namespace help_test
