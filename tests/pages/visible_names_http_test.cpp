// tests/pages/visible_names_http_test.cpp: one rule for what a name may be, over every store of names.
//
// The administrator posts, through each served form that stores a name (a new and a changed
// member's login id and names, a new and a renamed group in the value list, a value of another
// value list, a new and a changed aircraft's sign, a new and a changed event's name), a name
// that shows nothing (the Hangul filler, the Braille blank, the combining grapheme joiner ...) and
// a name that reads as one that exists already once the characters that show nothing are left
// out (a soft hyphen, a zero-width space, a word joiner inside or at its end, another letter
// case): every store refuses both and the database stays as it was. A single invisible first or
// last name beside a visible one is stored as no name, so the display name ends in nothing hidden.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/encoding.h"
#include "support/database_snapshot.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/served_site_test.h"
#include "support/site_server.h"

namespace {

using namespace testing_support::served_test;

// The lines of a database snapshot without the change counters (which a save of unchanged values
// moves) and the first line in which two of them differ ("" when none does).
std::vector<std::string> Rows(const std::string& snapshot) {
  std::vector<std::string> rows;
  bool counter = false;
  std::size_t start = 0;
  while (start < snapshot.size()) {
    const std::size_t end = std::min(snapshot.find('\n', start), snapshot.size());
    const std::string line = snapshot.substr(start, end - start);
    start = end + 1;
    if (line.starts_with("main.\""))
      counter = line.find("_Changes\"") != std::string::npos || line == "main.\"Change_Counters\"";
    // The change counters' rows of sqlite_sequence ("<view>.<column>").
    const bool counter_row = line.starts_with("'") && (line.find("_Changes.") != std::string::npos ||
                                                       line.find("Change_Counters.") != std::string::npos);
    if (!counter && !counter_row) rows.push_back(line);
  }
  return rows;
}
std::string FirstDifference(const std::string& before, const std::string& after) {
  const std::vector<std::string> a = Rows(before), b = Rows(after);
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string left = i < a.size() ? a[i] : "(end)", right = i < b.size() ? b[i] : "(end)";
    if (left != right) return left + "\n  became\n" + right;
  }
  return "";
}

// One store of names: the form's address, the page that links it, the form's action, the fields
// that carry the name, and what else the form needs filled to be stored.
struct Store {
  const char* name;
  std::string page;
  std::string from;
  std::string action;
  std::vector<std::string> fields;
  ServedForm::Fields filled;
};

class VisibleNamesHttp : public ServedSiteTest {
 protected:
  void SetUp() override {
    testing_support::AddUser(site_, {"boss", "Boss", "Bea", "", "Administrator", "_Eng", "realuser", "Glider Tow"});
    jane_ = testing_support::AddUser(site_, {"jane", "Doe", "Jane", "", "Member", "_Eng", "realuser", "Cub Pilot 7"});
    ed_ = testing_support::AddUser(site_, {"ed", "Editor", "Eddie", "", "Member", "_Eng", "realuser", "Desk Pilot 7"});
    site_.Execute(
        "INSERT INTO Aircrafts (Sign, Type, Disabled, Login_Id, Immatriculation) VALUES "
        "('D-EABC', 'C172', '', 'boss', ''), ('D-OPEN', 'C152', '', 'boss', '')");
    site_.Execute(
        "INSERT INTO Events (Event, Color, Disabled, Login_Id) VALUES ('Training', '#00FF00', '', 'boss'), "
        "('Towing', '#FF0000', '', 'boss')");
    const std::initializer_list<std::string_view> pages = {"default.asp",
                                                           "login.asp",
                                                           "home.asp",
                                                           "view_denied.asp",
                                                           "record_not_found.asp",
                                                           "user_main.asp",
                                                           "user_add.asp",
                                                           "user_add_reply.asp",
                                                           "user_edit.asp",
                                                           "user_edit_reply.asp",
                                                           "group_settings.asp",
                                                           "dropdownboxes_add_or_edit.asp",
                                                           "dropdownboxes_add_or_edit_reply.asp",
                                                           "item_add.asp",
                                                           "item_add_reply.asp",
                                                           "item_edit.asp",
                                                           "item_edit_reply.asp",
                                                           "event_add.asp",
                                                           "event_add_reply.asp",
                                                           "event_edit.asp",
                                                           "event_edit_reply.asp"};
    Serve("visible-names", pages);
    browser_ = std::make_unique<Browser>(Port());
    SignInHome(*browser_, "boss", "Glider Tow");
  }

