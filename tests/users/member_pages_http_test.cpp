// tests/users/member_pages_http_test.cpp: the member pages end to end over HTTP, each form read from the served page.
//
// The directory opened from the menu's own link lists the members, keeps its layout through the
// letter links and the search form, and asks before a deletion link is followed; profile
// addresses become links only where they lead off the site; a record saved back unchanged keeps a
// title and a status the value lists lack; a record posted without a login id or without a name
// changes nothing, as its creation would refuse it; a record shown for reading sends nothing to change; a
// password change needs the current password and ends the member's other sessions, an
// administrator's change all of them.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "session/credentials.h"
#include "support/database_snapshot.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/served_site_test.h"
#include "support/site_server.h"

namespace {

using namespace testing_support::served_test;

bool Holds(const std::vector<std::string>& links, const std::string& link) {
  return std::find(links.begin(), links.end(), link) != links.end();
}

bool AnyStartsWith(const std::vector<std::string>& links, const std::string& start) {
  return std::any_of(links.begin(), links.end(), [&](const std::string& link) { return link.starts_with(start); });
}

class MemberPagesHttp : public ServedSiteTest {
 protected:
  void SetUp() override {
    AddUser(site_, {"jane", "Doe", "Jane", "", "Member", "_Eng", "realuser", "Cub Pilot 7"});
    AddUser(site_, {"rick", "Roe", "Rick", "", "Member", "_Eng", "realuser", "Rick Pass 7"});
    AddUser(site_, {"boss", "Boss", "Max", "", "Administrator", "_Eng", "realuser", "Chief Pilot"});
    site_.Execute("UPDATE Group_Rights SET Menuitem6 = 'VSUD' WHERE UserGroup = 'Member'");
    const std::initializer_list<std::string_view> pages = {"default.asp",     "login.asp",
                                                           "home.asp",        "loggedout.asp",
                                                           "view_denied.asp", "record_not_found.asp",
                                                           "user_main.asp",   "user_delete_reply.asp",
                                                           "user_edit.asp",   "user_edit_reply.asp"};
    Serve("member-pages", pages);
  }

  HttpReply Open(Browser& browser, const std::string& target, const std::string& from = "home.asp") {
    return browser.Get(target, {{"Referer", browser.Address("/" + from)}});
  }

  // The user's edit form as served, and the post of it back as the browser sends it.
  ServedForm EditForm(Browser& browser, const std::string& login_id) {
    const HttpReply page = Open(browser, "/user_edit.asp?ID=" + Id(login_id), "user_main.asp");
    EXPECT_EQ(page.status, 200);
    return ReadForm(page.body, "action=\"user_edit_reply.asp\"");
  }
  HttpReply Save(Browser& browser, const ServedForm& form, const std::string& login_id) {
    return browser.Post("/user_edit_reply.asp", form.Body(),
                        {{"Referer", browser.Address("/user_edit.asp?ID=" + Id(login_id))}});
  }

  std::string Id(const std::string& login_id) { return Column("SELECT ID FROM Users WHERE Login_Id = ?", login_id); }
  std::string Column(const std::string& sql, const std::string& login_id) {
    db::Connection connection = served_->Connect();
    const vb::Variant value = connection.Execute(sql, login_id).Field(0);
    return value.IsNull() ? "null" : value.ToText();
  }
  // Every column of a user but the time of the last change, joined (Null as the empty text the
  // form shows for it): what the form can keep, where DatabaseSnapshot would also see the save's
  // stamp and a Null column that the form stores back as an empty text.
  std::string Row(const std::string& login_id) {
    db::Connection connection = served_->Connect();
    db::Recordset row = connection.Execute("SELECT * FROM Users WHERE Login_Id = ?", login_id);
    std::string joined;
    for (int i = 0; i < row.FieldCount(); ++i) {
      if (row.FieldName(i) == "Update_Date") continue;
      const vb::Variant value = row.Field(i);
      joined += row.FieldName(i) + "=" + (value.IsNull() ? "" : value.ToText()) + "|";
    }
    return joined;
  }

