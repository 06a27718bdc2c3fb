// tests/help/language_selection_test.cpp: language_selection.asp through the page runner: the
// `language` values against sign-in state, user type and group, the chooser's flags from the
// digits of LanguageSupport, and the paths without a choice.
#include <gtest/gtest.h>

#include "support/page_runner.h"

namespace help_test {
namespace {

using namespace testing_support::page_test;

class LanguageSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.Execute("UPDATE Program_Settings SET Font = 'FF', LanguageSupport = '12345'");
    site_.Execute(
        "INSERT INTO Users (Login_Id, Lastname, UserType, UserGroup, UserLanguage) VALUES "
        "('member', 'M', 'realuser', 'Member', '_Eng'), ('shared', 'S', 'dummyuser', 'Member', '_Eng'), "
        "('deskadmin', 'D', 'dummyuser', 'Administrator', '_Eng'), ('untyped', 'U', NULL, 'Member', '_Eng'), "
        "('untypedadmin', 'UA', NULL, 'Administrator', '_Eng'), ('', 'NoLogin', 'realuser', 'Member', '_Eng')");
  }

  PageRun Run(std::vector<std::pair<std::string, vb::Variant>> session, host::NameValueList query) {
    PageRequest request;
    request.page = "language_selection";
    request.session = std::move(session);
    request.query = std::move(query);
    return RunPage(site_, request);
  }
  std::string StoredLanguage(const std::string& login_id) {
    db::Connection connection = site_.Connect();
    return connection.Execute("SELECT UserLanguage FROM Users WHERE Login_Id = ?", login_id)
        .Field("UserLanguage")
        .ToText();
  }
  // What the page writes between block 2 and block 32 (the choice, the chooser, block 31).
  static std::string Choice(const std::string& output) {
    const std::size_t from = output.find(Block(2));
    const std::size_t to = output.find(Block(32));
    if (from == std::string::npos || to == std::string::npos) return "<blocks missing>";
    return output.substr(from + Block(2).size(), to - from - Block(2).size());
  }

  FixtureSite site_;
};

TEST_F(LanguageSelection, AChosenLanguageGoesToTheSessionAndTheSignedInRow) {
  struct Row {
    const char* session_name;  // "User_ID", "Admin_ID" or nullptr (nobody signed in)
    const char* login_id;
    const char* language;
    bool chosen;
    const char* stored;  // the row's language afterwards ("" when the row is not checked)
  };
  const Row rows[] = {
      {"User_ID", "member", " _Ger ", true, "_Ger"},   {"User_ID", "member", "_ger", false, "_Eng"},
      {"User_ID", "member", "   ", false, "_Eng"},     {"User_ID", "member", "German", false, "_Eng"},
      {"User_ID", "shared", "_Ita", true, "_Eng"},     // a dummy account keeps its row
      {"User_ID", "deskadmin", "_Ita", true, "_Ita"},  // unless it is in the administrators' group
      {"User_ID", "untyped", "_Fra", true, "_Eng"},    {"User_ID", "untypedadmin", "_Fra", true, "_Fra"},
      {"Admin_ID", "Administrator", "_Esp", true, ""},  // the fixed administrator has no row
  };
  for (const Row& row : rows) {
    const PageRun run = Run({{row.session_name, vb::Variant(row.login_id)}}, {{"language", row.language}});
    ASSERT_FALSE(run.failed()) << run.error;
    if (row.chosen) {
      EXPECT_EQ(Choice(run.output).substr(0, Block(3).size()), Block(3)) << row.login_id << row.language;
      EXPECT_TRUE(Choice(run.output).ends_with(Block(6) + Block(31))) << row.login_id << row.language;
      EXPECT_EQ(run.session.Get("UserLanguage_Is_Set").ToText(), "Is_Set");
      EXPECT_NE(run.session.Get("UserLanguage").ToText().find('_'), std::string::npos);
    } else {
      EXPECT_EQ(Choice(run.output), Block(7) + Block(31)) << row.login_id << row.language;
      EXPECT_TRUE(run.session.Get("UserLanguage").IsEmpty());
    }
    if (*row.stored != '\0') {
      EXPECT_EQ(StoredLanguage(row.login_id), row.stored) << row.login_id << row.language;
    }
    site_.Execute("UPDATE Users SET UserLanguage = '_Eng'");
  }
}

