// tests/settings/settings_http_test.cpp: the settings pages end to end over HTTP against the real host.
//
// A member whose group may change value lists and settings signs in through login.asp. A value
// renamed with referential integrity on reaches the bookings; each settings form posted back as
// the browser would send it, unchanged, changes no stored value (quotes, "</textarea>", markers,
// "&nbsp;" and a mail component spelt unlike the list's entry included); a copied skin with new
// colours is the look of the next page; copies and deletes through the skin editor's form keep
// names unique and one skin marked, and never empty the skins; a colour added and changed
// through the value-list form is offered on the event form and carried into the events; a number
// the pages cannot use (purge age, first weekday, calendar sizes) is refused with the message
// naming its field, and nothing is stored; the
// groups' list, posted as an attacker alters its form, neither deletes nor renames the
// Administrator group nor renames a group into one that exists, while a group whose name differs
// from it by a blank is added, renamed and deleted as any other.
#include <algorithm>
#include <regex>
#include <tuple>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "frame/data_model/order_keys.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "frame/missing_row.h"
#include "frame/stored_text.h"
#include "platform/vb/encoding.h"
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
using Fields = ServedForm::Fields;

class SettingsHttp : public ServedSiteTest {
 protected:
  void SetUp() override {
    AddUser(site_, {.login_id = "jane", .password = "Cub Pilot"});
    site_.Execute(
        "UPDATE Group_Rights SET Menuitem3 = 'VI', Menuitem4 = 'VSUD', Menuitem11 = 'VSIUD', Menuitem12 = 'VSIUD', "
        "Menuitem13 = 'VU' WHERE UserGroup = 'Member'");
    site_.Execute(
        "UPDATE Program_Settings SET Referential_Integrity = 1, MailComponent = 'chilkat', "
        "OfflineText = 'It#:#s \"off\" @:@/textarea¬:¬ a?:?b', Supporter_Eng = 'Hi %username' "
        "WHERE Skin_Selected = 1");
    site_.Execute("UPDATE Calendar_Settings SET Header_Eng = 'Top \"x\" </textarea> #:#', Page_Title = 'It''s'");
    const std::initializer_list<std::string_view> pages = {"default.asp",
                                                           "login.asp",
                                                           "home.asp",
                                                           "event_add.asp",
                                                           "event_edit.asp",
                                                           "view_denied.asp",
                                                           "delete_denied.asp",
                                                           "dropdownboxes_add_or_edit.asp",
                                                           "dropdownboxes_add_or_edit_reply.asp",
                                                           "program_settings.asp",
                                                           "program_settings_reply.asp",
                                                           "calendar_settings.asp",
                                                           "calendar_settings_reply.asp",
                                                           "layout_settings.asp",
                                                           "layout_settings_reply.asp",
                                                           "calendar.asp",
                                                           "reservation_add.asp",
                                                           "date_selection.asp",
                                                           "record_not_found.asp"};
    Serve("settings-http", pages);
    browser_ = std::make_unique<Browser>(Port());
    SignInHome(*browser_, "jane", "Cub Pilot");
  }

  // The rows of a table as one text, Update_Date and Insert_Date left out: a save of an unchanged
  // form stamps them, which DatabaseSnapshot (every column of every table) would count as a change.
  std::string Rows(const std::string& table) {
    db::Connection connection = served_->Connect();
    db::Recordset rows = connection.Execute("SELECT * FROM " + table + " ORDER BY rowid");
    std::string text;
    for (; !rows.Eof(); rows.MoveNext()) {
      for (int i = 0; i < rows.FieldCount(); ++i) {
        const std::string name = rows.FieldName(i);
        if (name == "Update_Date" || name == "Insert_Date") continue;
        text += name + "=" + rows.Field(i).ToText() + ";";
      }
      text += "\n";
    }
    return text;
  }

  // The form `form_id` of the page at `address` as served.
  ServedForm FormOf(const std::string& address, const std::string& form_id) {
    const HttpReply page = browser_->Get("/" + address);
    EXPECT_EQ(page.status, 200);
    return ReadForm(page.body, "id=\"" + form_id + "\"");
  }

  // That form with `changed` values put in, posted to its action as a browser posts it with the
  // button `button` pressed (with none named, the button that Enter presses).
  HttpReply PostForm(const std::string& address, const std::string& form_id, const Fields& changed,
                     std::string_view button = {}) {
    ServedForm form = FormOf(address, form_id);
    for (const auto& [name, value] : changed) form.Set(name, value);
    return Submit(form, address, button);
  }

  HttpReply Submit(const ServedForm& form, const std::string& address, std::string_view button = {}) {
    return browser_->Post("/" + form.action, form.Body(button), {{"Referer", browser_->Address("/" + address)}});
  }

  // Every skin as "name:mark", in ID order.
  std::string Skins() {
    db::Connection connection = served_->Connect();
    return connection
        .Execute(
            "SELECT group_concat(Skin_Name || ':' || Skin_Selected, ' ') FROM (SELECT * FROM Program_Settings "
            "ORDER BY ID)")
        .Field(0)
        .ToText();
  }

  std::unique_ptr<Browser> browser_;
};

