// tests/texts/propagation_test.cpp: the propagation rules of text_edit_reply.asp, in-process.
//
// Each rule with its row map: the menu captions and box label prefixes, the group and mail box
// labels, the item texts (labels in five languages, item_edit, item_view), the crossed event_edit
// rows, the user_edit copies and the three caption forms of user_main. A page name in other case
// runs no rule; a copied text that is the end mark alone arrives as "#".
#include <algorithm>

#include <gtest/gtest.h>

#include "texts_fixture.h"

namespace texts_test {
namespace {

class Propagation : public TextSite {
 protected:
  void SetLabel(int box, const std::string& label, const std::string& language = "_Eng") {
    site_.Execute("UPDATE DropDownValues SET DropDownBoxName" + language + " = ? WHERE DropDownBoxId = ?", label, box);
  }
  std::string Caption(int item, const std::string& line, const std::string& language = "_Eng") {
    return Stored("SELECT Menuitem" + line + language + " FROM Menuitems WHERE MenuitemNumber = ?", vb::Variant(item));
  }
  // A post of `page` with texts 1..count holding "<prefix><n>" and the extra values; the column
  // first holds texts up to row `count` at least, as for an editor's form that shows them.
  PageRun PostTexts(const std::string& page, int count, const std::string& prefix, host::NameValueList extra = {},
                    const std::string& language = "_Eng") {
    const std::size_t first = page.find_first_not_of(' ');
    const std::string column = page.substr(first, page.find_last_not_of(' ') - first + 1);
    site_.Execute("UPDATE Texts" + language + " SET " + column + " = '' WHERE Id <= ? AND (" + column + " IS NULL OR " +
                      column + " = ?)",
                  count, kEndMark);
    host::NameValueList form = {{"ProgramPage", page}, {"Col_Nr", std::to_string(count)}};
    for (int n = 1; n <= count; ++n) {
      const std::string name = "PageText" + std::to_string(n);
      const bool given =
          std::any_of(extra.begin(), extra.end(), [&](const auto& value) { return value.first == name; });
      if (!given) form.emplace_back(name, prefix + std::to_string(n));
    }
    for (auto& value : extra) form.push_back(std::move(value));
    return RunPage(site_, Post(form, language));
  }
};

TEST_F(Propagation, MenuCaptions) {
  site_.Execute("UPDATE Menuitems SET MenuitemLower_Eng = 'kept' WHERE MenuitemNumber IN (14, 15, 16)");
  const PageRun run = PostTexts("menu", 34, "M", {{"PageText33", ""}});
  ASSERT_FALSE(run.failed()) << run.error;
  struct Row {
    int item;
    const char* upper;
    const char* lower;
  } const rows[] = {{1, "M2", "M3"},    {6, "M12", "M13"},   {7, "M16", "M17"},   {8, "M18", "M19"},
                    {13, "M28", "M29"}, {14, "M30", "kept"}, {15, "M31", "kept"}, {16, "", "kept"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.item);
    EXPECT_EQ(Caption(row.item, "Upper") + "|" + Caption(row.item, "Lower"), std::string(row.upper) + "|" + row.lower);
  }
  EXPECT_EQ(Text("Texts_Eng", "Menu", 33), "");
}

// The menu rule replaces what stands before a label's first "¬" (the upper captions of items 8, 5
// and 7); an empty label and one without "¬" stay; the remainder keeps at most 100 characters.
TEST_F(Propagation, MenuLabelPrefixes) {
  const std::string long_field(120, 'x');
  SetLabel(1, "Old¬Field");
  SetLabel(2, "");
  SetLabel(3, "NoMark");
  SetLabel(4, "Old¬" + long_field);
  SetLabel(5, "Old¬Two¬Field");
  SetLabel(10, "Old¬Title");
  SetLabel(12, "Old¬Groups");
  SetLabel(1, "Alt¬Feld", "_Ger");
  const PageRun run = PostTexts("menu", 20, "M", {{"PageText18", "One¬Two"}, {"PageText16", "it's"}});
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Label(1), "One¬Two¬Field");
  EXPECT_EQ(Label(2), "");
  EXPECT_EQ(Label(3), "NoMark");
  EXPECT_EQ(Label(4), "One¬Two¬" + long_field.substr(0, 99));
  EXPECT_EQ(Label(5), "One¬Two¬Two¬Field");
  EXPECT_EQ(Label(10), "M10¬Title");
  EXPECT_EQ(Label(12), "it#:#s¬Groups");
  EXPECT_EQ(Label(13), "Mail¬Authentication method");
  EXPECT_EQ(Label(1, "_Ger"), "Alt¬Feld");
  // The next change of the prefix starts at the first "¬" again.
  ASSERT_FALSE(PostTexts("menu", 20, "M", {{"PageText18", "Three"}}).failed());
  EXPECT_EQ(Label(1), "Three¬Two¬Field");
}

TEST_F(Propagation, PageNamesInOtherCaseOrWithBlanksRunNoRule) {
  const std::string caption = Caption(1, "Upper");
  const std::string labels = Label(3) + Label(14) + Label(10);
  for (const char* page : {"Menu", "MENU", " menu", "Item_add", "event_add ", "USER_ADD"}) {
    SCOPED_TRACE(page);
    const PageRun run = PostTexts(page, 20, "X");
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Caption(1, "Upper"), caption);
    EXPECT_EQ(Label(3) + Label(14) + Label(10), labels);
  }
  EXPECT_EQ(Text("Texts_Eng", "Menu", 2), "X2");  // stored into the column all the same
}

