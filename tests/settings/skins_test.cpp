// tests/settings/skins_test.cpp: layout_settings.asp and layout_settings_reply.asp, in-process.
//
// The editor shows the selected skin's values escaped once, lists every named skin trimmed with
// the marked one chosen and the pictures of the site's folders (a stored picture that no file
// carries still offered and chosen); the save controls need "U". The store selects, saves, copies
// and deletes so that exactly one skin stays marked, and the next page shows the chosen skin.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "settings_fixture.h"

namespace settings_test {
namespace {

const int kFormBlocks = testing_support::PageBlockCount("layout_settings");
constexpr const char* kForm = "layout_settings.asp";

class Skins : public SettingsSite {
 protected:
  void SetUp() override {
    SettingsSite::SetUp();
    SetUpForm(12, "layout_settings", 28, "layout_settings_reply", {"R1", "R2", "R3", "R4", "R5", "R6", "R7"});
    site_.Execute(
        "UPDATE Program_Settings SET Skin_Name = ' Blue ', Program_Title = 'Club \"A\"', "
        "Login_Image = 'gone.png', Background_Image = 'b.svg' WHERE Skin_Selected = 1");
    site_.Execute(
        "INSERT INTO Program_Settings (ID, Skin_Name, Skin_Selected, Menu_Color) VALUES (50, 'Green', 0, 'G1'), "
        "(60, '', 0, 'E')");
    std::filesystem::create_directories(site_.Root() / "images" / "background");
    for (const char* file : {"a.svg", "b.svg"}) std::ofstream(site_.Root() / "images" / "background" / file) << "x";
  }

  PageRun Editor(const std::string& user = "member") {
    PageRequest request = PageRequest::SignedIn("layout_settings", user);
    return RunPage(site_, request);
  }

  // A post of the editor's form, which always carries the program title field (a skin is never
  // saved without a title).
  PageRun Post(host::NameValueList form) {
    form.emplace_back("Program_Title", "Club");
    PageRequest request = SettingsSite::Post("layout_settings_reply", kForm, std::move(form));
    return RunPage(site_, request);
  }

  // The ID of the skin row named `name` (as stored, trimmed), as the editor writes it for the skin
  // it shows.
  std::string IdOf(const std::string& name) {
    return Value("SELECT ID FROM Program_Settings WHERE trim(Skin_Name) = '" + name + "'");
  }

