// tests/users/user_main_test.cpp: user_main.asp: heading, filters, the three layouts and their row tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "frame/data_model/seed.h"
#include "frame/stored_text.h"
#include "support/other_program.h"
#include "users/user_directory_rows.h"
#include "users/users_fixture.h"

namespace users_test {
namespace {

std::vector<std::string> DirectoryTexts() {
  std::vector<std::string> texts(63);
  for (int n = 1; n <= 63; ++n) texts[static_cast<std::size_t>(n - 1)] = "t" + std::to_string(n);
  return texts;
}

class Directory : public UserSite {
 protected:
  void SetUp() override {
    UserSite::SetUp();
    SetTexts("user_main", DirectoryTexts());
    SetRight(6, "VS");
  }

  PageRun View(const host::NameValueList& query, const std::string& login_id = "member", bool admin = false) {
    PageRequest request = Member("user_main");
    if (login_id != "member") request = PageRequest::SignedIn("user_main", login_id);
    request.query = query;
    if (admin) request.session.emplace_back("Admin_ID", vb::Variant(login_id));
    PageRun run = RunPage(site_, request);
    EXPECT_FALSE(run.failed()) << run.error;
    return run;
  }

  static bool Has(const PageRun& run, const std::string& text) { return run.output.find(text) != std::string::npos; }
};

// Text 2 follows text 1 when the group may change or delete users, else text 3.
TEST_F(Directory, HeadingNamesWhatTheGroupMayDo) {
  const std::pair<const char*, const char*> cases[] = {{"V", "t3"}, {"VU", "t2"}, {"VD", "t2"}, {"VSIUD", "t2"}};
  for (const auto& [rights, action] : cases) {
    SCOPED_TRACE(rights);
    SetRight(6, rights);
    const PageRun run = View({});
    EXPECT_TRUE(Has(run, std::string("t1") + Block(159) + action + Block(160))) << run.output.substr(0, 3000);
  }
  SetRight(6, "SUD");
  EXPECT_EQ(View({}).redirect, "view_denied.asp");
}

// The menu opens the directory without a format: the list is shown, and the letter links and the
// search form carry it on; a format given is carried as it is, and one that names no layout
// shows none.
TEST_F(Directory, WithoutAFormatTheListIsShownAndCarriedOn) {
  struct Case {
    host::NameValueList query;
    std::string carried;
    bool list_shown;
  };
  const Case cases[] = {
      {{}, "list", true},
      {{{"format", ""}}, "list", true},
      {{{"format", "  "}}, "list", true},
      {{{"format", "list"}, {"view", "r"}}, "list", true},
      {{{"format", "card"}}, "card", false},
      {{{"format", "Card"}}, "Card", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.query));
    const PageRun run = View(c.query);
    EXPECT_TRUE(Has(run, Block(160) + c.carried + Block(161))) << "the link to all users";
    EXPECT_TRUE(Has(run, Block(264) + c.carried + Block(265))) << "the last letter link";
    EXPECT_TRUE(Has(run, Block(268) + c.carried + Block(270))) << "the search form's layout value";
    EXPECT_EQ(Has(run, Block(517) + "Roe" + Block(518)), c.list_shown);
  }
}

// The question asked before a deletion link is followed (page text 62) stands in the page head
// for the site's link script: its line breaks as \r\n, escaped for the attribute.
TEST_F(Directory, TheDeleteQuestionStandsInThePageHead) {
  std::vector<std::string> texts = DirectoryTexts();
  texts[61] = "Delete\r\nthis \"user\"?";
  SetTexts("user_main", texts);
  EXPECT_TRUE(Has(View({}), Block(11) + "Delete\\r\\nthis &quot;user&quot;?" + Block(12)));
  texts[61] = "";
  SetTexts("user_main", texts);
  EXPECT_TRUE(Has(View({}), Block(11) + Block(12)));
}

// The list: the letter test, the row test (S, own name, administrator login, dummy users) and
// the search condition; a SearchWhere outside the searched columns lists nobody.
TEST_F(Directory, ListShowsTheRowsTheFiltersAndRightsAllow) {
  AddPerson("ghost", "Ash", "Al", "Member", "dummyuser");
  AddPerson("nulltype", "Ace", "Ann", "Member");
  site_.Execute("UPDATE Users SET UserType = NULL WHERE Login_Id = 'nulltype'");
  site_.Execute("UPDATE Users SET City = 'Bern' WHERE Login_Id = 'other'");
  struct Case {
    const char* rights;
    host::NameValueList query;
    bool admin;
    std::vector<const char*> shown;
  };
  const Case cases[] = {
      {"VS", {{"format", "list"}}, false, {"Doe", "Doe", "Roe"}},
      {"VS", {{"format", "list"}}, true, {"Ace", "Ash", "Doe", "Doe", "Roe"}},
      {"VS", {{"format", "list"}, {"view", "r"}}, false, {"Roe"}},
      {"VS", {{"format", "list"}, {"view", "alle"}}, false, {}},
      {"VS", {{"format", "list"}, {"orderby", "Name_Up"}}, false, {"Roe", "Doe", "Doe"}},
      {"V", {{"format", "list"}}, false, {"Doe", "Doe"}},
      {"VS", {{"format", "list"}, {"SearchWhere", "city"}, {"SearchFor", "ER"}}, false, {"Roe"}},
      {"VS", {{"format", "list"}, {"SearchWhere", "All"}, {"SearchFor", "bern"}}, false, {"Roe"}},
      {"VS", {{"format", "list"}, {"SearchWhere", "Password"}, {"SearchFor", "x"}}, false, {}},
      {"VS", {{"format", "list"}, {"SearchWhere", "City) OR (1=1"}, {"SearchFor", "x"}}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.query) + " rights " + c.rights + (c.admin ? " admin" : ""));
    SetRight(6, c.rights);
    const PageRun run = View(c.query, c.admin ? "boss" : "member", c.admin);
    std::vector<std::string> shown;
    const std::string name_cell = Block(517);  // the last name follows the name cell's font size
    for (std::size_t at = run.output.find(Block(517)); at != std::string::npos;
         at = run.output.find(Block(517), at + 1)) {
      const std::size_t from = at + Block(517).size();
      shown.push_back(run.output.substr(from, run.output.find('[', from) - from));
    }
    EXPECT_EQ(shown, std::vector<std::string>(c.shown.begin(), c.shown.end())) << name_cell;
  }
}

