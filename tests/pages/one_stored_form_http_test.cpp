// tests/pages/one_stored_form_http_test.cpp: each add form and its edit form store a field in one
// form, through the served forms.
//
// For every pair of stores (aircraft, event, member) a text holding ', &, <, > and a quote is
// typed into the add form and posted as the browser posts it; the edit form of the new row is then
// saved as served. The row is the same after both, and the fields that pages show as plain text
// hold what was typed (the notes keep the notes rule of every store).
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/served_form.h"
#include "support/served_site_test.h"
#include "support/site_server.h"

namespace {

using namespace testing_support::served_test;

constexpr const char* kOdd = "O'K & <b> \"q\"";

// One pair of stores: the add form, the table and the row it adds, the edit form of that row.
struct StorePair {
  const char* name;
  const char* add_page;
  const char* add_action;
  ServedForm::Fields typed;        // the fields typed into the add form
  std::vector<const char*> plain;  // columns the pages show as plain text: stored as typed
  const char* table;
  const char* row;        // the condition that finds the added row
  const char* columns;    // the stored columns compared after add and after edit
  const char* edit_page;  // followed by the row's ID
  const char* edit_action;
};

const StorePair kPairs[] = {
    {"aircraft",
     "/item_add.asp",
     "item_add_reply.asp",
     {{"Sign", std::string("D-") + kOdd},
      {"Type", kOdd},
      {"Immatriculation", kOdd},
      {"Misc_1", kOdd},
      {"In_Duty", kOdd},
      {"Notes", kOdd}},
     {"Sign", "Type", "Immatriculation", "Misc_1", "In_Duty"},
     "Aircrafts",
     "Sign LIKE 'D-O%'",
     "Sign, Type, Immatriculation, Misc_1, In_Duty, Notes, Disabled",
     "/item_edit.asp?ID=",
     "item_edit_reply.asp"},
    {"event",
     "/event_add.asp",
     "event_add_reply.asp",
     {{"Event", kOdd}},
     {"Event"},
     "Events",
     "Event LIKE 'O%'",
     "Event, Color, Disabled",
     "/event_edit.asp?ID=",
     "event_edit_reply.asp"},
    {"member",
     "/user_add.asp",
     "user_add_reply.asp",
     {{"Login_Id", "oddie"},
      {"Password", "Glider 17 x"},
      {"Firstname", kOdd},
      {"Lastname", std::string("Z ") + kOdd},
      {"City", kOdd},
      {"Notes", kOdd}},
     {"Firstname", "City"},
     "Users",
     "Login_Id = 'oddie'",
     "Login_Id, Firstname, Lastname, City, Notes, UserGroup",
     "/user_edit.asp?ID=",
     "user_edit_reply.asp"},
};

class OneStoredForm : public ServedSiteTest {
 protected:
  void SetUp() override {
    testing_support::AddUser(site_,
                             testing_support::BookingMember("boss", "Boss", "Bea", "Chief Pilot", "Administrator"));
    Serve("one-stored-form",
          {"default.asp", "login.asp", "home.asp", "view_denied.asp", "record_not_found.asp", "item_add.asp",
           "item_add_reply.asp", "item_edit.asp", "item_edit_reply.asp", "event_add.asp", "event_add_reply.asp",
           "event_edit.asp", "event_edit_reply.asp", "user_main.asp", "user_add.asp", "user_add_reply.asp",
           "user_edit.asp", "user_edit_reply.asp"});
    boss_ = std::make_unique<Browser>(Port());
    SignInHome(*boss_, "boss", "Chief Pilot");
  }

  // The form posting to `action` on the page at `address` as served, `fields` set, posted.
  HttpReply Post(const std::string& address, const std::string& action, const ServedForm::Fields& fields) {
    const HttpReply page = boss_->Get(address, {{"Referer", boss_->Address("/home.asp")}});
    EXPECT_EQ(page.status, 200) << address;
    ServedForm form = ReadForm(page.body, "action=\"" + action + "\"");
    for (const auto& [name, value] : fields) form.Set(name, value);
    return testing_support::PostFrom(*boss_, form, address);
  }

  // The compared columns of the added row, each Null as "", joined by "|".
  std::string Row(const StorePair& pair) {
    std::string joined;
    std::string_view columns = pair.columns;
    for (std::size_t at = 0; at <= columns.size();) {
      const std::size_t end = std::min(columns.find(", ", at), columns.size());
      joined += (joined.empty() ? "" : " || '|' || ") + std::string("ifnull(") +
                std::string(columns.substr(at, end - at)) + ", '')";
      at = end + 2;
    }
    return Stored("SELECT " + joined + " FROM " + pair.table + " WHERE " + pair.row);
  }

  std::unique_ptr<Browser> boss_;
};

TEST_F(OneStoredForm, AnAddAndAnUnchangedEditStoreEachFieldAlike) {
  for (const StorePair& pair : kPairs) {
    SCOPED_TRACE(pair.name);
    const HttpReply added = Post(pair.add_page, pair.add_action, pair.typed);
    ASSERT_EQ(added.status, 200) << added.body;
    const std::string after_add = Row(pair);
    ASSERT_NE(after_add, "missing") << added.body;
    for (const char* column : pair.plain) {
      for (const auto& [name, value] : pair.typed) {
        if (name == column) {
          EXPECT_EQ(Stored(std::string("SELECT ") + column + " FROM " + pair.table + " WHERE " + pair.row), value)
              << column;
        }
      }
    }
    const std::string id = Stored(std::string("SELECT ID FROM ") + pair.table + " WHERE " + pair.row);
    const HttpReply saved = Post(pair.edit_page + id, pair.edit_action, {});
    ASSERT_EQ(saved.status, 200) << saved.body;
    EXPECT_EQ(Row(pair), after_add);
  }
}

}  // namespace