  // Every skin as "name:mark", in ID order.
  std::string Marks() {
    return Value(
        "SELECT group_concat(trim(coalesce(nullif(Skin_Name, ''), '_')) || ':' || Skin_Selected, ' ') FROM "
        "(SELECT * FROM Program_Settings ORDER BY ID)");
  }
};

TEST_F(Skins, EditorShowsTheSelectedSkin) {
  PageRun run = Editor();
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_TRUE(run.output.ends_with(Block(kFormBlocks - 1)));
  EXPECT_EQ(run.session.Get("http_referer").ToText(), "layout_settings.asp_x");
  EXPECT_EQ(Stretch(run.output, 174, 177), Block(174) + "FF" + Block(175) + "2" + Block(176) + "T1");  // the heading
  // The chooser: Blue (marked, trimmed) and Green; the empty name is not offered.
  EXPECT_EQ(Stretch(run.output, 187, 194), Block(187) + Block(188) + "Blue" + Block(189) + "Blue" + Block(190) +
                                               Block(191) + "Green" + Block(192) + "Green" + Block(193));
  EXPECT_EQ(Stretch(run.output, 203, 204), Block(203) + "Club &quot;A&quot;");
  // No login folder: the stored picture alone, chosen; the background folder's files.
  EXPECT_EQ(Stretch(run.output, 226, 233), Block(226) + Block(227) + "gone.png" + Block(228) + "gone.png" + Block(229));
  EXPECT_EQ(Stretch(run.output, 243, 250), Block(243) + Block(247) + "a.svg" + Block(248) + "a.svg" + Block(249) +
                                               Block(244) + "b.svg" + Block(245) + "b.svg" + Block(246));
  // The field naming the skin shown (its row's ID), the save control, the name field.
  EXPECT_EQ(Stretch(run.output, 380, 389), Block(380) + "T25" + Block(381) + Block(382) + IdOf("Blue") + Block(383) +
                                               "T26" + Block(384) + Block(385) + Block(386) + " Blue " + Block(387) +
                                               Block(388) + "Use this skin");  // its empty text: the installed one

  SetRight(12, "Vu");
  run = Editor();
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Stretch(run.output, 380, 389), Block(380) + "T25" + Block(381) + Block(385) + Block(388) + "Use this skin");
}

// Names are unique without regard to letter case and the blanks around them: a copy under a name
// another skin carries is refused, one under the shown skin's own name in other letter case saves
// in place. A save or delete acts on the skin the editor showed (Shown_Skin, the row's ID: Blue 1,
// Green 50, the unnamed row 60), never on the chooser's entry, which a browser posts as its first
// when none is marked. A delete removes the one row of its skin. Every post leaves exactly one mark, and
// each outcome has its one message: saved (R2, R3), deleted (R3, R5), no such skin (R4), name
// taken (R6).
TEST_F(Skins, StoreKeepsNamesUniqueAndExactlyOneMark) {
  struct Row {
    const char* name;
    host::NameValueList form;
    const char* redirect;
    const char* marks;
    const char* messages;
  } const rows[] = {
      {"select Green", {{"Skin_Name", "Green"}, {"SaveAs", "  "}}, "layout_settings.asp", "Blue:0 Green:1 _:0", ""},
      {"select in other letter case", {{"Skin_Name", "GREEN"}}, "layout_settings.asp", "Blue:0 Green:1 _:0", ""},
      {"select a name no skin carries", {{"Skin_Name", "Red"}}, "layout_settings.asp", "Blue:1 Green:0 _:0", ""},
      {"save in place",
       {{"Skin_Name", "Green"},
        {"Shown_Skin", "50"},
        {"New_Skin_Name", "Green"},
        {"SaveAs", "save"},
        {"Menu_Color", " Navy "}},
       "",
       "Blue:0 Green:1 _:0",
       "R2 R3"},
      {"save under the chosen name in other letter case: in place",
       {{"Skin_Name", "Blue"}, {"Shown_Skin", "1"}, {"New_Skin_Name", "bLUE"}, {"SaveAs", "save"}},
       "",
       "Blue:1 Green:0 _:0",
       "R2 R3"},
      {"copy under a new name",
       {{"Skin_Name", "Blue"}, {"Shown_Skin", "1"}, {"New_Skin_Name", "Sky"}, {"SaveAs", "save"}},
       "",
       "Blue:0 Green:0 _:0 Sky:1",
       "R2 R3"},
      {"copy under a name another skin carries",
       {{"Skin_Name", "Blue"}, {"Shown_Skin", "1"}, {"New_Skin_Name", "Green"}, {"SaveAs", "save"}},
       "",
       "Blue:1 Green:0 _:0",
       "R6"},
      {"copy under another skin's name in other letter case, with blanks",
       {{"Skin_Name", "Blue"}, {"Shown_Skin", "1"}, {"New_Skin_Name", " gReEn "}, {"SaveAs", "save"}},
       "",
       "Blue:1 Green:0 _:0",
       "R6"},
      {"save of a skin gone since the editor showed it",
       {{"Skin_Name", "Blue"}, {"Shown_Skin", "99"}, {"New_Skin_Name", "Red"}, {"SaveAs", "save"}},
       "",
       "Blue:1 Green:0 _:0",
       "R4"},
      {"delete another skin: the selected one keeps its mark",
       {{"Skin_Name", "green"}, {"Shown_Skin", "50"}, {"SaveAs", "save"}},
       "",
       "Blue:1 _:0",
       "R3 R5"},
      {"delete a skin gone since",
       {{"Skin_Name", "Blue"}, {"Shown_Skin", "99"}, {"SaveAs", "save"}},
       "",
       "Blue:1 Green:0 _:0",
       "R4"},
      {"delete without the field naming the skin shown",
       {{"Skin_Name", "Blue"}, {"SaveAs", "save"}},
       "",
       "Blue:1 Green:0 _:0",
       "R4"},
      // The unnamed row is not in the chooser: a browser posts its first entry, Blue.
      {"delete without a name: the unnamed row is no skin, the chooser's first entry stays",
       {{"Skin_Name", "Blue"}, {"Shown_Skin", "60"}, {"SaveAs", "save"}},
       "",
       "Blue:1 Green:0 _:0",
       "R4"},
      {"delete the selected skin: the first named skin is marked (last: it removes Blue)",
       {{"Skin_Name", "Blue"}, {"Shown_Skin", "1"}, {"New_Skin_Name", ""}, {"SaveAs", "save"}},
       "",
       "Green:1 _:0",
       "R3 R5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    site_.Execute("DELETE FROM Program_Settings WHERE ID > 60");
    site_.Execute(
        "INSERT OR IGNORE INTO Program_Settings (ID, Skin_Name, Skin_Selected, Menu_Color) VALUES (50, 'Green', 0, "
        "'G1')");
    site_.Execute(
        "UPDATE Program_Settings SET Skin_Selected = CASE WHEN Skin_Name = ' Blue ' THEN 1 ELSE 0 END, "
        "Skin_Name = CASE WHEN Skin_Name = ' Blue ' THEN 'Blue' ELSE Skin_Name END");
    site_.Execute("UPDATE Program_Settings SET Skin_Selected = CASE WHEN Skin_Name = 'Blue' THEN 1 ELSE 0 END");
    const PageRun run = Post(row.form);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.redirect);
    EXPECT_EQ(Marks(), row.marks);
    std::string messages;
    for (const char* text : {"R2", "R3", "R4", "R5", "R6"}) {
      if (run.output.find(text) != std::string::npos) messages += std::string(messages.empty() ? "" : " ") + text;
    }
    EXPECT_EQ(messages, row.messages);
  }
  EXPECT_EQ(Value("SELECT count(*) FROM sqlite_master WHERE name LIKE '%TEMP%'"), "0");
}

// Skins that share a name from an earlier version: a delete removes one row at a time, never
// the last named skin, and the table always keeps one marked row.
TEST_F(Skins, DeleteRemovesOneRowAndNeverTheLast) {
  site_.Execute("UPDATE Program_Settings SET Skin_Name = 'Night' WHERE Skin_Name IN (' Blue ', 'Green')");
  for (const char* marks : {"Night:1 _:0", "Night:1 _:0"}) {
    const std::string shown = Value("SELECT ID FROM Program_Settings WHERE Skin_Selected = 1");
    const PageRun run = Post({{"Skin_Name", "NIGHT"}, {"Shown_Skin", shown}, {"SaveAs", "save"}});
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Marks(), marks);
  }
  EXPECT_EQ(Value("SELECT count(*) FROM Program_Settings WHERE Skin_Selected = 1"), "1");
}

