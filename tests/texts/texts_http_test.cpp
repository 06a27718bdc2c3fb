// tests/texts/texts_http_test.cpp: the text editor and the text store end to end over HTTP.
//
// An administrator signs in through login.asp, opens the German menu texts in the editor, sends
// the form back as the browser would (every field as shown, one caption changed), does the same
// with an item field label, and the next page in German shows both; every other text is stored
// as it was.
#include <map>
#include <memory>
#include <regex>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/encoding.h"
#include "session/credentials.h"
#include "support/http_client.h"
#include "support/page_runner.h"
#include "support/site_server.h"

namespace {

using testing_support::Browser;
using testing_support::HttpReply;

// The text areas and hidden fields of a form as a browser sends them back.
std::map<std::string, std::string> FormFields(const std::string& body) {
  auto unescape = [](std::string text) {
    for (const auto& [entity, plain] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&quot;", "\""},
                                        std::pair{"&#39;", "'"}, std::pair{"&amp;", "&"}}) {
      for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
        text.replace(at, std::string(entity).size(), plain);
      }
    }
    return text;
  };
  std::map<std::string, std::string> fields;
  static const std::regex kArea("<textarea[^>]* name=\"([^\"]+)\"[^>]*>\\n([^<]*)</textarea>");
  static const std::regex kHidden("<input type=\"hidden\" name=\"([^\"]+)\" value=\"([^\"]*)\">");
  for (const std::regex* pattern : {&kArea, &kHidden}) {
    for (auto it = std::sregex_iterator(body.begin(), body.end(), *pattern); it != std::sregex_iterator(); ++it) {
      fields[(*it)[1].str()] = unescape((*it)[2].str());
    }
  }
  return fields;
}

std::string Encoded(const std::map<std::string, std::string>& fields) {
  std::string body;
  for (const auto& [name, value] : fields) body += (body.empty() ? "" : "&") + name + "=" + vb::URLEncode(value);
  return body;
}

class TextsHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.Execute(
        "INSERT INTO Users (Login_Id, Lastname, Firstname, UserGroup, UserLanguage, Password) "
        "VALUES ('chief', 'Doe', 'Jo', 'Administrator', '_Ger', ?)",
        pelko::PasswordStoredForm("Tower Control"));
    site_.Execute("UPDATE Texts_Ger SET Menu = ? WHERE Id = 5", "Liste#:#s <b>@:@alle¬:¬</b> &amp; mehr?:?");
    served_ = std::make_unique<testing_support::ServedCopy>(
        site_.DatabaseFile(), "texts-http",
        std::initializer_list<std::string_view>{"default.asp", "login.asp", "view_denied.asp", "item_add.asp",
                                                "text_edit.asp", "text_edit_reply.asp"});
  }
  void TearDown() override { served_.reset(); }

  std::string Referer(const std::string& page) const {
    return "http://127.0.0.1:" + std::to_string(served_->Port()) + "/" + page;
  }
  std::string Menu(int id) {
    db::Connection connection = served_->Connect();
    return connection.Execute("SELECT Menu FROM Texts_Ger WHERE Id = ?", id).Field(0).ToText();
  }

  // Opens the editor on `query`, changes one field and sends the form; returns the result page.
  HttpReply EditAndSave(Browser& browser, const std::string& query, const std::string& field, const std::string& text) {
    const HttpReply form = browser.Get("/text_edit.asp?" + query);
    EXPECT_EQ(form.status, 200);
    std::map<std::string, std::string> fields = FormFields(form.body);
    EXPECT_TRUE(fields.contains(field));
    EXPECT_EQ(fields["http_referer"], "text_edit.asp_x");
    fields[field] = text;
    return browser.Post("/text_edit_reply.asp", Encoded(fields), {{"Referer", Referer("text_edit.asp?" + query)}});
  }

  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::ServedCopy> served_;
};

TEST_F(TextsHttp, GermanMenuCaptionAndItemLabelShowOnTheNextPage) {
  Browser browser(served_->Port());
  ASSERT_EQ(browser.Get("/default.asp").status, 200);
  const HttpReply signed_in = browser.Post("/login.asp", "ID=chief&Password=Tower+Control&http_referer=default.asp_x",
                                           {{"Referer", Referer("default.asp")}});
  ASSERT_EQ(signed_in.status, 302);

  std::vector<std::string> menu_before;
  for (int id = 1; id <= 40; ++id) menu_before.push_back(Menu(id));

  const HttpReply menu = EditAndSave(browser, "ProgramPage=menu&language=_Ger", "PageText18", "Flieger neu");
  ASSERT_EQ(menu.status, 200) << menu.body;
  EXPECT_NE(menu.body.find("<strong>menu</strong>"), std::string::npos);
  for (int id = 1; id <= 40; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Menu(id), id == 18 ? "Flieger neu" : menu_before[static_cast<std::size_t>(id - 1)]);
  }

  const HttpReply item = EditAndSave(browser, "ProgramPage=item_add", "PageText3", "Rufzeichen:");
  ASSERT_EQ(item.status, 200) << item.body;
  EXPECT_NE(item.body.find("Flieger neu"), std::string::npos);

  const HttpReply next = browser.Get("/item_add.asp");
  ASSERT_EQ(next.status, 200);
  EXPECT_NE(next.body.find("Flieger neu"), std::string::npos);
  EXPECT_NE(next.body.find("Rufzeichen:"), std::string::npos);
  db::Connection connection = served_->Connect();
  EXPECT_EQ(
      connection.Execute("SELECT DropDownBoxName_Ger FROM DropDownValues WHERE DropDownBoxId = 1").Field(0).ToText(),
      "Flieger neu\xC2\xAC");  // the sign is a text field: the label keeps its prefix alone
}

}  // namespace