// A search over every column: any one column holds the text (letter case folded as LIKE folds it,
// accents kept, "_" and "%" as wildcards inside one column, never across two), Null columns hold
// nothing, and an empty text with a group lists every user with a column that is not Null. Texts
// of three characters or more go through the search index, which follows every write.
TEST_F(Directory, SearchOverEveryColumnMatchesWithinOneColumn) {
  AddPerson("zed", "Zett", "Zoe", "Member");
  AddPerson("nul", "Null", std::nullopt, "Member");
  site_.Execute("UPDATE Users SET City = 'Zürich', Notes = '50% axb \"hi\"', Zip_Code = 8001 WHERE Login_Id = 'zed'");
  site_.Execute("UPDATE Users SET City = 'Bern', Misc_5 = 'Kéller' WHERE Login_Id = 'other'");
  site_.Execute(
      "UPDATE Users SET UserGroup = NULL, Middlename = NULL, Title = NULL, Email_1 = NULL WHERE Login_Id = 'nul'");
  struct Case {
    const char* search_for;
    const char* group;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"ZÜR", "", {"Zett"}},
      {"zü", "", {"Zett"}},
      {"\"hi\"", "", {"Zett"}},
      {"i\"", "", {"Zett"}},
      {"rick", "", {"Roe"}},
      {"roe, rick", "", {}},
      {"kel", "", {}},
      {"KÉL", "", {"Roe"}},
      {"a_b", "", {"Zett"}},
      {"50%x", "", {"Zett"}},
      {"Roe%Bern", "", {}},
      {"oe_zü", "", {}},
      {"800", "", {"Zett"}},
      {"null", "", {"Null"}},
      {"member", "", {"Doe", "Roe", "Zett"}},
      {"", "Member", {"Doe", "Doe", "Null", "Roe", "Zett"}},
      {"%", "", {"Doe", "Doe", "Null", "Roe", "Zett"}},
      {"_", "", {"Doe", "Doe", "Null", "Roe", "Zett"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.search_for) + " / " + c.group);
    const PageRun run =
        View({{"format", "list"}, {"SearchWhere", "All"}, {"SearchFor", c.search_for}, {"GroupBox", c.group}});
    std::vector<std::string> shown;
    for (std::size_t at = run.output.find(Block(517)); at != std::string::npos;
         at = run.output.find(Block(517), at + 1)) {
      const std::size_t from = at + Block(517).size();
      shown.push_back(run.output.substr(from, run.output.find('[', from) - from));
    }
    EXPECT_EQ(shown, c.shown);
  }
  // The index follows a change, an added and a deleted row.
  site_.Execute("UPDATE Users SET City = 'Thun' WHERE Login_Id = 'zed'");
  AddPerson("new", "Zürcher", "Zack", "Member");
  site_.Execute("DELETE FROM Users WHERE Login_Id = 'other'");
  for (const auto& [search_for, name] : {std::pair<const char*, const char*>{"ZÜR", "Zürcher"}, {"thu", "Zett"}}) {
    SCOPED_TRACE(search_for);
    const PageRun run = View({{"format", "list"}, {"SearchWhere", "All"}, {"SearchFor", search_for}});
    EXPECT_TRUE(Has(run, Block(517) + name + Block(518))) << run.output.substr(0, 200);
    EXPECT_EQ(run.output.find(Block(517), run.output.find(Block(517)) + 1), std::string::npos);
  }
  EXPECT_FALSE(Has(View({{"format", "list"}, {"SearchWhere", "All"}, {"SearchFor", "kél"}}), "Roe"));
}

