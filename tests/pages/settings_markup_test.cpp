// tests/pages/settings_markup_test.cpp: no markup from the settings reaches a page.
//
// A skin value or a calendar setting posted as markup ("'> closing its attribute, a style element
// and a picture address, then an image with a handler and a form) is written on the pages every
// visitor sees, the sign-in page first, only in its page form: a colour only when it is one, a
// size only as a number, a font as font names, a picture as a file name, a title escaped. None of
// the pages writes the markup, whichever column holds it.
#include <gtest/gtest.h>

#include "frame/page_rows.h"
#include "pages/page_table.h"
#include "support/page_kit.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/page_runner.h"

namespace pages_test {
namespace {

using testing_support::FixtureSite;
using testing_support::PageRequest;
using testing_support::PageRun;

constexpr const char* kMarkup = "\"'></style><img src=x onerror=alert(1)><form action=//evil.example>";

class SettingsMarkup : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::AddUser(site_, {.login_id = "boss", .group = "Administrator", .language = "_Eng"});
  }

  PageRun Run(const std::string& page, bool signed_in, const host::NameValueList& query = {}) {
    PageRequest request = signed_in ? PageRequest::SignedIn(page, "boss") : PageRequest();
    request.page = page;
    request.query = query;
    request.blocks = pelko::Pages().Find("Pelko.c" + page)->row.blocks;
    return testing_support::RunPage(site_, request);
  }

  static void ExpectNoMarkup(const PageRun& run) {
    ASSERT_FALSE(run.failed()) << run.error;
    for (const char* raw : {"<img src=x", "<form action=//evil", "</style><img", "'></style>"}) {
      EXPECT_EQ(run.output.find(raw), std::string::npos) << raw;
    }
  }

  FixtureSite site_;
};

TEST_F(SettingsMarkup, SkinValuesOnTheSignInPagesAndEveryPage) {
  struct Page {
    const char* name;
    bool signed_in;
    host::NameValueList query;
  } const pages[] = {
      {"default", false, {}},
      {"pw_reset", false, {}},
      {"loggedout", false, {}},
      {"help", false, {{"ID", "Event"}}},
      {"language_selection", false, {}},
      {"home", true, {}},
      {"calendar", true, {{"month", "3"}, {"year", "2026"}}},
  };
  for (const char* column : {"Program_Title", "Title_Color", "Login_Image", "Background_Image", "Menuframe_Color",
                             "Menu_Color", "Bright_Cell_Color", "Dark_Cell_Color", "Font", "Font_Size", "Font_Color",
                             "Link_Color", "Hover_Link_Color", "Visited_Link_Color", "Active_Link_Color"}) {
    testing_support::PlainSkin().Set(column, kMarkup).WriteTo(site_);
    for (const Page& page : pages) {
      SCOPED_TRACE(std::string(column) + " on " + page.name);
      ExpectNoMarkup(Run(page.name, page.signed_in, page.query));
    }
  }
}

TEST_F(SettingsMarkup, CalendarSettingsOnTheCalendarPages) {
  struct Page {
    const char* name;
    host::NameValueList query;
  } const pages[] = {
      {"calendar", {{"month", "3"}, {"year", "2026"}}},
      {"calendar", {{"calendardate", "3/3/2026"}, {"yaxis", "time"}}},
      {"date_selection", {{"date", "3/3/2026"}}},
  };
  for (const char* column :
       {"Page_Title", "Border_Size", "Border_Color", "Cell_Width", "Cell_Height", "Cell_Background_Color",
        "Background_Color", "Font_Color", "Weekday_Font", "Weekday_Font_Size", "Weekday_Font_Color",
        "Weekday_Background_Color", "Date_Font", "Date_Font_Size", "Date_Font_Color", "Date_Background_Color",
        "Reservation_Font", "Reservation_Font_Size", "Reservation_Font_Color"}) {
    const std::string set = "UPDATE Calendar_Settings SET " + std::string(column) + " = ?";
    const vb::Variant kept =
        site_.Connect().Execute("SELECT " + std::string(column) + " FROM Calendar_Settings").Field(0);
    site_.Execute(set, kMarkup);
    for (const Page& page : pages) {
      SCOPED_TRACE(std::string(column) + " on " + page.name);
      ExpectNoMarkup(Run(page.name, true, page.query));
    }
    site_.Execute(set, kept);
  }
}

}  // namespace
}  // namespace pages_test
