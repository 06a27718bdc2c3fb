// tests/users/group_names_http_test.cpp: group names with blanks, umlauts, apostrophes and invisible characters, end to end.
//
// The administrator adds each group through the value list's form as served, gives it rights
// through the group editor's grid, moves a member into it through the editor's lists and ticks it
// under "not offered to" on an aircraft and an event through their edit forms, every form posted
// as the browser posts it. Then every reader of the group name sees it as typed (the value list,
// the editor's chooser, the item and event forms' boxes, the directory's group filter, the
// rights lookup of the member's pages) and every page that reads the Disabled lists keeps the
// aircraft and the event from the member (the booking form, reached from the calendar's add link,
// its reply, the edit form of a booking), while the other aircraft and event stay offered.
// The tables hold the name in one form: as typed.
#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/encoding.h"
#include "platform/vb/strings.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/served_site_test.h"
#include "support/site_server.h"

namespace {

using namespace testing_support::served_test;

bool Holds(const std::vector<std::string>& values, const std::string& value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// The values of the check boxes named `name` in `html`, character references undone.
std::vector<std::string> BoxValues(const std::string& html, const std::string& name) {
  std::vector<std::string> values;
  const std::regex box("type=\"checkbox\" name=\"" + name + "\" value=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), box); it != std::sregex_iterator(); ++it) {
    std::string value = (*it)[1].str();
    for (const auto& [reference, character] : {std::pair<std::string, std::string>{"&lt;", "<"},
                                               {"&gt;", ">"},
                                               {"&quot;", "\""},
                                               {"&#39;", "'"},
                                               {"&nbsp;", "\xC2\xA0"},
                                               {"&amp;", "&"}}) {
      for (std::size_t at = value.find(reference); at != std::string::npos; at = value.find(reference, at + 1)) {
        value.replace(at, reference.size(), character);
      }
    }
    values.push_back(value);
  }
  return values;
}

class GroupNamesHttp : public ServedSiteTest {
 protected:
  void SetUp() override {
    testing_support::AddUser(site_, {"boss", "Boss", "Bea", "", "Administrator", "_Eng", "realuser", "Glider Tow"});
    testing_support::AddUser(site_, {"jane", "Doe", "Jane", "", "Member", "_Eng", "realuser", "Cub Pilot 7"});
    site_.Execute("UPDATE Program_Settings SET Referential_Integrity = 1");
    site_.Execute(
        "INSERT INTO Aircrafts (Sign, Type, Disabled, Login_Id, Immatriculation) VALUES "
        "('D-EXCL', 'C172', '', 'boss', ''), ('D-OPEN', 'C152', '', 'boss', '')");
    site_.Execute(
        "INSERT INTO Events (Event, Color, Disabled, Login_Id) VALUES ('Towing', '#FF0000', '', 'boss'), "
        "('Training', '#00FF00', '', 'boss')");
    site_.Execute(
        "INSERT INTO Reservations (Sign, Event, Reservation_Name, Login_Id, Date_Start, Date_End) VALUES ('D-OPEN', "
        "'Training', 'Doe, Jane', 'jane', datetime('now', 'localtime', '+3 days'), datetime('now', 'localtime', "
        "'+3 days', '+1 hour'))");
    const std::initializer_list<std::string_view> pages = {"default.asp",
                                                           "login.asp",
                                                           "home.asp",
                                                           "view_denied.asp",
                                                           "record_not_found.asp",
                                                           "group_settings.asp",
                                                           "group_settings_reply.asp",
                                                           "dropdownboxes_add_or_edit.asp",
                                                           "dropdownboxes_add_or_edit_reply.asp",
                                                           "item_edit.asp",
                                                           "item_edit_reply.asp",
                                                           "event_edit.asp",
                                                           "event_edit_reply.asp",
                                                           "user_main.asp",
                                                           "user_edit.asp",
                                                           "user_edit_reply.asp",
                                                           "calendar.asp",
                                                           "reservation_add.asp",
                                                           "reservation_add_reply.asp",
                                                           "reservation_edit.asp"};
    Serve("group-names", pages);
  }

  HttpReply Open(Browser& browser, const std::string& page, const std::string& from = "/home.asp") {
    HttpReply reply = browser.Get(page, {{"Referer", browser.Address(from)}});
    EXPECT_EQ(reply.status, 200) << page << "\n" << reply.body;
    EXPECT_TRUE(reply.body.starts_with("<!DOCTYPE html>")) << page;
    return reply;
  }

  HttpReply Post(Browser& browser, const ServedForm& form, const std::string& from, std::string_view button = {}) {
    return browser.Post("/" + form.action, form.Body(button), {{"Referer", browser.Address(from)}});
  }

  std::string Text(const std::string& sql, const std::string& parameter = "") {
    db::Connection connection = served_->Connect();
    db::Recordset rows = parameter.empty() ? connection.Execute(sql) : connection.Execute(sql, parameter);
    return rows.Eof() ? std::string("(none)") : rows.Field(0).ToText();
  }

  long long Id(const std::string& sql) { return std::stoll(Text(sql)); }

  // The group added through the value list of the groups, reached from the group editor's link.
  void AddGroup(Browser& boss, const std::string& typed) {
    std::string link;
    for (const std::string& target : LinksOf(Open(boss, "/group_settings.asp").body)) {
      if (target.starts_with("dropdownboxes_add_or_edit.asp")) link = target;
    }
    ASSERT_FALSE(link.empty());
    const HttpReply list = Open(boss, "/" + link, "/group_settings.asp");
    ServedForm form = ReadForm(list.body, "id=\"vlForm\"");
    form.Set("DropDownBoxAdd_or_Update", typed);
    const HttpReply added = Post(boss, form, "/dropdownboxes_add_or_edit.asp");
    ASSERT_EQ(added.status, 200) << added.body;
    ASSERT_NE(added.body.find("The list was saved:"), std::string::npos) << added.body;
    // The value list offers the group as it reads, to be changed or deleted.
    EXPECT_TRUE(Holds(OptionValues(Open(boss, "/" + link, "/group_settings.asp").body, "DropDownBoxNameValues"),
                      vb::VisibleName(typed)));
  }

  // Every right the grid offers, saved for `group` through the editor opened on it.
  void GiveEveryRight(Browser& boss, const std::string& group) {
    const std::string address = "/group_settings.asp?GroupBox=" + vb::URLEncode(group);
    const HttpReply editor = Open(boss, address, "/group_settings.asp");
    ServedForm form = ReadForm(editor.body, "class=\"group-form\"");
    ASSERT_EQ(form.Value("GroupBox"), group);
    const std::regex box("name=\"(C[0-9]+_[A-Za-z]+)\"");
    int boxes = 0;
    for (auto it = std::sregex_iterator(editor.body.begin(), editor.body.end(), box); it != std::sregex_iterator();
         ++it, ++boxes) {
      form.Set((*it)[1].str(), "ON");
    }
    ASSERT_GT(boxes, 0);
    const HttpReply saved = Post(boss, form, address, "BenutzergruppeAnpassen");
    ASSERT_EQ(saved.status, 302) << saved.body;
    EXPECT_TRUE(saved.Header("Location").starts_with("group_settings_reply.asp?UserGroup="))
        << saved.Header("Location");
  }

  // The member moved from the standard group into `group` through the editor's lists.
  void MoveInto(Browser& boss, const std::string& group, const std::string& login_id) {
    const std::string address = "/group_settings.asp?GroupBox=" + vb::URLEncode(group);
    ServedForm form = ReadForm(Open(boss, address, "/group_settings.asp").body, "class=\"group-form\"");
    form.Set("UserBox", Text("SELECT ID FROM Users WHERE Login_Id = ?", login_id));
    ASSERT_EQ(Post(boss, form, address, "Assign").status, 200);
  }

  // `group` ticked under "not offered to" in the edit form of `page` (item_edit.asp or
  // event_edit.asp) for row `id`, whose box is `field`; the form shows it ticked afterwards.
  void Exclude(Browser& boss, const std::string& page, long long id, const std::string& field,
               const std::string& group) {
    const std::string address = "/" + page + "?ID=" + std::to_string(id);
    const HttpReply opened = Open(boss, address);
    ASSERT_TRUE(Holds(BoxValues(opened.body, field), group)) << opened.body;
    ServedForm form = ReadForm(opened.body, "action=\"" + page.substr(0, page.size() - 4) + "_reply.asp\"");
    form.Set(field, group);
    const HttpReply saved = Post(boss, form, address);
    ASSERT_EQ(saved.status, 200) << saved.body;
    EXPECT_EQ(
        ReadForm(Open(boss, address).body, "action=\"" + page.substr(0, page.size() - 4) + "_reply.asp\"").Value(field),
        group);
  }
};

TEST_F(GroupNamesHttp, EveryReaderTakesTheNameAsTypedAndNotOfferedToHolds) {
  struct Row {
    const char* name;
    const char* typed;
    const char* stored;  // as it reads (vb::VisibleName), in every table
    const char* listed;  // the Disabled list as stored
  };
  const Row rows[] = {
      {"a blank", "Flug Sch\xC3\xBCler", "Flug Sch\xC3\xBCler", "FlugSch\xC3\xBCler"},
      {"a blank, ASCII", "Day Guests", "Day Guests", "DayGuests"},
      {"apostrophes", "D'Amico's Crew", "D'Amico's Crew", "D'Amico'sCrew"},
      {"angle brackets and an ampersand", "Kids <12> & Co", "Kids <12> & Co", "Kids<12>&Co"},
      {"a no-break space",
       "Night\xC2\xA0"
       "Flyers",
       "Night Flyers", "NightFlyers"},
      {"a zero-width space inside", "Tow\xE2\x80\x8BPilots", "TowPilots", "TowPilots"},
      {"decomposed",
       "Su\xCC\x88"
       "dflug",
       "S\xC3\xBC"
       "dflug",
       "S\xC3\xBC"
       "dflug"},
  };
  Browser boss(served_->Port());
  SignInHome(boss, "boss", "Glider Tow");
  const long long excluded_item = Id("SELECT ID FROM Aircrafts WHERE Sign = 'D-EXCL'");
  const long long excluded_event = Id("SELECT ID FROM Events WHERE Event = 'Towing'");
  const long long booking = Id("SELECT ID FROM Reservations WHERE Login_Id = 'jane'");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    AddGroup(boss, row.typed);
    const std::string group = row.stored;
    // One form in every table: as it reads.
    EXPECT_EQ(Text("SELECT count(*) FROM Group_Rights WHERE UserGroup = ?", group), "1");
    EXPECT_EQ(Text("SELECT count(*) FROM DropDownValues WHERE UserGroup = ?", group), "1");
    EXPECT_TRUE(Holds(OptionValues(Open(boss, "/group_settings.asp").body, "GroupBox"), group));
    GiveEveryRight(boss, group);
    EXPECT_EQ(Text("SELECT Menuitem1 FROM Group_Rights WHERE UserGroup = ?", group), "VSI");
    // The move takes the member from the standard group: she goes back there before each row.
    served_->Connect().Execute("UPDATE Users SET UserGroup = 'Member' WHERE Login_Id = 'jane'");
    MoveInto(boss, group, "jane");
    EXPECT_EQ(Text("SELECT UserGroup FROM Users WHERE Login_Id = 'jane'"), group);
    Exclude(boss, "item_edit.asp", excluded_item, "Disable_Item", group);
    Exclude(boss, "event_edit.asp", excluded_event, "Disable_Event", group);
    EXPECT_EQ(Text("SELECT Disabled FROM Aircrafts WHERE ID = ?", std::to_string(excluded_item)), row.listed);
    EXPECT_EQ(Text("SELECT Disabled FROM Events WHERE ID = ?", std::to_string(excluded_event)), row.listed);
    // The directory's group filter offers it, and lists its member under it.
    const HttpReply directory = Open(boss, "/user_main.asp");
    EXPECT_TRUE(Holds(OptionValues(directory.body, "GroupBox"), group));
    EXPECT_NE(Open(boss, "/user_main.asp?GroupBox=" + vb::URLEncode(group) + "&SearchWhere=Usergroup").body.find("Doe"),
              std::string::npos);

    Browser jane(served_->Port());
    SignInHome(jane, "jane", "Cub Pilot 7");
    // The calendar's add link leads to the booking form, which the group's rights open.
    const HttpReply calendar = Open(jane, "/calendar.asp");
    const std::string add = testing_support::LinkStartingWith(calendar.body, "reservation_add.asp");
    ASSERT_FALSE(add.empty()) << calendar.body;
    const HttpReply form = Open(jane, "/" + add, "/calendar.asp");
    const std::vector<std::string> items = OptionValues(form.body, "Sign");
    const std::vector<std::string> events = OptionValues(form.body, "Event");
    EXPECT_FALSE(Holds(items, "D-EXCL; C172"));
    EXPECT_TRUE(Holds(items, "D-OPEN; C152"));
    EXPECT_FALSE(Holds(events, "Towing"));
    EXPECT_TRUE(Holds(events, "Training"));
    // A booking posted for the aircraft or the event all the same is not stored; the form as
    // served is.
    const std::string before = Text("SELECT count(*) FROM Reservations");
    for (const auto& [field, value] :
         {std::pair<std::string, std::string>{"Sign", "D-EXCL; C172"}, {"Event", "Towing"}}) {
      ServedForm posted = ReadForm(form.body, "action=\"reservation_add_reply.asp\"");
      posted.Set(field, value);
      Post(jane, posted, "/" + add);
      EXPECT_EQ(Text("SELECT count(*) FROM Reservations"), before) << field;
    }
    ServedForm served = ReadForm(form.body, "action=\"reservation_add_reply.asp\"");
    served.Set("Date_Day_Start", served.Value("Date_Day_End"));
    Post(jane, served, "/" + add);
    EXPECT_EQ(Text("SELECT count(*) FROM Reservations"), std::to_string(std::stoi(before) + 1));
    // Nor does the edit form of her booking offer them.
    const HttpReply edit = Open(jane, "/reservation_edit.asp?ID=" + std::to_string(booking), "/calendar.asp");
    EXPECT_FALSE(Holds(OptionValues(edit.body, "Sign"), "D-EXCL; C172"));
    EXPECT_TRUE(Holds(OptionValues(edit.body, "Sign"), "D-OPEN; C152"));
    EXPECT_FALSE(Holds(OptionValues(edit.body, "Event"), "Towing"));
    EXPECT_TRUE(Holds(OptionValues(edit.body, "Event"), "Training"));
  }
  // No table holds a group name with a stored-text marker.
  EXPECT_EQ(Text("SELECT (SELECT count(*) FROM Group_Rights WHERE instr(UserGroup, ':') > 0) + (SELECT count(*) FROM "
                 "Users WHERE instr(UserGroup, ':') > 0) + (SELECT count(*) FROM DropDownValues WHERE "
                 "instr(UserGroup, ':') > 0) + (SELECT count(*) FROM Aircrafts WHERE instr(Disabled, ':') > 0) + "
                 "(SELECT count(*) FROM Events WHERE instr(Disabled, ':') > 0)"),
            "0");
}

// A group renamed through the value list keeps what it is not offered to: the Disabled lists
// follow the new name, and its member is still not offered the aircraft.
TEST_F(GroupNamesHttp, ARenamedGroupKeepsItsRestrictions) {
  Browser boss(served_->Port());
  SignInHome(boss, "boss", "Glider Tow");
  AddGroup(boss, "Day Guests");
  GiveEveryRight(boss, "Day Guests");
  MoveInto(boss, "Day Guests", "jane");
  Exclude(boss, "item_edit.asp", Id("SELECT ID FROM Aircrafts WHERE Sign = 'D-EXCL'"), "Disable_Item", "Day Guests");
  served_->Connect().Execute("UPDATE Aircrafts SET Disabled = 'Pilots,DayGuests' WHERE Sign = 'D-EXCL'");

  std::string link;
  for (const std::string& target : LinksOf(Open(boss, "/group_settings.asp").body)) {
    if (target.starts_with("dropdownboxes_add_or_edit.asp")) link = target;
  }
  ServedForm form = ReadForm(Open(boss, "/" + link, "/group_settings.asp").body, "id=\"vlForm\"");
  form.Set("DropDownBoxNameValues", "Day Guests");
  form.Set("DropDownBoxAdd_or_Update", "D'Amico's Guests");
  ASSERT_EQ(Post(boss, form, "/dropdownboxes_add_or_edit.asp").status, 200);
  EXPECT_EQ(Text("SELECT UserGroup FROM Users WHERE Login_Id = 'jane'"), "D'Amico's Guests");
  EXPECT_EQ(Text("SELECT Disabled FROM Aircrafts WHERE Sign = 'D-EXCL'"), "Pilots,D'Amico'sGuests");

  Browser jane(served_->Port());
  SignInHome(jane, "jane", "Cub Pilot 7");
  const std::vector<std::string> items = OptionValues(Open(jane, "/reservation_add.asp").body, "Sign");
  EXPECT_FALSE(Holds(items, "D-EXCL; C172"));
  EXPECT_TRUE(Holds(items, "D-OPEN; C152"));
}

// The other value lists keep their values in the stored form (an apostrophe as "#:#"), in the
// list and in the members' rows the list's changes are carried into; the member form and the
// directory show such a title as typed, and the form posts it back in the form the list keeps.
TEST_F(GroupNamesHttp, AValueListTitleShowsAsTyped) {
  Browser boss(served_->Port());
  SignInHome(boss, "boss", "Glider Tow");
  const std::string titles = "/dropdownboxes_add_or_edit.asp?DropDownBoxName=New%C2%ACTitle%3A";
  ServedForm list = ReadForm(Open(boss, titles).body, "id=\"vlForm\"");
  list.Set("DropDownBoxAdd_or_Update", "Ma'am");
  ASSERT_EQ(Post(boss, list, titles).status, 200);
  EXPECT_EQ(Text("SELECT count(*) FROM DropDownValues WHERE TITLE = 'Ma#:#am'"), "1");

  const std::string record = "/user_edit.asp?ID=" + Text("SELECT ID FROM Users WHERE Login_Id = 'jane'");
  const HttpReply form = Open(boss, record, "/user_main.asp");
  EXPECT_NE(form.body.find("<option value=\"Ma#:#am\">Ma&#39;am</option>"), std::string::npos);
  EXPECT_EQ(form.body.find(">Ma#:#am<"), std::string::npos);
  ServedForm posted = ReadForm(form.body, "action=\"user_edit_reply.asp\"");
  posted.Set("Title", "Ma#:#am");
  ASSERT_EQ(Post(boss, posted, record).status, 200);
  EXPECT_EQ(Text("SELECT Title FROM Users WHERE Login_Id = 'jane'"), "Ma#:#am");
  // Shown again as typed, and chosen, so that the form sent back unchanged keeps it.
  const HttpReply again = Open(boss, record, "/user_main.asp");
  EXPECT_NE(again.body.find("<option value=\"Ma#:#am\" selected>Ma&#39;am</option>"), std::string::npos);
  const HttpReply details =
      Open(boss, "/user_main.asp?format=details&ID=" + Text("SELECT ID FROM Users WHERE Login_Id = 'jane'"));
  EXPECT_NE(details.body.find("Ma&#39;am"), std::string::npos);
  EXPECT_EQ(details.body.find("Ma#:#am"), std::string::npos);
}

}  // namespace
