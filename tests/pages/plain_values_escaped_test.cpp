// tests/pages/plain_values_escaped_test.cpp: on every page that writes request or user data, a
// plain value holding "<script>" and a double quote comes out HTML-escaped, never as markup.
//
// The pages that write such values: the forgotten-password dialogue (the datum typed back into
// its field, the user's secret question) and every page with the frame's welcome line (the
// display name and the login id filled into the skin's welcome text), the value-list form
// (the values of a list, shown as text in its fields) and the text editor's fields.
#include <gtest/gtest.h>

#include "session/session_fixture.h"

namespace pages_test {
namespace {

using session_test::PageRequest;
using session_test::PageRun;

constexpr std::string_view kRaw = "<script>\"";
constexpr std::string_view kEscaped = "&lt;script&gt;&quot;";

class PlainValuesEscaped : public session_test::SessionSite {
 protected:
  static void ExpectEscaped(const PageRun& run, int times) {
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.output.find(kRaw), std::string::npos) << run.output;
    std::size_t found = 0;
    for (std::size_t at = run.output.find(kEscaped); at != std::string::npos; at = run.output.find(kEscaped, at + 1)) {
      ++found;
    }
    EXPECT_EQ(found, static_cast<std::size_t>(times)) << run.output;
  }
};

TEST_F(PlainValuesEscaped, ForgottenPasswordDialogue) {
  site_.Execute(
      "UPDATE Users SET Email_1 = 'a<script>\"b@club.example', Secret_Question = '<script>\"Plane' "
      "WHERE Login_Id = 'member'");
  PageRequest request;
  request.page = "pw_reset";
  request.form = {{"step", "2"}, {"User_Info", "a<script>\"b@club.example"}};
  request.headers = {{"Referer", "http://club.example/default.asp"}};
  const PageRun run = session_test::RunPage(site_, request);
  EXPECT_EQ(run.redirect, "");
  ExpectEscaped(run, 2);  // the question and the datum
}

TEST_F(PlainValuesEscaped, WelcomeLineOfEveryFramedPage) {
  site_.Execute("UPDATE Program_Settings SET Supporter_Eng = 'Hi %username (%login_id)' WHERE Skin_Selected = 1");
  for (const std::string page : {"view_denied", "delete_denied", "record_not_found"}) {
    SCOPED_TRACE(page);
    PageRequest request = PageRequest::SignedIn(page, "m<script>\"1");
    request.session.emplace_back("UserName", vb::Variant("Doe, <script>\"Jane"));
    ExpectEscaped(session_test::RunPage(site_, request), 2);  // the name and the login id
  }
}

TEST_F(PlainValuesEscaped, ValueListFormValues) {
  site_.Execute("UPDATE Group_Rights SET Menuitem11 = 'V' WHERE UserGroup = 'Member'");
  site_.Execute("INSERT INTO DropDownValues (TITLE) VALUES ('@:@script\xC2\xAC:\xC2\xAC\"')");
  site_.Execute("UPDATE DropDownValues SET DropDownBoxName_Eng = 'Members\xC2\xACTitle' WHERE DropDownBoxId = 10");
  PageRequest request = PageRequest::SignedIn("dropdownboxes_add_or_edit", "member");
  request.query = {{"DropDownBoxName", "Members\xC2\xACTitle"}};
  ExpectEscaped(session_test::RunPage(site_, request), 2);  // the value and its caption
}

// The text editor shows stored texts in its fields as plain text (escaped once), so that stored
// markup never breaks the form.
TEST_F(PlainValuesEscaped, TextEditorFields) {
  site_.Execute("UPDATE Texts_Eng SET event_add = '<script>\"' WHERE Id = 1");
  site_.Execute("UPDATE Pages SET event_add = '<script>\"' WHERE Mark = '_Eng'");
  PageRequest request = PageRequest::SignedIn("text_edit", "member");
  request.session.emplace_back("Admin_ID", vb::Variant("Administrator"));
  request.query = {{"ProgramPage", "event_add"}};
  ExpectEscaped(session_test::RunPage(site_, request), 2);  // the explanation and text 1
}

}  // namespace
}  // namespace pages_test
