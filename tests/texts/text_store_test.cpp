// tests/texts/text_store_test.cpp: text_edit_reply.asp, in-process: its guard, what one post
// stores, its result lines, its one transaction and the next page seeing what it stored.
#include <gtest/gtest.h>

#include "texts_fixture.h"

namespace texts_test {
namespace {

// Posts the editor's form to the reply page in-process, then checks the database and the numbered
// blocks of the answer. Tests put start values in place with SQL, build a request with Post, which
// supplies the referer and the edited language, run it with RunPage and read back through
// PagesValue and Text. An explanation is held in the Pages row whose Mark is the language suffix,
// a text in that language's Texts table under its row number. Tests that run several posts in a
// loop share one site, so they reset the checked values before each run.
class TextStore : public TextSite {
 protected:
  std::string Explanation(const std::string& column = "event_add", const std::string& language = "_Eng") {
    return PagesValue(column, language);
  }
};

// A row's expected pair covers both languages, so a post that lands in the wrong one is caught
// too: the "_Ger" row must give "old|new", not "new|old".
TEST_F(TextStore, GuardRefusesBeforeAnythingIsStored) {
  struct Row {
    const char* name;
    const char* right;
    const char* referer;
    const char* field;
    const char* language;
    const char* page;
    const char* explanations;  // English|German afterwards
  } const rows[] = {
      {"the form's post", "VU", "http://club.test/text_edit.asp", "", "_Eng", "event_add", "new|old"},
      {"letters in any order", "UVI", "http://club.test/text_edit.asp", "", "_Eng", "event_add", "new|old"},
      {"hidden field without referer", "VU", "", "text_edit.asp_x", "_Ger", "event_add", "old|new"},
      {"page name in other case names its column", "VU", "http://club.test/text_edit.asp", "", "_Eng", "Event_Add",
       "new|old"},
      {"V without U", "V", "http://club.test/text_edit.asp", "", "_Eng", "event_add", "old|old"},
      {"U without V", "U", "http://club.test/text_edit.asp", "", "_Eng", "event_add", "old|old"},
      {"lower-case letters", "vu", "http://club.test/text_edit.asp", "", "_Eng", "event_add", "old|old"},
      {"another form's referer", "VU", "http://club.test/item_add.asp", "text_edit.asp_x", "_Eng", "event_add",
       "old|old"},
      {"no edited language", "VU", "http://club.test/text_edit.asp", "", "", "event_add", "old|old"},
      {"a language that is no suffix", "VU", "http://club.test/text_edit.asp", "", "_Eng; DROP", "event_add",
       "old|old"},
      {"a suffix in other case", "VU", "http://club.test/text_edit.asp", "", "_eng", "event_add", "old|old"},
      {"a page the editor does not offer", "VU", "http://club.test/text_edit.asp", "", "_Eng", "Users", "old|old"},
      {"a column name with SQL", "VU", "http://club.test/text_edit.asp", "", "_Eng", "event_add = 'x' --", "old|old"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // An earlier row may have stored "new" in either language; without this reset a refused post
    // would seem to have stored something.
    site_.Execute("UPDATE Pages SET event_add = 'old' WHERE Mark IN ('_Eng', '_Ger')");
    SetRight(row.right);
    // Col_Nr is empty, so an accepted post changes the explanation alone. For the row with an
    // empty language, Post leaves TextLanguage out of the session and sends an empty form field.
    PageRequest request =
        Post({{"ProgramPage", row.page}, {"ExplainPage", "new"}, {"Col_Nr", ""}, {"http_referer", row.field}},
             row.language);
    // Post sets the editor's referer by default. It has to go first, or the rows with an empty
    // referer would still send one and the hidden field would not be tested.
    request.headers.clear();
    if (*row.referer) request.headers = {{"Referer", row.referer}};
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    // The redirect is derived from the expected pair: when both explanations stay "old" the guard
    // must have sent the user to the denied page, otherwise there is no redirect.
    EXPECT_EQ(run.redirect, std::string(row.explanations) == "old|old" ? "view_denied.asp" : "");
    EXPECT_EQ(Explanation("event_add", "_Eng") + "|" + Explanation("event_add", "_Ger"), row.explanations);
  }
}

// A page the edited language's list does not hold is refused, although other lists hold it.
TEST_F(TextStore, PageMustBeOfferedInTheEditedLanguage) {
  // Only the German list loses the page; the English one is left as it was, so a check against the
  // wrong language's list would let this post through.
  site_.Execute("UPDATE Texts_Ger SET PROGRAMPAGE = '' WHERE PROGRAMPAGE = 'event_add'");
  const PageRun run = RunPage(site_, Post({{"ProgramPage", "event_add"}, {"ExplainPage", "neu"}}, "_Ger"));
  EXPECT_EQ(run.redirect, "view_denied.asp");
  EXPECT_NE(Explanation("event_add", "_Ger"), "neu");
}

// Row i of the table is posted as PageText i+1 and read back from Id i+1, so the order of the rows
// fixes their numbers. A lone end mark is stored as "#", with or without blanks around it, since
// stored as it is it would end the column there; inside a longer text it stays.
TEST_F(TextStore, TextsAreStoredInTheirStoredForm) {
  struct Row {
    const char* posted;  // nullptr: not posted
    const char* stored;
  } const rows[] = {
      {"it's", "it#:#s"},
      {"&lt;b&gt;x&lt;/b&gt;", "@:@b¬:¬x@:@/b¬:¬"},
      {"<b>raw</b>", "<b>raw</b>"},
      {"&LT;caps&GT;", "&LT;caps&GT;"},
      {"a&nbsp;b", "a?:?b"},
      {"  blanks  ", "blanks"},
      {"line\r\nbreak", "line\r\nbreak"},
      {"\xC2\xAC", "#"},
      {"  \xC2\xAC ", "#"},
      {"a\xC2\xAC"
       "b",
       "a\xC2\xAC"
       "b"},
      {"", ""},
      {nullptr, ""},
  };
  // Col_Nr is the number of table rows, 12 here, and counts the text that is not posted.
  host::NameValueList form = {{"ProgramPage", "event_add"}, {"Col_Nr", std::to_string(std::size(rows))}};
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    // A nullptr row leaves its field out of the form. Its number is still within Col_Nr, so the
    // stored text becomes empty instead of staying "old".
    if (rows[i].posted) form.emplace_back("PageText" + std::to_string(i + 1), rows[i].posted);
  }
  // Fills one row more than the post covers: rows 1 to 12 must change, row 13 must not. Adding
  // table rows means raising this limit and the number checked below.
  site_.Execute("UPDATE Texts_Eng SET event_add = 'old' WHERE Id <= 13");
  const PageRun run = RunPage(site_, Post(form));
  ASSERT_FALSE(run.failed()) << run.error;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(Text("Texts_Eng", "event_add", static_cast<int>(i + 1)), rows[i].stored);
  }
  EXPECT_EQ(Text("Texts_Eng", "event_add", 13), "old");
  // The same row of the other language's table must keep its text.
  EXPECT_EQ(Text("Texts_Ger", "event_add", 1), "Neues Ereignis");
}

// Col_Nr empty or absent counts as 0 (only the explanation); one that is not a whole number, or
// that would reach the column's end row (the first holding the end mark or Null; the text table's
// last row for a column without one), stores nothing and says so.
TEST_F(TextStore, NumberOfTexts) {
  // The explanation and text 1 are both posted as "new", which tells three outcomes apart: with
  // "-1" only the explanation changes, with "1" both do, with "5" neither does.
  struct Row {
    bool filled;         // every row of the column holds a text (no end row)
    const char* col_nr;  // nullptr: not posted
    bool stored;
    const char* text1;
  } const rows[] = {
      {false, nullptr, true, "old"},
      {false, "", true, "old"},
      {false, " 0 ", true, "old"},
      {false, "-1", true, "old"},
      {false, "1", true, "new"},
      {false, "x", false, "old"},
      {false, "1.5", false, "old"},
      {false, "1e1", false, "old"},
      {false, "4", true, "new"},  // the last text before the end row 5
      {false, "5", false, "old"},
      {false, "199", false, "old"},
      {false, "99999999999", false, "old"},
      {true, "199", true, "new"},
      {true, "200", false, "old"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.filled ? "filled " : "") + (row.col_nr ? row.col_nr : "absent"));
    site_.Execute("UPDATE Pages SET event_add = 'old' WHERE Mark = '_Eng'");
    SetTexts("event_add", {"old", "b", "c", "d"});
    // The bound flag switches the whole statement: when false no row matches and the four texts
    // keep their end row 5; when true every row after the first gets a text, so 199 is accepted
    // and 200 refused.
    site_.Execute("UPDATE Texts_Eng SET event_add = 'x' WHERE Id > 1 AND ?", row.filled);
    host::NameValueList form = {{"ProgramPage", "event_add"}, {"ExplainPage", "new"}, {"PageText1", "new"}};
    if (row.col_nr) form.emplace_back("Col_Nr", row.col_nr);
    const PageRun run = RunPage(site_, Post(form));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Explanation(), row.stored ? "new" : "old");
    EXPECT_EQ(Text("Texts_Eng", "event_add", 1), row.text1);
    // After block 158 a stored post shows R2, the page name and R3, while a refused one shows R4
    // at once and none of the blocks 159 to 163.
    EXPECT_EQ(Stretch(run.output, 154, 164), Block(154) + "Maroon" + Block(155) + "R1" + Block(156) + "FF" +
                                                 Block(157) + "2" + Block(158) +
                                                 (row.stored ? "R2" + Block(159) + "event_add" + Block(160) + "FF" +
                                                                   Block(161) + "2" + Block(162) + "R3" + Block(163)
                                                             : std::string("R4")));
  }
}