  long long Id(const std::string& sql) { return std::stoll(Stored(sql)); }

  std::vector<Store> Stores() {
    const std::string groups = "/dropdownboxes_add_or_edit.asp?DropDownBoxName=" + vb::URLEncode("Groups\xC2\xACGroup");
    const std::string titles = "/dropdownboxes_add_or_edit.asp?DropDownBoxName=" + vb::URLEncode("New\xC2\xACTitle:");
    const std::string other_item =
        "/item_edit.asp?ID=" + std::to_string(Id("SELECT ID FROM Aircrafts WHERE Sign = 'D-OPEN'"));
    const std::string other_event =
        "/event_edit.asp?ID=" + std::to_string(Id("SELECT ID FROM Events WHERE Event = 'Towing'"));
    const std::string ed = "/user_edit.asp?ID=" + std::to_string(ed_);
    const ServedForm::Fields member = {{"Login_Id", "newbie"},
                                       {"Password", "Glider 17 x"},
                                       {"Firstname", "Nina"},
                                       {"Lastname", "New"}};
    return {
        {"a new member's login id", "/user_add.asp", "/home.asp", "user_add_reply.asp", {"Login_Id"}, member},
        {"a new member's names", "/user_add.asp", "/home.asp", "user_add_reply.asp", {"Firstname", "Lastname"}, member},
        {"a changed member's names", ed, "/user_main.asp", "user_edit_reply.asp", {"Firstname", "Lastname"}, {}},
        {"a changed member's login id", ed, "/user_main.asp", "user_edit_reply.asp", {"Login_Id"}, {}},
        {"a new group",
         groups,
         "/group_settings.asp",
         "dropdownboxes_add_or_edit_reply.asp",
         {"DropDownBoxAdd_or_Update"},
         {}},
        {"a renamed group",
         groups,
         "/group_settings.asp",
         "dropdownboxes_add_or_edit_reply.asp",
         {"DropDownBoxAdd_or_Update"},
         {{"DropDownBoxNameValues", "Member"}}},
        {"a new aircraft's sign", "/item_add.asp", "/home.asp", "item_add_reply.asp", {"Sign"}, {{"Type", "C150"}}},
        {"a changed aircraft's sign", other_item, "/home.asp", "item_edit_reply.asp", {"Sign"}, {}},
        {"a new event's name", "/event_add.asp", "/home.asp", "event_add_reply.asp", {"Event"}, {}},
        {"a changed event's name", other_event, "/home.asp", "event_edit_reply.asp", {"Event"}, {}},
        {"a value of the title list",
         titles,
         "/home.asp",
         "dropdownboxes_add_or_edit_reply.asp",
         {"DropDownBoxAdd_or_Update"},
         {}},
    };
  }

  // The store's form as served, `value` in its name field, posted as the browser posts it.
  HttpReply PostName(const Store& store, const std::string& value, const ServedForm::Fields& more = {}) {
    const HttpReply opened = browser_->Get(store.page, {{"Referer", browser_->Address(store.from)}});
    EXPECT_EQ(opened.status, 200) << store.page << opened.body;
    ServedForm form = ReadForm(opened.body, "action=\"" + store.action + "\"");
    for (const auto& [name, text] : store.filled) form.Set(name, text);
    for (const auto& [name, text] : more) form.Set(name, text);
    for (const std::string& field : store.fields) form.Set(field, value);
    return browser_->Post("/" + store.action, form.Body(), {{"Referer", browser_->Address(store.page)}});
  }

  std::string Snapshot() {
    db::Connection connection = served_->Connect();
    return testing_support::DatabaseSnapshot(connection);
  }

  std::string Text(const std::string& sql) {
    db::Connection connection = served_->Connect();
    db::Recordset rows = connection.Execute(sql);
    return rows.Eof() ? std::string("(none)") : rows.Field(0).ToText();
  }

  long long jane_ = 0;
  long long ed_ = 0;
  std::unique_ptr<Browser> browser_;
};

