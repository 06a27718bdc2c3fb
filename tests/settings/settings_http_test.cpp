// tests/settings/settings_http_test.cpp: the settings pages end to end over HTTP against the real host.
//
// A member whose group may change value lists and settings signs in through login.asp. A value
// renamed with referential integrity on reaches the bookings; each settings form posted back as
// the browser would send it, unchanged, changes no stored value (quotes, "</textarea>", markers
// and "&nbsp;" included); a copied skin with new colours is the look of the next page.
#include <map>
#include <memory>
#include <regex>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "session/credentials.h"
#include "support/http_client.h"
#include "support/page_runner.h"
#include "support/site_server.h"

namespace {

using testing_support::Browser;
using testing_support::HttpReply;
using Fields = std::vector<std::pair<std::string, std::string>>;

std::string Unescaped(std::string text) {
  for (const auto& [entity, character] : std::initializer_list<std::pair<const char*, const char*>>{
           {"&quot;", "\""}, {"&#39;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, std::string(entity).size(), character);
    }
  }
  return text;
}

std::string Attribute(const std::string& tag, const std::string& name) {
  const std::regex pattern("\\s" + name + "=\"([^\"]*)\"");
  std::smatch match;
  return std::regex_search(tag, match, pattern) ? Unescaped(match[1].str()) : std::string();
}

// The fields that a browser posts for the form `id` of a page as it stands, without its buttons.
Fields FormFields(const std::string& html, const std::string& id) {
  const std::size_t start = html.find("id=\"" + id + "\"");
  const std::string form = html.substr(start, html.find("</form>", start) - start);
  Fields fields;
  static const std::regex kInput("<input\\b[^>]*>");
  for (auto it = std::sregex_iterator(form.begin(), form.end(), kInput); it != std::sregex_iterator(); ++it) {
    const std::string tag = it->str();
    const std::string name = Attribute(tag, "name");
    if (name.empty()) continue;
    if (Attribute(tag, "type") == "checkbox" && tag.find(" checked") == std::string::npos) continue;
    fields.emplace_back(name, Attribute(tag, "value"));
  }
  static const std::regex kTextarea("<textarea\\b[^>]*name=\"([^\"]+)\"[^>]*>([\\s\\S]*?)</textarea>");
  for (auto it = std::sregex_iterator(form.begin(), form.end(), kTextarea); it != std::sregex_iterator(); ++it) {
    fields.emplace_back((*it)[1].str(), Unescaped((*it)[2].str()));
  }
  static const std::regex kSelect("<select\\b[^>]*name=\"([^\"]+)\"[^>]*>([\\s\\S]*?)</select>");
  static const std::regex kOption("<option\\b[^>]*>");
  for (auto it = std::sregex_iterator(form.begin(), form.end(), kSelect); it != std::sregex_iterator(); ++it) {
    const std::string options = (*it)[2].str();
    std::string value;
    bool first = true;
    for (auto op = std::sregex_iterator(options.begin(), options.end(), kOption); op != std::sregex_iterator(); ++op) {
      if (first || op->str().find(" selected") != std::string::npos) value = Attribute(op->str(), "value");
      if (op->str().find(" selected") != std::string::npos) break;
      first = false;
    }
    if ((*it)[0].str().find(" size=") == std::string::npos || !value.empty())
      fields.emplace_back((*it)[1].str(), value);
  }
  return fields;
}

std::string Encoded(const Fields& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    body += body.empty() ? "" : "&";
    for (const std::string* part : {&name, &value}) {
      for (unsigned char c : *part) {
        if (std::isalnum(c)) {
          body += static_cast<char>(c);
        } else {
          static const char kHex[] = "0123456789ABCDEF";
          body += '%';
          body += kHex[c >> 4];
          body += kHex[c & 15];
        }
      }
      if (part == &name) body += "=";
    }
  }
  return body;
}

class SettingsHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.Execute(
        "INSERT INTO Users (Login_Id, Lastname, Firstname, UserGroup, UserLanguage, Password) "
        "VALUES ('jane', 'Doe', 'Jane', 'Member', '_Eng', ?)",
        pelko::PasswordStoredForm("Cub Pilot"));
    site_.Execute(
        "UPDATE Group_Rights SET Menuitem11 = 'VSIUD', Menuitem12 = 'VSIUD', Menuitem13 = 'VU' "
        "WHERE UserGroup = 'Member'");
    site_.Execute(
        "UPDATE Program_Settings SET Referential_Integrity = 1, "
        "OfflineText = 'It#:#s \"off\" @:@/textarea¬:¬ a?:?b', Supporter_Eng = 'Hi %username' "
        "WHERE Skin_Selected = 1");
    site_.Execute("UPDATE Calendar_Settings SET Header_Eng = 'Top \"x\" </textarea> #:#', Page_Title = 'It''s'");
    const std::initializer_list<std::string_view> pages = {"default.asp",
                                                           "login.asp",
                                                           "view_denied.asp",
                                                           "delete_denied.asp",
                                                           "dropdownboxes_add_or_edit.asp",
                                                           "dropdownboxes_add_or_edit_reply.asp",
                                                           "program_settings.asp",
                                                           "program_settings_reply.asp",
                                                           "calendar_settings.asp",
                                                           "calendar_settings_reply.asp",
                                                           "layout_settings.asp",
                                                           "layout_settings_reply.asp"};
    served_ = std::make_unique<testing_support::ServedCopy>(site_.DatabaseFile(), "settings-http", pages);
    browser_ = std::make_unique<Browser>(served_->Port());
    ASSERT_EQ(browser_->Get("/default.asp").status, 200);
    const HttpReply reply = browser_->Post("/login.asp", "ID=jane&Password=Cub+Pilot&http_referer=default.asp_x",
                                           {{"Referer", Referer("default.asp")}});
    ASSERT_EQ(reply.status, 302);
  }
  void TearDown() override {
    browser_.reset();
    served_.reset();
  }

  std::string Referer(const std::string& page) const {
    return "http://127.0.0.1:" + std::to_string(served_->Port()) + "/" + page;
  }

  // The rows of a table as one text, Update_Date and Insert_Date left out.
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

  // Gets a form page and posts its form back as a browser would, with `extra` fields added.
  HttpReply PostBack(const std::string& page, const std::string& form_id, const std::string& reply_page,
                     const Fields& extra = {}) {
    const HttpReply form = browser_->Get("/" + page);
    EXPECT_EQ(form.status, 200);
    Fields fields = FormFields(form.body, form_id);
    fields.insert(fields.end(), extra.begin(), extra.end());
    return browser_->Post("/" + reply_page, Encoded(fields), {{"Referer", Referer(page)}});
  }

  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::ServedCopy> served_;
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
  Fields fields = FormFields(form.body, "vlForm");
  fields.emplace_back("DropDownBoxNameValues", "HB-ONE");
  for (auto& field : fields) {
    if (field.first == "DropDownBoxAdd_or_Update") field.second = "HB-TWO";
  }
  const HttpReply saved = browser_->Post("/dropdownboxes_add_or_edit_reply.asp", Encoded(fields),
                                         {{"Referer", Referer("dropdownboxes_add_or_edit.asp")}});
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
    const char* reply;
    Fields extra;
    const char* table;
  } const forms[] = {
      {"program_settings.asp", "psForm", "program_settings_reply.asp", {}, "Program_Settings"},
      {"calendar_settings.asp", "csForm", "calendar_settings_reply.asp", {}, "Calendar_Settings"},
      {"layout_settings.asp", "lsForm", "layout_settings_reply.asp", {{"SaveAs", "save"}}, "Program_Settings"},
      {"dropdownboxes_add_or_edit.asp", "vlForm", "dropdownboxes_add_or_edit_reply.asp", {}, "DropDownValues"},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.page);
    const std::string before = Rows(form.table);
    const HttpReply saved = PostBack(form.page, form.form_id, form.reply, form.extra);
    ASSERT_EQ(saved.status, 200) << saved.body.substr(0, 300);
    EXPECT_EQ(Rows(form.table), before);
  }
}

