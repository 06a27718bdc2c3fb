// tests/settings/value_list_form_test.cpp: dropdownboxes_add_or_edit.asp, in-process.
//
// The form shows one box: the requested one (placeholders turned back, found without regard to
// case) or the box whose name comes first by character codes; the chooser lists every box name in
// text order and marks the shown one; the values come by their leading number without the
// administrator group; the caption follows the letters held; without any box the page still
// answers.
#include <gtest/gtest.h>

#include "settings_fixture.h"

namespace settings_test {
namespace {

class ValueListForm : public SettingsSite {
 protected:
  void SetUp() override {
    SettingsSite::SetUp();
    SetRight(11, "VSIUD");
    SetTexts("dropdownboxes_add_or_edit", {"T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "Use", "add", "and",
                                           "change", "or", "delete", "Q1", "Q2"});
    site_.Execute("DELETE FROM DropDownValues");
    AddBox(1, "apple", "TITLE", "fruit notes");
    AddBox(2, "Banana", "STATUS", "");
    AddBox(3, "R&D it#:#s", "TYPE", "");
    AddBox(12, "Groups", "UserGroup", "");
    for (const char* value : {"Administrator", "Member", "10 x", "2 y", "O'Neil <b>"}) {
      site_.Execute("INSERT INTO DropDownValues (UserGroup) VALUES (?)", value);
    }
  }

  void AddBox(int number, const std::string& name, const std::string& column, const std::string& notes) {
    site_.Execute(
        "INSERT INTO DropDownValues (DropDownBoxId, DropDownBoxName_Eng, DropDownBoxColumn, DropDownBoxNotes) "
        "VALUES (?, ?, ?, ?)",
        number, name, column, notes);
  }