TEST_F(Propagation, GroupAndMailBoxLabels) {
  site_.Execute("UPDATE Texts_Ger SET Menu = '  Gruppen ' WHERE Id = 16");
  SetLabel(12, "", "_Ger");
  const std::string english = Label(12);
  ASSERT_FALSE(PostTexts("group_settings", 6, "G", {{"PageText5", " it's "}}, "_Ger").failed());
  EXPECT_EQ(Label(12, "_Ger"), "Gruppen¬it#:#s");
  EXPECT_EQ(Label(12), english);
  ASSERT_FALSE(PostTexts("mail_config", 10, "C", {{"PageText10", "Auth &lt;x&gt; "}}, "_Ger").failed());
  EXPECT_EQ(Label(13, "_Ger"), "Mail¬Auth @:@x¬:¬");
}

// The item rule: box labels in all five languages (a drop-down row's name, one line without
// markup; the edited language's from the post, the others' as stored), item_edit rows 2 to 18,
// item_view rows 7 to 10 without one final asterisk.
TEST_F(Propagation, ItemTexts) {
  for (const auto& [table, prefix] : {std::pair{"Texts_Eng", " Aircraft "}, std::pair{"Texts_Ger", "Flugzeuge"},
                                      std::pair{"Texts_Fra", "Avions"}, std::pair{"Texts_Esp", "Aeronaves"}}) {
    site_.Execute(std::string("UPDATE ") + table + " SET Menu = ? WHERE Id = 18", prefix);
  }
  site_.Execute("UPDATE Texts_Ita SET Menu = NULL WHERE Id = 18");
  site_.Execute("UPDATE Texts_Ger SET item_edit = 'kept' WHERE Id IN (1, 19)");
  site_.Execute("UPDATE Texts_Eng SET item_add = '<i>Sign</i>' WHERE Id = 3");
  site_.Execute("UPDATE Texts_Fra SET item_add = NULL WHERE Id = 3");
  site_.Execute("UPDATE Texts_Ita SET item_add = 'Sigla:' WHERE Id = 3");
  site_.Execute("UPDATE Texts_Esp SET item_add = ? WHERE Id = 2", " Matrícula\r\n2 ");
  const PageRun run = PostTexts("item_add", 19, "K",
                                {{"PageText3", "<b>Kenn\r\nzeichen</b> 'a'"},
                                 {"PageText4", "Typ **"},
                                 {"PageText6", "Klasse *"},
                                 {"PageText11", "\xC2\xAC*"},
                                 {"PageText18", "\xC2\xAC"},
                                 {"FieldType3", "D"},
                                 {"FieldType4", "T"},
                                 {"FieldType2", "D"},
                                 {"FieldType13", "d"}},
                                "_Ger");
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Label(1, "_Ger"), "Flugzeuge¬Kenn zeichen #:#a#:#");
  EXPECT_EQ(Label(1, "_Eng"), "Aircraft¬Sign");
  EXPECT_EQ(Label(1, "_Fra"), "Avions¬");
  EXPECT_EQ(Label(1, "_Ita"), "¬Sigla:");
  EXPECT_EQ(Label(15, "_Ger"), "Flugzeuge¬K2");
  EXPECT_EQ(Label(15, "_Esp"), "Aeronaves¬Matrícula 2");
  for (const char* language : {"_Eng", "_Ger", "_Fra", "_Esp"}) {
    SCOPED_TRACE(language);
    EXPECT_EQ(Label(2, language).find("\xC2\xAC") + 2, Label(2, language).size());    // "T": prefix and "¬" alone
    EXPECT_EQ(Label(16, language).find("\xC2\xAC") + 2, Label(16, language).size());  // "d" is no drop-down
  }
  EXPECT_EQ(Text("Texts_Ger", "item_edit", 3), "<b>Kenn\r\nzeichen</b> #:#a#:#");
  EXPECT_EQ(Text("Texts_Ger", "item_edit", 18), "#");
  EXPECT_EQ(Text("Texts_Ger", "item_edit", 17), "K17");
  EXPECT_EQ(Text("Texts_Ger", "item_edit", 1) + "|" + Text("Texts_Ger", "item_edit", 19), "kept|kept");
  EXPECT_EQ(Text("Texts_Ger", "item_view", 8), "Typ *");
  EXPECT_EQ(Text("Texts_Ger", "item_view", 9), "Klasse ");
  EXPECT_EQ(Text("Texts_Ger", "item_view", 10), "#");
  EXPECT_EQ(Text("Texts_Eng", "item_edit", 3), "Sign:");
}