// Names made of nothing that shows: no store keeps one.
TEST_F(VisibleNamesHttp, ANameThatShowsNothingIsStoredNowhere) {
  const char* const invisible[] = {
      "\xE3\x85\xA4",                          // Hangul filler
      "\xE2\xA0\x80",                          // Braille blank
      "\xCD\x8F",                              // combining grapheme joiner
      "\xEF\xBE\xA0\xE1\x85\x9F",              // halfwidth Hangul filler, Hangul choseong filler
      " \xE3\x85\xA4\xE2\xA0\x80\xCD\x8F\t ",  // a mix with blanks
  };
  int fresh = 0;
  for (const Store& store : Stores()) {
    SCOPED_TRACE(store.name);
    for (const char* value : invisible) {
      SCOPED_TRACE(value);
      const std::string before = Snapshot();
      const HttpReply reply = PostName(store, value);
      EXPECT_TRUE(reply.status == 200 || reply.status == 302) << reply.status;
      EXPECT_EQ(FirstDifference(before, Snapshot()), "");
    }
    // The same form with a name that shows stores it: the refusals are the name's.
    const std::string before = Snapshot();
    PostName(store, "Fresh" + std::to_string(++fresh));
    EXPECT_NE(FirstDifference(before, Snapshot()), "");
  }
}

// A name that reads as one that exists already is that name: no store adds it beside the other.
TEST_F(VisibleNamesHttp, ANameThatReadsAsAnExistingOneIsRefused) {
  struct Existing {
    const char* store;
    std::vector<std::string> values;
  };
  const Existing rows[] = {
      {"a new member's login id", {"jane\xE2\x80\x8B", "JA\xC2\xADNE", "\xEF\xBB\xBFjane", "Admin\xC2\xADistrator"}},
      {"a changed member's login id", {"jane\xE2\x81\xA0", "Jane\xE3\x85\xA4", "ADMINISTRATOR\xE2\x80\x8B"}},
      {"a new group",
       {"Administrator\xE2\x80\x8B", "Admin\xC2\xADistrator", "member\xE2\x81\xA0",
        "Mem\xCD\x8F"
        "ber"}},
      {"a renamed group", {"Administrator\xE2\x80\x8B", "Admin\xC2\xADistrator"}},
      {"a new aircraft's sign",
       {"D-EABC\xE2\x80\x8B", "d-eabc",
        "D-\xC2\xAD"
        "EABC"}},
      {"a changed aircraft's sign",
       {"D-EABC\xE2\x80\x8B",
        "D-E\xE2\x80\x8D"
        "ABC"}},
      {"a new event's name", {"Training\xC2\xAD", "TRAIN\xE2\x80\x8BING"}},
      {"a changed event's name", {"Training\xE2\x80\x8B", "training\xE3\x85\xA4"}},
  };
  const std::vector<Store> stores = Stores();
  for (const Existing& row : rows) {
    const Store* store = nullptr;
    for (const Store& candidate : stores) {
      if (candidate.name == std::string(row.store)) store = &candidate;
    }
    ASSERT_NE(store, nullptr) << row.store;
    SCOPED_TRACE(row.store);
    for (const std::string& value : row.values) {
      SCOPED_TRACE(value);
      const std::string before = Snapshot();
      PostName(*store, value);
      EXPECT_EQ(FirstDifference(before, Snapshot()), "");
    }
  }
  // A new member whose names read as another's.
  const std::string before = Snapshot();
  PostName(stores[0], "nina", {{"Firstname", "Ja\xE2\x80\x8Bne"}, {"Lastname", "DOE\xC2\xAD"}});
  EXPECT_EQ(FirstDifference(before, Snapshot()), "");
}

// A first or last name that shows nothing beside a visible one is no name: stored empty, on
// creation and on edit, and the member's display name ends in nothing hidden.
TEST_F(VisibleNamesHttp, AnInvisibleNameBesideAVisibleOneIsStoredEmpty) {
  const std::vector<Store> stores = Stores();
  PostName(stores[0], "newbie", {{"Firstname", "\t"}, {"Lastname", "New"}});
  EXPECT_EQ(Text("SELECT '[' || Firstname || '|' || Lastname || ']' FROM Users WHERE Login_Id = 'newbie'"), "[|New]");
  PostName(stores[0], "other", {{"Firstname", "Olga"}, {"Lastname", "\xE3\x85\xA4"}});
  EXPECT_EQ(Text("SELECT '[' || Firstname || '|' || Lastname || ']' FROM Users WHERE Login_Id = 'other'"), "[Olga|]");
  const Store edit{"the member's own names",
                   "/user_edit.asp?ID=" + std::to_string(jane_),
                   "/user_main.asp",
                   "user_edit_reply.asp",
                   {"Firstname"},
                   {}};
  PostName(edit, "\xE2\x80\x8B\xE2\xA0\x80");
  EXPECT_EQ(Text("SELECT '[' || Firstname || '|' || Lastname || ']' FROM Users WHERE ID = " + std::to_string(jane_)),
            "[|Doe]");
}

}  // namespace