TEST_F(SettingsHttp, RenamedValueReachesTheBookings) {
  db::Connection connection = served_->Connect();
  connection.Execute("INSERT INTO Aircrafts (Sign) VALUES ('HB-ONE')");
  connection.Execute("INSERT INTO DropDownValues (SIGN) VALUES ('HB-ONE')");
  connection.Execute("UPDATE DropDownValues SET DropDownBoxName_Eng = 'Aircraft¬Sign' WHERE DropDownBoxId = 1");
  connection.Execute(
      "INSERT INTO Reservations (Sign, Date_Start, Date_End) VALUES ('HB-ONE', "
      "datetime('now', 'localtime', '-1 day'), datetime('now', 'localtime', '-1 day', '+1 hours'))");
  const HttpReply form = browser_->Get("/dropdownboxes_add_or_edit.asp?DropDownBoxName=Aircraft%C2%ACSign");
  ASSERT_EQ(form.status, 200);
  EXPECT_NE(form.body.find("<option value=\"HB-ONE\">HB-ONE</option>"), std::string::npos);
  ServedForm fields = ReadForm(form.body, "id=\"vlForm\"");
  fields.Set("DropDownBoxNameValues", "HB-ONE");
  fields.Set("DropDownBoxAdd_or_Update", "HB-TWO");
  const HttpReply saved = Submit(fields, "dropdownboxes_add_or_edit.asp");
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_NE(saved.body.find("href=\"dropdownboxes_add_or_edit.asp?DropDownBoxName=Aircraft%C2%ACSign\""),
            std::string::npos);
  EXPECT_EQ(connection.Execute("SELECT Sign FROM Reservations").Field(0).ToText(), "HB-TWO");
  EXPECT_EQ(connection.Execute("SELECT Sign FROM Aircrafts").Field(0).ToText(), "HB-TWO");
}

TEST_F(SettingsHttp, FormsPostedBackUnchangedChangeNothing) {
  struct Form {
    const char* page;
    const char* form_id;
    const char* table;
  } const forms[] = {
      {"program_settings.asp", "psForm", "Program_Settings"},
      {"calendar_settings.asp", "csForm", "Calendar_Settings"},
      {"layout_settings.asp", "lsForm", "Program_Settings"},
      {"dropdownboxes_add_or_edit.asp", "vlForm", "DropDownValues"},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.page);
    const std::string before = Rows(form.table);
    const HttpReply saved = PostForm(form.page, form.form_id, {});
    ASSERT_EQ(saved.status, 200) << saved.body.substr(0, 300);
    EXPECT_EQ(Rows(form.table), before);
  }
}

// A NUL or a byte that is no UTF-8 character in a posted field is stored as U+FFFD, never raw.
TEST_F(SettingsHttp, BytesThatAreNoTextAreStoredReplaced) {
  const HttpReply saved =
      PostForm("program_settings.asp", "psForm", {{"Supporter", std::string("Hi\0there", 8) + "\xFF\xC3\xA9"}});
  ASSERT_EQ(saved.status, 200) << saved.body.substr(0, 300);
  db::Connection connection = served_->Connect();
  EXPECT_EQ(connection.Execute("SELECT Supporter_Eng FROM Program_Settings WHERE Skin_Selected = 1").Field(0).ToText(),
            "Hi\xEF\xBF\xBDthere\xEF\xBF\xBD\xC3\xA9");
}

TEST_F(SettingsHttp, CopiedSkinIsTheNextPagesLook) {
  const HttpReply saved =
      PostForm("layout_settings.asp", "lsForm",
               {{"New_Skin_Name", "Night"}, {"Menu_Color", "#102030"}, {"Font_Color", "#E0E0E0"}}, "SaveAs");
  ASSERT_EQ(saved.status, 200) << saved.body.substr(0, 300);
  const HttpReply next = browser_->Get("/program_settings.asp");
  ASSERT_EQ(next.status, 200);
  EXPECT_NE(next.body.find("#102030"), std::string::npos);
  EXPECT_NE(next.body.find("#E0E0E0"), std::string::npos);
  const HttpReply editor = browser_->Get("/layout_settings.asp");
  EXPECT_NE(editor.body.find("<option value=\"Night\" selected>Night</option>"), std::string::npos);
}

// The calendar settings' page title, saved on its form, is the title of the next calendar page in
// every view and of the day overview, after what the page shows, as stored and escaped; saved
// empty, the club's name stands in its place. The form is read before each save, so that a kept
// copy of a page part would show.
TEST_F(SettingsHttp, SavedPageTitleTitlesTheCalendarAndTheDayOverview) {
  const auto title_of = [&](const std::string& address) {
    const HttpReply page = browser_->Get(address, {{"Referer", browser_->Address("/home.asp")}});
    EXPECT_EQ(page.status, 200) << address;
    EXPECT_TRUE(page.body.starts_with("<!DOCTYPE html>")) << address;
    const std::size_t open = page.body.find("<title>");
    const std::size_t close = page.body.find("</title>");
    return open == std::string::npos || close == std::string::npos ? std::string()
                                                                   : page.body.substr(open + 7, close - open - 7);
  };
  struct Row {
    const char* address;
    const char* shown;  // what the title names before the page title
  };
  const Row rows[] = {
      {"/calendar.asp?yaxis=month_week&month=3&year=2027", "March 2027 by week"},
      {"/calendar.asp?yaxis=month_sign&month=3&year=2027", "March 2027 by item"},
      {"/calendar.asp?yaxis=month_time&month=3&year=2027", "March 2027 by half-hour"},
      {"/calendar.asp?yaxis=month_time_compact&month=3&year=2027", "March 2027 by hour"},
      {"/calendar.asp?yaxis=day_time_left&calendardate=5/3/2027", "5/3/2027 by time"},
      {"/calendar.asp?yaxis=day_reservation_name&calendardate=5/3/2027", "5/3/2027 by member"},
      {"/date_selection.asp?date=2027-03-05", "5 March 2027"},
  };
  for (const char* saved : {"Club <b>&</b> \"Flights\"", "Hangar calendar", ""}) {
    SCOPED_TRACE(saved);
    const HttpReply reply = PostForm("calendar_settings.asp", "csForm", {{"Page_Title", saved}});
    ASSERT_EQ(reply.status, 200) << reply.body.substr(0, 300);
    EXPECT_TRUE(reply.body.starts_with("<!DOCTYPE html>"));
    const std::string shown = std::string(saved).empty() ? "Aeroclub" : vb::HTMLEncode(saved);
    for (const Row& row : rows) {
      EXPECT_EQ(title_of(row.address), std::string(row.shown) + " \u2013 " + shown) << row.address;
    }
  }
  // The other pages keep their heading and the club.
  EXPECT_EQ(title_of("/program_settings.asp").find("Hangar"), std::string::npos);
}

