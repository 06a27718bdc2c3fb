// tests/texts/texts_http_test.cpp: the text editor and the text store end to end over HTTP.
//
// An administrator signs in through login.asp, opens the German menu texts in the editor, sends
// the form back as the browser would (every field as shown, one caption changed), does the same
// with an item field label, and the next page in German shows both; every other text is stored
// as it was. Saving the event form's texts as shown leaves the event edit form's two script
// messages where they were.
#include <memory>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/site_server.h"

namespace {

using testing_support::Browser;
using testing_support::HttpReply;
using testing_support::ServedForm;

class TextsHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    AddUser(site_, {.login_id = "chief",
                    .firstname = "Jo",
                    .group = "Administrator",
                    .language = "_Ger",
                    .password = "Tower Control"});
    site_.Execute("INSERT INTO Events (ID, Event, Color, Login_Id) VALUES (1, 'Flight', '#1F5FAD', 'chief')");
    site_.Execute("UPDATE Texts_Ger SET Menu = ? WHERE Id = 5", "Liste#:#s <b>@:@alle¬:¬</b> &amp; mehr?:?");
    served_ = std::make_unique<testing_support::ServedCopy>(
        site_.DatabaseFile(), "texts-http",
        std::initializer_list<std::string_view>{"default.asp", "login.asp", "view_denied.asp", "item_add.asp",
                                                "event_edit.asp", "text_edit.asp", "text_edit_reply.asp"});
  }
  void TearDown() override { served_.reset(); }

  std::string Menu(int id) {
    db::Connection connection = served_->Connect();
    return connection.Execute("SELECT Menu FROM Texts_Ger WHERE Id = ?", id).Field(0).ToText();
  }

  void SignIn(Browser& browser) { ASSERT_EQ(testing_support::SignIn(browser, "chief", "Tower Control").status, 302); }

  // Opens the editor on `query`, changes one field (none when `field` is empty) and sends the form
  // as the browser does; returns the result page.
  HttpReply EditAndSave(Browser& browser, const std::string& query, const std::string& field, const std::string& text) {
    const HttpReply editor = browser.Get("/text_edit.asp?" + query);
    EXPECT_EQ(editor.status, 200);
    ServedForm form = testing_support::ReadForm(editor.body, "action=\"text_edit_reply.asp\"");
    EXPECT_EQ(form.Value("http_referer"), "text_edit.asp_x");
    if (!field.empty()) {
      EXPECT_TRUE(form.Has(field));
      form.Set(field, text);
    }
    return browser.Post("/text_edit_reply.asp", form.Body(), {{"Referer", browser.Address("/text_edit.asp?" + query)}});
  }

  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::ServedCopy> served_;
};

TEST_F(TextsHttp, GermanMenuCaptionAndItemLabelShowOnTheNextPage) {
  Browser browser(served_->Port());
  SignIn(browser);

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

// The edit form asks for a name with the entry form's text 7 and before leaving with its text 8:
// the store carries the entry form's two texts into the edit form's rows 8 and 7, which its page
// takes in that order.
TEST_F(TextsHttp, EventEditFormKeepsItsMessagesWhenTheEventFormsTextsAreSaved) {
  Browser browser(served_->Port());
  SignIn(browser);
  for (const char* when : {"as made", "after a save"}) {
    SCOPED_TRACE(when);
    const HttpReply form = browser.Get("/event_edit.asp?ID=1");
    ASSERT_EQ(form.status, 200);
    EXPECT_EQ(testing_support::TagAttribute(form.body, "id=\"pageTexts\"", "data-need-name"),
              "Bitte den Namen des Ereignisses eingeben.");
    EXPECT_EQ(testing_support::TagAttribute(form.body, "id=\"pageTexts\"", "data-leave"),
              "Diese Seite ohne Speichern verlassen?");
    const HttpReply saved = EditAndSave(browser, "ProgramPage=event_add&language=_Ger", "", "");
    ASSERT_EQ(saved.status, 200);
    ASSERT_NE(saved.body.find("<strong>event_add</strong>"), std::string::npos);
  }
}

}  // namespace
