// tests/items/item_form_test.cpp: the item form of item_edit.asp and item_add.asp, in-process.
//
// The form is built from the page texts (a row shows when its label is set) and the field types
// of Pages ("T" text input, "D" drop-down of the same-named value list, anything else the label
// alone); shown rows alternate the bright and dark cell colours; the group list marks the groups
// of the item's Disabled list; the notes are shown or carried hidden. Outputs are compared block
// by block (marker template: block n is "[n]").
#include <gtest/gtest.h>

#include "items/item_form.h"
#include "items_fixture.h"

namespace items_test {
namespace {

// item_edit.asp: the form's first row starts at block 171 (21 blocks a row, the group row at 381
// after ten rows, the notes at 499, the form's end at 508).
constexpr int kEditFirstRow = 171;
constexpr int kEditGroupRow = 381;
constexpr int kEditNotesRow = 499;
int EditRow(int index) { return index < 10 ? kEditFirstRow + 21 * index : 394 + 21 * (index - 10); }

class ItemForm : public ItemSite {
 protected:
  void SetUp() override {
    ItemSite::SetUp();
    SetRights("V", "VS");
    // Rows 2 (Reg), 4 (Type) and 5 (Seats) are labelled; row 3 (Sign) is not.
    SetTexts("item_edit", {"Edit", "Reg:",    "", "Type:", "Seats:", "", "", "",       "",     "",
                           "",     "Groups:", "", "",      "",       "", "", "Notes:", "Note", "Save"});
    site_.Execute("UPDATE Pages SET item_edit = NULL, item_add = NULL");
    site_.Execute("UPDATE Pages SET item_edit = 'T', item_add = 'T' WHERE Mark = '2'");
    site_.Execute("UPDATE Pages SET item_edit = ' t ', item_add = ' t ' WHERE Mark = '4'");
    site_.Execute("UPDATE Pages SET item_edit = 'D', item_add = 'D' WHERE Mark = '5'");
    site_.Execute("INSERT INTO DropDownValues (SEATS) VALUES ('10'), ('@:@font color=#FF0000¬:¬12@:@/font¬:¬')");
  }

  long long Item(const std::string& seats, const std::string& disabled, const std::string& notes) {
    const long long id = AddItem("HB-ABC", "other");
    site_.Execute("UPDATE Aircrafts SET Immatriculation = 'D-E#:#X', Seats = ?, Disabled = ?, Notes = ? WHERE ID = ?",
                  seats, disabled, notes, id);
    return id;
  }

  PageRun Edit(long long id) {
    PageRequest request = Member("item_edit");
    request.query = {{"ID", " " + std::to_string(id) + " "}};
    return RunPage(site_, request);
  }
};

TEST_F(ItemForm, RowsFollowTextsAndFieldTypes) {
  SetRights("V", "VSU");
  const PageRun run = Edit(Item("12", "Member", "  a#:#b 'c' <i> &lt; @:@  "));
  ASSERT_FALSE(run.failed()) << run.error;
  const std::string options = "[244][245]#FF0000[246]12[247]12[248]" +
                              std::string("[249]#000000[250]1[251]1[252][249]#000000[250]2[251]2[252]") +
                              "[249]#000000[250]4[251]4[252][249]#000000[250]6[251]6[252]" +
                              "[249]#000000[250]10[251]10[252][253][254]";
  struct Row {
    const char* name;
    int first;
    int next;
    std::string expected;
  } const rows[] = {
      {"text input, first shown row bright, the value as stored (a marker typed stays)", EditRow(0), EditRow(1),
       "[171]Beige[172]FF[173]2[174]Fuchsia[175]Reg:[176][177]Immatriculation[178]D-E#:#X[179][191]"},
      {"row without label writes nothing", EditRow(1), EditRow(2), ""},
      {"lower-case type: label alone, dark", EditRow(2), EditRow(3),
       "[213]DarkKhaki[214]FF[215]2[216]Fuchsia[217]Type:[218][233]"},
      {"drop-down in leading-number order, the marked-up value chosen by its text", EditRow(3), EditRow(4),
       "[234]Beige[235]FF[236]2[237]Fuchsia[238]Seats:[239][243]Seats" + options},
      {"groups: the Disabled list's chosen", kEditGroupRow, kEditGroupRow + 13,
       "[381]DarkKhaki[382]FF[383]2[384]Fuchsia[385]Groups:[386][390]Administrator[391]Administrator[392][387]Member["
       "388]Member["
       "389]"
       "[393]"},
      {"notes as stored (a marker typed stays), escaped", kEditNotesRow, 508,
       "[499]Beige[500]FF[501]2[502]Fuchsia[503]Notes:[504]a#:#b &#39;c&#39; &lt;i&gt; &amp;lt; @:@[505]"},
      {"form end with the submit part", 508, 513, "[508]Note[509][510]Save[511][512]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.expected.empty()) {
      EXPECT_EQ(run.output.find(Block(row.first)), std::string::npos);
    } else {
      EXPECT_EQ(Stretch(run.output, row.first, row.next), row.expected);
    }
  }
}

// A stored value that is none of the list's values stays chosen (as one more entry); notes whose
// label is empty are carried hidden; without "U" another member's item has no submit part.
TEST_F(ItemForm, KeepsUnlistedValueAndHiddenNotes) {
  SetTexts("item_edit",
           {"Edit", "", "", "", "Seats:", "", "", "", "", "", "", "", "", "", "", "", "", "", "Note", "Save"});
  const PageRun run = Edit(Item("7", "", "x"));
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_NE(Stretch(run.output, EditRow(3), EditRow(4))
                .find("[249]#000000[250]10[251]10[252][245]#000000[246]7[247]7[248][253]"),
            std::string::npos)
      << Stretch(run.output, EditRow(3), EditRow(4));
  EXPECT_EQ(Stretch(run.output, kEditGroupRow, kEditGroupRow + 1), "[381]DarkKhaki");
  EXPECT_EQ(Stretch(run.output, kEditNotesRow + 7, 513), "[506]x[507][508]Note[509][512]");
}

TEST_F(ItemForm, EditRights) {
  const long long others = Item("1", "", "");
  const long long own = AddItem("HB-OWN", "member");
  struct Row {
    const char* rights;
    long long id;
    const char* redirect;
    bool submit;
  } const rows[] = {
      {"VU", others, "view_denied.asp", false},  // may change others' items, may not see them
      {"VU", own, "", true},
      {"VS", others, "", false},
      {"VS", own, "", true},
      {"Vsu", own, "", true},  // lower-case letters count as absent; own items all the same
      {"Vsu", others, "view_denied.asp", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.rights) + " " + std::to_string(row.id));
    SetRights("V", row.rights);
    const PageRun run = Edit(row.id);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.redirect);
    if (run.redirect.empty()) {
      EXPECT_EQ(run.output.find("[510]") != std::string::npos, row.submit);
    }
  }
}