TEST_F(Skins, SaveAndDeleteNeedU) {
  SetRight(12, "V");
  PageRun run = Post({{"Skin_Name", "Green"}, {"New_Skin_Name", ""}, {"SaveAs", "save"}});
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.redirect, "view_denied.asp");
  EXPECT_EQ(Value("SELECT count(*) FROM Program_Settings WHERE Skin_Name = 'Green'"), "1");
  run = Post({{"Skin_Name", "Green"}});  // a select needs only V
  EXPECT_EQ(run.redirect, "layout_settings.asp");
}

// The last named skin is never deleted, and the page says so (R7); a copy's new colours show on
// the next page.
TEST_F(Skins, LastSkinStaysAndTheNextPageShowsTheCopy) {
  site_.Execute("DELETE FROM Program_Settings WHERE Skin_Name = 'Green'");
  PageRun run = Post({{"Skin_Name", " Blue "}, {"Shown_Skin", "1"}, {"New_Skin_Name", ""}, {"SaveAs", "save"}});
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.redirect, "");
  EXPECT_NE(run.output.find("R7"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("R3"), std::string::npos);
  EXPECT_EQ(Value("SELECT count(*) FROM Program_Settings WHERE Skin_Name <> ''"), "1");

  site_.Execute("UPDATE Program_Settings SET Skin_Name = 'Blue' WHERE Skin_Name = ' Blue '");
  run = Post({{"Skin_Name", "Blue"},
              {"Shown_Skin", "1"},
              {"New_Skin_Name", "Night"},
              {"SaveAs", "save"},
              {"Menu_Color", "#101010"},
              {"Font", "FF"},
              {"Font_Size", "2"}});
  ASSERT_FALSE(run.failed()) << run.error;
  const PageRun next = Editor();
  ASSERT_FALSE(next.failed()) << next.error;
  EXPECT_EQ(Stretch(next.output, 289, 290), Block(289) + "#101010");
}

}  // namespace
}  // namespace settings_test
