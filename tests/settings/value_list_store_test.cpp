// tests/settings/value_list_store_test.cpp: dropdownboxes_add_or_edit_reply.asp, in-process.
//
// The store accepts a post only with the form's token, "V" and the action's letter on menu item
// 11; stores values in their stored form (markers, "Color:#", option markup turned into font
// markup outside the colour box); keeps the user groups' rights rows in step (a new group gets
// one, an existing one refuses the add, the standard group is never deleted, users without a group
// join the standard group); names a column as the database does, in any letter case; says when
// nothing matched, without claiming the list was saved; and with referential integrity carries a
// change into the data model's tables the box names, in one transaction.
#include <gtest/gtest.h>

#include "settings_fixture.h"

namespace settings_test {
namespace {

constexpr const char* kForm = "dropdownboxes_add_or_edit.asp";

class ValueListStore : public SettingsSite {
 protected:
  void SetUp() override {
    SettingsSite::SetUp();
    SetRight(11, "VSIUD");
    SetTexts("dropdownboxes_add_or_edit_reply",
             {"T1", "T2", "added", "changed", "deleted", "notes", "back", "nomatch", "exists", "nolist"});
    // The boxes the tests name, named as by a club whose sign and type fields are lists.
    for (const auto& [box, name] :
         {std::pair{1, "Aircraft¬Sign"}, std::pair{2, "Aircraft¬Type"}, std::pair{10, "Members¬Title"},
          std::pair{12, "Groups¬User group"}, std::pair{14, "Events¬Colour"}}) {
      site_.Execute("UPDATE DropDownValues SET DropDownBoxName_Eng = ? WHERE DropDownBoxId = ?", name, box);
    }
  }

  PageRun Store(const std::string& column, const std::string& box, const std::string& old_value,
                const std::string& new_value, const std::string& notes = "n") {
    PageRequest request = Post("dropdownboxes_add_or_edit_reply", kForm,
                               {{"Column", column},
                                {"DropDownBoxName", box},
                                {"DropDownBoxNameValues", old_value},
                                {"DropDownBoxAdd_or_Update", new_value},
                                {"DropDownBoxNotes", notes}});
    return RunPage(site_, request);
  }

  // The outcome text and the box name of the link back.
  static std::string Outcome(const PageRun& run) { return Stretch(run.output, 169, 171); }

  long long Count(const std::string& sql) { return std::stoll(Value(sql)); }
};

TEST_F(ValueListStore, NeedsTheTokenAndTheActionsLetter) {
  struct Row {
    const char* right;
    const char* old_value;
    const char* new_value;
    bool referer;
    bool stored;
  } const rows[] = {
      {"VI", "", "Dr", true, true},    {"VUD", "", "Dr", true, false},    {"VI", "", "Dr", false, false},
      {"VU", "Mr", "Sir", true, true}, {"VID", "Mr", "Sir", true, false}, {"VD", "Mr", "", true, true},
      {"VIU", "Mr", "", true, false},  {"VD", "", "", true, true},        {"VS", "", "", true, false},
      {"ID", "", "", true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.right) + " '" + row.old_value + "' -> '" + row.new_value + "'");
    site_.Execute("DELETE FROM DropDownValues WHERE TITLE <> '' OR DropDownBoxId = 10");
    site_.Execute(
        "INSERT INTO DropDownValues (DropDownBoxId, DropDownBoxName_Eng, DropDownBoxColumn) VALUES (10, 'T', 'TITLE')");
    site_.Execute("INSERT INTO DropDownValues (TITLE) VALUES ('Mr')");
    SetRight(11, row.right);
    PageRequest request = Post("dropdownboxes_add_or_edit_reply", row.referer ? kForm : "home.asp",
                               {{"Column", "TITLE"},
                                {"DropDownBoxName", "T"},
                                {"DropDownBoxNameValues", row.old_value},
                                {"DropDownBoxAdd_or_Update", row.new_value},
                                {"DropDownBoxNotes", "seen"}});
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.stored ? "" : "view_denied.asp");
    EXPECT_EQ(Value("SELECT DropDownBoxNotes FROM DropDownValues WHERE DropDownBoxId = 10"),
              row.stored ? "seen" : "null");
  }
}