TEST_F(ItemForm, UnknownIdIsNotFound) {
  for (const char* id : {"", "abc", "999", "1.5"}) {
    SCOPED_TRACE(id);
    PageRequest request = Member("item_edit");
    request.query = {{"ID", id}};
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, "record_not_found.asp?what=aircraft");
  }
}

// The entry form: empty fields, the options' colours from their own markup, the preset notes
// (page text 23, markup), the submit part only with "I" on menu item 8.
TEST_F(ItemForm, EntryForm) {
  SetTexts("item_add",
           {"New",  "Reg:", "", "", "Seats:",       "", "", "", "", "", "", "", "", "", "", "", "", "Notes:",
            "Note", "Add",  "", "", "<b>preset</b>"});
  for (const char* rights : {"VI", "V"}) {
    SCOPED_TRACE(rights);
    SetRights(rights, "");
    PageRequest request = Member("item_add");
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.session.Get("http_referer").ToText(), "item_add.asp_x");
    EXPECT_EQ(Stretch(run.output, 163, 168), "[163]item_add.asp_x[164][167]");
    EXPECT_EQ(Stretch(run.output, 168, 189),
              "[168]Beige[169]FF[170]2[171]Fuchsia[172]Reg:[173][174]Immatriculation[175][176][188]");
    EXPECT_NE(run.output.find("[246]#FF0000[247]12[248]12[249][246]#000000[247]1[248]1[249]"), std::string::npos);
    EXPECT_NE(run.output.find("[501]<b>preset</b>[502]"), std::string::npos);
    EXPECT_EQ(run.output.find("[507]Add[508]") != std::string::npos, std::string(rights) == "VI");
  }
}

TEST(ItemFormText, StripTags) {
  struct Row {
    const char* text;
    const char* stripped;
  } const rows[] = {
      {"Glider", "Glider"},
      {"<font color=#FF0000>Red</font>", "Red"},
      {"<b>A</b> <i>B</i>", "A B"},
      {"<b></b>", "<b></b>"},    // nothing left: unchanged
      {"<b>X</b>", "<b>X</b>"},  // one character left: unchanged
      {"X", "X"},
      {"", ""},
      {"a < b", "a < b"},         // "<" without ">"
      {"1 < 2 > 0", "1  0"},      // a "<" with a ">" after it opens a tag
      {"<a <b> c>d", " c>d"},     // a "<" inside a tag does not restart it
      {"x<br\nclass=y>z", "xz"},  // a tag over two lines
  };
  for (const Row& row : rows) EXPECT_EQ(pelko::items::StripTags(row.text), row.stripped) << row.text;
}

TEST(ItemFormText, ColourOfText) {
  EXPECT_EQ(pelko::items::ColourOfText("<font color=#12AB34>x</font>"), "#12AB34");
  EXPECT_EQ(pelko::items::ColourOfText("<option STYLE=Color:#1F5FAD value=\"#C0392B\">Blue"), "#1F5FAD");
  EXPECT_EQ(pelko::items::ColourOfText("color=#111111 color:#222222"), "#222222");
  EXPECT_EQ(pelko::items::ColourOfText("plain"), "#000000");
  EXPECT_EQ(pelko::items::ColourOfText("line\n<font color=#12AB34>x</font>"), "#000000");
}

TEST(ItemFormText, GroupExcluded) {
  struct Row {
    const char* disabled;
    const char* group;
    bool excluded;
  } const rows[] = {
      {"", "Pilots", false},      {"  ", "Pilots", false},    {"FlightCrew", "Flight Crew", true},
      {"AB", "A B", true},        {"AB", "AB", true},         {"pilots", "Pilots", false},
      {"Pilots", "Pilot", false}, {"Pilot", "Pilots", false}, {",A,,B,", "B", true},
      {"A, B", "A", true},        {"A, B", "B", false},       {"A,B", "A,B", true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(pelko::items::GroupExcluded(row.disabled, row.group), row.excluded) << row.disabled << " / " << row.group;
  }
}

}  // namespace
}  // namespace items_test