// The form names the language it was made for; while the session edits another one (another
// window chose another flag since), the post stores nothing, in neither language, and says why.
TEST_F(TextStore, PostForAnotherLanguageThanTheSessionEditsStoresNothing) {
  // Blanks around the form's language are ignored, but letter case counts and an empty value does
  // not match.
  struct Row {
    const char* session;
    const char* form;
    bool stored;
  } const rows[] = {{"_Ger", "_Ger", true},   {"_Fra", "_Ger", false}, {"_Ger", "_Fra", false},
                    {"_Ger", " _Ger ", true}, {"_Ger", "_ger", false}, {"_Ger", "", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.session) + " " + row.form);
    site_.Execute("UPDATE Pages SET event_add = 'old' WHERE Mark IN ('_Ger', '_Fra')");
    for (const char* table : {"Texts_Ger", "Texts_Fra"}) {
      site_.Execute(std::string("UPDATE ") + table + " SET event_add = 'old', event_edit = 'old' WHERE Id = 2");
    }
    // Because the form names a language itself, even an empty one, Post does not add its own; the
    // last argument then sets only the session's language.
    const PageRun run = RunPage(site_, Post({{"ProgramPage", "event_add"},
                                             {"language", row.form},
                                             {"ExplainPage", "new"},
                                             {"Col_Nr", "2"},
                                             {"PageText2", "new"}},
                                            row.session));
    ASSERT_FALSE(run.failed()) << run.error;
    // A language mismatch is no guard refusal: the page is shown and explains itself with R5,
    // instead of redirecting.
    EXPECT_EQ(run.redirect, "");
    const std::string other = std::string(row.session) == "_Ger" ? "_Fra" : "_Ger";
    const std::string table = std::string("Texts") + row.session;
    const std::string expected = row.stored ? "new" : "old";
    EXPECT_EQ(Explanation("event_add", row.session), expected);
    // The text posted for event_add must reach event_edit in the same row as well, so both columns
    // change together or not at all.
    EXPECT_EQ(Text(table, "event_add", 2) + "|" + Text(table, "event_edit", 2), expected + "|" + expected);
    EXPECT_EQ(Explanation("event_add", other) + "|" + Text("Texts" + other, "event_add", 2), "old|old");
    EXPECT_EQ(Stretch(run.output, 158, 160), Block(158) + (row.stored ? "R2" + Block(159) + "event_add" : "R5"));
  }
}

