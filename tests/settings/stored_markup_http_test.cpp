// tests/settings/stored_markup_http_test.cpp: markup that a holder of the settings rights stores
// reaches the pages only as the allow list writes it, end to end over HTTP against the real host.
//
// A member whose group may change the settings (item 12) and the calendar settings (item 13)
// saves each row of a table of markup through the served forms: the program settings (the home
// page's notice and the welcome line), the calendar settings (header and footer) and the text editor
// (the home page's first text and the sign-in page's second). The home page, the calendar and
// the sign-in page are then opened, and each served page holds the markup as the allow list writes
// it and nothing of what it leaves out; the stored texts stay as they were typed.
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/served_site_test.h"
#include "support/site_server.h"

namespace {

using namespace testing_support::served_test;

class StoredMarkupHttp : public ServedSiteTest {
 protected:
  void SetUp() override {
    AddUser(site_, {.login_id = "jane", .password = "Cub Pilot"});
    site_.Execute(
        "UPDATE Group_Rights SET Menuitem12 = 'VSIUD', Menuitem13 = 'VU', Menuitem16 = 'V' WHERE UserGroup = "
        "'Member'");
    const std::initializer_list<std::string_view> pages = {"default.asp",
                                                           "login.asp",
                                                           "home.asp",
                                                           "calendar.asp",
                                                           "program_settings.asp",
                                                           "program_settings_reply.asp",
                                                           "calendar_settings.asp",
                                                           "calendar_settings_reply.asp",
                                                           "text_edit.asp",
                                                           "text_edit_reply.asp"};
    Serve("stored-markup-http", pages);
    browser_ = std::make_unique<Browser>(Port());
    SignInHome(*browser_, "jane", "Cub Pilot");
  }

  // The form found by `marker` on the page at `address`, with `field` set to `value`, posted as a
  // browser posts it; the reply page.
  HttpReply Save(const std::string& address, std::string_view marker,
                 std::initializer_list<std::pair<std::string_view, std::string_view>> fields) {
    const HttpReply page = browser_->Get("/" + address);
    EXPECT_EQ(page.status, 200) << address;
    ServedForm form = ReadForm(page.body, marker);
    for (const auto& [name, value] : fields) form.Set(name, value);
    return browser_->Post("/" + form.action, form.Body(), {{"Referer", browser_->Address("/" + address)}});
  }

  void SaveEverywhere(std::string_view markup) {
    EXPECT_EQ(Save("program_settings.asp", "id=\"psForm\"", {{"Notifications", markup}, {"Supporter", markup}}).status,
              200);
    EXPECT_EQ(Save("calendar_settings.asp", "id=\"csForm\"", {{"Header", markup}, {"Footer", markup}}).status, 200);
    EXPECT_EQ(
        Save("text_edit.asp?ProgramPage=home&language=_Eng", "class=\"texts-form\"", {{"PageText1", markup}}).status,
        200);
    EXPECT_EQ(
        Save("text_edit.asp?ProgramPage=default&language=_Eng", "class=\"texts-form\"", {{"PageText2", markup}}).status,
        200);
  }

  std::string Stored(const std::string& sql) {
    db::Connection connection = served_->Connect();
    return connection.Execute(sql).Field(0).ToText();
  }

  std::unique_ptr<Browser> browser_;
};

struct MarkupCase {
  std::string_view stored;
  std::string_view written;
};

// The attacks each carry "evil" or "alert" in what must be left out.
constexpr MarkupCase kCases[] = {
    {"<b>Next</b> <form action=\"user_delete_reply.asp\" method=\"post\"><input type=\"hidden\" name=\"ID\" "
     "value=\"30\"><button>evil</button></form>month",
     "<b>Next</b> month"},
    {"Hi<meta http-equiv=\"refresh\" content=\"0;url=http://evil.example/\">", "Hi"},
    {"<i>a</i><iframe src=\"http://evil.example/\"></iframe><object data=\"http://evil.example/o\"></object>",
     "<i>a</i>"},
    {"<SCRIPT>alert(1)</SCRIPT><img src=\"images/x.png\" OnError=\"alert(2)\">", "<img src='images/x.png'>"},
    {"<a href=\"JaVa&#x09;Script&colon;alert(3)\">j</a> <a href=\" data:text/html,evil\">d</a>", "<a>j</a> <a>d</a>"},
    {"<a href=\"reservation_delete_old.asp?days=0\">evil</a><a href=\"http://club.example/\">club</a>",
     "<a>evil</a><a href='http://club.example/'>club</a>"},
    {"<!-- <script>alert(4)</script> --><u>unclosed<div><svg onload=alert(5)>", "<u>unclosed<div></div></u>"},
};

bool HoldsAttack(const std::string& page) {
  return page.find("evil.example") != std::string::npos || page.find("alert(") != std::string::npos ||
         page.find("user_delete_reply") != std::string::npos || page.find("days=0") != std::string::npos;
}

TEST_F(StoredMarkupHttp, PagesShowStoredMarkupOnlyAsTheAllowListWritesIt) {
  for (const MarkupCase& c : kCases) {
    SaveEverywhere(c.stored);
    EXPECT_EQ(Stored("SELECT Header_Eng FROM Calendar_Settings"), std::string(c.stored));

    const HttpReply home = browser_->Get("/home.asp");
    const HttpReply calendar = browser_->Get("/calendar.asp");
    Browser visitor(served_->Port());
    const HttpReply sign_in = visitor.Get("/default.asp");
    for (const auto& [name, page, times] :
         {std::tuple{"home", &home, 2}, std::tuple{"calendar", &calendar, 2}, std::tuple{"sign-in", &sign_in, 1}}) {
      EXPECT_EQ(page->status, 200) << name << ": " << c.stored;
      EXPECT_TRUE(page->body.starts_with("<!DOCTYPE html>")) << name;
      std::size_t found = 0;
      for (std::size_t at = page->body.find(c.written); at != std::string::npos;
           at = page->body.find(c.written, at + 1)) {
        ++found;
      }
      EXPECT_GE(found, static_cast<std::size_t>(times)) << name << " shows " << c.written << " in\n" << page->body;
      EXPECT_FALSE(HoldsAttack(page->body)) << name << ": " << c.stored << "\n" << page->body;
    }
  }
}

// The text editor shows what was typed, escaped in its field: the allow list changes no stored
// text and no field of the editor.
TEST_F(StoredMarkupHttp, TheEditorShowsTheStoredTextAsTyped) {
  const std::string_view typed = "<b>x</b><script>alert(1)</script>";
  SaveEverywhere(typed);
  const HttpReply editor = browser_->Get("/text_edit.asp?ProgramPage=home&language=_Eng");
  ASSERT_EQ(editor.status, 200);
  const ServedForm form = ReadForm(editor.body, "class=\"texts-form\"");
  bool shown = false;
  for (const auto& [name, value] : form.fields) shown = shown || (name == "PageText1" && value == typed);
  EXPECT_TRUE(shown) << editor.body;
  EXPECT_EQ(editor.body.find("<script>alert(1)"), std::string::npos);
}

}  // namespace
