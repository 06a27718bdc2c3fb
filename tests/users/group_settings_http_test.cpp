// tests/users/group_settings_http_test.cpp: the group rights editor and the sessions it serves, end to end over HTTP.
//
// Members sign in through the sign-in form and post the editor's form as their browser posts it,
// read from the served page: a reader without the full view saves without moving the standard
// group; links that carry a save or a move change nothing; a deleted member of the group
// Administrator, or one moved into another group, loses the rights of its open session while the
// fixed administrator id, which has no user row, keeps working. The editor links the value list
// where groups are made, by its name as read in the session's language, and a group added there
// is offered by the editor.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crypto/crypto.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/database_snapshot.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/served_site_test.h"
#include "support/site_server.h"

namespace {

using namespace testing_support::served_test;

class GroupSettingsHttp : public ServedSiteTest {
 protected:
  void SetUp() override {
    const auto add = [&](const char* login_id, const char* last, const char* group, const char* password) {
      AddUser(site_, {login_id, last, "Jo", "", group, "_Eng", "realuser", password});
    };
    add("jane", "Doe", "Member", "Cub Pilot");
    add("rick", "Roe", "Member", "Tail Dragger");
    add("bea", "Boss", "Administrator", "Glider Tow");
    site_.Execute("UPDATE Group_Rights SET StandardGroup = (UserGroup = 'Administrator')");
    const std::string administrator = "admin_password_hash = " + platform::HashPassword("Tail-Wind 7") + "\n";
    const std::initializer_list<std::string_view> pages = {"default.asp",
                                                           "login.asp",
                                                           "loggedout.asp",
                                                           "view_denied.asp",
                                                           "record_not_found.asp",
                                                           "user_main.asp",
                                                           "user_delete_reply.asp",
                                                           "user_add.asp",
                                                           "user_add_reply.asp",
                                                           "group_settings.asp",
                                                           "group_settings_reply.asp",
                                                           "home.asp",
                                                           "dropdownboxes_add_or_edit.asp",
                                                           "dropdownboxes_add_or_edit_reply.asp"};
    Serve("groups-http", pages, {.settings = administrator});
  }

  std::string RightsAndGroups() {
    db::Connection connection = served_->Connect();
    return testing_support::RightsAndGroups(connection);
  }

  std::string StandardGroup() {
    db::Connection connection = served_->Connect();
    return connection.Execute("SELECT group_concat(UserGroup) FROM Group_Rights WHERE StandardGroup = 1")
        .Field(0)
        .ToText();
  }

  long long UserId(const std::string& login_id) {
    db::Connection connection = served_->Connect();
    db::Recordset row = connection.Execute("SELECT ID FROM Users WHERE Login_Id = ?", login_id);
    return row.Eof() ? 0 : row.Field(0).LongValue();
  }

