// tests/users/blank_names_http_test.cpp: login ids and names that show nothing, posted over HTTP.
//
// A value made only of white space or format characters (tabs, line breaks, the no-break space,
// zero-width and direction marks, the byte order mark, the ideographic space ...) is an empty
// field: the member herself, the administrator and a user editor post it through the served edit
// and entry forms, each time the page answers with its refusal of a missing login id or name and
// the database stays as it was (her bookings keep her name), and the member still signs in.
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "support/database_snapshot.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/served_site_test.h"
#include "support/site_server.h"

namespace {

using namespace testing_support::served_test;

constexpr const char* kEditRefusal = "Nothing was stored: a member needs a login id and a name.";
constexpr const char* kEntryRefusal = "Nothing was stored: a new member needs a login id and a name.";

// The values that show nothing, one of each kind.
struct Invisible {
  const char* name;
  const char* value;
};
constexpr Invisible kInvisible[] = {
    {"tab", "\t"},
    {"CR LF", "\r\n"},
    {"no-break space", "\xC2\xA0"},
    {"zero-width space", "\xE2\x80\x8B"},
    {"left-to-right mark", "\xE2\x80\x8E"},
    {"line separator", "\xE2\x80\xA8"},
    {"byte order mark", "\xEF\xBB\xBF"},
    {"ideographic space", "\xE3\x80\x80"},
    {"a mix with spaces", " \t\xC2\xA0\xE2\x80\x8B\r\n "},
};

class BlankNamesHttp : public ServedSiteTest {
 protected:
  void SetUp() override {
    AddUser(site_, {"jane", "Doe", "Jane", "", "Member", "_Eng", "realuser", "Cub Pilot 7"});
    AddUser(site_, {"boss", "Boss", "Max", "", "Administrator", "_Eng", "realuser", "Chief Pilot"});
    AddUser(site_, {"ed", "Editor", "Eddie", "", "Registrar", "_Eng", "realuser", "Desk Pilot 7"});
    SetGroupRights(site_, "Registrar", {{5, "VI"}, {6, "VSUD"}});
    site_.Execute("UPDATE Program_Settings SET Referential_Integrity = 1");
    site_.Execute(
        "INSERT INTO Reservations (Sign, Reservation_Name, Login_Id, Date_Start, Date_End) VALUES ('HB-ONE', "
        "'Doe, Jane', 'jane', datetime('now', 'localtime', '+1 day'), datetime('now', 'localtime', '+2 days'))");
    const std::initializer_list<std::string_view> pages = {
        "default.asp",   "login.asp",    "home.asp",           "view_denied.asp", "record_not_found.asp",
        "user_main.asp", "user_add.asp", "user_add_reply.asp", "user_edit.asp",   "user_edit_reply.asp"};
    Serve("blank-names", pages);
  }

  std::string JaneId() {
    db::Connection connection = served_->Connect();
    return connection.Execute("SELECT ID FROM Users WHERE Login_Id = 'jane'").Field(0).ToText();
  }

  // The served form of `page` (opened from `from`), `fields` set to `value` where the form has
  // them, posted as the browser posts it; the database is the same before and after.
  void PostUnchanged(Browser& browser, const std::string& page, const std::string& from, const std::string& reply_page,
                     const std::vector<std::string>& fields, const std::string& value, const char* refusal,
                     const ServedForm::Fields& filled = {}) {
    const HttpReply opened = browser.Get(page, {{"Referer", browser.Address(from)}});
    ASSERT_EQ(opened.status, 200) << opened.body;
    ServedForm form = ReadForm(opened.body, "action=\"" + reply_page.substr(1) + "\"");
    for (const auto& [name, text] : filled) form.Set(name, text);
    int blanked = 0;
    for (const std::string& field : fields) {
      if (!form.Has(field)) continue;
      form.Set(field, value);
      ++blanked;
    }
    ASSERT_GT(blanked, 0) << "the form offers none of the fields";
    db::Connection connection = served_->Connect();
    const std::string before = testing_support::DatabaseSnapshot(connection);
    const HttpReply reply = browser.Post(reply_page, form.Body(), {{"Referer", browser.Address(page)}});
    ASSERT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.body.starts_with("<!DOCTYPE html>"));
    EXPECT_NE(reply.body.find(refusal), std::string::npos) << reply.body;
    EXPECT_EQ(testing_support::DatabaseSnapshot(connection), before);
  }
};