  PageRun Show(const std::string& requested, bool with_name = true) {
    PageRequest request = PageRequest::SignedIn("dropdownboxes_add_or_edit", "member");
    if (with_name) request.query = {{"DropDownBoxName", requested}};
    return RunPage(site_, request);
  }
};

// The box shown (the form's Column and DropDownBoxName) and the chooser: every name in text
// order, [179]name[180]name[181] plain, [182]name[183]name[184] the shown one when equal exactly.
// A name no box carries opens the not-found page rather than another box.
TEST_F(ValueListForm, ChoosesTheRequestedOrTheDefaultBox) {
  struct Row {
    const char* name;
    const char* requested;
    bool with_name;
    const char* column;
    const char* chosen;  // as the form carries it
    const char* marked;  // the chooser's marked entry ("" none)
  } const rows[] = {
      {"none requested: capitals first", "", false, "STATUS", "Banana", "Banana"},
      {"a box's name", "apple", true, "TITLE", "apple", "apple"},
      {"other letter case finds it, keeps the request's form", "APPLE", true, "TITLE", "APPLE", ""},
      {"placeholders turned back", "R_am_D it's", true, "TYPE", "R&amp;D it&#39;s", "R&amp;D it&#39;s"},
      {"a name no box carries", "pear", true, "", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const PageRun run = Show(row.requested, row.with_name);
    ASSERT_FALSE(run.failed()) << run.error;
    if (std::string_view(row.column).empty()) {
      EXPECT_EQ(run.redirect, "record_not_found.asp?what=valuelist");
      continue;
    }
    EXPECT_EQ(Stretch(run.output, 198, 200), Block(198) + row.column + Block(199) + row.chosen);
    std::string chooser;
    for (const char* name : {"apple", "Banana", "Groups", "R&amp;D it&#39;s"}) {
      const int first = std::string(name) == row.marked ? 182 : 179;
      chooser += Block(first) + name + Block(first + 1) + name + Block(first + 2);
    }
    EXPECT_EQ(Stretch(run.output, 178, 185).substr(Block(178).size()), chooser);
  }
}

// Values by their leading number, the administrator group left out, markers shown as characters
// and escaped once for the field.
TEST_F(ValueListForm, ListsTheValuesByTheirLeadingNumber) {
  const PageRun run = Show("Groups");
  ASSERT_FALSE(run.failed()) << run.error;
  std::string expected;
  for (const char* value : {"Member", "O&#39;Neil &lt;b&gt;", "2 y", "10 x"}) {
    expected += Block(204) + value + Block(205) + value + Block(206);
  }
  EXPECT_EQ(Stretch(run.output, 204, 211), expected);
}

// A value whose markup names a colour shows the colour's name after a swatch of it and posts the
// value as the field shows it; markup that names no colour, and a plain value, show as they stand.
TEST_F(ValueListForm, ColourValuesShowTheirNameWithASwatch) {
  AddBox(14, "Colours", "Color", "");
  struct Case {
    const char* stored;
    std::string entry;
  } const cases[] = {
      {"@:@option STYLE=Color:#1F5FAD value=\"#1F5FAD\"¬:¬Blue@:@/option¬:¬",
       Block(207) + "&lt;option STYLE=Color:#1F5FAD value=&quot;#1F5FAD&quot;&gt;Blue&lt;/option&gt;" + Block(208) +
           "#1F5FAD" + Block(209) + "Blue" + Block(210)},
      {"@:@font color=#C0392B¬:¬Red@:@/font¬:¬", Block(207) + "&lt;font color=#C0392B&gt;Red&lt;/font&gt;" +
                                                     Block(208) + "#C0392B" + Block(209) + "Red" + Block(210)},
      {"@:@b¬:¬bold@:@/b¬:¬",
       Block(204) + "&lt;b&gt;bold&lt;/b&gt;" + Block(205) + "&lt;b&gt;bold&lt;/b&gt;" + Block(206)},
      {"#2E8B57", Block(204) + "#2E8B57" + Block(205) + "#2E8B57" + Block(206)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    site_.Execute("DELETE FROM DropDownValues WHERE COLOR <> ''");
    site_.Execute("INSERT INTO DropDownValues (COLOR) VALUES (?)", c.stored);
    const PageRun run = Show("Colours");
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Stretch(run.output, 198, 200), Block(198) + "COLOR" + Block(199) + "Colours");
    EXPECT_EQ(Stretch(run.output, 203, 211), Block(203) + c.entry);
  }
}

TEST_F(ValueListForm, CaptionFollowsTheLettersHeld) {
  struct Row {
    const char* right;
    const char* heading;
    const char* caption;  // "" when the submit part is left out
  } const rows[] = {
      {"V", "T3", ""},
      {"VS", "T3", ""},
      {"VI", "T2", "Use add"},
      {"VSID", "T2", "Use add and delete"},
      {"VUD", "T2", "Use change or delete"},
      {"VSIUD", "T2", "Use add and change or delete"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.right);
    SetRight(11, row.right);
    const PageRun run = Show("apple");
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Stretch(run.output, 161, 162), Block(161) + row.heading);
    EXPECT_EQ(Stretch(run.output, 232, 235),
              *row.caption ? Block(232) + Block(233) + row.caption + Block(234) : Block(232));
  }
}

// Notes shown with their entities as text; no box at all: no values, no notes field, an answer.
TEST_F(ValueListForm, NotesAndAnEmptyTable) {
  site_.Execute("UPDATE DropDownValues SET DropDownBoxNotes = 'a #:#b#:# @:@i¬:¬' WHERE DropDownBoxId = 1");
  PageRun run = Show("apple");
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Stretch(run.output, 228, 231), Block(228) + Block(229) + "a &#39;b&#39; &amp;lt;i&amp;gt;" + Block(230));

  site_.Execute("DELETE FROM DropDownValues");
  run = Show("");
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Stretch(run.output, 198, 200), Block(198) + Block(199) + "zzz");
  EXPECT_EQ(Stretch(run.output, 203, 212), Block(203) + Block(211) + kBright);
  EXPECT_EQ(Stretch(run.output, 228, 232), Block(228) + Block(231) + "T8");
  EXPECT_EQ(run.session.Get("http_referer").ToText(), "dropdownboxes_add_or_edit.asp_x");
}

}  // namespace
}  // namespace settings_test