  void SetMemberRights(const std::string& item_seven) {
    db::Connection connection = served_->Connect();
    connection.Execute("UPDATE Group_Rights SET Menuitem7 = ?, Menuitem6 = 'VS' WHERE UserGroup = 'Member'",
                       item_seven);
  }
};

// A member whose group may change its own rights but lacks the full view sees the standard group
// it cannot change, and its saves, even of the form as served, leave the standard group where it
// is, and the confirmation does not claim it; the member's own group keeps its rights when they
// are posted back unchanged.
TEST_F(GroupSettingsHttp, SaveWithoutFullViewKeepsTheStandardGroup) {
  SetMemberRights("VU");
  Browser browser(served_->Port());
  SignInHome(browser, "jane", "Cub Pilot");
  const HttpReply editor = browser.Get("/group_settings.asp", {{"Referer", browser.Address("/home.asp")}});
  ASSERT_EQ(editor.status, 200);
  EXPECT_NE(editor.body.find("name=\"StandardGroupBox\" disabled><option value=\"Administrator\" selected>"
                             "Administrator</option></select>"),
            std::string::npos)
      << editor.body;
  const ServedForm form = ReadForm(editor.body, "class=\"group-form\"");
  EXPECT_EQ(form.Value("GroupBox"), "Member");
  const std::string before = RightsAndGroups();
  for (int save = 1; save <= 2; ++save) {
    SCOPED_TRACE(save);
    const HttpReply saved = browser.Post("/group_settings.asp", form.Body("BenutzergruppeAnpassen"),
                                         {{"Referer", browser.Address("/group_settings.asp")}});
    EXPECT_EQ(saved.Header("Location"), "group_settings_reply.asp?UserGroup=Member");
    EXPECT_EQ(StandardGroup(), "Administrator");
  }
  EXPECT_EQ(RightsAndGroups(), before);
  // The confirmation names what such a save stores: not the standard group.
  const HttpReply confirmation =
      browser.Get("/group_settings_reply.asp?UserGroup=Member", {{"Referer", browser.Address("/group_settings.asp")}});
  ASSERT_EQ(confirmation.status, 200);
  EXPECT_NE(confirmation.body.find("The rights and the notes have been saved for the group"), std::string::npos)
      << confirmation.body;
  EXPECT_EQ(confirmation.body.find("standard group"), std::string::npos);
}

// A save of the editor's form as served changes no cell: the Administrator group holds every
// letter on every item, also letters an item's grid offers no box for, and a Null right stays Null.
TEST_F(GroupSettingsHttp, AnUnchangedSaveChangesNoCell) {
  {
    db::Connection connection = served_->Connect();
    connection.Execute("UPDATE Group_Rights SET Menuitem3 = NULL WHERE UserGroup = 'Administrator'");
  }
  Browser administrator(served_->Port());
  SignInHome(administrator, "Administrator", "Tail-Wind 7");
  const HttpReply editor = administrator.Get("/group_settings.asp?GroupBox=Administrator",
                                             {{"Referer", administrator.Address("/home.asp")}});
  ASSERT_EQ(editor.status, 200);
  const ServedForm form = ReadForm(editor.body, "class=\"group-form\"");
  ASSERT_EQ(form.Value("GroupBox"), "Administrator");
  const std::string before = RightsAndGroups();
  const auto null_rights = [&] {
    db::Connection connection = served_->Connect();
    return connection.Execute("SELECT count(*) FROM Group_Rights WHERE Menuitem3 IS NULL").Field(0).LongValue();
  };
  ASSERT_EQ(null_rights(), 1);
  const HttpReply saved = administrator.Post("/group_settings.asp", form.Body("BenutzergruppeAnpassen"),
                                             {{"Referer", administrator.Address("/group_settings.asp")}});
  EXPECT_EQ(saved.Header("Location"), "group_settings_reply.asp?UserGroup=Administrator");
  EXPECT_EQ(RightsAndGroups(), before);
  EXPECT_EQ(null_rights(), 1);
  EXPECT_NE(before.find("Administrator;True;Administrators: every right on every menu item.;VSIUD;VSIUD;;VSIUD;"),
            std::string::npos)
      << before;
}

// An address that carries the save or the move, followed from a page of this site or typed into
// the address bar, shows the editor and changes no right and no user's group; the form posted
// from the served page saves.
TEST_F(GroupSettingsHttp, LinksNeverSaveOrMove) {
  SetMemberRights("VSU");
  Browser browser(served_->Port());
  SignInHome(browser, "jane", "Cub Pilot");
  const std::string rick = std::to_string(UserId("rick"));
  const std::string before = RightsAndGroups();
  const std::string links[] = {
      "/group_settings.asp?BenutzergruppeAnpassen=1&GroupBox=Member&StandardGroupBox=Member&C10_Visible=ON&"
      "C10_View=ON&C7_Visible=ON&C7_View=ON&C7_Edit=ON",
      "/group_settings.asp?Assign=1&GroupBox=Administrator&UserBox=" + rick,
  };
  const std::vector<std::pair<std::string, std::string>> origins[] = {
      {{"Sec-Fetch-Site", "same-origin"}, {"Referer", browser.Address("/user_main.asp")}},
      {{"Sec-Fetch-Site", "none"}},
  };
  for (const std::string& link : links) {
    for (const auto& headers : origins) {
      SCOPED_TRACE(link + " " + headers.front().second);
      const HttpReply reply = browser.Get(link, headers);
      EXPECT_NE(reply.Header("Location"), "group_settings_reply.asp?UserGroup=Member");
      EXPECT_EQ(RightsAndGroups(), before);
    }
  }

  const HttpReply editor = browser.Get("/group_settings.asp", {{"Referer", browser.Address("/home.asp")}});
  ASSERT_EQ(editor.status, 200);
  ServedForm form = ReadForm(editor.body, "class=\"group-form\"");
  form.Set("C10_Visible", "ON");  // the box a member ticks (offered with the full view)
  const HttpReply saved = browser.Post("/group_settings.asp", form.Body("BenutzergruppeAnpassen"),
                                       {{"Referer", browser.Address("/group_settings.asp")}});
  EXPECT_EQ(saved.Header("Location"), "group_settings_reply.asp?UserGroup=Member");
  EXPECT_NE(RightsAndGroups(), before);
  // With the full view the save sets the standard group too, and the confirmation says so.
  const HttpReply confirmation =
      browser.Get("/group_settings_reply.asp?UserGroup=Member", {{"Referer", browser.Address("/group_settings.asp")}});
  EXPECT_NE(confirmation.body.find("The rights, the standard group and the notes have been saved for the group"),
            std::string::npos);
}

// The administrator deletes a member of the group Administrator: that member's open session runs
// signed out from its next request on, while the fixed administrator id, signed in with the
// installation's password and without a user row, keeps every right.
TEST_F(GroupSettingsHttp, DeletedAdministratorMemberIsSignedOut) {
  Browser administrator(served_->Port());
  SignInHome(administrator, "Administrator", "Tail-Wind 7");
  Browser member(served_->Port());
  SignInHome(member, "bea", "Glider Tow");
  for (const char* page : {"/group_settings.asp", "/user_add.asp"}) {
    EXPECT_EQ(member.Get(page, {{"Referer", member.Address("/home.asp")}}).status, 200) << page;
  }

  const HttpReply list =
      administrator.Get("/user_main.asp?format=list", {{"Referer", administrator.Address("/home.asp")}});
  ASSERT_EQ(list.status, 200);
  const std::string id = std::to_string(UserId("bea"));
  const std::size_t at = list.body.find("href=\"user_delete_reply.asp?ID=" + id + "&amp;");
  ASSERT_NE(at, std::string::npos) << list.body;
  std::string link = list.body.substr(at + 6, list.body.find('"', at + 6) - at - 6);
  for (std::size_t amp = link.find("&amp;"); amp != std::string::npos; amp = link.find("&amp;", amp + 1)) {
    link.replace(amp, 5, "&");
  }
  ASSERT_EQ(administrator.Get("/" + link, {{"Referer", administrator.Address("/user_main.asp")}}).status, 200);
  ASSERT_EQ(UserId("bea"), 0);

  for (const char* page : {"/group_settings.asp", "/user_add.asp"}) {
    EXPECT_EQ(member.Get(page, {{"Referer", member.Address("/home.asp")}}).Header("Location"), "default.asp") << page;
  }
  ASSERT_EQ(member.Get("/default.asp").status, 200);
  EXPECT_EQ(member.Get("/group_settings.asp", {{"Referer", member.Address("/home.asp")}}).Header("Location"),
            "loggedout.asp");
  for (const char* page : {"/group_settings.asp", "/user_add.asp"}) {
    EXPECT_EQ(administrator.Get(page, {{"Referer", administrator.Address("/home.asp")}}).status, 200) << page;
  }
}

// The administrator moves a member of the group Administrator into the group Member through the
// editor's form: that member's open session holds the administrator's rights no more from its
// next request on, and the next sign-in takes the member's new group.
TEST_F(GroupSettingsHttp, AdministratorMemberMovedToAnotherGroupIsSignedOut) {
  Browser administrator(served_->Port());
  SignInHome(administrator, "Administrator", "Tail-Wind 7");
  Browser member(served_->Port());
  SignInHome(member, "bea", "Glider Tow");
  ASSERT_EQ(member.Get("/user_add.asp", {{"Referer", member.Address("/home.asp")}}).status, 200);

  const HttpReply editor = administrator.Get("/group_settings.asp?GroupBox=Member",
                                             {{"Referer", administrator.Address("/group_settings.asp")}});
  ASSERT_EQ(editor.status, 200);
  ServedForm form = ReadForm(editor.body, "class=\"group-form\"");
  ASSERT_EQ(form.Value("GroupBox"), "Member");
  form.Set("UserBox", std::to_string(UserId("bea")));
  administrator.Post("/group_settings.asp", form.Body("Assign"),
                     {{"Referer", administrator.Address("/group_settings.asp")}});
  ASSERT_EQ(served_->Connect().Execute("SELECT UserGroup FROM Users WHERE Login_Id = 'bea'").Field(0).ToText(),
            "Member");

  EXPECT_EQ(member.Get("/user_add.asp", {{"Referer", member.Address("/home.asp")}}).Header("Location"), "default.asp");
  SignInHome(member, "bea", "Glider Tow");
  EXPECT_EQ(member.Get("/group_settings.asp", {{"Referer", member.Address("/home.asp")}}).Header("Location"),
            "view_denied.asp");
}

// From "Groups and rights" to a new group, in the session's language: the editor links the value
// list of the groups, captioned with its name as read (its two parts, not the stored separator);
// the value list opened by that link names its lists so too, and a group added through its form
// as served is offered by the editor.
TEST_F(GroupSettingsHttp, TheEditorLinksTheListWhereGroupsAreMade) {
  struct Row {
    const char* language;
    const char* caption;
    const char* list;
    const char* other_list;  // another list's name as read
    const char* group;
  } const rows[] = {
      {"_Eng", "New groups are added in the value list", "Groups \xE2\x80\x93 Group", "New \xE2\x80\x93 Class",
       "Towing"},
      {"_Ger", "Neue Gruppen entstehen in der Auswahlliste", "Gruppen \xE2\x80\x93 Gruppe", "Neues \xE2\x80\x93 Klasse",
       "Schlepp"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language);
    served_->Connect().Execute("UPDATE Users SET UserLanguage = ? WHERE Login_Id = 'bea'", row.language);
    Browser browser(served_->Port());
    SignInHome(browser, "bea", "Glider Tow");
    ASSERT_EQ(browser.Get("/home.asp?origin=login", {{"Referer", browser.Address("/default.asp")}}).status, 200);
    const HttpReply editor = browser.Get("/group_settings.asp", {{"Referer", browser.Address("/home.asp")}});
    ASSERT_EQ(editor.status, 200);
    std::string link;
    for (const std::string& target : LinksOf(editor.body)) {
      if (target.starts_with("dropdownboxes_add_or_edit.asp")) link = target;
    }
    ASSERT_FALSE(link.empty()) << editor.body;
    EXPECT_NE(editor.body.find(std::string(row.caption) + " " + row.list + "</a>"), std::string::npos) << editor.body;
    EXPECT_EQ(editor.body.find("\xC2\xAC"), std::string::npos);  // no separator shown

    const HttpReply list = browser.Get("/" + link, {{"Referer", browser.Address("/group_settings.asp")}});
    ASSERT_EQ(list.status, 200);
    EXPECT_NE(list.body.find(std::string("selected>") + row.list + "</option>"), std::string::npos) << list.body;
    EXPECT_NE(list.body.find(std::string(">") + row.other_list + "</option>"), std::string::npos);
    EXPECT_EQ(list.body.find("\xC2\xAC</option>"), std::string::npos);
    ServedForm form = ReadForm(list.body, "id=\"vlForm\"");
    form.Set("DropDownBoxAdd_or_Update", row.group);
    const HttpReply added =
        browser.Post("/" + form.action, form.Body(), {{"Referer", browser.Address("/dropdownboxes_add_or_edit.asp")}});
    ASSERT_EQ(added.status, 200) << added.body;
    const std::vector<std::string> groups =
        OptionValues(browser.Get("/group_settings.asp", {{"Referer", browser.Address("/home.asp")}}).body, "GroupBox");
    EXPECT_NE(std::find(groups.begin(), groups.end(), row.group), groups.end());
  }
}

}  // namespace