TEST_F(Propagation, EventTexts) {
  site_.Execute("UPDATE Texts_Eng SET event_edit = 'kept' WHERE Id IN (1, 6, 9)");
  site_.Execute("UPDATE Texts_Eng SET Menu = ' New event ' WHERE Id = 6");
  const std::string german = Label(14, "_Ger");
  const PageRun run =
      PostTexts("event_add", 9, "V", {{"PageText3", "<b>Colour</b>\r\n'x'"}, {"PageText5", "\xC2\xAC"}});
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Label(14), "New event¬<b>Colour</b>\r\n#:#x#:#");
  const char* const expected[] = {"kept", "V2", "<b>Colour</b>\r\n#:#x#:#", "V4", "#", "kept", "V8", "V7", "kept"};
  for (int row = 1; row <= 9; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Text("Texts_Eng", "event_edit", row), expected[row - 1]);
  }
  EXPECT_EQ(Label(14, "_Ger"), german);
}

// user_edit row n takes user_add text n-2 (rows 4 to 37) or n-1 (rows 41 to 52); the other rows stay.
TEST_F(Propagation, UserFormTexts) {
  site_.Execute("UPDATE Texts_Eng SET user_edit = 'kept' WHERE Id IN (1, 2, 3, 38, 39, 40, 53)");
  site_.Execute("UPDATE Texts_Eng SET Menu = 'New member' WHERE Id = 10");
  const PageRun run = PostTexts("user_add", 62, "U", {{"PageText6", "Title*"}, {"PageText10", "\xC2\xAC"}});
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Label(10), "New member¬Title*");
  EXPECT_EQ(Label(11), "New member¬\xC2\xAC");
  struct Row {
    int row;
    const char* text;
  } const rows[] = {{1, "kept"},  {3, "kept"},  {4, "U2"},   {8, "Title*"}, {12, "#"},   {37, "U35"},
                    {38, "kept"}, {40, "kept"}, {41, "U40"}, {52, "U51"},   {53, "kept"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row);
    EXPECT_EQ(Text("Texts_Eng", "user_edit", row.row), row.text);
  }
}

// user_main's captions: row 8 as posted, the list layout's headings bare, the rest with one colon;
// some labels lose one final asterisk first.
TEST_F(Propagation, UserDirectoryCaptions) {
  site_.Execute("UPDATE Texts_Eng SET user_main = 'kept' WHERE Id IN (1, 7, 16, 20, 24, 26, 38, 54, 55)");
  const PageRun run = PostTexts("user_add", 35, "",
                                {{"PageText6", "it's"},
                                 {"PageText7", "First*"},
                                 {"PageText9", "Last**"},
                                 {"PageText12", "a::b"},
                                 {"PageText17", "\xC2\xAC"},
                                 {"PageText19", "Phone:*"},
                                 {"PageText20", "Work"},
                                 {"PageText21", "Fax*"},
                                 {"PageText22", ":"},
                                 {"PageText23", "Mail:"},
                                 {"PageText26", "Web::"},
                                 {"PageText31", ""},
                                 {"PageText18", "*"}});
  ASSERT_FALSE(run.failed()) << run.error;
  struct Row {
    int row;
    const char* caption;
  } const rows[] = {
      {8, "#"},      {9, "Work:"},   {10, "Phone:"}, {11, "Fax*:"},     {12, "Mail:"},  {15, "Web::"},
      {21, "Phone"}, {22, "Work"},   {23, "Mail"},   {27, "First:"},    {29, "Last*:"}, {30, "it#:#s:"},
      {33, "a:b:"},  {35, "Phone:"}, {37, ":"},      {43, "\xC2\xAC:"}, {44, ""},       {48, "Web::"},
      {49, ""},      {1, "kept"},    {7, "kept"},    {38, "kept"},      {54, "kept"},   {55, "kept"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row);
    EXPECT_EQ(Text("Texts_Eng", "user_main", row.row), row.caption);
  }
  EXPECT_EQ(Text("Texts_Eng", "user_edit", 11), "Last**");  // the asterisks stay in user_edit
}

// A heading of the list layout is stored trimmed, as every stored text is: a label written with a
// blank before its colon loses both, and a later store of user_main's texts keeps the heading.
TEST_F(Propagation, ListHeadingsDropTheBlankBeforeTheColon) {
  const PageRun run =
      PostTexts("user_add", 35, "",
                {{"PageText19", "T\xC3\xA9l\xC3\xA9phone :"}, {"PageText20", "Bureau :"}, {"PageText23", "E-mail"}},
                "_Fra");
  ASSERT_FALSE(run.failed()) << run.error;
  struct Row {
    int row;
    const char* caption;
  } const rows[] = {{21, "T\xC3\xA9l\xC3\xA9phone"},   {22, "Bureau"},   {23, "E-mail"},
                    {10, "T\xC3\xA9l\xC3\xA9phone :"}, {34, "Bureau :"}, {45, "E-mail:"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row);
    EXPECT_EQ(Text("Texts_Fra", "user_main", row.row), row.caption);
  }
}

}  // namespace
}  // namespace texts_test
