// tests/pages/admin_form_names_http_test.cpp: every control and link of the administration forms
// and of the pages their posts answer with has a name from text the page shows, in each language.
//
// The whole site is served with an administrator signed in. Each form page is opened as a link of
// the home page opens it, in English and in German; its controls are read as an assistive reader
// reads them (support/accessible_names.h): labels tied by for/id, aria-labelledby naming headers
// that exist, unique ids, no aria-label and no field name standing for a name. Each post form of
// the page is then sent as served and its answer read the same way.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/accessible_names.h"
#include "support/http_client.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/site_server.h"

namespace {

using testing_support::HttpReply;

struct FormPage {
  const char* address;
  const char* marker;  // the start tag of a form whose answer is read too ("" for none)
};

const FormPage kFormPages[] = {
    {"mail_settings.asp", "mail_settings_reply.asp"},
    {"mail_config.asp?menuitem=1&hostnumber=1", "mail_config_reply.asp"},
    {"group_settings.asp", "group_settings.asp"},
    {"layout_settings.asp", "layout_settings_reply.asp"},
    {"program_settings.asp", "program_settings_reply.asp"},
    {"calendar_settings.asp", "calendar_settings_reply.asp"},
    {"dropdownboxes_add_or_edit.asp", "dropdownboxes_add_or_edit_reply.asp"},
    {"text_edit.asp", "text_edit_reply.asp"},
    {"report_gen.asp", "report_gen_result.asp"},
    {"reservation_queue_settings.asp", "reservation_queue_settings_reply.asp"},
};

// The page's own part: its panels, without the shared header, menu and footer around them.
std::string_view OwnPart(std::string_view page) {
  const std::size_t from = page.find("<section");
  const std::size_t to = page.rfind("</section>");
  if (from == std::string_view::npos || to == std::string_view::npos) return page;
  return page.substr(from, to - from);
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

class AdminFormNamesHttp : public ::testing::Test {
 protected:
  HttpReply Open(const std::string& address) {
    return Client().Get("/" + address, {{"Sec-Fetch-Site", "same-origin"}, {"Referer", Client().Address("/home.asp")}});
  }
  HttpReply Send(const std::string& page, const std::string& address, const std::string& marker) {
    const testing_support::ServedForm form = testing_support::ReadForm(page, "action=\"" + marker + "\"");
    return Client().Post("/" + form.action, form.Body(),
                         {{"Sec-Fetch-Site", "same-origin"}, {"Referer", Client().Address("/" + address)}});
  }
  testing_support::Browser& Client() { return served_.Client(); }

  testing_support::FixtureSite site_;
  testing_support::AdministratorSite served_{site_, "admin-form-names"};
};

// Each form page and the answer to its post, whole pages, in English and German.
TEST_F(AdminFormNamesHttp, EveryControlIsNamedByTextThePageShows) {
  for (const char* language : {"_Eng", "_Ger"}) {
    ASSERT_EQ(testing_support::ChooseLanguage(Client(), language).status, 200);
    for (const FormPage& row : kFormPages) {
      SCOPED_TRACE(std::string(row.address) + " " + language);
      const HttpReply page = Open(row.address);
      ASSERT_EQ(page.status, 200);
      ASSERT_TRUE(page.body.starts_with("<!DOCTYPE html>")) << page.body.substr(0, 80);
      EXPECT_EQ(Joined(testing_support::UnnamedControls(OwnPart(page.body))), "");
      if (std::string(row.marker).empty()) continue;
      HttpReply answer = Send(page.body, row.address, row.marker);
      if (answer.status == 302) answer = Open(answer.Header("Location"));
      SCOPED_TRACE("the answer to its post");
      ASSERT_EQ(answer.status, 200);
      EXPECT_TRUE(answer.body.starts_with("<!DOCTYPE html>")) << answer.body.substr(0, 80);
      EXPECT_EQ(Joined(testing_support::UnnamedControls(OwnPart(answer.body))), "");
    }
  }
}

}  // namespace