// A letter lists the last names that begin with it in either case (non-ASCII letters too); a
// letter without users shows the layout without rows, and only a search that finds nobody at all
// shows the message that there are no users.
TEST_F(Directory, LetterListsItsLastNamesAndTheMessageOnlyWhenNobodyIsFound) {
  AddPerson("uber", "Über", "Ulla", "Member");
  AddPerson("lower", "roth", "Rita", "Member");
  struct Case {
    const char* format;
    const char* view;
    const char* search_for;
    std::vector<std::string> shown;
    bool message;
  };
  const Case cases[] = {
      {"list", "r", "", {"roth", "Roe"}, false},
      {"list", "R", "", {"roth", "Roe"}, false},
      {"list", "ü", "", {"Über"}, false},
      {"list", "Ü", "", {"Über"}, false},
      {"list", "x", "", {}, false},
      {"list", "%", "", {}, false},
      {"list", "r", "Rita", {"roth"}, false},
      {"list", "r", "Ulla", {}, false},
      {"list", "r", "nobody", {}, true},
      {"card", "r", "", {"Roe", "roth"}, false},
      {"card", "x", "", {}, false},
      {"card", "ü", "", {"Über"}, false},
      {"card", "x", "nobody", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.view + " " + c.search_for);
    const PageRun run =
        View({{"format", c.format}, {"view", c.view}, {"SearchWhere", "All"}, {"SearchFor", c.search_for}});
    std::vector<std::string> shown;
    for (const char* name : {"Roe", "roth", "Über"}) {
      const std::string cell = std::string(c.format) == "list" ? Block(517) + name + Block(518) : name;
      if (Has(run, cell)) shown.emplace_back(name);
    }
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> expected = c.shown;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(Has(run, std::string(c.format) == "list" ? "t25" : "t19"), c.message);
  }
}

// A database made before the search index gets it filled from the users already there.
TEST_F(Directory, OlderDatabaseGetsTheSearchIndexFilled) {
  {
    testing_support::OtherProgram other(site_.DatabaseFile());
    other.Run("DROP TABLE Users_Search");
    other.Run("UPDATE Users SET City = 'Bern' WHERE Login_Id = 'other'");
  }
  {
    db::Connection connection = site_.Connect();
    data_model::EnsureSchemaScripts(connection);
  }
  const PageRun run = View({{"format", "list"}, {"SearchWhere", "All"}, {"SearchFor", "BERN"}});
  EXPECT_TRUE(Has(run, Block(517) + "Roe" + Block(518)));
}

// A web address becomes a link only when it is an absolute http: or https: address: a relative
// one would act on this site for whoever follows it. An e-mail address becomes a mailto: link
// with its own "mailto:" taken off; anything else is text.
TEST(DirectoryLinks, OnlyAbsoluteWebAndMailAddressesBecomeLinks) {
  using pelko::users::MailLinkTarget;
  using pelko::users::WebLinkTarget;
  const std::pair<const char*, std::optional<std::string>> web[] = {
      {"https://club.example", "https://club.example"},
      {"HTTP://club.example/a:b", "HTTP://club.example/a:b"},
      {" https://club.example ", "https://club.example"},
      {"group_settings.asp?BenutzergruppeAnpassen=1&GroupBox=Member", std::nullopt},
      {"/group_settings.asp?x=1", std::nullopt},
      {"//evil.example/x", std::nullopt},
      {"http:///x", std::nullopt},
      {"https:club.example", std::nullopt},
      {"www.club.example", std::nullopt},
      {"docs/a:b", std::nullopt},
      {"mailto:a@club.example", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"java\tscript:x", std::nullopt},
      {"data:text/html,x", std::nullopt},
      {"http://", std::nullopt},
  };
  for (const auto& [address, target] : web) EXPECT_EQ(WebLinkTarget(address), target) << address;
  const std::pair<const char*, std::optional<std::string>> mail[] = {
      {"a@club.example", "a@club.example"},
      {"mailto:m@example.org", "m@example.org"},
      {" MailTo:m@example.org ", "m@example.org"},
      {"a@club.example; b@club.example", "a@club.example; b@club.example"},
      {"club.example", std::nullopt},
      {"@club.example", std::nullopt},
      {"mailto:", std::nullopt},
      {"javascript:alert('@')", std::nullopt},
      {"https://x@club.example", std::nullopt},
      {"a@club.example/../user_main.asp", std::nullopt},
  };
  for (const auto& [address, target] : mail) EXPECT_EQ(MailLinkTarget(address), target) << address;
}