// The skin's and the calendar settings' colours, fonts and sizes may be saved empty (the forms
// say "or empty"): saved so through the skin editor and the calendar settings form, no page then
// writes a declaration without a value ("color: ;", "--cell: ;", "width: px;") into a style
// attribute or its style elements.
TEST_F(SettingsHttp, EmptyLookValuesWriteNoDeclaration) {
  const auto is_look = [](const std::string& name) {
    return name.ends_with("_Color") || name.ends_with("Font") || name.ends_with("_Size");
  };
  for (const auto& [page, form_id, button] :
       {std::tuple{"layout_settings.asp", "lsForm", "SaveAs"}, std::tuple{"calendar_settings.asp", "csForm", ""}}) {
    ServedForm form = FormOf(page, form_id);
    int emptied = 0;
    for (auto& [name, value] : form.fields) {
      if (!is_look(name)) continue;
      value.clear();
      ++emptied;
    }
    ASSERT_GT(emptied, 5) << page;
    const HttpReply reply = Submit(form, page, button);
    ASSERT_EQ(reply.status, 200) << reply.body.substr(0, 300);
  }
  db::Connection connection = served_->Connect();
  ASSERT_EQ(connection.Execute("SELECT Font_Color FROM Program_Settings WHERE Skin_Selected = 1").Field(0).ToText(),
            "");
  ASSERT_EQ(connection.Execute("SELECT Weekday_Font FROM Calendar_Settings").Field(0).ToText(), "");
  // The style attributes' values and the style elements' rules, then a declaration in them
  // whose value is nothing or a unit alone.
  const std::regex styles(R"re(style="([^"]*)"|<style>([\s\S]*?)</style>)re");
  const std::regex empty(R"re((^|[;{])\s*[-A-Za-z]+\s*:\s*(px)?\s*($|[;}]))re");
  for (const char* address :
       {"/home.asp", "/calendar.asp", "/calendar.asp?yaxis=month_time", "/calendar.asp?yaxis=month_time_compact",
        "/calendar.asp?yaxis=day_time_left", "/calendar.asp?yaxis=month_event", "/calendar.asp?yaxis=day_sign",
        "/date_selection.asp", "/program_settings.asp", "/calendar_settings.asp", "/layout_settings.asp",
        "/reservation_add.asp", "/event_add.asp", "/dropdownboxes_add_or_edit.asp"}) {
    const HttpReply reply = browser_->Get(address, {{"Referer", browser_->Address("/home.asp")}});
    ASSERT_EQ(reply.status, 200) << address;
    ASSERT_TRUE(reply.body.starts_with("<!DOCTYPE html>")) << address;
    int found = 0;
    std::string first;
    for (auto at = std::sregex_iterator(reply.body.begin(), reply.body.end(), styles); at != std::sregex_iterator();
         ++at) {
      const std::string rules = (*at)[1].matched ? (*at)[1].str() : (*at)[2].str();
      if (!std::regex_search(rules, empty)) continue;
      if (found++ == 0) first = rules;
    }
    EXPECT_EQ(found, 0) << address << ": " << first;
  }
}

// The skin editor's form as the browser posts it: the save button ("SaveAs") with the name field,
// the tick ("Select") with the chooser. A copy under a name another skin carries (in any letter
// case) is refused and changes nothing; a copy under the chosen skin's own name in other letter
// case saves in place; a delete removes that one skin, never the last; after every post exactly
// one skin is marked and the pages still answer; a delete of the last skin says why it stays.
TEST_F(SettingsHttp, SkinCopiesAndDeletesKeepOneOfEachName) {
  struct Step {
    const char* name;
    Fields changed;
    const char* button;
    int status;
    const char* message;  // "" : none looked for
    const char* skins;
  } const steps[] = {
      {"copy the selected skin as Night",
       {{"New_Skin_Name", "Night"}},
       "SaveAs",
       200,
       "The skin was saved.",
       "Blue sky:0 Night:1"},
      {"select Blue sky", {{"Skin_Name", "Blue sky"}}, "Select", 302, "", "Blue sky:1 Night:0"},
      {"copy Blue sky as Night",
       {{"New_Skin_Name", "Night"}},
       "SaveAs",
       200,
       "Another skin already carries this name",
       "Blue sky:1 Night:0"},
      {"copy Blue sky as NIGHT",
       {{"New_Skin_Name", "NIGHT"}},
       "SaveAs",
       200,
       "Another skin already carries this name",
       "Blue sky:1 Night:0"},
      {"save Blue sky as blue sky: in place",
       {{"New_Skin_Name", "blue sky"}},
       "SaveAs",
       200,
       "The skin was saved.",
       "Blue sky:1 Night:0"},
      {"delete Blue sky", {{"New_Skin_Name", ""}}, "SaveAs", 200, "The skin was deleted.", "Night:1"},
      {"delete Night, the last skin",
       {{"New_Skin_Name", ""}},
       "SaveAs",
       200,
       "The last skin cannot be deleted",
       "Night:1"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const HttpReply reply = PostForm("layout_settings.asp", "lsForm", step.changed, step.button);
    ASSERT_EQ(reply.status, step.status) << reply.body.substr(0, 300);
    if (*step.message != '\0') {
      EXPECT_NE(reply.body.find(step.message), std::string::npos);
    }
    EXPECT_EQ(reply.body.find("The skin was saved. No skin"), std::string::npos);
    EXPECT_EQ(Skins(), step.skins);
    for (const char* page : {"/home.asp", "/layout_settings.asp"}) {
      EXPECT_EQ(browser_->Get(page).status, 200) << page;
    }
  }
  const HttpReply sign_in = Browser(served_->Port()).Get("/default.asp");
  EXPECT_EQ(sign_in.status, 200);
  EXPECT_EQ(sign_in.body.find("db_upgrade_process.asp"), std::string::npos);
}

// The text of the `n`th element `tag` (0 the first) whose start tag holds `mark`, from the end of
// its start tag to its closing tag, as a browser places it; "(none)" when the page has no such
// element.
std::string ElementText(std::string_view html, std::string_view tag, std::string_view mark, int n = 0) {
  const std::string open = "<" + std::string(tag);
  const std::string close = "</" + std::string(tag) + ">";
  for (std::size_t at = html.find(open); at != std::string_view::npos; at = html.find(open, at + 1)) {
    const std::size_t start_end = html.find('>', at);
    if (start_end == std::string_view::npos) break;
    if (html.substr(at, start_end - at).find(mark) == std::string_view::npos || n-- > 0) continue;
    const std::size_t end = html.find(close, start_end);
    if (end == std::string_view::npos) break;
    return std::string(html.substr(start_end + 1, end - start_end - 1));
  }
  return "(none)";
}

// Every result page of the skin store, served whole as the browser gets it: the document starts
// with its doctype, the title holds the program title, the brand shows it, the heading and the
// two lines of the result box hold the page's texts in the skin's font, and nothing of the skin
// stands in a place of text.
TEST_F(SettingsHttp, EverySkinStoreResultIsAWholePage) {
  struct Step {
    const char* name;
    Fields changed;
    const char* line;
    const char* second_line;
  } const steps[] = {
      {"save as a copy",
       {{"New_Skin_Name", "Night"}},
       "The skin was saved.",
       "The pages show the selected skin from the next page on."},
      {"save in place",
       {{"New_Skin_Name", "Night"}},
       "The skin was saved.",
       "The pages show the selected skin from the next page on."},
      {"copy onto a name taken",
       {{"New_Skin_Name", "blue SKY"}},
       "Another skin already carries this name; nothing was saved. Choose another name.",
       ""},
      {"the skin shown gone since",
       {{"Shown_Skin", "999"}, {"New_Skin_Name", "Other"}},
       "No skin carries the chosen name; nothing was changed.",
       ""},
      {"delete",
       {{"Skin_Name", "Night"}, {"New_Skin_Name", ""}},
       "The skin was deleted.",
       "The pages show the selected skin from the next page on."},
      {"delete the last skin",
       {{"New_Skin_Name", ""}},
       "The last skin cannot be deleted: the pages need one. Nothing was changed.",
       ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ServedForm form = FormOf("layout_settings.asp", "lsForm");
    for (const auto& [name, value] : step.changed) form.Set(name, value);
    const HttpReply reply = Submit(form, "layout_settings.asp", "SaveAs");
    ASSERT_EQ(reply.status, 200) << reply.body.substr(0, 300);
    const std::string& page = reply.body;
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html")) << page.substr(0, 200);
    EXPECT_EQ(ElementText(page, "title", ""), "Skins \u2013 Aeroclub");  // the page's heading, then the club
    EXPECT_EQ(ElementText(page, "span", "class=\"brand-title\""), "Aeroclub");
    const std::string result =
        page.substr(std::min(page.size(), page.find("<section class=\"panel set-panel set-result")));
    EXPECT_EQ(ElementText(result, "h1", "class=\"panel-title"), "Skins");
    EXPECT_EQ(testing_support::TagAttribute(result, "class=\"panel-title", "style"),
              "font-family: Verdana, Arial, Helvetica, sans-serif; --fs: 2;");
    EXPECT_EQ(ElementText(result, "p", "class=\"skin-text\"", 0), step.line);
    EXPECT_EQ(ElementText(result, "p", "class=\"skin-text\"", 1), step.second_line);
    EXPECT_TRUE(page.ends_with("</body>\n</html>\n"))
        << page.substr(page.size() - std::min<std::size_t>(page.size(), 100));
  }
}

// The event colours' list kept through its own form: a colour added as option markup is stored
// as option markup and offered on the event form under its name; a changed colour is carried
// into the events that have it.
TEST_F(SettingsHttp, ColourListKeptThroughItsFormReachesTheEvents) {
  // The box of the events' colour column, under its English name.
  const std::string box_name =
      served_->Connect()
          .Execute("SELECT DropDownBoxName_Eng FROM DropDownValues WHERE DropDownBoxColumn = 'Color' COLLATE NOCASE")
          .Field(0)
          .ToText();
  const std::string box = "dropdownboxes_add_or_edit.asp?DropDownBoxName=" + vb::URLEncode(box_name);
  const auto post = [&](const Fields& changed) { return PostForm(box, "vlForm", changed); };
  const std::string added = "<option STYLE=Color:#AB12CD value=\"#AB12CD\">Magenta</option>";
  HttpReply saved = post({{"DropDownBoxAdd_or_Update", added}});
  ASSERT_EQ(saved.status, 200) << saved.body.substr(0, 300);
  db::Connection connection = served_->Connect();
  EXPECT_EQ(connection
                .Execute("SELECT count(*) FROM DropDownValues WHERE COLOR = ?",
                         "@:@option STYLE=Color:#AB12CD value=\"#AB12CD\"¬:¬Magenta@:@/option¬:¬")
                .Field(0)
                .ToText(),
            "1");
  const HttpReply event_form = browser_->Get("/event_add.asp");
  ASSERT_EQ(event_form.status, 200);
  EXPECT_NE(event_form.body.find("<option value=\"#AB12CD\" style=\"color: #AB12CD;\">Magenta</option>"),
            std::string::npos);
  EXPECT_EQ(event_form.body.find("&lt;option"), std::string::npos);
  EXPECT_EQ(event_form.body.find("<font"), std::string::npos);

  // The value list offers the colour under its name; choosing it posts the value as the list holds it.
  const HttpReply list = browser_->Get("/" + box);
  const std::string swatch = "class=\"set-swatch\"";
  const std::string magenta = "style=\"--swatch: #AB12CD;\">Magenta</option>";
  const std::size_t entry_end = list.body.find(magenta);
  ASSERT_NE(entry_end, std::string::npos) << list.body.substr(0, 300);
  const std::size_t entry = list.body.rfind("<option ", entry_end);
  EXPECT_NE(list.body.substr(entry, entry_end - entry).find(swatch), std::string::npos);
  const std::string chosen = testing_support::TagAttribute(list.body.substr(entry), "<option", "value");
  connection.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Tow', '#AB12CD', 'jane')");
  saved = post({{"DropDownBoxNameValues", chosen},
                {"DropDownBoxAdd_or_Update", "<option STYLE=Color:#CD12AB value=\"#CD12AB\">Magenta</option>"}});
  ASSERT_EQ(saved.status, 200) << saved.body.substr(0, 300);
  EXPECT_EQ(connection.Execute("SELECT Color FROM Events WHERE Event = 'Tow'").Field(0).ToText(), "#CD12AB");
  EXPECT_NE(browser_->Get("/event_add.asp").body.find("<option value=\"#CD12AB\" style=\"color: #CD12AB;\">Magenta"),
            std::string::npos);
}

// The groups' list as served, with the chosen value and the new value altered as an attacker
// alters them (the form offers no "Administrator"): in any letter case or with blanks around it,
// the Administrator group is neither deleted nor renamed, and no group is renamed into one that
// exists; the page says so and the database is as before. Referential integrity is on.
TEST_F(SettingsHttp, GroupsListKeepsTheAdministratorGroup) {
  db::Connection connection = served_->Connect();
  connection.Execute("INSERT INTO DropDownValues (UserGroup) VALUES ('Pilots')");
  connection.Execute("INSERT INTO Group_Rights (UserGroup, Menuitem1) VALUES ('Pilots', 'V')");
  connection.Execute("UPDATE Users SET UserGroup = 'Pilots' WHERE Login_Id = 'jane'");
  connection.Execute("UPDATE Group_Rights SET Menuitem11 = 'VIUD' WHERE UserGroup = 'Pilots'");
  const std::string box = "dropdownboxes_add_or_edit.asp?DropDownBoxName=" + vb::URLEncode("Groups¬Group");
  const std::vector<std::string> offered =
      testing_support::OptionValues(browser_->Get("/" + box).body, "DropDownBoxNameValues");
  ASSERT_NE(std::find(offered.begin(), offered.end(), "Pilots"), offered.end());
  ASSERT_EQ(std::find(offered.begin(), offered.end(), "Administrator"), offered.end());

  constexpr const char* kKept = "This user group is needed by the system and cannot be renamed or deleted";
  constexpr const char* kExists = "This user group exists already; nothing was saved.";
  struct Row {
    const char* chosen;
    const char* new_value;
    const char* message;
  } const rows[] = {
      {"Administrator", "", kKept},           {"administrator", "", kKept},        {"  ADMINISTRATOR ", "", kKept},
      {"Administrator", "Owners", kKept},     {" aDmInIsTrAtOr", "Pilots", kKept}, {"Pilots", "Administrator", kExists},
      {"Pilots", " administrator ", kExists}, {"Pilots", "member", kExists},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("'") + row.chosen + "' -> '" + row.new_value + "'");
    const std::string before = testing_support::DatabaseSnapshot(connection);
    const HttpReply reply =
        PostForm(box, "vlForm", {{"DropDownBoxNameValues", row.chosen}, {"DropDownBoxAdd_or_Update", row.new_value}});
    ASSERT_EQ(reply.status, 200) << reply.body.substr(0, 300);
    EXPECT_NE(reply.body.find(row.message), std::string::npos) << reply.body;
    EXPECT_EQ(reply.body.find("The list was saved"), std::string::npos);
    EXPECT_EQ(testing_support::DatabaseSnapshot(connection), before);
  }
  // The same form still renames a group of its own.
  const HttpReply renamed =
      PostForm(box, "vlForm", {{"DropDownBoxNameValues", "Pilots"}, {"DropDownBoxAdd_or_Update", "Towing"}});
  ASSERT_EQ(renamed.status, 200);
  EXPECT_EQ(connection.Execute("SELECT UserGroup FROM Users WHERE Login_Id = 'jane'").Field(0).ToText(), "Towing");
  EXPECT_EQ(connection.Execute("SELECT count(*) FROM Group_Rights WHERE UserGroup = 'Towing'").Field(0).ToText(), "1");
}

// A group whose name differs from the Administrator group's by a blank is an ordinary group on
// every path of the groups' list: added through the served form, then renamed, and added again
// and deleted, each saved and offered (or no longer offered) by the list; its name in the
// Administrator group's letter case is refused as a group that exists.
TEST_F(SettingsHttp, GroupNamedLikeTheAdministratorGroupWithABlankIsAnOrdinaryGroup) {
  db::Connection connection = served_->Connect();
  const std::string box = "dropdownboxes_add_or_edit.asp?DropDownBoxName=" + vb::URLEncode("Groups¬Group");
  const auto offered = [&] {
    return testing_support::OptionValues(browser_->Get("/" + box).body, "DropDownBoxNameValues");
  };
  const auto offers = [&](const std::string& group) {
    const std::vector<std::string> values = offered();
    return std::find(values.begin(), values.end(), group) != values.end();
  };
  const auto rights_rows = [&](const std::string& group) {
    return connection.Execute("SELECT count(*) FROM Group_Rights WHERE UserGroup = ?", group).Field(0).ToText();
  };
  struct Step {
    const char* chosen;
    const char* new_value;
    const char* offered_after;  // the group the list offers afterwards ("" for none)
    const char* gone_after;     // the group it no longer offers
  } const steps[] = {
      {"", "Admin istrator", "Admin istrator", ""},
      {"Admin istrator", "Tow pilots", "Tow pilots", "Admin istrator"},
      {"", "Admin istrator", "Admin istrator", ""},
      {"Admin istrator", "", "", "Admin istrator"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string("'") + step.chosen + "' -> '" + step.new_value + "'");
    const HttpReply reply =
        PostForm(box, "vlForm", {{"DropDownBoxNameValues", step.chosen}, {"DropDownBoxAdd_or_Update", step.new_value}});
    ASSERT_EQ(reply.status, 200) << reply.body.substr(0, 300);
    ASSERT_TRUE(reply.body.starts_with("<!DOCTYPE html>")) << reply.body.substr(0, 300);
    EXPECT_NE(reply.body.find("The list was saved"), std::string::npos) << reply.body;
    if (*step.offered_after != '\0') {
      EXPECT_TRUE(offers(step.offered_after));
    }
    if (*step.gone_after != '\0') {
      EXPECT_FALSE(offers(step.gone_after));
    }
  }
  // With referential integrity on, the rename and the deletion reach the rights rows too.
  EXPECT_EQ(rights_rows("Tow pilots"), "1");
  EXPECT_EQ(rights_rows("Admin istrator"), "0");
  EXPECT_EQ(rights_rows("Administrator"), "1");

  // The Administrator group's own name, in any letter case, is no new group.
  for (const char* name : {"Administrator", "administrator", " ADMINISTRATOR "}) {
    SCOPED_TRACE(name);
    const std::string before = testing_support::DatabaseSnapshot(connection);
    const HttpReply reply = PostForm(box, "vlForm", {{"DropDownBoxAdd_or_Update", name}});
    ASSERT_EQ(reply.status, 200);
    EXPECT_NE(reply.body.find("This user group exists already; nothing was saved."), std::string::npos) << reply.body;
    EXPECT_EQ(testing_support::DatabaseSnapshot(connection), before);
  }
}

// The program and calendar settings forms as served, with one number field altered as a post
// without the browser's checks sends it: a value the pages cannot use is refused with the page's
// message naming the field, and every stored value stays; a whole number (or nothing, where the
// pages have a default for it) is stored.
TEST_F(SettingsHttp, NumbersThePagesCannotUseAreRefused) {
  struct Row {
    const char* page;
    const char* form_id;
    const char* field;
    const char* value;
    const char* refusal;  // nullptr: stored
    const char* label;
  } const rows[] = {
      {"program_settings.asp", "psForm", "Delete_Reservations", "abc", "must be a whole number", "Purge after"},
      {"program_settings.asp", "psForm", "Delete_Reservations", "-5", "must be a whole number", "Purge after"},
      {"program_settings.asp", "psForm", "Delete_Reservations", "1e308", "must be a whole number", "Purge after"},
      {"program_settings.asp", "psForm", "Delete_Reservations", "12.5", "must be a whole number", "Purge after"},
      {"program_settings.asp", "psForm", "Delete_Reservations", "1234567890", "must be a whole number", "Purge after"},
      {"program_settings.asp", "psForm", "Delete_Reservations", " 90 ", nullptr, ""},
      {"program_settings.asp", "psForm", "Delete_Reservations", "", nullptr, ""},
      {"calendar_settings.asp", "csForm", "First_Day", "8", "from 1 to 7", "First day of the week"},
      {"calendar_settings.asp", "csForm", "First_Day", "0", "from 1 to 7", "First day of the week"},
      {"calendar_settings.asp", "csForm", "First_Day", "-1000000000", "from 1 to 7", "First day of the week"},
      {"calendar_settings.asp", "csForm", "First_Day", "2.5", "from 1 to 7", "First day of the week"},
      {"calendar_settings.asp", "csForm", "First_Day", "7", nullptr, ""},
      {"calendar_settings.asp", "csForm", "Cell_Width", "100px", "must be a whole number", "Cell width"},
      {"calendar_settings.asp", "csForm", "Cell_Height", "-80", "must be a whole number", "Cell height"},
      {"calendar_settings.asp", "csForm", "Border_Size", "1e3", "must be a whole number", "Border size"},
      {"calendar_settings.asp", "csForm", "Weekday_Font_Size", "x", "must be a whole number", "Weekday font size"},
      {"calendar_settings.asp", "csForm", "Date_Font_Size", "2;", "must be a whole number", "Date font size"},
      {"calendar_settings.asp", "csForm", "Reservation_Font_Size", "1 2", "must be a whole number",
       "Reservation font size"},
      {"calendar_settings.asp", "csForm", "Cell_Width", "120", nullptr, ""},
  };
  db::Connection connection = served_->Connect();
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.field) + " = '" + row.value + "'");
    const std::string before = testing_support::DatabaseSnapshot(connection);
    const HttpReply reply = PostForm(row.page, row.form_id, {{row.field, row.value}});
    ASSERT_EQ(reply.status, 200) << reply.body.substr(0, 300);
    EXPECT_EQ(reply.body.find("settings were saved") == std::string::npos, row.refusal != nullptr);
    if (row.refusal == nullptr) {
      EXPECT_EQ(FormOf(row.page, row.form_id).Value(row.field), pelko::TrimBlanks(row.value));
      continue;
    }
    EXPECT_NE(reply.body.find(row.refusal), std::string::npos) << reply.body;
    EXPECT_NE(reply.body.find(row.label), std::string::npos) << reply.body;
    EXPECT_EQ(testing_support::DatabaseSnapshot(connection), before);
  }
  // The home page still answers with what was kept.
  EXPECT_EQ(browser_->Get("/home.asp").status, 200);
}