TEST_F(BlankNamesHttp, InvisibleLoginIdsAndNamesAreEmptyOnEditAndEntry) {
  Browser jane(served_->Port()), boss(served_->Port()), ed(served_->Port());
  SignInHome(jane, "jane", "Cub Pilot 7");
  SignInHome(boss, "boss", "Chief Pilot");
  SignInHome(ed, "ed", "Desk Pilot 7");
  const std::string record = "/user_edit.asp?ID=" + JaneId();
  const std::vector<std::string> login = {"Login_Id"};
  const std::vector<std::string> names = {"Firstname", "Lastname"};
  const std::vector<std::string> all = {"Login_Id", "Firstname", "Lastname"};
  const ServedForm::Fields entry = {{"Login_Id", "newbie"},
                                    {"Password", "Glider 17"},
                                    {"Firstname", "Nina"},
                                    {"Lastname", "New"}};
  struct Path {
    const char* name;
    Browser* editor;
    std::string page;
    std::string from;
    std::string reply;
    const std::vector<std::string>* fields;
    const char* refusal;
    const ServedForm::Fields* filled;
  };
  const ServedForm::Fields none;
  const Path paths[] = {
      {"the member's own login id", &jane, record, "/user_main.asp", "/user_edit_reply.asp", &login, kEditRefusal,
       &none},
      {"the member's own names", &jane, record, "/user_main.asp", "/user_edit_reply.asp", &names, kEditRefusal, &none},
      {"the administrator empties her record", &boss, record, "/user_main.asp", "/user_edit_reply.asp", &all,
       kEditRefusal, &none},
      {"a user editor empties her names", &ed, record, "/user_main.asp", "/user_edit_reply.asp", &names, kEditRefusal,
       &none},
      {"the administrator creates a member without a login id", &boss, "/user_add.asp", "/home.asp",
       "/user_add_reply.asp", &login, kEntryRefusal, &entry},
      {"a user editor creates a member without names", &ed, "/user_add.asp", "/home.asp", "/user_add_reply.asp", &names,
       kEntryRefusal, &entry},
  };
  // Each value through two of the paths, each path with three of the values.
  constexpr std::size_t kPaths = std::size(paths);
  for (std::size_t i = 0; i < std::size(kInvisible); ++i) {
    SCOPED_TRACE(kInvisible[i].name);
    for (const Path* path : {&paths[i % kPaths], &paths[(i + kPaths / 2) % kPaths]}) {
      SCOPED_TRACE(path->name);
      PostUnchanged(*path->editor, path->page, path->from, path->reply, *path->fields, kInvisible[i].value,
                    path->refusal, *path->filled);
    }
  }
  Browser again(served_->Port());
  SignInHome(again, "jane", "Cub Pilot 7");
}

// A visible character among the invisible ones is a value: the member's own record is stored
// with it, as it reads (vb::VisibleName: the invisible characters and the blanks around it left out).
TEST_F(BlankNamesHttp, AVisibleCharacterAmongInvisibleOnesIsStored) {
  Browser jane(served_->Port());
  SignInHome(jane, "jane", "Cub Pilot 7");
  const std::string record = "/user_edit.asp?ID=" + JaneId();
  const HttpReply opened = jane.Get(record, {{"Referer", jane.Address("/user_main.asp")}});
  ASSERT_EQ(opened.status, 200);
  ServedForm form = ReadForm(opened.body, "action=\"user_edit_reply.asp\"");
  form.Set("Firstname", "\xE2\x80\x8BJ\xC2\xA0");
  const HttpReply reply = jane.Post("/user_edit_reply.asp", form.Body(), {{"Referer", jane.Address(record)}});
  ASSERT_EQ(reply.status, 200);
  EXPECT_NE(reply.body.find("The changes are stored."), std::string::npos) << reply.body;
  db::Connection connection = served_->Connect();
  EXPECT_EQ(connection.Execute("SELECT Firstname FROM Users WHERE Login_Id = 'jane'").Field(0).ToText(), "J");
}

}  // namespace
