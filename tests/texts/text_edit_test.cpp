// tests/texts/text_edit_test.cpp: text_edit.asp, in-process.
//
// The editor keeps the edited language in the session, edits only a page its chooser lists
// ("item_add" otherwise), shows every text row up to the column's end row with the stored markers
// as the apostrophe and entity texts (escaped once, so that the form posts them back as stored),
// offers the field type and limit lists on the item entry form's rows, and gives the sending part
// only to a group holding "U" on menu item 12.
#include <gtest/gtest.h>

#include "texts_fixture.h"

namespace texts_test {
namespace {

constexpr int kFirstRowBlock = 223;
constexpr int kRowEndBlock = 266;
constexpr int kColNrBlock = 267;

class TextEditor : public TextSite {
 protected:
  // The first part of a text row, up to its settings cell, for row n holding `shown`.
  static std::string RowHead(const std::string& n, const std::string& shown, const std::string& size = "3") {
    const int r = kFirstRowBlock;
    // The row header's id and the text field's aria-labelledby carry the row's number too.
    return Block(r) + n + Block(r + 1) + "DarkKhaki" + Block(r + 2) + "FF" + Block(r + 3) + n + Block(r + 4) +
           "DarkKhaki" + Block(r + 5) + "PageText" + n + Block(r + 6) + n + Block(r + 7) + size + Block(r + 8) + "FF" +
           Block(r + 9) + "2" + Block(r + 10) + shown + Block(r + 11) + "DarkKhaki" + Block(r + 12);
  }
  // The rows' part of the output: from the first row to the block before Col_Nr.
  static std::string Rows(const PageRun& run) { return Stretch(run.output, kFirstRowBlock, kColNrBlock); }
  // The Col_Nr value.
  static std::string ColNr(const PageRun& run) {
    const std::string from = Block(kColNrBlock);
    const std::size_t at = run.output.find(from);
    if (at == std::string::npos) return "<none>";
    const std::size_t end = run.output.find('[', at + from.size());
    return run.output.substr(at + from.size(), end - at - from.size());
  }
};

TEST_F(TextEditor, GuardAndSendingPartFollowTheRightsOfMenuItem12) {
  struct Row {
    const char* right;
    const char* redirect;
    bool sends;
  } const rows[] = {{"", "view_denied.asp", false},
                    {"U", "view_denied.asp", false},
                    {"V", "", false},
                    {"VU", "", true},
                    {"vu", "view_denied.asp", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.right);
    SetRight(row.right);
    const PageRun run = RunPage(site_, Editor());
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.redirect);
    if (*row.redirect) continue;
    const std::string end = Stretch(run.output, 268, 275);
    EXPECT_EQ(end, row.sends ? Blocks(268, 270) + "E4" + Block(271) + Block(272) + "E5" + Blocks(273, 274)
                             : Block(268) + Block(270) + "E4" + Block(271) + Block(274));
  }
}

TEST_F(TextEditor, EditedLanguageIsKeptInTheSession) {
  struct Row {
    const char* name;
    const char* kept;      // TextLanguage before the view ("" none)
    const char* language;  // the request value
    const char* edited;
  } const rows[] = {
      {"first view takes the interface language", "", "", "_Eng"},
      {"a flag sets it", "", "_Ger", "_Ger"},
      {"kept without a flag", "_Ger", "", "_Ger"},
      {"blanks around a suffix", "_Ger", " _Fra ", "_Fra"},
      {"other letter case is ignored", "_Ger", "_fra", "_Ger"},
      {"no suffix is ignored", "_Ita", "Texts_Eng", "_Ita"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PageRequest request = Editor({{"language", row.language}});
    if (*row.kept) request.session.emplace_back("TextLanguage", vb::Variant(row.kept));
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.session.Get("TextLanguage").ToText(), row.edited);
    EXPECT_NE(run.output.find(Block(191) + row.edited + Block(192)), std::string::npos);  // the flags name it
    EXPECT_NE(run.output.find(Block(210) + row.edited + Block(211)), std::string::npos);  // and the form
  }
}

// The chooser lists the edited language's PROGRAMPAGE names; only a name it lists exactly is edited,
// another name opens the not-found page rather than another page's texts.
TEST_F(TextEditor, ChosenPageIsOneTheChooserLists) {
  struct Row {
    const char* requested;
    const char* chosen;
  } const rows[] = {
      {"", "item_add"}, {"event_add", "event_add"}, {" event_add ", "event_add"}, {"Event_Add", ""}, {"no_page", ""},
      {"menu", "menu"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.requested);
    const PageRun run = RunPage(site_, Editor({{"ProgramPage", row.requested}}));
    ASSERT_FALSE(run.failed()) << run.error;
    if (std::string_view(row.chosen).empty()) {
      EXPECT_EQ(run.redirect, "record_not_found.asp?what=text");
      continue;
    }
    const std::string chosen = row.chosen;
    EXPECT_NE(run.output.find(Block(187) + chosen + Block(188) + chosen + Block(189)), std::string::npos);
    EXPECT_NE(run.output.find(Block(208) + "E10" + Block(209) + chosen + Block(210)), std::string::npos);
  }
}

TEST_F(TextEditor, ChooserEntriesComeFromTheEditedLanguagesList) {
  site_.Execute("UPDATE Texts_Ger SET PROGRAMPAGE = NULL");
  site_.Execute("UPDATE Texts_Ger SET PROGRAMPAGE = 'menu' WHERE Id = 1");
  site_.Execute("UPDATE Texts_Ger SET PROGRAMPAGE = 'event_add' WHERE Id IN (2, 3)");
  site_.Execute("UPDATE Texts_Ger SET PROGRAMPAGE = '' WHERE Id = 4");
  site_.Execute("UPDATE Texts_Ger SET PROGRAMPAGE = 'no_column' WHERE Id = 5");
  const PageRun run = RunPage(site_, Editor({{"language", "_Ger"}, {"ProgramPage", "menu"}}));
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Stretch(run.output, 184, 190), Block(184) + "event_add" + Block(185) + "event_add" + Block(186) +
                                               Block(184) + "event_add" + Block(185) + "event_add" + Block(186) +
                                               Block(187) + "menu" + Block(188) + "menu" + Block(189));
}