// The calendar settings are the row with ID 1 for every page that reads them: with only a row 2,
// the calendar, the booking form with its weekday lines and the calendar settings form each answer with the page that
// names the missing row (none shows a row that the form cannot edit), the date selection shows
// without the calendar's look, and row 2 stays as it was.
TEST_F(SettingsHttp, EveryReaderOfTheCalendarSettingsReadsRowOne) {
  db::Connection connection = served_->Connect();
  connection.Execute("UPDATE Calendar_Settings SET ID = 2, Page_Title = 'Row two', Background_Color = '#123456'");
  data_model::FillOrderKeys(connection);  // as serve fills the sort keys when it opens the file
  const std::string before = testing_support::DatabaseSnapshot(connection);
  for (const char* page : {"/calendar.asp", "/reservation_add.asp?repeat=true", "/calendar_settings.asp"}) {
    SCOPED_TRACE(page);
    const HttpReply reply = browser_->Get(page, {{"Referer", browser_->Address("/home.asp")}});
    EXPECT_EQ(reply.status, 503) << reply.body.substr(0, 300);
    EXPECT_NE(reply.body.find(pelko::kCalendarSettingsRow), std::string::npos) << reply.body;
    EXPECT_EQ(reply.body.find("Row two"), std::string::npos);
  }
  const HttpReply selection = browser_->Get("/date_selection.asp", {{"Referer", browser_->Address("/home.asp")}});
  EXPECT_EQ(selection.status, 200);
  EXPECT_EQ(selection.body.find("Row two"), std::string::npos);
  EXPECT_EQ(selection.body.find("#123456"), std::string::npos);
  EXPECT_EQ(testing_support::DatabaseSnapshot(connection), before);
}