  // Whether the browser's session is still signed in: the directory opens.
  bool SignedIn(Browser& browser) {
    const HttpReply reply = Open(browser, "/user_main.asp");
    return reply.status == 200;
  }
};

TEST_F(MemberPagesHttp, TheDirectoryFromTheMenuListsKeepsItsLayoutAndAsksBeforeDeleting) {
  Browser jane(served_->Port());
  SignInHome(jane, "jane", "Cub Pilot 7");
  const HttpReply home = Open(jane, "/home.asp", "default.asp");
  ASSERT_EQ(home.status, 200);
  ASSERT_TRUE(Holds(LinksOf(home.body), "user_main.asp")) << "the menu's link, without a layout";
  const HttpReply directory = Open(jane, "/user_main.asp");
  ASSERT_EQ(directory.status, 200);
  const std::vector<std::string> links = LinksOf(directory.body);
  for (const char* login_id : {"jane", "rick", "boss"}) {
    EXPECT_TRUE(Holds(links, "user_main.asp?format=details&ID=" + Id(login_id))) << login_id;
  }
  EXPECT_TRUE(Holds(links, "user_main.asp?view=R&format=list"));

  // A letter link and the search form keep the list.
  const HttpReply letter = Open(jane, "/user_main.asp?view=R&format=list", "user_main.asp");
  ASSERT_EQ(letter.status, 200);
  EXPECT_TRUE(Holds(LinksOf(letter.body), "user_main.asp?format=details&ID=" + Id("rick")));
  EXPECT_FALSE(Holds(LinksOf(letter.body), "user_main.asp?format=details&ID=" + Id("jane")));
  ServedForm search = ReadForm(directory.body, "action=\"user_main.asp\"");
  EXPECT_EQ(search.method, "get");
  EXPECT_EQ(search.Value("format"), "list");
  search.Set("SearchFor", "Roe");
  const HttpReply found = Open(jane, "/user_main.asp?" + search.Body(), "user_main.asp");
  ASSERT_EQ(found.status, 200);
  EXPECT_TRUE(Holds(LinksOf(found.body), "user_main.asp?format=details&ID=" + Id("rick")));
  EXPECT_FALSE(Holds(LinksOf(found.body), "user_main.asp?format=details&ID=" + Id("boss")));

  // Every deletion link asks the question of the page head first, in the cards as in the list.
  for (const std::string& page : {std::string("/user_main.asp"), std::string("/user_main.asp?format=card")}) {
    SCOPED_TRACE(page);
    const HttpReply reply = Open(jane, page, "user_main.asp");
    EXPECT_NE(reply.body.find("<meta name=\"page-texts\" id=\"pageTexts\" data-confirm-delete=\"Delete this user?\">"),
              std::string::npos);
    std::size_t deletion_links = 0;
    for (std::size_t at = reply.body.find("href=\"user_delete_reply.asp?"); at != std::string::npos;
         at = reply.body.find("href=\"user_delete_reply.asp?", at + 1)) {
      ++deletion_links;
      const std::string tag = reply.body.substr(at, reply.body.find('>', at) - at);
      EXPECT_NE(tag.find("data-confirm=\"confirm-delete\""), std::string::npos) << tag;
    }
    EXPECT_EQ(deletion_links, 3u);
  }
  EXPECT_EQ(Column("SELECT count(*) FROM Users WHERE Login_Id = ?", "rick"), "1");
}

TEST_F(MemberPagesHttp, ProfileAddressesBecomeLinksOnlyWhereTheyLeadOffTheSite) {
  const std::string planted = "group_settings.asp?BenutzergruppeAnpassen=1&GroupBox=Member&C10_View=ON";
  {
    db::Connection connection = served_->Connect();
    connection.Execute(
        "UPDATE Users SET URL_1 = ?, URL_2 = 'https://rick.example/', Email_1 = 'mailto:rick@example.org', "
        "Email_2 = 'javascript:alert(1)' WHERE Login_Id = 'rick'",
        planted);
  }
  Browser boss(served_->Port());
  SignInHome(boss, "boss", "Chief Pilot");
  struct Case {
    std::string page;
    bool web;  // the layout shows the web addresses
  };
  const Case cases[] = {
      {"/user_main.asp?format=card", true},
      {"/user_main.asp?format=list", false},
      {"/user_main.asp?format=details&ID=" + Id("rick"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const HttpReply reply = Open(boss, c.page, "user_main.asp");
    ASSERT_EQ(reply.status, 200);
    const std::vector<std::string> links = LinksOf(reply.body);
    EXPECT_TRUE(Holds(links, "mailto:rick@example.org"));
    EXPECT_FALSE(AnyStartsWith(links, "mailto:mailto:"));
    EXPECT_FALSE(Holds(links, planted));
    EXPECT_FALSE(AnyStartsWith(links, "javascript:"));
    EXPECT_EQ(Holds(links, "https://rick.example/"), c.web);
    EXPECT_EQ(reply.body.find("group_settings.asp?BenutzergruppeAnpassen=1&amp;GroupBox=Member") != std::string::npos,
              c.web)
        << "shown as text";
  }
}

TEST_F(MemberPagesHttp, ARecordSavedBackUnchangedKeepsItsTitleAndStatus) {
  {
    db::Connection connection = served_->Connect();
    connection.Execute(
        "UPDATE Users SET Title = 'Prof. Dr.', Status = 'Honorary', City = 'Bern' WHERE Login_Id = 'rick'");
  }
  Browser jane(served_->Port());
  SignInHome(jane, "jane", "Cub Pilot 7");
  const std::string before = Row("rick");
  const ServedForm form = EditForm(jane, "rick");
  EXPECT_EQ(form.Value("Title"), "Prof. Dr.");
  EXPECT_EQ(form.Value("Status"), "Honorary");
  const HttpReply saved = Save(jane, form, "rick");
  ASSERT_EQ(saved.status, 200);
  EXPECT_NE(saved.body.find("The changes are stored."), std::string::npos);
  EXPECT_EQ(Row("rick"), before);
}

// The edit form as served, with fields emptied as a post without the browser's checks sends
// them: a record left without a login id, or without both first and last name, is refused with
// the message its creation gives, and nothing changes (the bookings under the name neither); a
// record that keeps one of the names is stored.
TEST_F(MemberPagesHttp, ARecordWithoutALoginIdOrANameIsRefused) {
  {
    db::Connection connection = served_->Connect();
    connection.Execute("UPDATE Program_Settings SET Referential_Integrity = 1");
    connection.Execute(
        "INSERT INTO Reservations (Sign, Reservation_Name, Login_Id, Date_Start, Date_End) VALUES ('HB-ONE', "
        "'Roe, Rick', 'rick', datetime('now', 'localtime', '+1 day'), datetime('now', 'localtime', '+2 days'))");
  }
  Browser jane(served_->Port()), boss(served_->Port());
  SignInHome(jane, "jane", "Cub Pilot 7");
  SignInHome(boss, "boss", "Chief Pilot");
  constexpr const char* kRefusal = "a member needs a login id and a name";
  struct Row {
    const char* name;
    Browser* editor;
    const char* record;
    std::vector<const char*> emptied;
    bool refused;
  } const rows[] = {
      {"a member's own record emptied", &jane, "jane", {"Login_Id", "Firstname", "Lastname"}, true},
      {"a member's own login id", &jane, "jane", {"Login_Id"}, true},
      {"a member's own names", &jane, "jane", {"Firstname", "Lastname"}, true},
      {"another member's names", &jane, "rick", {"Firstname", "Lastname"}, true},
      {"an administrator empties a record", &boss, "rick", {"Login_Id", "Firstname", "Lastname"}, true},
      {"an administrator empties a login id", &boss, "rick", {"Login_Id"}, true},
      {"the last name kept", &boss, "rick", {"Firstname"}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ServedForm form = EditForm(*row.editor, row.record);
    for (const char* field : row.emptied) form.Set(field, "  ");
    db::Connection connection = served_->Connect();
    const std::string before = testing_support::DatabaseSnapshot(connection);
    const HttpReply reply = Save(*row.editor, form, row.record);
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body.find(kRefusal) != std::string::npos, row.refused) << reply.body;
    EXPECT_EQ(reply.body.find("The changes are stored.") == std::string::npos, row.refused);
    if (row.refused) {
      EXPECT_EQ(testing_support::DatabaseSnapshot(connection), before);
    }
  }
  EXPECT_EQ(Column("SELECT Firstname || '|' || Lastname FROM Users WHERE Login_Id = ?", "rick"), "|Roe");
}

TEST_F(MemberPagesHttp, ARecordForReadingSendsNothingToChange) {
  {
    db::Connection connection = served_->Connect();
    connection.Execute("UPDATE Group_Rights SET Menuitem6 = 'VS' WHERE UserGroup = 'Member'");
  }
  Browser jane(served_->Port());
  SignInHome(jane, "jane", "Cub Pilot 7");
  const HttpReply page = Open(jane, "/user_edit.asp?ID=" + Id("rick"), "user_main.asp");
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("<fieldset class=\"form-fields\" disabled>"), std::string::npos);
  EXPECT_EQ(page.body.find("Leave the password"), std::string::npos);
  EXPECT_EQ(page.body.find("type=\"submit\""), std::string::npos);
  const ServedForm form = ReadForm(page.body, "action=\"user_edit_reply.asp\"");
  EXPECT_FALSE(form.Has("Lastname"));
  EXPECT_FALSE(form.Has("Title"));
  // The own record stays open to change, with the note.
  const HttpReply own = Open(jane, "/user_edit.asp?ID=" + Id("jane"), "user_main.asp");
  EXPECT_EQ(own.body.find(" disabled>"), std::string::npos);
  EXPECT_NE(own.body.find("Leave the password"), std::string::npos);
  EXPECT_TRUE(ReadForm(own.body, "action=\"user_edit_reply.asp\"").Has("Lastname"));
}

TEST_F(MemberPagesHttp, APasswordChangeNeedsTheCurrentOneAndEndsTheOtherSessions) {
  Browser first(served_->Port()), second(served_->Port());
  SignInHome(first, "jane", "Cub Pilot 7");
  SignInHome(second, "jane", "cub pilot 7");
  ServedForm form = EditForm(first, "jane");
  ASSERT_TRUE(form.Has("Current_Password"));
  form.Set("Password", "New Wings 7");
  for (const char* current : {"", "Cub Pilot 8"}) {
    SCOPED_TRACE(current);
    form.Set("Current_Password", current);
    const HttpReply refused = Save(first, form, "jane");
    ASSERT_EQ(refused.status, 200);
    EXPECT_NE(refused.body.find("please give your current password"), std::string::npos);
    EXPECT_TRUE(pelko::PasswordAccepts(vb::Variant(Column("SELECT Password FROM Users WHERE Login_Id = ?", "jane")),
                                       "CUB PILOT 7"));
    EXPECT_TRUE(SignedIn(second));
  }
  form.Set("Current_Password", "Cub Pilot 7");
  form.Set("Password", "Short 7");
  EXPECT_NE(Save(first, form, "jane").body.find("needs at least this many characters: <strong>8</strong>"),
            std::string::npos);
  form.Set("Password", "New Wings 7");
  const HttpReply saved = Save(first, form, "jane");
  ASSERT_EQ(saved.status, 200);
  EXPECT_NE(saved.body.find("The changes are stored."), std::string::npos);
  EXPECT_FALSE(SignedIn(second)) << "the other browser's session has ended";
  EXPECT_TRUE(SignedIn(first)) << "the session that changed it goes on";
  Browser third(served_->Port());
  SignInHome(third, "jane", "new wings 7");

  // An administrator changes it without the member's current password: every session of the
  // member ends, the administrator's goes on.
  Browser boss(served_->Port());
  SignInHome(boss, "boss", "Chief Pilot");
  ServedForm by_admin = EditForm(boss, "jane");
  EXPECT_FALSE(by_admin.Has("Current_Password"));
  by_admin.Set("Password", "Fresh Start 8");
  EXPECT_NE(Save(boss, by_admin, "jane").body.find("The changes are stored."), std::string::npos);
  EXPECT_FALSE(SignedIn(first));
  EXPECT_FALSE(SignedIn(third));
  EXPECT_TRUE(SignedIn(boss));
}

}  // namespace
