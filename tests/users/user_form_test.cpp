// tests/users/user_form_test.cpp: user_edit.asp and user_add.asp through the page runner.
//
// The edit form's rights (record rule by "S", own login id or own name; heading and submit part
// by "U" or own login id; account and language rows for the own row or an administrator), the
// language switch and its store condition, the unknown-record exits, the rows (labels decide,
// colours alternate over shown rows, dividers only after groups that showed a row), values and
// choices written from the stored row, and the entry form's empty rows and submit part.
#include <gtest/gtest.h>

#include "frame/session_names.h"
#include "user_forms_fixture.h"

namespace users_test {
namespace {

constexpr int kEditRows = 182;  // the first block of the rows in user_edit.asp
constexpr int kAddRows = 174;   // in user_add.asp

// A label cell in `colour` from the rows' first block; its id names the row's column, which the
// row's control names as its label.
std::string LabelCell(int first, const std::string& colour, const std::string& label, const std::string& column) {
  return Block(first) + colour + Block(first + 1) + column + Block(first + 2) + "FF" + Block(first + 3) + "2" +
         Block(first + 4) + "Fuchsia" + Block(first + 5) + label + Block(first + 6);
}

std::string TextRow(int first, const std::string& colour, const std::string& label, const std::string& column,
                    const std::string& value = "") {
  return LabelCell(first, colour, label, column) + Block(first + 7) + column + Block(first + 8) + column +
         Block(first + 9) + value + Block(first + 10);
}

std::string SecretRow(int first, const std::string& colour, const std::string& label, const std::string& column) {
  return LabelCell(first, colour, label, column) + Block(first + 11) + column + Block(first + 12) + column +
         Block(first + 13);
}

std::string Divider(int first) { return Block(first + 50); }

// The output from the rows' first block up to the block after them.
std::string RowsOf(const std::string& output, int first) {
  const std::size_t from = output.find(Block(first));
  const std::size_t to = output.find(Block(first + 52));
  if (from == std::string::npos || to == std::string::npos) return "<no rows>";
  return output.substr(from, to - from);
}

class UserForms : public UserFormSite {
 protected:
  // Page texts of the edit form: the heading texts and the labels named.
  void EditTexts(std::initializer_list<std::pair<int, std::string>> texts) {
    std::vector<std::string> column(56);
    column[0] = "Head";
    column[1] = "may change";
    column[2] = "read only";
    for (const auto& [n, text] : texts) column[static_cast<std::size_t>(n - 1)] = text;
    SetTexts("user_edit", column);
  }

  PageRequest Edit(long long id, const std::string& user = "member") {
    PageRequest request = PageRequest::SignedIn("user_edit", user);
    request.session.emplace_back("UserName", vb::Variant(user == "member" ? "Doe, Jane" : ""));
    request.query = {{"ID", std::to_string(id)}};
    return request;
  }