// Every settings store checks every field by the kind the pages read it as (a colour, a number in
// the range a page can show, a font list, text a page needs): a value of no such kind is refused
// with the message naming the field by its label (a number with its range), and every stored
// value stays; a value of its kind is stored.
TEST_F(SettingsHttp, ValuesOfNoKindThePagesReadAreRefused) {
  struct Row {
    const char* page;
    const char* form_id;
    Fields changed;
    const char* button;
    const char* refusal;  // nullptr: stored
    const char* label;
  } const rows[] = {
      {"calendar_settings.asp",
       "csForm",
       {{"Cell_Width", "100000"}},
       "",
       "must be a whole number",
       "Cell width (1\u20131000)"},
      {"calendar_settings.asp",
       "csForm",
       {{"Date_Font_Size", "99999"}},
       "",
       "must be a whole number",
       "Date font size (1\u20137)"},
      {"calendar_settings.asp",
       "csForm",
       {{"Border_Color", "red;x"}},
       "",
       "not one the calendar can show",
       "Border colour"},
      {"calendar_settings.asp",
       "csForm",
       {{"Weekday_Font", "Arial;}body{x"}},
       "",
       "not one the calendar can show",
       "Weekday font"},
      {"calendar_settings.asp", "csForm", {{"Cell_Width", "1000"}, {"Date_Font_Size", "7"}}, "", nullptr, ""},
      {"layout_settings.asp",
       "lsForm",
       {{"Font_Size", "abc"}},
       "SaveAs",
       "in the range shown",
       "Font size (1 to 7) (1\u20137)"},
      {"layout_settings.asp",
       "lsForm",
       {{"Font_Size", "-3"}},
       "SaveAs",
       "in the range shown",
       "Font size (1 to 7) (1\u20137)"},
      {"layout_settings.asp",
       "lsForm",
       {{"Font_Size", "0"}},
       "SaveAs",
       "in the range shown",
       "Font size (1 to 7) (1\u20137)"},
      {"layout_settings.asp",
       "lsForm",
       {{"Font_Size", "99999"}},
       "SaveAs",
       "in the range shown",
       "Font size (1 to 7) (1\u20137)"},
      {"layout_settings.asp",
       "lsForm",
       {{"Menu_Color", "red;x"}},
       "SaveAs",
       "not one the pages can show",
       "Menu colour"},
      {"layout_settings.asp", "lsForm", {{"Font", "Verdana\"><b"}}, "SaveAs", "not one the pages can show", "Font"},
      {"layout_settings.asp", "lsForm", {{"Program_Title", " "}}, "SaveAs", "may not be empty", "Program title"},
      {"layout_settings.asp", "lsForm", {{"Font_Size", "3"}, {"Menu_Color", "red"}}, "SaveAs", nullptr, ""},
      {"program_settings.asp",
       "psForm",
       {{"English", ""}, {"German", ""}, {"French", ""}, {"Italian", ""}, {"Spain", ""}},
       "",
       "at least one language",
       "Languages on offer"},
      {"program_settings.asp",
       "psForm",
       {{"German", ""}, {"French", ""}, {"Italian", ""}, {"Spain", ""}},
       "",
       nullptr,
       ""},
  };
  db::Connection connection = served_->Connect();
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.page) + " " + row.changed.front().first + " = '" + row.changed.front().second + "'");
    const std::string before = testing_support::DatabaseSnapshot(connection);
    const HttpReply reply = PostForm(row.page, row.form_id, row.changed, row.button);
    ASSERT_EQ(reply.status, 200) << reply.body.substr(0, 300);
    EXPECT_EQ(reply.body.find("Nothing was saved") == std::string::npos, row.refusal == nullptr) << reply.body;
    if (row.refusal == nullptr) {
      const ServedForm form = FormOf(row.page, row.form_id);
      for (const auto& [name, value] : row.changed) EXPECT_EQ(form.Value(name), value) << name;
      continue;
    }
    const std::string result = reply.body.substr(std::min(reply.body.size(), reply.body.find("<section")));
    const std::string message = ElementText(result, "p", "class=\"skin-text\"", 0);
    EXPECT_NE(message.find(row.refusal), std::string::npos) << message;
    EXPECT_EQ(ElementText(result, "p", "class=\"skin-text\"", 1), row.label);
    EXPECT_EQ(testing_support::DatabaseSnapshot(connection), before);
  }
  EXPECT_EQ(browser_->Get("/home.asp").status, 200);
}

}  // namespace