// The cards: a web address with an unsafe scheme is written in the text form, a safe one as a
// link; user data is escaped; a third card's half row is closed.
TEST_F(Directory, CardsWriteUnsafeAddressesAsText) {
  site_.Execute(
      "UPDATE Users SET URL_1 = 'javascript:alert(1)', URL_2 = 'https://ok.example', "
      "Lastname = 'Roe<script>\"' WHERE Login_Id = 'other'");
  const PageRun run = View({{"format", "card"}});
  EXPECT_NE(run.output.find(Block(418) + "FF" + Block(419) + "2" + Block(420) + "javascript:alert(1)" + Block(421)),
            std::string::npos);
  EXPECT_EQ(run.output.find(Block(413) + "javascript"), std::string::npos);
  EXPECT_NE(run.output.find(Block(427) + "https://ok.example" + Block(428)), std::string::npos);
  EXPECT_EQ(run.output.find("<script>"), std::string::npos);
  EXPECT_NE(run.output.find("Roe&lt;script&gt;&quot;"), std::string::npos);
  EXPECT_NE(run.output.find(Block(453) + Block(455)), std::string::npos);  // three cards: the last row closed
}

// The details: a missing, hidden or malformed ID gives the message; a shown row its record.
TEST_F(Directory, DetailsOfOneUser) {
  const long long dummy = AddPerson("dummy", "Dum", "My", "Member", "dummyuser");
  site_.Execute("UPDATE Users SET Notes = ' a #:# '' &lt; &gt; ?:? ' WHERE Login_Id = 'other'");
  for (const std::string& id : std::vector<std::string>{"", "abc", "99999", "1 OR 1=1", std::to_string(dummy)}) {
    SCOPED_TRACE(id);
    const PageRun run = View({{"format", "details"}, {"ID", id}});
    EXPECT_NE(run.output.find("t55"), std::string::npos);
    EXPECT_EQ(run.output.find("t56"), std::string::npos);
  }
  const PageRun run = View({{"format", "details"}, {"ID", " " + std::to_string(IdOf("other")) + " "}});
  EXPECT_EQ(run.output.find("t55"), std::string::npos);
  EXPECT_NE(run.output.find("a #:# &#39; &amp;lt; &amp;gt; ?:?" + Block(892)), std::string::npos);
  EXPECT_NE(View({{"format", "details"}, {"ID", std::to_string(dummy)}}, "boss", true).output.find("Dum"),
            std::string::npos);
}

// The search field and the links carry the request's values escaped.
TEST_F(Directory, SearchValuesComeBackEscaped) {
  const PageRun run =
      View({{"format", "list"}, {"SearchWhere", "Usergroup"}, {"GroupBox", "Member"}, {"SearchFor", "<b>\"&"}});
  EXPECT_NE(run.output.find(Block(283) + "&lt;b&gt;&quot;&amp;" + Block(284)), std::string::npos);
  EXPECT_NE(run.output.find(Block(461) + "%3Cb%3E%22%26" + Block(462) + "Member" + Block(463) + "Usergroup"),
            std::string::npos);
}

// The directory's seeded heading is the name its menu item gives it (texts 12 and 13 of the menu,
// the item's two caption lines), in every language.
TEST(DirectorySeed, HeadingIsTheMenuItemsName) {
  testing_support::FixtureSite fresh;
  db::Connection connection = fresh.Connect();
  for (const char* language : {"_Eng", "_Ger", "_Fra", "_Ita", "_Esp"}) {
    SCOPED_TRACE(language);
    const std::string table = std::string("Texts") + language;
    db::Recordset menu = connection.Execute("SELECT Menu FROM " + table + " WHERE Id IN (12, 13) ORDER BY Id");
    std::string caption = pelko::TrimBlanks(menu.Field("Menu").ToText());
    menu.MoveNext();
    caption += " " + pelko::TrimBlanks(menu.Field("Menu").ToText());
    db::Recordset heading = connection.Execute("SELECT user_main FROM " + table + " WHERE Id = 1");
    EXPECT_EQ(heading.Field("user_main").ToText(), caption);
  }
}

}  // namespace
}  // namespace users_test