  static PageRequest AsAdmin(PageRequest request) {
    request.session.emplace_back("Admin_ID", vb::Variant("boss"));
    request.session.emplace_back("User_ID", vb::Variant(""));
    return request;
  }
};

TEST_F(UserForms, RightsDecideTheRecordHeadingAccountRowsAndSubmit) {
  EditTexts({{4, "Login"}, {39, "after"}, {40, "Save"}});
  site_.Execute("UPDATE Users SET Firstname = 'Jane', Lastname = 'Doe', Login_Id = 'MEMBER2' WHERE Login_Id = 'other'");
  const long long same_name = other_;
  testing_support::AddUser(site_, {.login_id = "third", .lastname = "Third", .firstname = "Tom", .group = "Member"});
  const long long third = IdOf("third");
  struct Row {
    const char* name;
    const char* item6;
    long long id;
    bool admin;
    const char* redirect;
    const char* heading;  // page text 2 or 3
    bool account_rows;
    bool submit;
  } const rows[] = {
      {"own row, V only", "V", member_, false, "", "may change", true, true},
      {"another row without S", "V", third, false, "view_denied.asp", "", false, false},
      {"same name, other login case: by name", "V", same_name, false, "", "read only", false, false},
      {"another row with S", "VS", third, false, "", "read only", false, false},
      {"another row with S and U", "VSU", third, false, "", "may change", false, true},
      {"administrator on another row", "", third, true, "", "may change", true, true},
      {"no V", "SU", member_, false, "view_denied.asp", "", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetRights("VI", row.item6);
    const PageRequest request = row.admin ? AsAdmin(Edit(row.id)) : Edit(row.id);
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.redirect);
    if (*row.redirect) continue;
    EXPECT_NE(run.output.find("Head" + Block(159) + row.heading + Block(160)), std::string::npos);
    EXPECT_EQ(run.output.find("[182]Beige[183]Login_Id[184]FF[185]2[186]Fuchsia[187]Login[188]") != std::string::npos,
              row.account_rows);
    EXPECT_EQ(run.output.find(Block(234) + "after" + Block(235) + Block(236) + "Save" + Block(237)) !=
                  std::string::npos,
              row.submit);
    EXPECT_EQ(run.session.Get("http_referer"), vb::Variant("user_edit.asp_x"));
  }
}

TEST_F(UserForms, AnUnknownRecordIsNotFound) {
  for (const char* id : {"", "x1", "99999", "1; DROP TABLE Users"}) {
    SCOPED_TRACE(id);
    PageRequest request = Edit(0);
    request.query = {{"ID", id}, {"language", "_Ger"}};
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, "record_not_found.asp?what=user");
    EXPECT_EQ(run.session.Get("UserLanguage"), vb::Variant("_Ger"));
  }
  EXPECT_EQ(Count("SELECT count(*) FROM Users"), 3);
}

TEST_F(UserForms, LanguageSwitch) {
  site_.Execute(
      "INSERT INTO Users (Login_Id, Lastname, UserGroup, UserType, UserLanguage) VALUES "
      "('shared', 'Shared', 'Member', 'dummyuser', '_Eng'), ('desk', 'Desk', 'Administrator', 'DummyUser', '_Eng'), "
      "('nulltype', 'Null', 'Member', NULL, '_Eng')");
  site_.Execute("UPDATE Users SET UserType = 'realuser' WHERE Login_Id IN ('member', 'other')");
  struct Row {
    const char* name;
    std::string user;  // signed-in id ("boss" as administrator)
    std::string row;   // the record's login id
    const char* language;
    const char* item6;
    const char* referer;
    const char* stored;   // the row's language afterwards
    const char* session;  // the session's language afterwards
  } const rows[] = {
      {"own row", "member", "member", " _Ger ", "V", "", "_Ger", "_Ger"},
      {"not a suffix", "member", "member", "Ger", "V", "", "_Eng", "_Eng"},
      {"other letter case", "member", "member", "_ger", "V", "", "_Eng", "_Eng"},
      {"another's row, S", "member", "other", "_Fra", "VS", "", "_Eng", "_Fra"},
      {"administrator on another's row", "boss", "other", "_Ita", "", "", "_Ita", "_Ita"},
      {"shared dummy account", "shared", "shared", "_Esp", "V", "", "_Eng", "_Esp"},
      {"dummy account of the administrators", "boss", "desk", "_Esp", "", "", "_Esp", "_Esp"},
      {"Null type counts as dummy", "nulltype", "nulltype", "_Esp", "V", "", "_Eng", "_Esp"},
      {"guard refuses: nothing switches", "member", "member", "_Ger", "S", "", "_Eng", "_Eng"},
      {"a link from another site", "member", "member", "_Ger", "V", "http://evil.test/page", "_Eng", "_Eng"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    site_.Execute("UPDATE Users SET UserLanguage = '_Eng'");
    SetRights("VI", row.item6);
    PageRequest request = row.user == "boss" ? AsAdmin(Edit(IdOf(row.row))) : Edit(IdOf(row.row), row.user);
    request.query.emplace_back("language", row.language);
    if (*row.referer) request.headers = {{"Host", "club.test"}, {"Referer", row.referer}};
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Stored(IdOf(row.row), "UserLanguage"), row.stored);
    EXPECT_EQ(run.session.Get("UserLanguage").ToText(), row.session);
  }
}

// Labels decide which rows show; colours alternate over the shown rows (the language step flips
// once even when its row is hidden); a divider follows a group only when it showed a row.
TEST_F(UserForms, RowsColoursAndDividers) {
  EditTexts({{18, "City"}, {23, "Fax"}, {53, "Lang"}});
  site_.Execute("UPDATE Users SET City = 'Bern', Fax = '<\"fax\">', Middlename = NULL WHERE Login_Id = 'other'");
  SetRights("VI", "VS");
  const int f = kEditRows;
  // The account and name rows are shown whatever their labels hold: an empty label shows the
  // text the form was installed with.
  const std::string name_rows = TextRow(f, "Beige", "First name:", "Firstname", "Otto") +
                                TextRow(f, "DarkKhaki", "Middle name:", "Middlename") +
                                TextRow(f, "Beige", "Last name:", "Lastname", "Other") + Divider(f);
  // Another's row: no account rows, no language row (its flip still happens).
  PageRun run = RunPage(site_, Edit(other_));
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(RowsOf(run.output, f), name_rows + TextRow(f, "DarkKhaki", "City", "City", "Bern") + Block(f + 51) +
                                       Divider(f) + TextRow(f, "DarkKhaki", "Fax", "Fax", "&lt;&quot;fax&quot;&gt;") +
                                       Divider(f));
  // The own row: account rows in fixed colours (the current password beside the new one), the
  // language row with the supported flags.
  site_.Execute("UPDATE Program_Settings SET LanguageSupport = ' 31x1 ' WHERE Skin_Selected = 1");
  run = RunPage(site_, Edit(member_));
  ASSERT_FALSE(run.failed()) << run.error;
  const std::string id = std::to_string(member_);
  // Each flag stores the member's language, so its link carries the session's link key.
  const std::string key = "&amp;LinkKey=" + run.link_key;
  const std::string flags = Block(f + 43) + Block(f + 44) + id + Block(f + 45) + "_Eng" + key + Block(f + 46) +
                            "images/languages/png/english.png" + Block(f + 47) + "English" + Block(f + 48) +
                            Block(f + 44) + id + Block(f + 45) + "_Fra" + key + Block(f + 46) +
                            "images/languages/png/french.png" + Block(f + 47) + "Fran\u00e7ais" + Block(f + 48) +
                            Block(f + 49);
  const std::string rows = RowsOf(run.output, f);
  EXPECT_NE(rows.find(TextRow(f, "Beige", "Login id:", "Login_Id", "member") +
                      SecretRow(f, "DarkKhaki", "Current password:", "Current_Password") +
                      SecretRow(f, "DarkKhaki", "Password:", "Password") +
                      TextRow(f, "Beige", "Secret question:", "Secret_Question") +
                      SecretRow(f, "DarkKhaki", "Secret answer:", "Secret_Answer") +
                      TextRow(f, "Beige", "First name:", "Firstname", "Jane")),
            std::string::npos)
      << rows;
  EXPECT_NE(rows.find(Block(f + 51) + LabelCell(f, "Beige", "Lang", "UserLanguage") + flags + Divider(f)),
            std::string::npos)
      << rows;
  // A skin font size of 1 takes the small flags.
  site_.Execute("UPDATE Program_Settings SET Font_Size = '1' WHERE Skin_Selected = 1");
  run = RunPage(site_, Edit(member_));
  EXPECT_NE(run.output.find("images/languages/png/english_small.png"), std::string::npos);
}

TEST_F(UserForms, StoredValuesChoicesAndNotes) {
  EditTexts({{8, "Title"}, {31, "Me"}, {32, "Others"}, {38, "Notes"}});
  site_.Execute("DELETE FROM DropDownValues WHERE TITLE <> ''");
  site_.Execute("INSERT INTO DropDownValues (TITLE) VALUES ('10 Dr'), ('2 Mr'), ('Ms'), ('2 Mr')");
  site_.Execute(
      "UPDATE Menuitems SET MenuitemUpper_Eng = 'It#:#s', MenuitemLower_Eng = '@:@b¬:¬ ?:?' WHERE MenuitemNumber = 2");
  site_.Execute("UPDATE Menuitems SET MenuitemUpper_Eng = 'Ev', MenuitemLower_Eng = NULL WHERE MenuitemNumber = 4");
  site_.Execute("UPDATE Menuitems SET MenuitemUpper_Eng = 'Us', MenuitemLower_Eng = 'ers' WHERE MenuitemNumber = 6");
  site_.Execute("UPDATE Menuitems SET MenuitemUpper_Eng = 'It', MenuitemLower_Eng = 'ems' WHERE MenuitemNumber = 9");
  site_.Execute(
      "UPDATE Users SET Title = '2 Mr', InformMeAbout = ' ,,12,9,, ', InformOthersAbout = '2, 6', "
      "Notes = ' it''s &lt;b&gt; ?:? ' WHERE Login_Id = 'other'");
  const PageRun run = RunPage(site_, Edit(other_));
  ASSERT_FALSE(run.failed()) << run.error;
  const int f = kEditRows;
  const std::string rows = RowsOf(run.output, f);
  auto option = [&](bool chosen, const std::string& v) {
    const int b = chosen ? f + 17 : f + 20;
    return Block(b) + v + Block(b + 1) + v + Block(b + 2);
  };
  EXPECT_NE(rows.find(LabelCell(f, "Beige", "Title", "Title") + Block(f + 14) + "Title" + Block(f + 15) + "Title" +
                      Block(f + 16) + option(false, "Ms") + option(true, "2 Mr") + option(false, "10 Dr") +
                      Block(f + 23)),
            std::string::npos)
      << rows;
  auto choice = [&](bool chosen, const std::string& column, const std::string& n, const std::string& caption) {
    const int b = chosen ? f + 34 : f + 38;
    return Block(b) + column + Block(b + 1) + n + Block(b + 2) + caption + Block(b + 3);
  };
  const std::string me = Block(f + 32) + "InformMeAbout" + Block(f + 33) +
                         choice(false, "InformMeAbout", "2", "It&#39;s &amp;lt;b&amp;gt; ?:?") +
                         choice(false, "InformMeAbout", "4", "Ev ") + choice(false, "InformMeAbout", "6", "Us ers") +
                         choice(true, "InformMeAbout", "9", "It ems") + Block(f + 42);
  const std::string others = Block(f + 32) + "InformOthersAbout" + Block(f + 33) +
                             choice(true, "InformOthersAbout", "2", "It&#39;s &amp;lt;b&amp;gt; ?:?") +
                             choice(false, "InformOthersAbout", "4", "Ev ") +
                             choice(false, "InformOthersAbout", "6", "Us ers") +
                             choice(false, "InformOthersAbout", "9", "It ems") + Block(f + 42);
  EXPECT_NE(rows.find(LabelCell(f, "DarkKhaki", "Me", "InformMeAbout") + me +
                      LabelCell(f, "Beige", "Others", "InformOthersAbout") + others + Divider(f)),
            std::string::npos)
      << rows;
  EXPECT_NE(rows.find(LabelCell(f, "DarkKhaki", "Notes", "Notes") + Block(f + 28) + "Notes" + Block(f + 29) + "Notes" +
                      Block(f + 30) + "it&#39;s &amp;lt;b&amp;gt; ?:?" + Block(f + 31)),
            std::string::npos)
      << rows;
}

// A stored Title or Status that the value list does not hold (spelt otherwise, or taken off the
// list since) is offered first and chosen, so that the form sent back unchanged keeps it; a
// listed one is chosen in its place; an empty one chooses nothing.
TEST_F(UserForms, AStoredValueOutsideTheListIsOfferedAndChosen) {
  EditTexts({{8, "Title"}, {12, "Status"}});
  site_.Execute("DELETE FROM DropDownValues WHERE TITLE <> '' OR STATUS <> ''");
  site_.Execute("INSERT INTO DropDownValues (TITLE, STATUS) VALUES ('Dr', 'Active'), ('Mr', 'Passive')");
  const int f = kEditRows;
  auto option = [&](bool chosen, const std::string& v) {
    const int b = chosen ? f + 17 : f + 20;
    return Block(b) + v + Block(b + 1) + v + Block(b + 2);
  };
  struct Case {
    vb::Variant title;
    vb::Variant status;
    std::string title_options;
    std::string status_options;
  };
  const Case cases[] = {
      {vb::Variant("Prof. Dr."), vb::Variant("Honorary"),
       option(true, "Prof. Dr.") + option(false, "Dr") + option(false, "Mr"),
       option(true, "Honorary") + option(false, "Active") + option(false, "Passive")},
      {vb::Variant("dr"), vb::Variant("Active"), option(true, "dr") + option(false, "Dr") + option(false, "Mr"),
       option(true, "Active") + option(false, "Passive")},
      {vb::Variant("Mr"), vb::Variant(""), option(false, "Dr") + option(true, "Mr"),
       option(false, "Active") + option(false, "Passive")},
      {vb::Variant::Null(), vb::Variant("&<x>"), option(false, "Dr") + option(false, "Mr"),
       option(true, "&amp;&lt;x&gt;") + option(false, "Active") + option(false, "Passive")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.ToText() + " / " + c.status.ToText());
    site_.Execute("UPDATE Users SET Title = ?, Status = ? WHERE Login_Id = 'other'", c.title, c.status);
    const PageRun run = RunPage(site_, Edit(other_));
    ASSERT_FALSE(run.failed()) << run.error;
    const std::string rows = RowsOf(run.output, f);
    EXPECT_NE(rows.find("Title" + Block(f + 16) + c.title_options + Block(f + 23)), std::string::npos) << rows;
    EXPECT_NE(rows.find("Status" + Block(f + 16) + c.status_options + Block(f + 23)), std::string::npos) << rows;
  }
}

// A record shown for reading only (S without U, not the own row) has its fields in a disabled
// group and no note on the password fields; a record that may be changed has them enabled and
// the note.
TEST_F(UserForms, ARecordForReadingHasDisabledFieldsAndNoPasswordNote) {
  EditTexts({{39, "keep empty"}, {40, "Save"}});
  struct Row {
    const char* name;
    const char* item6;
    bool own;
    bool read_only;
  } const rows[] = {
      {"another's row with S", "VS", false, true},
      {"another's row with S and U", "VSU", false, false},
      {"own row with V only", "V", true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetRights("VI", row.item6);
    const PageRun run = RunPage(site_, Edit(row.own ? member_ : other_));
    ASSERT_FALSE(run.failed()) << run.error;
    const std::string fields = row.read_only ? Block(179) + Block(181) : Block(180) + Block(181);
    EXPECT_NE(run.output.find(fields + Block(kEditRows)), std::string::npos);
    const std::string note = Block(234) + (row.read_only ? "" : "keep empty") + Block(235);
    EXPECT_NE(run.output.find(note), std::string::npos);
  }
}

// The current password is asked beside the new one on the own row only, and not after the
// forgotten-password dialogue granted the row a new password.
TEST_F(UserForms, TheCurrentPasswordIsAskedOnTheOwnRow) {
  EditTexts({{56, "Current"}});
  const long long boss = IdOf("boss");
  struct Row {
    const char* name;
    PageRequest request;
    long long granted;  // the row the dialogue granted a new password (0: none)
    bool asked;
  } const rows[] = {
      {"own row", Edit(member_), 0, true},
      {"administrator on another's row", AsAdmin(Edit(other_)), 0, false},
      {"administrator on the own row", AsAdmin(Edit(boss)), 0, true},
      {"own row after the dialogue", Edit(member_), member_, false},
      {"own row, the dialogue granted another row", Edit(member_), other_, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PageRequest request = row.request;
    if (row.granted != 0)
      request.session.emplace_back(pelko::session_names::kPasswordResetId, vb::Variant(std::to_string(row.granted)));
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    const std::string current = SecretRow(kEditRows, "DarkKhaki", "Current", "Current_Password");
    EXPECT_EQ(run.output.find(current + SecretRow(kEditRows, "DarkKhaki", "Password:", "Password")) !=
                  std::string::npos,
              row.asked);
  }
}

TEST_F(UserForms, EntryFormRowsAreEmptyAndSubmitNeedsI) {
  std::vector<std::string> texts(53);
  texts[0] = "New";
  texts[1] = "Login";
  texts[35] = "Notes";
  texts[36] = "<b>preset</b>";
  texts[37] = "after";
  texts[38] = "Add";
  texts[39] = "need login";
  texts[45] = "need status";  // its row (label 10) is hidden: not written
  SetTexts("user_add", texts);
  const int f = kAddRows;
  for (const char* item5 : {"VI", "V", "vi"}) {
    SCOPED_TRACE(item5);
    SetRights(item5, "VS");
    PageRequest request = Member("user_add");
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    if (std::string(item5) == "vi") {
      EXPECT_EQ(run.redirect, "view_denied.asp");
      continue;
    }
    EXPECT_NE(run.output.find("New" + Block(157) + Block(158) + "need login" + Block(159)), std::string::npos);
    EXPECT_EQ(RowsOf(run.output, f), TextRow(f, "Beige", "Login", "Login_Id") +
                                         SecretRow(f, "DarkKhaki", "Password:", "Password") +
                                         TextRow(f, "Beige", "Secret question:", "Secret_Question") +
                                         SecretRow(f, "DarkKhaki", "Secret answer:", "Secret_Answer") +
                                         TextRow(f, "Beige", "First name:", "Firstname") +
                                         TextRow(f, "DarkKhaki", "Middle name:", "Middlename") +
                                         TextRow(f, "Beige", "Last name:", "Lastname") + Divider(f) +
                                         LabelCell(f, "DarkKhaki", "Notes", "Notes") + Block(f + 28) + "Notes" +
                                         Block(f + 29) + "Notes" + Block(f + 30) + "<b>preset</b>" + Block(f + 31));
    const bool submit = std::string(item5) == "VI";
    EXPECT_EQ(run.output.find(Block(f + 56) + "Add" + Block(f + 57)) != std::string::npos, submit);
    EXPECT_EQ(run.session.Get("http_referer"), vb::Variant("user_add.asp_x"));
  }
}

}  // namespace
}  // namespace users_test
