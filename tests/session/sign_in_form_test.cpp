// tests/session/sign_in_form_test.cpp: default.asp, logout.asp, loggedout.asp and loggedin.asp
// through the page runner: their block tables, the version check and upgrade hand-off, the
// offline notice, the forgotten-password link, the welcome text and SessionReset.
#include <gtest/gtest.h>

#include "session/default.h"
#include "session_fixture.h"

namespace session_test {
namespace {

// Tests of the sign-in pages that compare a page's whole output: a template block n shows as
// "[n]", and what the page writes stands between the marks. A moved, missing or doubled block
// therefore fails the comparison, and a change of a template's block numbers has to be followed
// here.
class SignInForm : public SessionSite {
 protected:
  // Fills in "default" only when the request names no page, so a test can ask for another
  // spelling, as the version check does with "DEFAULT".
  PageRun Default(PageRequest request = {}) {
    request.page = request.page.empty() ? "default" : request.page;
    return RunPage(site_, request);
  }
  // The page after the style element up to the end for the given middle part (blocks 30 to 39).
  static std::string Page(const std::string& note, const std::string& after_30, const std::string& welcome = "Hi") {
    // Blocks 2 to 4 are left out because they belong to the upgrade hand-off. T1 to T7, pic.svg
    // and the colours come from the fixture's rows, and T5 is expected twice, in the title and
    // after block 30. The failed sign-in note goes between blocks 16 and 17, before the form's
    // fields.
    return DocumentStart() + Blocks(0, 1) + Blocks(5, 13) + "T5 \u2013 Club" + Block(14) + StyleElement() +
           "[15]pic.svg[16]" + note +
           "[17][18]default.asp_x[19]FF[20]Teal[21]Club[22]Maroon[23]FF[24]2[25]T2[26]T3[27]FF[28]2[29]T4[30]T5[31]" +
           after_30 + "[40][41][42]FF[43]2[44]" + welcome + "[45]Copy[46][47][48]";
  }
  // Blocks 32 to 34 with T7 are the forgotten-password link; T6 after block 35 stays whether the
  // link is shown or not.
  static constexpr const char* kLink = "[32]FF[33]T7[34][35]T6[36]";
  static constexpr const char* kNoLink = "[35]T6[36]";
};

TEST_F(SignInForm, BlocksOfTheSignInBox) {
  const PageRun run = Default();
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.output, Page("", kLink));
  // The same value stands after block 18 in the page, so what the form carries and what the
  // session holds must agree.
  EXPECT_EQ(run.session.Get("http_referer"), vb::Variant("default.asp_x"));
  EXPECT_EQ(run.session.Get("UserLanguage"), vb::Variant("_Eng"));
  bool no_cache = false;
  bool no_store = false;
  // The flags gather over all headers, so neither their order nor further headers between them
  // matter; the names are matched in lower case.
  for (const auto& [name, value] : run.headers) {
    no_cache = no_cache || (name == "pragma" && value == "no-cache");
    no_store = no_store || (name == "cache-control" && value == "no-store");
  }
  EXPECT_TRUE(no_cache);
  EXPECT_TRUE(no_store);  // the form takes a password: kept in no cache
}

TEST_F(SignInForm, FailedSignInNoteOnlyForSecondTryTrue) {
  struct Row {
    const char* value;
    // The value is compared with its case: "True", which a refused sign-in puts in its redirect,
    // shows T1, while "true" and "1" show nothing.
    const char* note;
  } const rows[] = {{"True", "<center>T1</center><br>"}, {"true", ""}, {"1", ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    PageRequest request;
    request.query = {{"SecondTry", row.value}};
    EXPECT_EQ(Default(request).output, Page(row.note, kLink));
  }
}

TEST_F(SignInForm, ForgottenPasswordLinkAndOfflineNotice) {
  struct Row {
    vb::Variant attempts;
    bool offline;
    // The link stays up to 2 wrong answers and goes from 3 on. The offline row has no wrong
    // answers, yet loses the link too and gains blocks 37 to 39. Its notice is stored with "@:@"
    // for "<" and "¬:¬" for ">", so the stored bold marks come out as real tags around "line".
    std::string after_30;
  } const rows[] = {
      {vb::Variant(), false, kLink},    {vb::Variant(0), false, kLink},
      {vb::Variant(2), false, kLink},   {vb::Variant(3), false, kNoLink},
      {vb::Variant(4), false, kNoLink}, {vb::Variant(), true, std::string(kNoLink) + "[37]FF[38]Off <b>line</b>[39]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.attempts.ToText() + (row.offline ? " offline" : ""));
    // Written for each row, because the settings outlive a request and would otherwise carry over
    // from the row before.
    site_.Execute("UPDATE Program_Settings SET SetOffline = ?", row.offline ? 1 : 0);
    PageRequest request;
    // An Empty value is not put into the session at all, so those rows test a visitor who has
    // never answered, apart from one whose count is 0.
    if (!row.attempts.IsEmpty()) request.session.emplace_back("Wrong_Secret_Answer_Attempts", row.attempts);
    EXPECT_EQ(Default(request).output, Page("", row.after_30));
  }
}

TEST_F(SignInForm, WelcomeTextCleanUps) {
  struct Row {
    vb::Variant supporter;
    // A placeholder goes together with brackets that hold nothing else, but the spaces around it
    // stay: "Word %username (%login_id)!" keeps both spaces before the "!". At the end of the text
    // such leftovers are trimmed, so the second row gives just "Word". The Spanish greeting is
    // replaced as a whole, down to its small first letter.
    std::string written;
  } const rows[] = {
      {vb::Variant("Word %username (%login_id)!"), "Word  !"},
      {vb::Variant("Word %USERNAME (%id, %login_id)"), "Word"},  // no bare separator left at the end
      {vb::Variant("See @:@a href=\"x.asp\"\xC2\xAC:\xC2\xACus@:@/a\xC2\xAC:\xC2\xAC"),
       "See us"},  // no stray closing tag
      {vb::Variant("Bienvenida al club de %username!"), "bienvenida!"},
      {vb::Variant::Null(), ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.supporter.ToText());
    site_.Execute("UPDATE Program_Settings SET Supporter_Eng = ?", row.supporter);
    EXPECT_EQ(Default().output, Page("", kLink, row.written));
  }
}

TEST_F(SignInForm, SessionResetClearsTheIdentityAndKeepsTheDialogueAndReportValues) {
  PageRequest request;
  for (const char* name :
       {"Admin_ID", "User_ID", "ID", "UserName", "UserType", "Reservation_Delete_Old", "UserLanguage_Is_Set",
        "TextLanguage", "ReportSession", "ReportLanguage", "ReportRequestTime", "User_Info", "TypeOfChange"}) {
    // Each entry gets a value made from its own name, such as "v-User_ID", so a value kept under
    // the wrong name would show.
    request.session.emplace_back(name, vb::Variant(std::string("v-") + name));
  }
  request.session.emplace_back("isLoggedIn", vb::Variant(true));
  request.session.emplace_back("UserLanguage", vb::Variant("_Ger"));
  request.session.emplace_back("Wrong_Secret_Answer_Attempts", vb::Variant(2));
  const PageRun run = Default(request);
  ASSERT_FALSE(run.failed()) << run.error;
  // The flag becomes a real False, whereas the identity entries below become empty strings; a
  // comparison with Empty would not describe either.
  EXPECT_EQ(run.session.Get("isLoggedIn"), vb::Variant(false));
  for (const char* name : {"Admin_ID", "User_ID", "ID", "UserName", "UserType", "Reservation_Delete_Old",
                           "UserLanguage_Is_Set", "TextLanguage"}) {
    EXPECT_EQ(run.session.Get(name), vb::Variant("")) << name;
  }
  for (const char* name : {"ReportSession", "ReportLanguage", "ReportRequestTime", "User_Info", "TypeOfChange"}) {
    EXPECT_EQ(run.session.Get(name), vb::Variant(std::string("v-") + name)) << name;
  }
  // The request never set this entry: the reset itself writes "nobody".
  EXPECT_EQ(run.session.Get("InformOthersAbout"), vb::Variant("nobody"));
  // The count has to outlive the reset, or opening the sign-in page again would bring back the
  // link that 3 wrong answers took away.
  EXPECT_EQ(run.session.Get("Wrong_Secret_Answer_Attempts"), vb::Variant(2));
  // The language is chosen afresh: the users' most common one.
  EXPECT_EQ(run.session.Get("UserLanguage"), vb::Variant("_Eng"));
}

// The expected page when the database needs an upgrade: blocks 6 to 46, the sign-in box among
// them, are absent. The version goes unchanged into the migration file's name, so "3.1" gives
// db_upgrade_3.1_to_3.2.ini. The "\\n" in the message is a backslash and an n in the output, not a
// line break.
std::string HandOff(const std::string& database_version) {
  return DocumentStart() + Blocks(0, 2) +
         "Your old database Reservation.mdb will be upgraded to version 3.2. This takes about 70secs.\\nMake sure "
         "to have a backup copy of your old database![3]db_upgrade_process.asp?lng=eng&amp;old_database=database/"
         "Reservation.mdb&amp;new_database=database/Reservation.Upgraded.mdb&amp;migration_file=db_upgrade_" +
         database_version +
         "_to_3.2.ini&amp;template_database=database/Reservation.3.2.mdb&amp;provider=MSJet&amp;diff_mode=-y "
         "--suppress-common-lines -d[4][5][47][48]";
}

TEST_F(SignInForm, VersionCheckAndUpgradeHandOff) {
  struct Row {
    vb::Variant version;
    const char* page;    // the page's name as requested (and as path_translated carries it)
    std::string output;  // "" for the sign-in box
  } const rows[] = {
      {vb::Variant(" 3.2 "), "default", ""},
      {vb::Variant("3.20"), "default", HandOff("3.20")},
      {vb::Variant("3.1"), "default", HandOff("3.1")},
      {vb::Variant::Null(), "default", HandOff("2.x")},
      {vb::Variant("  "), "default", HandOff("2.x")},
      {vb::Variant("  "), "DEFAULT", HandOff("")},
      {vb::Variant::Null(), "DEFAULT", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.version.ToText() + " " + row.page);
    site_.Execute("UPDATE Program_Settings SET Version = ?", row.version);
    PageRequest request;
    request.page = row.page;
    // The visitor arrives signed in, so the check at the end of the loop shows that the box and
    // the hand-off both sign him out.
    request.session.emplace_back("isLoggedIn", vb::Variant(true));
    const PageRun run = Default(request);
    ASSERT_FALSE(run.failed()) << run.error;
    if (row.output.empty()) {
      // Block 13 appears only with the box and block 2 only with the hand-off, so these two marks
      // tell the pages apart without comparing the whole text.
      EXPECT_NE(run.output.find("[13]"), std::string::npos) << run.output;
      EXPECT_EQ(run.output.find("[2]"), std::string::npos);
    } else {
      EXPECT_EQ(run.output, row.output);
      EXPECT_EQ(run.session.Get("http_referer"), vb::Variant());  // no token during a hand-off
    }
    EXPECT_EQ(run.session.Get("isLoggedIn"), vb::Variant(false));
  }
}

TEST_F(SignInForm, DatabaseWithoutVersionColumnOrRowIsHandedOffAs2x) {
  // The version read by the request before is not taken for the column that went since.
  ASSERT_EQ(Default().output.find("[2]"), std::string::npos);
  site_.Execute("ALTER TABLE Program_Settings DROP COLUMN Version");
  // A missing column counts as a Null version does under this page name.
  EXPECT_EQ(Default().output, HandOff("2.x"));
}

TEST(SignInWelcomeText, PlaceholdersAndLinksRemoved) {
  EXPECT_EQ(pelko::SignInWelcomeText(vb::Variant("Hello %login_id (%id)")), "Hello");
  // Brackets around ordinary words stay; only those emptied of placeholders are removed.
  EXPECT_EQ(pelko::SignInWelcomeText(vb::Variant("Hi (ok)")), "Hi (ok)");
  // The stored greeting of a new installation: no stray closing tag, no bare comma.
  EXPECT_EQ(pelko::SignInWelcomeText(vb::Variant(
                "Welcome, @:@a href=\"user_edit.asp?ID=%id\"\u00ac:\u00ac%username@:@/a\u00ac:\u00ac (%login_id)")),
            "Welcome");
}

// ---- logout.asp, loggedout.asp, loggedin.asp ----

TEST_F(SignInForm, LogoutSpeaksTheSessionLanguageThenSignsOutAndAbandons) {
  // German texts unlike the fixture's O1 to O3 show which language was read: the page must fetch
  // them before it empties UserLanguage.
  SetTexts("logout", {"G1", "G2", "G3"}, "_Ger");
  PageRequest request = Member("logout");
  request.session.emplace_back("UserLanguage", vb::Variant("_Ger"));
  request.session.emplace_back("Admin_ID", vb::Variant("boss"));
  request.session.emplace_back("ReportSession", vb::Variant("7"));
  request.session.emplace_back("ReportLanguage", vb::Variant("_Ger"));
  request.session.emplace_back("ReportRequestTime", vb::Variant("x"));
  const PageRun run = RunPage(site_, request);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.output, Blocks(0, 8) + DocumentStart("de") + Blocks(9, 10) + "G1 \u2013 Club[11]" + StyleElement() +
                            "[12]FF[13]2[14]G1[15]FF[16]2[17]G2[18]FF[19]2[20]G3" + Blocks(21, 22));
  EXPECT_TRUE(run.session_abandoned);
  EXPECT_EQ(run.session.Get("isLoggedIn"), vb::Variant(false));
  for (const char* name : {"Admin_ID", "User_ID", "UserName", "UserLanguage", "ReportSession", "ReportRequestTime"}) {
    EXPECT_EQ(run.session.Get(name), vb::Variant("")) << name;
  }
  // Of the report values only the language survives a logout; the sign-in page's reset keeps the
  // other two as well.
  EXPECT_EQ(run.session.Get("ReportLanguage"), vb::Variant("_Ger"));
  EXPECT_EQ(run.session.Get("InformOthersAbout"), vb::Variant("nobody"));
  // The identity was emptied before the log step: no line.
  EXPECT_FALSE(std::filesystem::exists(site_.Root() / "Session.html"));
}

TEST_F(SignInForm, LoggedoutMarksSignedOutAndKeepsTheIdentity) {
  PageRequest request = Member("loggedout");
  const PageRun run = RunPage(site_, request);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.output, Blocks(0, 5) + DocumentStart() + Block(6) + "L1 \u2013 Club[7]" + StyleElement() +
                            "[8]FF[9]2[10]L1[11]FF[12]2[13]L2[14]FF[15]2[16]L3" + Blocks(17, 18));
  EXPECT_EQ(run.session.Get("isLoggedIn"), vb::Variant(false));
  // Unlike logout.asp, this page lowers only the signed-in flag, so the member's id can still be
  // read from the session afterwards.
  EXPECT_EQ(run.session.Get("User_ID"), vb::Variant("member"));
}

// Only a Boolean True opens the page: a missing flag, False and the text "yes" are all sent to
// loggedout.asp.
TEST_F(SignInForm, LoggedinShowsItsTemplateOnlyWhenSignedIn) {
  struct Row {
    vb::Variant signed_in;
    const char* redirect;
    const char* output;
  } const rows[] = {
      {vb::Variant(), "loggedout.asp", ""},
      {vb::Variant(false), "loggedout.asp", ""},
      {vb::Variant("yes"), "loggedout.asp", ""},
      {vb::Variant(true), "", "<!DOCTYPE html>\n<html lang=\"en\"[0]"},  // its text is English
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.signed_in.ToText());
    PageRequest request;
    request.page = "loggedin";
    request.blocks = 1;
    if (!row.signed_in.IsEmpty()) request.session.emplace_back("isLoggedIn", row.signed_in);
    const PageRun run = RunPage(site_, request);
    EXPECT_FALSE(run.failed()) << run.error;
    // Redirect and output are both checked in every row, so a redirected request must write
    // nothing and a shown page must not redirect.
    EXPECT_EQ(run.redirect, row.redirect);
    EXPECT_EQ(run.output, row.output);
  }
}

}  // namespace
}  // namespace session_test