// The signed-in user is "member" throughout; only the session's Admin_ID varies. Text 39 must be
// stored each time, which shows that a withheld text 40 is skipped by itself and the rest of the
// post still counts.
TEST_F(TextStore, HelpText40OnlyForTheBuiltInAdministrator) {
  struct Row {
    const char* admin_id;
    const char* page;
    const char* text40;
  } const rows[] = {{"", "help", "old"},
                    {"boss", "help", "old"},
                    {"Administrator", "help", "new"},
                    {"", "event_view", "new"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.page) + " " + row.admin_id);
    // Each run overwrites these rows, so both columns are set back up to row 40, the highest
    // number posted.
    site_.Execute("UPDATE Texts_Eng SET help = 'old', event_view = 'old' WHERE Id <= 40");
    PageRequest request =
        Post({{"ProgramPage", row.page}, {"Col_Nr", "40"}, {"PageText39", "new"}, {"PageText40", "new"}});
    if (*row.admin_id) request.session.emplace_back("Admin_ID", vb::Variant(row.admin_id));
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Text("Texts_Eng", row.page, 39), "new");
    EXPECT_EQ(Text("Texts_Eng", row.page, 40), row.text40);
  }
}

TEST_F(TextStore, FieldTypesAndLimitRows) {
  // All three limit rows start with a value that no expected result contains, so each of them has
  // to be rewritten by the post.
  site_.Execute("UPDATE Pages SET item_add = 'Misc_1' WHERE Mark IN ('MaxTime', 'MinTime', 'MaxNrRes')");
  const PageRun run = RunPage(site_, Post({{"ProgramPage", "item_add"},
                                           {"Col_Nr", "19"},
                                           {"FieldType3", "D"},
                                           {"FieldType4", ""},
                                           {"FieldType6", " x'y "},
                                           {"RestrField5", "MaxTime"},
                                           {"RestrField1", "MinTime"},
                                           {"RestrField2", "MaxNrRes"},
                                           {"RestrField14", "MaxNrRes"},
                                           {"RestrField7", "maxtime"}}));
  ASSERT_FALSE(run.failed()) << run.error;
  // Field types posted for item_add are written to item_edit too. An empty type is stored as "T",
  // and " x'y " loses its blanks and gets the apostrophe marker.
  EXPECT_EQ(PagesValue("item_add", "3") + "|" + PagesValue("item_edit", "3"), "D|D");
  EXPECT_EQ(PagesValue("item_add", "4") + "|" + PagesValue("item_edit", "4"), "T|T");
  EXPECT_EQ(PagesValue("item_add", "6") + "|" + PagesValue("item_edit", "6"), "x#:#y|x#:#y");
  // Text row 5 stands for Seats, and "maxtime" from row 7 is ignored because of its case. Row 1
  // has no item column, so MinTime ends up empty. Rows 2 and 14 both claim MaxNrRes and the later
  // one wins, giving Misc_2.
  EXPECT_EQ(PagesValue("item_add", "MaxTime"), "Seats");
  EXPECT_EQ(PagesValue("item_add", "MinTime"), "");
  EXPECT_EQ(PagesValue("item_add", "MaxNrRes"), "Misc_2");

  // Another page's field types and limits go into its own column only.
  const PageRun other =
      RunPage(site_,
              Post({{"ProgramPage", "event_add"}, {"Col_Nr", "3"}, {"FieldType3", "T"}, {"RestrField3", "MaxTime"}}));
  ASSERT_FALSE(other.failed()) << other.error;
  // The "D" and "Seats" left by the first post serve as the control values here, so the two posts
  // must stay in this order.
  EXPECT_EQ(PagesValue("event_add", "3") + "|" + PagesValue("item_edit", "3"), "T|D");
  EXPECT_EQ(PagesValue("event_add", "MaxTime") + "|" + PagesValue("item_add", "MaxTime"), "Sign|Seats");
}