TEST_F(TextEditor, FlagsLeadToTheChosenPageInTheirLanguage) {
  site_.Execute("UPDATE Program_Settings SET Font_Size = '1' WHERE Skin_Selected = 1");
  const PageRun run = RunPage(site_, Editor({{"ProgramPage", "user_main"}}));
  ASSERT_FALSE(run.failed()) << run.error;
  std::string flags;
  int block = 195;
  for (const char* word : {"english", "german", "french", "italian", "spanish"}) {
    flags += Block(block) + "user%5Fmain" + Block(block + 1) + "images/languages/png/" + word + "_small.png";
    block += 2;
  }
  EXPECT_EQ(Stretch(run.output, 195, 205), flags);
}

TEST_F(TextEditor, BrowserSwitch) {
  struct Row {
    const char* agent;
    std::string blocks;
  } const rows[] = {{"Mozilla/4.0 (compatible; MSIE 6.0)", Block(193)},
                    {"Mozilla/5.0 Gecko/20100101 Firefox/120.0", Block(194)},
                    {"Mozilla/5.0 (iPhone) Mobile/15E148", ""},
                    {"Mozilla/5.0 (Trident; rv:11.0; ie) like gecko", Block(193) + Block(194)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.agent);
    PageRequest request = Editor();
    request.headers = {{"User-Agent", row.agent}};
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Stretch(run.output, 192, 195), Block(192) + row.blocks);
  }
}

// The explanation and the texts show the stored markers as the apostrophe and entity texts,
// escaped once: the field posts back what is stored, and stored markup cannot break the form.
TEST_F(TextEditor, FieldsShowStoredTextsSoThatTheyPostBackUnchanged) {
  site_.Execute("UPDATE Pages SET event_add = ? WHERE Mark = '_Eng'", "  it#:#s @:@b¬:¬ & ?:? </textarea>  ");
  SetTexts("event_add", {"A \"q\" & B", "#:#@:@¬:¬?:?", "", "<b>bold</b></textarea>"});
  const PageRun run = RunPage(site_, Editor({{"ProgramPage", "event_add"}}));
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Stretch(run.output, 216, 217),
            Block(216) + "it&#39;s &amp;lt;b&amp;gt; &amp; &amp;nbsp; &lt;/textarea&gt;");
  EXPECT_EQ(Rows(run), RowHead("1", "A &quot;q&quot; &amp; B") + Block(kRowEndBlock) +
                           RowHead("2", "&#39;&amp;lt;&amp;gt;&amp;nbsp;") + Block(kRowEndBlock) + RowHead("3", "") +
                           Block(kRowEndBlock) + RowHead("4", "&lt;b&gt;bold&lt;/b&gt;&lt;/textarea&gt;") +
                           Block(kRowEndBlock));
  EXPECT_EQ(ColNr(run), "4");
}