namespace {

// While no group is marked standard (a mark lost outside the forms), nothing that was not chosen
// is granted: the administrator's home page names the missing mark and links the editor; the
// editor's standard choice is empty and says so, and a save of another group as served keeps it
// so (every table as before but the saved cells); a member added through the served form joins no
// group, the form saying so. A group chosen in the editor is marked, and the next member joins it.
TEST_F(GroupSettingsHttp, WithNoStandardGroupNothingUnchosenIsGranted) {
  Connect().Execute("UPDATE Group_Rights SET StandardGroup = 0");
  Browser bea(Port());
  SignInHome(bea, "bea", "Glider Tow");
  const HttpReply home = bea.Get("/home.asp", {{"Referer", bea.Address("/default.asp")}});
  ASSERT_EQ(home.status, 200);
  EXPECT_TRUE(home.body.starts_with("<!DOCTYPE html>"));
  EXPECT_NE(home.body.find("No group is marked standard: members added now belong to no group and have no rights. "
                           "<a class=\"in-text\" href=\"group_settings.asp\">Mark the standard group"),
            std::string::npos)
      << home.body;

  const std::string address = "/group_settings.asp?GroupBox=Member";
  const HttpReply editor = bea.Get(address, {{"Referer", bea.Address("/home.asp")}});
  ASSERT_EQ(editor.status, 200);
  EXPECT_TRUE(editor.body.starts_with("<!DOCTYPE html>"));
  EXPECT_NE(editor.body.find("<option value=\"\" selected>None marked: choose one</option>"), std::string::npos);
  ServedForm form = ReadForm(editor.body, "class=\"group-form\"");
  ASSERT_EQ(form.Value("RightsGroup"), "Member");
  EXPECT_EQ(form.Value("StandardGroupBox"), "");
  form.Set("GroupRightNotes", "Club members");
  db::Connection connection = Connect();
  const std::string before = testing_support::DatabaseSnapshot(connection);
  const vb::Variant saved_date =
      connection.Execute("SELECT Update_Date FROM Group_Rights WHERE UserGroup = 'Member'").Field(0);
  const vb::Variant notes =
      connection.Execute("SELECT UserGroupNotes FROM Group_Rights WHERE UserGroup = 'Member'").Field(0);
  const vb::Variant counter = connection.Execute("SELECT Rights FROM Change_Counters").Field(0);
  const HttpReply saved =
      bea.Post("/group_settings.asp", form.Body("BenutzergruppeAnpassen"), {{"Referer", bea.Address(address)}});
  EXPECT_EQ(saved.Header("Location"), "group_settings_reply.asp?UserGroup=Member");
  EXPECT_EQ(StandardGroup(), "");
  EXPECT_EQ(Stored("SELECT UserGroupNotes FROM Group_Rights WHERE UserGroup = 'Member'"), "Club members");
  // Every table as before once the saved cells, the save's date and the rights' change counter are.
  connection.Execute("UPDATE Group_Rights SET UserGroupNotes = ?, Update_Date = ? WHERE UserGroup = 'Member'", notes,
                     saved_date);
  connection.Execute("UPDATE Change_Counters SET Rights = ?", counter);
  EXPECT_EQ(testing_support::DatabaseSnapshot(connection), before);

  // A member added meanwhile joins no group: no rights, and the form said so.
  const auto add_member = [&](const std::string& login_id, const std::string& first_name) {
    const HttpReply page = bea.Get("/user_add.asp", {{"Referer", bea.Address("/home.asp")}});
    EXPECT_EQ(page.status, 200);
    ServedForm entry = ReadForm(page.body, "action=\"user_add_reply.asp\"");
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"Login_Id", login_id},
                                      {"Password", "Fresh Wings 9"},
                                      {"Firstname", first_name},
                                      {"Lastname", "Bie"}}) {
      entry.Set(name, value);
    }
    const HttpReply added = bea.Post("/" + entry.action, entry.Body(), {{"Referer", bea.Address("/user_add.asp")}});
    EXPECT_EQ(added.status, 200);
    EXPECT_NE(added.body.find("The new member is stored."), std::string::npos) << added.body;
    return page.body;
  };
  const std::string groups_before = RightsAndGroups();
  const std::string entry_form = add_member("newbie", "Nu");
  EXPECT_NE(entry_form.find("No group is marked standard: the new member will belong to no group and have no rights"),
            std::string::npos);
  EXPECT_NE(entry_form.find("<a class=\"in-text\" href=\"group_settings.asp\">Open"), std::string::npos);
  EXPECT_EQ(RightsAndGroups(), groups_before + "newbie:\n");
  // The editor lists the member beside its choice of none, and moves them into the group chosen.
  const std::string newbie = std::to_string(UserId("newbie"));
  const HttpReply listed = bea.Get(address, {{"Referer", bea.Address("/home.asp")}});
  const std::vector<std::string> ungrouped = OptionValues(listed.body, "UserBox");
  ASSERT_EQ(ungrouped, std::vector<std::string>{newbie});
  ServedForm move = ReadForm(listed.body, "class=\"group-form\"");
  move.Set("UserBox", newbie);
  bea.Post("/group_settings.asp", move.Body("Assign"), {{"Referer", bea.Address(address)}});
  EXPECT_EQ(Stored("SELECT UserGroup FROM Users WHERE Login_Id = 'newbie'"), "Member");
  EXPECT_EQ(StandardGroup(), "");

  // The administrator chooses the standard group: it is marked, and the next member joins it.
  const HttpReply again = bea.Get(address, {{"Referer", bea.Address("/home.asp")}});
  ServedForm choose = ReadForm(again.body, "class=\"group-form\"");
  const std::vector<std::string> offered = OptionValues(again.body, "StandardGroupBox");
  ASSERT_NE(std::find(offered.begin(), offered.end(), "Member"), offered.end());
  choose.Set("StandardGroupBox", "Member");
  bea.Post("/group_settings.asp", choose.Body("BenutzergruppeAnpassen"), {{"Referer", bea.Address(address)}});
  EXPECT_EQ(StandardGroup(), "Member");
  EXPECT_EQ(add_member("second", "Sec").find("No group is marked standard"), std::string::npos);
  EXPECT_EQ(Stored("SELECT UserGroup FROM Users WHERE Login_Id = 'second'"), "Member");
  EXPECT_EQ(bea.Get("/home.asp").body.find("No group is marked standard"), std::string::npos);
}

}  // namespace
