// tests/users/group_settings_test.cpp: group_settings.asp and group_settings_reply.asp: access, save, move, grid.
#include <gtest/gtest.h>

#include "support/other_program.h"
#include "users/users_fixture.h"

namespace users_test {
namespace {

constexpr int kGridRow = 310;  // the first block of a grid row
constexpr int kNotes = 356;    // the first block after the grid rows

class GroupEditor : public UserSite {
 protected:
  void SetUp() override {
    UserSite::SetUp();
    SetTexts("group_settings",
             {"g1", "g2", "g3", "g4", "g5", "g6", "g7", "g8", "g9", "g10", "g11", "g12", "g13", "g14", "g15", "g16"});
  }

  // A request of the fixed administrator id (full view) or of the member "member".
  PageRun Run(const host::NameValueList& form, bool administrator, const host::NameValueList& query = {}) {
    PageRequest request = Member("group_settings");
    if (administrator) request.session.emplace_back("Admin_ID", vb::Variant("Administrator"));
    request.form = form;
    request.query = query;
    PageRun run = RunPage(site_, request);
    EXPECT_FALSE(run.failed()) << run.error;
    return run;
  }

  std::string Rights(const std::string& group, int item) {
    db::Connection connection = site_.Connect();
    const vb::Variant value =
        connection.Execute("SELECT Menuitem" + std::to_string(item) + " FROM Group_Rights WHERE UserGroup = ?", group)
            .Field(0);
    return value.IsNull() ? "null" : value.ToText();
  }
  std::string Standard() {
    db::Connection connection = site_.Connect();
    return connection.Execute("SELECT group_concat(UserGroup) FROM Group_Rights WHERE StandardGroup = 1")
        .Field(0)
        .ToText();
  }
  std::string GroupOf(const std::string& login_id) {
    db::Connection connection = site_.Connect();
    return connection.Execute("SELECT UserGroup FROM Users WHERE Login_Id = ?", login_id).Field(0).ToText();
  }
};

// "V" on item 7 opens the page, the fixed administrator id always; a lower-case v does not.
TEST_F(GroupEditor, AccessByRightOnItemSeven) {
  const std::pair<const char*, bool> cases[] = {{"V", true}, {"VSU", true}, {"v", false}, {"", false}};
  for (const auto& [rights, admitted] : cases) {
    SCOPED_TRACE(rights);
    SetRight(7, rights);
    EXPECT_EQ(Run({}, false).redirect, admitted ? "" : "view_denied.asp");
  }
  EXPECT_EQ(Run({}, true).redirect, "");
}

// A save stores the checked boxes ("ON" exactly) in V S I U D order, only letters the item
// offers; notes escaped and trimmed; it redirects with the group's trimmed name.
TEST_F(GroupEditor, SaveStoresOfferedLettersAndNotes) {
  const PageRun run = Run({{"BenutzergruppeAnpassen", " "},
                           {"GroupBox", " Member "},
                           {"RightsGroup", " Member "},
                           {"StandardGroupBox", "Member"},
                           {"GroupRightNotes", " it's &lt;b&gt; <i> "},
                           {"C1_Add", "ON"},
                           {"C1_Visible", "ON"},
                           {"C1_View", "on"},
                           {"C1_Delete", "ON"},
                           {"C3_Visible", "ON"},
                           {"C3_Edit", "ON"}},
                          true);
  EXPECT_EQ(run.redirect, "group_settings_reply.asp?UserGroup=Member");
  EXPECT_EQ(Rights("Member", 1), "VI");  // item 1 offers V S I: "on" is no check, D is not offered
  EXPECT_EQ(Rights("Member", 3), "V");   // item 3 offers V I
  EXPECT_EQ(Rights("Member", 2), "");    // no box posted
  db::Connection connection = site_.Connect();
  EXPECT_EQ(connection.Execute("SELECT UserGroupNotes FROM Group_Rights WHERE UserGroup = 'Member'").Field(0).ToText(),
            "it's &lt;b&gt; <i>");
  EXPECT_EQ(Standard(), "Member");
}

// Without "S" on item 7 a save may remove letters of the own group but grants none it lacks;
// another group, no "U", or a group that names no row are refused and store nothing.
TEST_F(GroupEditor, SaveWithoutFullViewCannotEscalate) {
  SetRight(7, "VU");
  site_.Execute("UPDATE Group_Rights SET Menuitem2 = 'VS' WHERE UserGroup = 'Member'");
  PageRun run = Run({{"BenutzergruppeAnpassen", "1"},
                     {"GroupBox", "Member"},
                     {"RightsGroup", "Member"},
                     {"StandardGroupBox", "Member"},
                     {"C2_Visible", "ON"},
                     {"C2_Delete", "ON"},
                     {"C7_Visible", "ON"},
                     {"C7_View", "ON"},
                     {"C7_Edit", "ON"}},
                    false);
  EXPECT_EQ(run.redirect, "group_settings_reply.asp?UserGroup=Member");
  EXPECT_EQ(Rights("Member", 2), "V");
  EXPECT_EQ(Rights("Member", 7), "VU");

  EXPECT_EQ(Run({{"BenutzergruppeAnpassen", "1"},
                 {"GroupBox", "Administrator"},
                 {"RightsGroup", "Administrator"},
                 {"StandardGroupBox", "Member"},
                 {"C1_Visible", "ON"}},
                false)
                .redirect,
            "view_denied.asp");
  SetRight(7, "VS");
  EXPECT_EQ(Run({{"BenutzergruppeAnpassen", "1"},
                 {"GroupBox", "Member"},
                 {"RightsGroup", "Member"},
                 {"StandardGroupBox", "Member"}},
                false)
                .redirect,
            "view_denied.asp");
  EXPECT_EQ(Rights("Administrator", 1), "VSIUD");
  EXPECT_EQ(Rights("Member", 2), "V");
}

// Without the full view the standard group choice shows the standard group alone, disabled, and
// no save of that reader moves it, whatever StandardGroupBox it posts or leaves out; with the full
// view the choice lists every group and a save sets it.
TEST_F(GroupEditor, StandardGroupStaysWithoutFullView) {
  site_.Execute("UPDATE Group_Rights SET StandardGroup = (UserGroup = 'Administrator')");
  SetRight(7, "VU");
  const std::string shown = Run({}, false).output;
  EXPECT_NE(shown.find(Block(241) + Block(242) + Block(243) + Block(244) + "Administrator" + Block(245) +
                       "Administrator" + Block(246) + Block(250)),
            std::string::npos)
      << shown;
  const struct {
    const char* name;
    host::NameValueList standard;
  } saves[] = {
      {"the choice left out, as the disabled choice posts", {}},
      {"the own group", {{"StandardGroupBox", "Member"}}},
      {"the standard group", {{"StandardGroupBox", "Administrator"}}},
      {"a group that does not exist", {{"StandardGroupBox", "Nobody"}}},
  };
  for (const auto& save : saves) {
    SCOPED_TRACE(save.name);
    host::NameValueList form = {{"BenutzergruppeAnpassen", "1"},
                                {"GroupBox", "Member"},
                                {"RightsGroup", "Member"},
                                {"C7_Visible", "ON"}};
    form.insert(form.end(), save.standard.begin(), save.standard.end());
    EXPECT_EQ(Run(form, false).redirect, "group_settings_reply.asp?UserGroup=Member");
    EXPECT_EQ(Standard(), "Administrator");
    EXPECT_EQ(Rights("Member", 7), "V");
    SetRight(7, "VU");
  }

  const std::string full = Run({}, true).output;
  EXPECT_NE(full.find(Block(241) + Block(243) + Block(244) + "Administrator" + Block(245) + "Administrator" +
                      Block(246) + Block(247) + "Member" + Block(248) + "Member" + Block(249) + Block(250)),
            std::string::npos)
      << full;
  EXPECT_EQ(Run({{"BenutzergruppeAnpassen", "1"},
                 {"GroupBox", "Member"},
                 {"RightsGroup", "Member"},
                 {"StandardGroupBox", "Member"}},
                true)
                .redirect,
            "group_settings_reply.asp?UserGroup=Member");
  EXPECT_EQ(Standard(), "Member");
}

// Only a post saves or moves, and only from the posted form: a link (a GET carrying the buttons
// and the values) shows the page and changes nothing, and values in the address of a post are
// not read.
TEST_F(GroupEditor, OnlyThePostedFormSavesOrMoves) {
  const std::string other = std::to_string(IdOf("other"));
  const host::NameValueList save = {{"BenutzergruppeAnpassen", "1"}, {"GroupBox", "Member"},
                                    {"RightsGroup", "Member"},       {"StandardGroupBox", "Administrator"},
                                    {"C10_Visible", "ON"},           {"C10_View", "ON"}};
  const host::NameValueList move = {{"Assign", "1"}, {"GroupBox", "Administrator"}, {"UserBox", other}};
  for (const auto& query : {save, move}) {
    PageRun run = Run({}, true, query);
    EXPECT_EQ(run.redirect, "");
    EXPECT_EQ(Rights("Member", 10), "");
    EXPECT_EQ(Standard(), "Member");
    EXPECT_EQ(GroupOf("other"), "Member");
  }
  // A post with the page's own values in the form and others in its address.
  PageRun run = Run({{"BenutzergruppeAnpassen", "1"},
                     {"GroupBox", "Member"},
                     {"RightsGroup", "Member"},
                     {"StandardGroupBox", "Member"},
                     {"C1_Visible", "ON"}},
                    true, save);
  EXPECT_EQ(run.redirect, "group_settings_reply.asp?UserGroup=Member");
  EXPECT_EQ(Rights("Member", 10), "");
  EXPECT_EQ(Rights("Member", 1), "V");
  EXPECT_EQ(Standard(), "Member");
  run = Run({{"Assign", "1"}, {"GroupBox", "Member"}, {"GroupUserBox", other}}, true, move);
  EXPECT_EQ(run.redirect, "");
  EXPECT_EQ(GroupOf("other"), "Member");
}

// A move never puts a user into a group without a rights row (a stale form, or a post naming a
// group since deleted), where the user could open no page: it stores nothing. A group named in
// other letter case moves the users into the group as stored.
TEST_F(GroupEditor, MoveOnlyIntoGroupsWithRights) {
  const std::string other = std::to_string(IdOf("other"));
  const struct {
    const char* name;
    const char* standard;  // the group that holds the StandardGroup flag ("" none)
    host::NameValueList form;
    const char* redirect;
    const char* group;  // other's group afterwards
  } rows[] = {
      {"into a deleted group",
       "Member",
       {{"GroupBox", "Pilots"}, {"UserBox", other}},
       "record_not_found.asp?what=group",
       "Member"},
      {"back into no standard group",
       "",
       {{"GroupBox", "Member"}, {"GroupUserBox", other}},
       "record_not_found.asp?what=group",
       "Member"},
      // The editor shows no group without a rights row either.
      {"nobody moved", "Member", {{"GroupBox", "Pilots"}}, "record_not_found.asp?what=group", "Member"},
      {"other letter case", "Member", {{"GroupBox", "administrator"}, {"UserBox", other}}, "", "Administrator"},
      {"back into the standard group",
       "Member",
       {{"GroupBox", "Administrator"}, {"GroupUserBox", other}},
       "",
       "Member"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    site_.Execute("UPDATE Group_Rights SET StandardGroup = (UserGroup = ?)", row.standard);
    host::NameValueList form = row.form;
    form.emplace_back("Assign", "1");
    EXPECT_EQ(Run(form, true).redirect, row.redirect);
    EXPECT_EQ(GroupOf("other"), row.group);
  }
}

// A GroupBox or StandardGroupBox naming no group stores nothing; one standard group remains. (A
// StandardGroupBox that posts nothing chooses none: the save keeps the mark, below.)
TEST_F(GroupEditor, SaveNamingNoGroupStoresNothing) {
  const std::pair<const char*, const char*> cases[] = {{"Nobody", "Administrator"},
                                                       {"Administrator", "Nobody"},
                                                       {"", "Administrator"}};
  for (const auto& [group, standard] : cases) {
    SCOPED_TRACE(std::string(group) + " / " + standard);
    const PageRun run = Run(
        {{"BenutzergruppeAnpassen", "1"}, {"GroupBox", group}, {"RightsGroup", group}, {"StandardGroupBox", standard}},
        true);
    EXPECT_EQ(run.redirect, "record_not_found.asp?what=group");
    EXPECT_EQ(Standard(), "Member");
    EXPECT_EQ(Rights("Administrator", 1), "VSIUD");
  }
}

// A save whose standard choice posts nothing (none chosen) keeps the mark as it stands, whether a
// group is marked or none is: it never marks a group that nobody chose.
TEST_F(GroupEditor, SaveWithNoStandardChosenKeepsTheMark) {
  for (const char* marked : {"Member", ""}) {
    SCOPED_TRACE(marked);
    site_.Execute("UPDATE Group_Rights SET StandardGroup = (UserGroup = ?)", marked);
    for (const host::NameValueList& form :
         {host::NameValueList{{"BenutzergruppeAnpassen", "1"},
                              {"GroupBox", "Member"},
                              {"RightsGroup", "Member"},
                              {"StandardGroupBox", ""}},
          host::NameValueList{{"BenutzergruppeAnpassen", "1"}, {"GroupBox", "Member"}, {"RightsGroup", "Member"}}}) {
      const PageRun run = Run(form, true);
      EXPECT_EQ(run.redirect, "group_settings_reply.asp?UserGroup=Member");
      EXPECT_EQ(Standard(), marked);
      EXPECT_EQ(Rights("Administrator", 1), "VSIUD");
    }
  }
}

// With the trigger "U" the change list names the standard group switch first, then each item.
TEST_F(GroupEditor, SaveListsItsChanges) {
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'Chilkat'");
  site_.Execute("UPDATE Mail_Settings SET Menuitem7 = 'U'");
  const PageRun run =
      Run({{"BenutzergruppeAnpassen", "1"},
           {"GroupBox", "Member"},
           {"RightsGroup", "Member"},
           {"StandardGroupBox", "Administrator"},
           {"GroupRightNotes", "Club members: book, see the calendar and the lists, change their own reservations."},
           {"C1_Visible", "ON"}},
          true);
  ASSERT_EQ(run.redirect, "group_settings_reply.asp?UserGroup=Member");
  const std::string change = run.session.Get("Change").ToText();
  EXPECT_EQ(change,
            "Standardgroup: Member -> Administrator\nMember-Menuitem1: VI -> V\nMember-Menuitem2: VS -> \n"
            "Member-Menuitem4: VS -> \nMember-Menuitem6: VS -> \nMember-Menuitem9: VS -> \nMember-Menuitem14: V -> \n"
            "Member-Menuitem15: V -> \nMember-Menuitem16: VSI -> \n");
  EXPECT_EQ(Standard(), "Administrator");
}

// A move: UserBox into the chosen group, GroupUserBox into the standard group (a user in both
// ends in the standard group); an element that is no whole number moves nobody; without the
// full view only users the own-row rule admits may be moved.
TEST_F(GroupEditor, MoveUsersBetweenGroups) {
  const std::string other = std::to_string(IdOf("other"));
  const std::string member = std::to_string(IdOf("member"));
  Run({{"Assign", "1"}, {"GroupBox", "Administrator"}, {"UserBox", other + ", " + member}, {"GroupUserBox", member}},
      true);
  EXPECT_EQ(GroupOf("other"), "Administrator");
  EXPECT_EQ(GroupOf("member"), "Member");

  Run({{"Assign", "1"}, {"GroupBox", "Administrator"}, {"GroupUserBox", other + ", x"}}, true);
  EXPECT_EQ(GroupOf("other"), "Administrator");
  Run({{"Assign", " "}, {"GroupBox", "Administrator"}, {"GroupUserBox", other}}, true);
  EXPECT_EQ(GroupOf("other"), "Administrator");

  SetRight(7, "VU");
  site_.Execute("UPDATE Users SET UserGroup = 'Member' WHERE Login_Id = 'other'");
  EXPECT_EQ(Run({{"Assign", "1"}, {"UserBox", other}}, false).redirect, "view_denied.asp");
  EXPECT_EQ(Run({{"Assign", "1"}, {"GroupBox", "Administrator"}}, false).redirect, "view_denied.asp");
  SetRight(7, "VS");
  EXPECT_EQ(Run({{"Assign", "1"}, {"UserBox", member}}, false).redirect, "view_denied.asp");
}

// Empty session values make no row the own one: a member without a display name sees no user
// whose login id is empty.
TEST_F(GroupEditor, EmptySessionValuesMatchNoUser) {
  SetRight(7, "VU");
  AddPerson("", "Nobody", "Empty", "Member");
  PageRequest request = PageRequest::SignedIn("group_settings", "member");
  const PageRun run = RunPage(site_, request);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.output.find("Nobody"), std::string::npos);
  EXPECT_NE(run.output.find("Doe, Jane"), std::string::npos);
}

// The user lists are kept between requests, yet follow at once every change of the users, by this
// program or another, and differ by reader: the full view lists the group, a member only itself.
TEST_F(GroupEditor, UserListsFollowEveryChangeOfTheUsers) {
  SetRight(7, "VU");
  site_.Execute("UPDATE Group_Rights SET StandardGroup = (UserGroup = 'Member')");
  const auto times = [](const PageRun& run, const std::string& name) {
    int count = 0;
    for (std::size_t at = run.output.find(name); at != std::string::npos; at = run.output.find(name, at + 1)) ++count;
    return count;
  };
  PageRun run = Run({{"GroupBox", "Member"}}, true);
  EXPECT_EQ(times(run, "Roe, Rick"), 2);  // in the standard group's list and the chosen group's
  EXPECT_EQ(times(run, "Doe, Jane"), 2);
  EXPECT_EQ(times(Run({}, false), "Roe, Rick"), 0);
  {
    testing_support::OtherProgram other(site_.DatabaseFile());
    other.Run("UPDATE Users SET Lastname = 'Poe' WHERE Login_Id = 'other'");
  }
  run = Run({{"GroupBox", "Member"}}, true);
  EXPECT_EQ(times(run, "Roe, Rick"), 0);
  EXPECT_EQ(times(run, "Poe, Rick"), 2);
  AddPerson("blank", "", "Bo", "Member");
  run = Run({{"GroupBox", "Member"}}, true);
  EXPECT_EQ(times(run, ", Bo"), 1);  // the chosen group's list leaves out an empty last name
  site_.Execute("UPDATE Users SET UserGroup = 'Administrator' WHERE Login_Id = 'other'");
  EXPECT_EQ(times(Run({{"GroupBox", "Member"}}, true), "Poe, Rick"), 0);
  EXPECT_EQ(times(Run({}, false), "Doe, Jane"), 2);
  site_.Execute("DELETE FROM Users WHERE Login_Id = 'member'");
  EXPECT_EQ(times(Run({{"GroupBox", "Member"}}, true), "Doe, Jane"), 0);
}

// The group choices are kept between requests, yet follow at once a group added or removed by
// another program.
TEST_F(GroupEditor, GroupChoicesFollowTheGroups) {
  SetRight(7, "V");
  EXPECT_EQ(Run({}, true).output.find("Pilots"), std::string::npos);
  {
    testing_support::OtherProgram other(site_.DatabaseFile());
    other.Run("INSERT INTO Group_Rights (UserGroup) VALUES ('Pilots')");
  }
  EXPECT_NE(Run({}, true).output.find(Block(237) + "Pilots" + Block(238) + "Pilots"), std::string::npos);
  EXPECT_EQ(Run({}, false).output.find("Pilots"), std::string::npos);  // a member picks its own group only
  site_.Execute("DELETE FROM Group_Rights WHERE UserGroup = 'Pilots'");
  EXPECT_EQ(Run({}, true).output.find("Pilots"), std::string::npos);
}

// The grid: a box for each offered letter, checked when the group holds it; rows alternate
// from dark; no save button without "U".
TEST_F(GroupEditor, GridOffersAndChecks) {
  SetRight(7, "V");
  site_.Execute("UPDATE Group_Rights SET Menuitem1 = 'IV' WHERE UserGroup = 'Member'");
  const PageRun run = Run({}, false);
  const std::size_t from = run.output.find(Block(kGridRow));
  const std::string first_row = run.output.substr(from, run.output.find(Block(kGridRow), from + 1) - from);
  const std::string expected = Block(310) + "1" + Block(311) + "DarkKhaki" + Block(312) + "FF" + Block(313) + "2" +
                               Block(314) + "New" + Block(315) + "reservation" + Block(316) + "DarkKhaki" + Block(317) +
                               Block(318) + "1" + Block(319) + "1" + Block(320) + Block(321) + Block(322) + Block(324) +
                               "DarkKhaki" + Block(325) + Block(326) + "1" + Block(327) + "1" + Block(328) +
                               Block(330) + Block(332) + "DarkKhaki" + Block(333) + Block(334) + "1" + Block(335) +
                               "1" + Block(336) + Block(337) + Block(338) + Block(340) + "DarkKhaki" + Block(341) +
                               Block(347) + Block(348) + "DarkKhaki" + Block(349) + Block(355) + Block(356);
  EXPECT_EQ(first_row, expected);
  EXPECT_NE(run.output.find(Block(kGridRow) + "2" + Block(kGridRow + 1) + "Beige"), std::string::npos);
  EXPECT_EQ(run.output.find("g16"), std::string::npos);
  SetRight(7, "VU");
  // The save names the group it shows in a field of its own, beside the button.
  EXPECT_NE(Run({}, false).output.find(Block(368) + "Member" + Block(369) + "g16" + Block(370)), std::string::npos);
}

// The confirmation names the trimmed group twice, escaped, after what was saved: the standard
// group too (r2) only with the full view, else the rights and notes (r4); refused without "V"
// on item 7.
TEST_F(GroupEditor, ConfirmationNamesTheGroup) {
  SetTexts("group_settings_reply", {"r1", " r2 ", "r3", " r4 "});
  PageRequest request = Member("group_settings_reply");
  request.query = {{"UserGroup", " <b>&\" "}};
  for (const auto& [right, saved] : {std::pair{"V", "r4"}, std::pair{"VS", "r2"}}) {
    SCOPED_TRACE(right);
    SetRight(7, right);
    PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_NE(run.output.find(std::string(saved) + Block(161) + "&lt;b&gt;&amp;&quot;" + Block(162) +
                              "&lt;b&gt;&amp;&quot;" + Block(163)),
              std::string::npos)
        << run.output.substr(run.output.find(Block(154)));
  }
  SetRight(7, "v");
  EXPECT_EQ(RunPage(site_, request).redirect, "view_denied.asp");
}

}  // namespace
}  // namespace users_test