namespace {

// Choosing a mail component under which the rows in use could not send their mails (the
// notifying items' and the promotion's) is refused, naming each row and the field by its label;
// nothing is stored until the rows hold what the component needs.
TEST_F(SettingsHttp, AMailComponentWhoseRowsCannotSendIsRefused) {
  db::Connection connection = served_->Connect();
  connection.Execute("UPDATE Mail_Settings SET Menuitem1 = 'I'");
  connection.Execute("UPDATE Reservation_Queue_Settings SET Email = 1, Sms = 0");
  struct Row {
    const char* component;
    const char* fill;     // run before the post
    const char* refusal;  // nullptr: stored
  } const rows[] = {
      {"MS CDONTS", "", "mail server 1: Sender address"},
      {"ChilkatSmtpQ", "UPDATE Mail_Configuration SET FromAdress = 'club@club.test' WHERE MenuItemNumber IN (1, 2)",
       "mail server 1: SMTP server"},
      {"ChilkatSmtpQ", "UPDATE Mail_Configuration SET SMTPHost = '127.0.0.1' WHERE MenuItemNumber IN (1, 2)", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.component);
    if (*row.fill != '\0') connection.Execute(row.fill);
    const std::string before = testing_support::DatabaseSnapshot(connection);
    const HttpReply reply = PostForm("program_settings.asp", "psForm", {{"MailComponent", row.component}});
    ASSERT_EQ(reply.status, 200) << reply.body.substr(0, 300);
    ASSERT_TRUE(reply.body.starts_with("<!DOCTYPE html>"));
    if (row.refusal == nullptr) {
      EXPECT_NE(reply.body.find("settings were saved"), std::string::npos) << reply.body;
      EXPECT_EQ(FormOf("program_settings.asp", "psForm").Value("MailComponent"), row.component);
      continue;
    }
    EXPECT_NE(reply.body.find("Nothing was saved: under this mail component these mail servers could not send"),
              std::string::npos)
        << reply.body;
    const std::size_t first = reply.body.find(row.refusal);
    EXPECT_NE(first, std::string::npos) << reply.body;
    EXPECT_NE(reply.body.find(row.refusal, first + 1), std::string::npos);  // the booking's and the promotion's rows
    EXPECT_EQ(testing_support::DatabaseSnapshot(connection), before);
  }
}

}  // namespace