// A NUL or a byte that is no UTF-8 character in a posted field is stored as U+FFFD, never raw.
TEST_F(SettingsHttp, BytesThatAreNoTextAreStoredReplaced) {
  const HttpReply form = browser_->Get("/program_settings.asp");
  Fields fields = FormFields(form.body, "psForm");
  for (auto& [name, value] : fields) {
    if (name == "Supporter") value = std::string("Hi\0there", 8) + "\xFF\xC3\xA9";
  }
  const HttpReply saved =
      browser_->Post("/program_settings_reply.asp", Encoded(fields), {{"Referer", Referer("program_settings.asp")}});
  ASSERT_EQ(saved.status, 200) << saved.body.substr(0, 300);
  db::Connection connection = served_->Connect();
  EXPECT_EQ(connection.Execute("SELECT Supporter_Eng FROM Program_Settings WHERE Skin_Selected = 1").Field(0).ToText(),
            "Hi\xEF\xBF\xBDthere\xEF\xBF\xBD\xC3\xA9");
}

TEST_F(SettingsHttp, CopiedSkinIsTheNextPagesLook) {
  const HttpReply form = browser_->Get("/layout_settings.asp");
  Fields fields = FormFields(form.body, "lsForm");
  for (auto& [name, value] : fields) {
    if (name == "New_Skin_Name") value = "Night";
    if (name == "Menu_Color") value = "#102030";
    if (name == "Font_Color") value = "#E0E0E0";
  }
  fields.emplace_back("SaveAs", "save");
  const HttpReply saved =
      browser_->Post("/layout_settings_reply.asp", Encoded(fields), {{"Referer", Referer("layout_settings.asp")}});
  ASSERT_EQ(saved.status, 200) << saved.body.substr(0, 300);
  const HttpReply next = browser_->Get("/program_settings.asp");
  ASSERT_EQ(next.status, 200);
  EXPECT_NE(next.body.find("#102030"), std::string::npos);
  EXPECT_NE(next.body.find("#E0E0E0"), std::string::npos);
  const HttpReply editor = browser_->Get("/layout_settings.asp");
  EXPECT_NE(editor.body.find("<option value=\"Night\" selected>Night</option>"), std::string::npos);
}

}  // namespace
