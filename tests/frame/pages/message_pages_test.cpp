// tests/frame/pages/message_pages_test.cpp: the exact output of view_denied.asp, delete_denied.asp
// and record_not_found.asp, block by block, with the skin's values and the page texts between.
#include <fstream>
#include <sstream>

#include "platform/vb/dates.h"
#include "platform/vb/encoding.h"
#include "platform/vb/utc_offset.h"

#include "frame/frame_fixture.h"

namespace frame_test {
namespace {

// Checks three message pages by building the expected output from the page's numbered template
// blocks and comparing it with what a run wrote. Opening and Closing build the parts common to the
// pages, and each test fills in the blocks and texts between them. Tests set the page's texts
// where they need known ones, build a request, run it against the fixture's site, and then look at
// the output, the redirect or the session log. Block numbers are positions in a page's template,
// so a block added to a page shifts the numbers after it here.
class MessagePages : public FrameSite {
 protected:
  // Blocks 0 to 12 with the opening's values: the document's start, the title (the page's first
  // text, then the club), style element, header.
  static std::string Opening(const std::string& heading) {
    // The range given to Blocks includes both ends, so block 6 follows block 5 without a gap. The
    // heading is the page's first text, which the body writes again later.
    return Blocks(0, 5) + DocumentStart() + Block(6) + heading + " \u2013 Club" + Block(7) + StyleElement() + Block(8) +
           "sky.jpg" + Block(9) + "FF" + Block(10) + "Teal" + Block(11) + "Club" + Block(12);
  }
  // Welcome line, footer and the last block from block w on, for a member or an administrator.
  static std::string Closing(int w, const std::string& page, bool admin, const std::string& welcome) {
    // With w = 22, blocks 22 to 28 come before the colour, 29 before the welcome line, 30 before
    // the footer text and 31 after it. An administrator then gets 32 to 35, and everyone gets 36
    // and 37.
    std::string text = Blocks(w, w + 6) + "Maroon" + Block(w + 7) + welcome + Block(w + 8) + "Copy" + Block(w + 9);
    // The text editor's link carries the page name and the language as query values.
    // and its name is the link's own menu text.
    if (admin) {
      text += Block(w + 10) + vb::URLEncode(page) + Block(w + 11) + vb::URLEncode("_Eng") + Block(w + 12) +
              "Edit the texts of this page" + Block(w + 13);
    }
    // The link's four blocks are left out for a member but keep their numbers, so the last two are
    // w + 14 and w + 15 for both kinds of user.
    return text + Block(w + 14) + Block(w + 15);
  }
  std::string ReadSessionLog() const {
    // Binary mode keeps the log's \r\n as written. If the log does not exist the result is an
    // empty string, not an error.
    std::ifstream file(site_.Root() / "Session.html", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
};

TEST_F(MessagePages, DeniedPagesWriteTheirBlocksAndTexts) {
  // Held as std::string because a literal cannot be joined to the page name with + when both are
  // plain character pointers.
  for (const std::string page : {"view_denied", "delete_denied"}) {
    SCOPED_TRACE(page);
    SetTexts(page, {"T1 " + page, "T2", "T3"});
    PageRequest request = Member(page);
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, "");
    EXPECT_EQ(run.output, Opening("T1 " + page) + "Maroon" + Block(13) + "FF" + Block(14) + "2" + Block(15) + "T1 " +
                              page + Block(16) + "FF" + Block(17) + "2" + Block(18) + "T2" + Block(19) + "FF" +
                              Block(20) + "2" + Block(21) + "T3" + Closing(22, page, false, "Hi Jane Doe"));
  }
}

TEST_F(MessagePages, AdministratorSeesTheTextEditorLink) {
  SetTexts("view_denied", {"A", "B", "C"});
  PageRequest request = PageRequest::SignedIn("view_denied", "");
  request.session.emplace_back("Admin_ID", vb::Variant("Administrator"));
  const PageRun run = RunPage(site_, request);
  // Only the tail is compared, from the third text on, since the earlier blocks do not depend on
  // who is signed in.
  ASSERT_FALSE(run.failed()) << run.error;
  // The fixed administrator has no user row: greeted by login id.
  EXPECT_TRUE(run.output.ends_with("C" + Closing(22, "view_denied", true, "Hi Administrator"))) << run.output;
}

TEST_F(MessagePages, TextsEndingEarlyLeaveTheLinesEmpty) {
  SetTexts("view_denied", {"Only one"});
  PageRequest request = Member("view_denied");
  const PageRun run = RunPage(site_, request);
  ASSERT_FALSE(run.failed()) << run.error;
  // Blocks 18 and 19, and 21 and 22, stand directly against each other: a missing text writes
  // nothing, and the blocks around it still appear.
  EXPECT_NE(run.output.find(Block(15) + "Only one" + Block(16) + "FF" + Block(17) + "2" + Block(18) + Block(19) + "FF" +
                            Block(20) + "2" + Block(21) + Block(22)),
            std::string::npos)
      << run.output;
}

TEST_F(MessagePages, SeededTextsInEachLanguage) {
  struct Row {
    const char* language;
    const char* first_text;
  } const rows[] = {
      {"_Eng", "Access denied"},  {"_Ger", "Zugriff verweigert"}, {"_Fra", "Accès refusé"},
      {"_Ita", "Accesso negato"}, {"_Esp", "Acceso denegado"},
  };
  // No texts are set here, so the site's own stored ones are read, chosen by the session's
  // language.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language);
    PageRequest request = Member("view_denied");
    request.session.emplace_back("UserLanguage", vb::Variant(row.language));
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_NE(run.output.find(Block(15) + row.first_text + Block(16)), std::string::npos);
  }
  // Apostrophes are stored as markers and come out as apostrophes.
  PageRequest french = Member("view_denied");
  french.session.emplace_back("UserLanguage", vb::Variant("_Fra"));
  EXPECT_NE(RunPage(site_, french).output.find("groupe d'utilisateurs n'a pas"), std::string::npos);
}

// The value is matched after trimming but with its case kept: " user " finds R4, while
// "Reservation" finds nothing and gets an empty label with "#back". A comment has a label of its
// own, R6, yet also goes to "#back".
TEST_F(MessagePages, RecordNotFoundBackLinks) {
  SetTexts("record_not_found", {"R1", "R2", "R3", "R4", "R5", "R6", "R7"});
  struct Row {
    const char* what;  // nullptr: no value at all
    const char* label;
    const char* target;
  } const rows[] = {
      {"reservation", "R2", "reservation_view.asp"},
      {"event", "R3", "event_view.asp"},
      {"user", "R4", "user_main.asp"},
      {" user ", "R4", "user_main.asp"},
      {"aircraft", "R5", "item_view.asp"},
      {"comment", "R6", "#back"},
      {"Reservation", "", "#back"},
      {"", "", "#back"},
      {"anything", "", "#back"},
      {nullptr, "", "#back"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what ? row.what : "(none)");
    PageRequest request = Member("record_not_found");
    if (row.what) request.query = {{"what", row.what}};
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    // This page has one more block before the first colour than the denied pages, and one more
    // between label and target, so its closing starts at 24, not 22.
    EXPECT_EQ(run.output, Opening("R1") + Block(13) + "Maroon" + Block(14) + "FF" + Block(15) + "2" + Block(16) + "R1" +
                              Block(17) + "FF" + Block(18) + "2" + Block(19) + row.label + Block(20) + row.target +
                              Block(21) + "FF" + Block(22) + "2" + Block(23) + "R7" +
                              Closing(24, "record_not_found", false, "Hi Jane Doe"));
  }
}

TEST_F(MessagePages, NotSignedInGoesToLoggedOut) {
  for (const std::string page : {"view_denied", "delete_denied", "record_not_found"}) {
    // Neither the text "True" nor the number 1 counts as signed in, even with a User_ID present.
    for (const vb::Variant& logged_in : {vb::Variant(), vb::Variant(false), vb::Variant("True"), vb::Variant(1)}) {
      PageRequest request;
      request.page = page;
      request.session = {{"isLoggedIn", logged_in}, {"User_ID", vb::Variant("member")}};
      const PageRun run = RunPage(site_, request);
      ASSERT_FALSE(run.failed()) << run.error;
      EXPECT_EQ(run.redirect, "loggedout.asp");
      EXPECT_EQ(run.output, "");
    }
  }
  // None of the twelve refused requests may leave a log entry, so the file must never have been
  // created.
  EXPECT_FALSE(std::filesystem::exists(site_.Root() / "Session.html"));
}

TEST_F(MessagePages, ViewIsLoggedUnderThePageName) {
  PageRequest request = Member("delete_denied");
  request.session_id = 812;
  ASSERT_FALSE(RunPage(site_, request).failed());
  const std::string log = ReadSessionLog();
  // The time itself is not compared, as it depends on the clock; the fixed start, the offset and
  // the fixed end are checked separately.
  EXPECT_TRUE(log.starts_with("<br>\r\nSession: 812 used at ")) << log;
  // The local time carries its offset from UTC.
  EXPECT_NE(log.find(" " + vb::UtcOffsetText(vb::Now()) + " -> User "), std::string::npos) << log;
  // The entry names the user by login id, not by the name the welcome line shows.
  EXPECT_TRUE(log.ends_with(" -> User member entered page delete_denied\r\n")) << log;
}

// Being signed in is enough to open the page; an empty redirect shows that no right is asked for.
TEST_F(MessagePages, GroupWithoutAnyRightSeesThePage) {
  AddUser("nobody", "Ghosts", "_Eng");
  PageRequest request = PageRequest::SignedIn("view_denied", "nobody");
  const PageRun run = RunPage(site_, request);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.redirect, "");
}

}  // namespace
}  // namespace frame_test