// One post is one transaction: a statement that fails part-way leaves every earlier one undone.
TEST_F(TextStore, FailurePartWayStoresNothing) {
  // Without this table the menu post fails. Neither the explanation nor text 1 may then hold the
  // posted value.
  site_.Execute("DROP TABLE Menuitems");
  const PageRun run = RunPage(site_, Post({{"ProgramPage", "menu"},
                                           {"ExplainPage", "new"},
                                           {"Col_Nr", "2"},
                                           {"PageText1", "new"},
                                           {"PageText2", "new"}}));
  EXPECT_TRUE(run.failed());
  EXPECT_NE(PagesValue("Menu", "_Eng"), "new");
  EXPECT_NE(Text("Texts_Eng", "Menu", 1), "new");
}

// What the store writes shows on the very next page: the frame keeps texts only behind the
// text tables' change counter.
TEST_F(TextStore, NextPageShowsTheStoredTexts) {
  // This first view gives the frame a chance to keep the old texts; without it the last view could
  // read fresh ones and prove nothing.
  const PageRun before = RunPage(site_, Editor());
  ASSERT_FALSE(before.failed()) << before.error;
  ASSERT_NE(before.output.find(Block(174) + "E1" + Block(175)), std::string::npos);
  ASSERT_FALSE(
      RunPage(site_, Post({{"ProgramPage", "text_edit"}, {"Col_Nr", "1"}, {"PageText1", "Texts, new"}})).failed());
  // The second post changes a menu text, which the editor page shows through its frame, so both
  // the page's own texts and the frame's are covered.
  ASSERT_FALSE(RunPage(site_, Post({{"ProgramPage", "menu"}, {"Col_Nr", "1"}, {"PageText1", "Menu, new"}})).failed());
  const PageRun after = RunPage(site_, Editor());
  EXPECT_NE(after.output.find(Block(174) + "Texts, new" + Block(175)), std::string::npos);
  EXPECT_NE(after.output.find("Menu, new"), std::string::npos);
}

}  // namespace
}  // namespace texts_test