TEST_F(ValueListStore, StoresValuesInTheirStoredForm) {
  struct Row {
    const char* name;
    const char* column;
    const char* posted;
    const char* stored;
  } const rows[] = {
      {"colour box keeps option markup", "Color", "<option STYLE=Color: #FF0000 value=Red>Red</option>",
       "@:@option STYLE=Color:#FF0000 value=Red¬:¬Red@:@/option¬:¬"},
      {"the form's spelling of the colour box", "COLOR", "<option STYLE=Color:#1F5FAD value=\"#1F5FAD\">Blue</option>",
       "@:@option STYLE=Color:#1F5FAD value=\"#1F5FAD\"¬:¬Blue@:@/option¬:¬"},
      {"the colour box in any letter case", " color ", "<option STYLE=Color:#1F5FAD value=\"#1F5FAD\">Blue</option>",
       "@:@option STYLE=Color:#1F5FAD value=\"#1F5FAD\"¬:¬Blue@:@/option¬:¬"},
      {"another box gets font markup", "TITLE", "<option STYLE=Color: #00ff00 value=G>Green</option>",
       "@:@font color=#00ff00¬:¬Green@:@/font¬:¬"},
      {"no value= stays option markup", "TITLE", "<option STYLE=Color:#00ff00>Green</option>",
       "@:@option STYLE=Color:#00ff00¬:¬Green@:@/option¬:¬"},
      {"entities as the characters", "TITLE", "&lt;b&gt;x</b>", "@:@b¬:¬x@:@/b¬:¬"},
      {"apostrophe, trimmed", "TITLE", "  O'Neil  ", "O#:#Neil"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const PageRun run = Store(row.column, "none", "", row.posted);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Value("SELECT " + std::string(row.column) + " FROM DropDownValues ORDER BY ID DESC LIMIT 1"), row.stored);
    EXPECT_EQ(Outcome(run), Block(169) + "added" + Block(170) + "none");
    EXPECT_EQ(Stretch(run.output, 168, 169), Block(168) + "T2");
  }
}

// A change rewrites the value also where it stands in quotes; an old value that no row holds, or a
// column that is no value column, stores nothing (the notes neither) and says only that.
TEST_F(ValueListStore, ChangesAndWhatNothingMatched) {
  site_.Execute("INSERT INTO DropDownValues (TITLE) VALUES ('Mr'), ('\"Mr\"'), ('''Mr'''), ('Mrs')");
  PageRun run = Store("TITLE", "Members¬Title", "mr", "Sir", "new notes");
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Count("SELECT count(*) FROM DropDownValues WHERE TITLE IN ('Mr', '\"Mr\"', '''Mr''')"), 0);
  EXPECT_GE(Count("SELECT count(*) FROM DropDownValues WHERE TITLE = 'Mrs'"), 1);
  EXPECT_EQ(Value("SELECT DropDownBoxNotes FROM DropDownValues WHERE DropDownBoxId = 10"), "new notes");
  EXPECT_EQ(Outcome(run), Block(169) + "changed" + Block(170) + "Members%C2%ACTitle");
  EXPECT_EQ(Stretch(run.output, 168, 169), Block(168) + "T2");

  for (const auto& [column, text] :
       {std::pair{"TITLE", "nomatch"}, std::pair{"DropDownBoxNotes", "nolist"}, std::pair{"Sign; x", "nolist"}}) {
    SCOPED_TRACE(column);
    run = Store(column, "Members¬Title", "Nobody", "", "other notes");
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Stretch(run.output, 168, 170), Block(168) + Block(169) + text);  // no "the list was saved"
    EXPECT_EQ(Value("SELECT DropDownBoxNotes FROM DropDownValues WHERE DropDownBoxId = 10"), "new notes");
  }
}

TEST_F(ValueListStore, KeepsTheUserGroupsRightsRows) {
  site_.Execute("UPDATE Program_Settings SET Referential_Integrity = 1");
  PageRun run = Store("UserGroup", "Groups¬User group", "", "Pilots");
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Value("SELECT coalesce(Menuitem1, 'none') || '/' || coalesce(StandardGroup, 0) FROM Group_Rights "
                  "WHERE UserGroup = 'Pilots'"),
            "none/0");

  run = Store("UserGroup", "Groups¬User group", "", "pilots", "changed notes");
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Stretch(run.output, 169, 170), Block(169) + "exists");
  EXPECT_EQ(Count("SELECT count(*) FROM DropDownValues WHERE UserGroup = 'pilots'"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM DropDownValues WHERE DropDownBoxNotes = 'changed notes'"), 0);

  run = Store("UserGroup", "Groups¬User group", "Member", "", "changed notes");
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.redirect, "delete_denied.asp");
  EXPECT_EQ(Count("SELECT count(*) FROM DropDownValues WHERE UserGroup = 'Member'"), 1);

  AddUser("flyer", "Pilots", "_Eng");
  run = Store("UserGroup", "Groups¬User group", "Pilots", "");
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Value("SELECT UserGroup FROM Users WHERE Login_Id = 'flyer'"), "Member");
  EXPECT_EQ(Count("SELECT count(*) FROM DropDownValues WHERE UserGroup = 'Pilots'"), 0);
}

