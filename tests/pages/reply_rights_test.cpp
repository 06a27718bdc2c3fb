// tests/pages/reply_rights_test.cpp: the reply pages' guards ask the letters their page rows state.
//
// A reply page states its menu item and letters once, in its row of the page table, and its
// referer guard reads them there. The stores whose forms offer their save button only with "U"
// ask "V" and "U"; each is posted from its form with the token by a group holding the row's
// letters but one, and by a group holding them all: the first is refused as the row says, the
// second passes the guard.
#include <string>

#include <gtest/gtest.h>

#include "frame/frame_fixture.h"
#include "frame/page_rows.h"
#include "pages/page_table.h"

namespace {

using frame_test::FrameSite;
using testing_support::PageRequest;
using testing_support::PageRun;

class ReplyRights : public FrameSite {};

TEST_F(ReplyRights, StoresAskTheLettersOfTheirRows) {
  struct Row {
    const char* page;
    const char* form;
    const char* letters;  // the row's
  } const rows[] = {
      {"mail_settings_reply", "mail_settings", "VU"},
      {"mail_config_reply", "mail_config", "VU"},
      {"program_settings_reply", "program_settings", "VU"},
      {"calendar_settings_reply", "calendar_settings", "VU"},
      {"user_add_reply", "user_add", "VI"},
  };
  for (const Row& row : rows) {
    const pelko::PageEntry* entry = pelko::Pages().Find("Pelko.c" + std::string(row.page));
    ASSERT_NE(entry, nullptr) << row.page;
    EXPECT_EQ(entry->row.guard_letters, row.letters) << row.page;
    const std::string column = "Menuitem" + std::to_string(entry->row.guard_item);
    const std::string letters = row.letters;
    for (const std::string& held : {letters.substr(0, 1), letters.substr(1), letters}) {
      SCOPED_TRACE(std::string(row.page) + " with " + held);
      site_.Execute("UPDATE Group_Rights SET " + column + " = ? WHERE UserGroup = 'Member'", held);
      PageRequest request = PageRequest::SignedIn(row.page, "member");
      request.method = "POST";
      // With the field by which the program settings form names the language of its texts.
      request.form = {{"http_referer", std::string(row.form) + ".asp_x"}, {"Texts_Language", "_Eng"}};
      request.headers = {{"Referer", "http://club.test/" + std::string(row.form) + ".asp"}};
      const PageRun run = RunPage(site_, request);
      EXPECT_EQ(run.redirect == "view_denied.asp", held != letters) << run.redirect << run.error;
    }
  }
}

}  // namespace