TEST_F(LanguageSelection, TheAdministratorIdGoesBeforeTheUserId) {
  Run({{"User_ID", vb::Variant("member")}, {"Admin_ID", vb::Variant("deskadmin")}}, {{"language", "_Ger"}});
  EXPECT_EQ(StoredLanguage("deskadmin"), "_Ger");
  EXPECT_EQ(StoredLanguage("member"), "_Eng");
}

TEST_F(LanguageSelection, NobodySignedInSetsTheSessionOnlyAndLogsNothing) {
  const PageRun run = Run({}, {{"language", "_Ita"}});
  EXPECT_EQ(Choice(run.output), Block(3) + "images/languages/png/italian.png" + Block(4) + "it" + Block(5) +
                                    "Italiano" + Block(6) + Block(31));
  EXPECT_EQ(run.session.Get("UserLanguage").ToText(), "_Ita");
  EXPECT_EQ(StoredLanguage(""), "_Eng");  // the row without a login id stays as it was
  EXPECT_FALSE(std::filesystem::exists(site_.Root() / "Session.html"));
}

TEST_F(LanguageSelection, ChooserOffersTheLanguagesItsDigitsEnable) {
  // Each language's link carries the session's link key, then its flag.
  const char* const flags[] = {"english", "german", "french", "italian", "spanish"};
  const auto offered = [&flags](const std::string& languages, const std::string& key) {
    std::string links;
    for (const char language : languages) {
      const int n = language - '1';
      links +=
          Block(15 + 3 * n) + key + Block(16 + 3 * n) + "images/languages/png/" + flags[n] + ".png" + Block(17 + 3 * n);
    }
    return links;
  };
  struct Row {
    const char* digits;     // nullptr: Null
    const char* languages;  // the digits of the languages offered, in the chooser's order
  };
  const Row rows[] = {
      {"12345", "12345"}, {"31", "13"}, {"13", "13"}, {"11", "1"}, {"1, 3", "13"},
      {" 10 ", "1"},      {"15", "15"}, {"789", ""},  {"", ""},    {nullptr, ""},
  };
  const std::string opening = Block(7) + Block(8) + "FF" + Block(9) + "FF" + Block(10) + "FF" + Block(11) + "FF" +
                              Block(12) + "FF" + Block(13) + Block(14);
  for (const Row& row : rows) {
    if (row.digits) {
      site_.Execute("UPDATE Program_Settings SET LanguageSupport = ?", std::string(row.digits));
    } else {
      site_.Execute("UPDATE Program_Settings SET LanguageSupport = NULL");
    }
    const PageRun run = Run({}, {{"ID", "Ask_For_Language"}});
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Choice(run.output),
              opening + offered(row.languages, "&amp;LinkKey=" + run.link_key) + Block(30) + Block(31))
        << (row.digits ? row.digits : "Null");
  }
}

TEST_F(LanguageSelection, PathsWithoutTheChooser) {
  // A chosen language beside the chooser's ID: only the choice.
  EXPECT_EQ(Choice(Run({}, {{"language", "_Ger"}, {"ID", "Ask_For_Language"}}).output),
            Block(3) + "images/languages/png/german.png" + Block(4) + "de" + Block(5) + "Deutsch" + Block(6) +
                Block(31));
  for (const char* id : {"ask_for_language", " Ask_For_Language", ""}) {
    EXPECT_EQ(Choice(Run({}, {{"ID", id}}).output), Block(7) + Block(31)) << id;
  }
  const PageRun run = Run({}, {});
  // The document's start, the style element after block 0, the cache headers after it, the closing
  // block last.
  EXPECT_EQ(run.output.rfind(DocumentStart() + Block(0) + "<style>", 0), 0u);
  EXPECT_TRUE(run.output.ends_with(Block(32)));
  bool cache_control = false;
  for (const auto& [name, value] : run.headers) {
    if (name == "cache-control") cache_control = value == "no-cache";
  }
  EXPECT_TRUE(cache_control);
}

}  // namespace
}  // namespace help_test