// A new value that shows nothing (a tab, a no-break or zero-width space, a line break) is none: a
// post without a chosen value stores the notes alone and adds neither a value nor a group.
TEST_F(ValueListStore, ANewValueThatShowsNothingAddsNothing) {
  for (const char* blank : {"\t", "\xC2\xA0", "\xE2\x80\x8B", "\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(blank));
    const long long values = Count("SELECT count(*) FROM DropDownValues");
    const long long groups = Count("SELECT count(*) FROM Group_Rights");
    const PageRun run = Store("UserGroup", "Groups¬User group", "", blank, "seen");
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Stretch(run.output, 169, 170), Block(169) + "notes");
    EXPECT_EQ(Count("SELECT count(*) FROM DropDownValues"), values);
    EXPECT_EQ(Count("SELECT count(*) FROM Group_Rights"), groups);
  }
}

// The user groups' protections hold however the post spells the column.
TEST_F(ValueListStore, UserGroupColumnInAnyLetterCase) {
  for (const char* column : {"usergroup", "USERGROUP", " userGroup "}) {
    SCOPED_TRACE(column);
    PageRun run = Store(column, "Groups¬User group", "Member", "");
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, "delete_denied.asp");
    EXPECT_EQ(Count("SELECT count(*) FROM DropDownValues WHERE UserGroup = 'Member'"), 1);

    site_.Execute("DELETE FROM DropDownValues WHERE UserGroup = 'Towing'");
    site_.Execute("DELETE FROM Group_Rights WHERE UserGroup = 'Towing'");
    run = Store(column, "Groups¬User group", "", "Towing");
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Count("SELECT count(*) FROM Group_Rights WHERE UserGroup = 'Towing'"), 1);
    run = Store(column, "Groups¬User group", "", "TOWING");
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Stretch(run.output, 168, 170), Block(168) + Block(169) + "exists");
    EXPECT_EQ(Count("SELECT count(*) FROM DropDownValues WHERE UserGroup = 'Towing'"), 1);
  }
}

// The three passes with referential integrity on; only the data model's tables that hold the
// column are written; off, nothing is carried.
TEST_F(ValueListStore, CarriesChangesIntoTheListedTables) {
  site_.Execute("INSERT INTO Aircrafts (Sign, Type) VALUES ('HB-ABC', 'Piper')");
  site_.Execute("INSERT INTO Reservations (Sign, Event) VALUES ('HB-ABC', 'Flight')");
  site_.Execute("INSERT INTO Events (Event, Color) VALUES ('Flight', '#FF0000')");
  site_.Execute("INSERT INTO DropDownValues (SIGN) VALUES ('HB-ABC')");
  site_.Execute(
      "INSERT INTO DropDownValues (COLOR) VALUES ('@:@option STYLE=Color:#FF0000 value=Red¬:¬Red@:@/option¬:¬')");
  site_.Execute("INSERT INTO DropDownValues (TYPE) VALUES ('@:@font color=#123456¬:¬Piper@:@/font¬:¬')");
  site_.Execute(
      "UPDATE DropDownValues SET DropDownBoxTable = 'Aircrafts, Reservations, Nowhere, Users' "
      "WHERE DropDownBoxId = 1");

  site_.Execute("UPDATE Program_Settings SET Referential_Integrity = 0");
  PageRun run = Store("SIGN", "Aircraft¬Sign", "HB-ABC", "HB-XYZ");
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Value("SELECT Sign FROM Aircrafts"), "HB-ABC");

  site_.Execute("UPDATE Program_Settings SET Referential_Integrity = 1");
  site_.Execute("UPDATE DropDownValues SET SIGN = 'HB-ABC' WHERE SIGN = 'HB-XYZ'");
  run = Store("SIGN", "Aircraft¬Sign", "HB-ABC", "HB-XYZ");
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Value("SELECT Sign FROM Aircrafts") + "|" + Value("SELECT Sign FROM Reservations"), "HB-XYZ|HB-XYZ");

  run = Store("Color", "Events¬Colour", "<option STYLE=Color:#FF0000 value=Red>Red</option>",
              "<option STYLE=Color:#0000FF value=Blue>Blue</option>");
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Value("SELECT Color FROM Events"), "#0000FF");

  run = Store("TYPE", "Aircraft¬Type", "<font color=#123456>Piper</font>", "<font color=#123456>Cub</font>");
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Value("SELECT Type FROM Aircrafts"), "Cub");

  run = Store("Color", "Events¬Colour", "<option STYLE=Color:#0000FF value=Blue>Blue</option>", "");
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Value("SELECT Color FROM Events"), "");
}

}  // namespace
}  // namespace settings_test