TEST_F(TextEditor, RowsEndAtTheColumnsEndRow) {
  struct Row {
    const char* name;
    const char* row3;  // nullptr: Null
    const char* col_nr;
  } const rows[] = {{"end mark", "\xC2\xAC", "2"}, {"Null", nullptr, "2"}, {"empty text goes on", "", "4"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetTexts("event_add", {"a", "b", "c", "d"});
    site_.Execute("UPDATE Texts_Eng SET event_add = ? WHERE Id = 3",
                  row.row3 ? vb::Variant(std::string(row.row3)) : vb::Variant::Null());
    const PageRun run = RunPage(site_, Editor({{"ProgramPage", "event_add"}}));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(ColNr(run), row.col_nr);
  }
  SetTexts("event_add", {});
  EXPECT_EQ(ColNr(RunPage(site_, Editor({{"ProgramPage", "event_add"}}))), "");
}

TEST_F(TextEditor, HelpTextsGetTallFields) {
  SetTexts("help", {"topic"});
  const PageRun run = RunPage(site_, Editor({{"ProgramPage", "help"}}));
  EXPECT_EQ(Rows(run), RowHead("1", "topic", "10") + Block(kRowEndBlock));
}

// Rows with a one-letter field type in Pages get the field type list and the limit list; the
// limit options follow the limit rows' order and mark the limit the row's item column carries.
TEST_F(TextEditor, ItemRowsOfferFieldTypeAndLimitLists) {
  SetTexts("item_add", {"Title", "Reg", "Sign", "Type", "Seats"});
  site_.Execute("UPDATE Pages SET item_add = NULL WHERE Mark IN ('2', '3', '4', '5')");
  site_.Execute("UPDATE Pages SET item_add = 'D' WHERE Mark = '3'");
  site_.Execute("UPDATE Pages SET item_add = 't' WHERE Mark = '4'");
  site_.Execute("UPDATE Pages SET item_add = 'TT' WHERE Mark = '5'");
  site_.Execute("INSERT INTO Pages (Id, Mark, item_add) VALUES (400, '1', 'T')");  // row 1 has no item column
  site_.Execute("UPDATE Pages SET item_add = 'Sign' WHERE Mark = 'MaxTime'");
  site_.Execute("UPDATE Pages SET item_add = NULL WHERE Mark = 'MinTime'");
  site_.Execute("UPDATE Pages SET Id = 300 WHERE Mark = 'MaxTime'");  // limit rows by Id: MinTime, MaxNrRes, MaxTime
  const PageRun run = RunPage(site_, Editor());
  ASSERT_FALSE(run.failed()) << run.error;
  const int r = kFirstRowBlock;
  auto lists = [&](const std::string& n, bool d, bool t, bool max_time, bool max_nr_res) {
    // Each list stands in a label with its caption (texts 12 and 13).
    std::string out = Block(r + 13) + "E12" + Block(r + 14) + "FieldType" + n + Block(r + 15) + "FF" + Block(r + 16) +
                      "2" + Block(r + 17) + "Fuchsia" + Block(r + 18) + (d ? Block(r + 19) : "") + Block(r + 20) +
                      "E6" + Block(r + 21) + (t ? Block(r + 22) : "") + Block(r + 23) + "E7" + Block(r + 24) + "E13" +
                      Block(r + 25) + "RestrField" + n + Block(r + 26) + "FF" + Block(r + 27) + "2" + Block(r + 28) +
                      "Fuchsia" + Block(r + 29);
    out += Block(r + 34) + Block(r + 36) + "E9" + Block(r + 37);                                       // MinTime (Null)
    out += Block(r + 38) + (max_nr_res ? Block(r + 39) : "") + Block(r + 40) + "E10" + Block(r + 41);  // MaxNrRes ("")
    out += Block(r + 30) + (max_time ? Block(r + 31) : "") + Block(r + 32) + "E8" + Block(r + 33);     // MaxTime
    return out + Block(r + 42) + Block(r + 43);
  };
  EXPECT_EQ(Rows(run), RowHead("1", "Title") + lists("1", false, true, false, true) + RowHead("2", "Reg") +
                           Block(kRowEndBlock) + RowHead("3", "Sign") + lists("3", true, false, true, false) +
                           RowHead("4", "Type") + lists("4", false, false, false, false) + RowHead("5", "Seats") +
                           Block(kRowEndBlock));
}

TEST_F(TextEditor, EditPagesGetNoLists) {
  SetTexts("item_edit", {"Title", "Reg", "Sign"});
  site_.Execute("UPDATE Pages SET item_edit = 'D' WHERE Mark = '3'");
  const PageRun run = RunPage(site_, Editor({{"ProgramPage", "item_edit"}}));
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Rows(run), RowHead("1", "Title") + Block(kRowEndBlock) + RowHead("2", "Reg") + Block(kRowEndBlock) +
                           RowHead("3", "Sign") + Block(kRowEndBlock));
}

// The editor's own texts show their markers as entity texts; its script's captions go into data
// attributes, escaped.
TEST_F(TextEditor, OwnTextsShowMarkersAsEntityTexts) {
  SetTexts("text_edit",
           {"Edit @:@texts¬:¬", "E2", "E3", "E4", "E5", "E6", "E7", "Max \"long\"", "E9", "E10", "E11", "E12", "E13"});
  const PageRun run = RunPage(site_, Editor());
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Stretch(run.output, 174, 175), Block(174) + "Edit &amp;lt;texts&amp;gt;");
  EXPECT_EQ(Stretch(run.output, 206, 207), Block(206) + "Max &quot;long&quot;");
}

}  // namespace
}  // namespace texts_test
