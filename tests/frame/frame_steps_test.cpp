// tests/frame/frame_steps_test.cpp: the frame's steps on a probe page that holds all of them.
//
// The probe page (registered by this test's own table) runs the steps in the order its request
// value "mode" names; its script name picks the page name and so the text column. Tables of
// requests and expected outputs cover the block order, the rights lookup, the language pick, the
// referer guard, the early exit, the session log and DbUpgradePending.
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>

#include "frame/frame.h"
#include "frame/frame_fixture.h"
#include "frame/installation.h"
#include "frame/page_rows.h"
#include "frame/session_names.h"
#include "host/session.h"
#include "support/site_server.h"
#include "support/smtp_sink.h"

namespace frame_test {

// One class serves the whole suite: the request picks a branch by name, and a mode that matches
// none writes nothing. A branch calls the frame's steps directly, so a test can stop after a
// chosen step and see the blocks written so far. A new mode needs a branch here and a test that
// sends its name.
class cframe_probe : public pelko::Page {
 public:
  void Execcframe_probe() {
    using pelko::Frame;
    // The mode comes from the request rather than from a constructor, because the frame runner
    // creates the page itself and a test can reach it through the request alone.
    const std::string mode = Frame::RequestValue("mode").ToText();
    // The default 16 matches the default in FrameSteps::Run, so a request without an item is
    // guarded and probed on the same menu item. Only the holds and owner branches read this local;
    // the guards take their item from the page's row.
    const int item = Frame::RequestValue("item").IsEmpty() ? 16 : vb::CInt(Frame::RequestValue("item"));
    if (mode == "full") {
      frame_.Opening();  // guarded by the row Run gives the probe
      frame_.Out.Markup("|own|");
      frame_.Closing();
    } else if (mode == "row") {
      // The calls equal those of the full mode. The separate name serves the test that builds its
      // own page row instead of letting Run derive one from the query.
      frame_.Opening();
      frame_.Out.Markup("|own|");
      frame_.Closing();
    } else if (mode == "exit_after_texts") {
      OpenThroughTexts();
      // This text is written before the redirect on purpose. The test then expects an empty
      // output, which shows that the exit drops what was already written, the blocks of the
      // earlier steps included.
      frame_.Out.Markup("written");
      frame_.ExitRedirect("target.asp?x=1");
    } else if (mode == "exit_early") {
      // The rights lookup is left out here, so no step before the exit takes a block. That is why
      // the test can give this request a single block, the exit's own.
      frame_.LoginGuard();
      frame_.DbConnect();
      frame_.SkinSelect();
      frame_.UrlPrefix();
      frame_.Out.Markup("written");
      frame_.ExitRedirect("target.asp");
    } else if (mode == "rights") {
      OpenThroughRights();
      // Joins the group found and the right strings of items 1 and 7 with bars, so one output
      // shows the whole lookup. For member it reads "Member|VI|": VI on item 1 and nothing on item
      // 7. Text computed at run time passes through ReadStoredMarkup on its way to Markup, while
      // the literals in other branches go in directly.
      frame_.Out.Markup(pelko::ReadStoredMarkup(frame_, "test text",
                                                vb::Variant(frame_.RequestGroup + "|" + frame_.RightString(1) + "|" +
                                                            frame_.RightString(7))));
      Close();
    } else if (mode == "holds") {
      OpenThroughRights();
      frame_.Out.Markup(pelko::ReadStoredMarkup(
          frame_, "test text",
          vb::Variant(frame_.RightHolds(item, Frame::RequestValue("letters").ToText()) ? "yes" : "no")));
      Close();
    } else if (mode == "owner") {
      OpenThroughRights();
      // Prints the condition's text, then its bound values, then the row verdict, so a wrong
      // placeholder count shows up as well as a wrong value. For member on item 3 with no name
      // column the result is "(Login_Id = ?)|member|own" when the row's login is member.
      const pelko::SqlCondition filter =
          frame_.OwnerRule(item, "S", "Login_Id", Frame::RequestValue("name_column").ToText());
      std::string text = filter.text;
      for (const vb::Variant& value : filter.parameters) text += "|" + value.ToText();
      text += frame_.IsOwnRow(Frame::RequestValue("row_login"), Frame::RequestValue("row_name")) ? "|own" : "|other";
      frame_.Out.Markup(pelko::ReadStoredMarkup(frame_, "test text", vb::Variant(text)));
      Close();
    } else if (mode == "identity_after_writes") {
      // Who acts, as the frame's steps read it, after each way a page changes the session's values.
      OpenThroughRights();
      // Identity is called once before the first write and once after each change. The five
      // bracketed groups therefore follow the order of the writes, and a value kept from before a
      // write would show up in the group right after it.
      std::string text = Identity();
      Frame::SetSessionValue(pelko::session_names::kUserName, vb::Variant("Roe, Rick"));
      text += Identity();
      Frame::SetSessionValue(pelko::session_names::kAdminId, vb::Variant("boss"));
      text += Identity();
      Session().Remove(pelko::session_names::kAdminId);
      text += Identity();
      Session().RemoveAll();
      text += Identity();
      frame_.Out.Markup(pelko::ReadStoredMarkup(frame_, "test text", vb::Variant(text)));
      Close();
    } else if (mode == "language") {
      // No rights lookup runs in this mode, so the language and text steps take the first six
      // blocks. Its tests therefore expect blocks 0 to 5 and not 3 to 8.
      frame_.LoginGuard();
      frame_.DbConnect();
      frame_.SkinSelect();
      frame_.LanguagePick();
      frame_.TextLoad();
      frame_.Out.Markup(pelko::ReadStoredMarkup(frame_, "test text",
                                                vb::Variant("|" + Frame::SessionValue("UserLanguage").ToText() + "|" +
                                                            frame_.TextValue(1))));
      Close();
    } else if (mode == "referer") {
      OpenThroughTexts();
      // The guard gets no item or letters as arguments. They come from the page's row, which Run
      // fills from the request. The extra condition is true unless the request says exactly "no",
      // so an empty or absent value counts as fulfilled.
      frame_.RefererGuard(Frame::RequestValue("sought").ToText(), "view_denied.asp",
                          Frame::RequestValue("extra").ToText() != "no");
      frame_.Out.Markup(pelko::ReadStoredMarkup(frame_, "test text", vb::Variant("accepted:" + frame_.RefererText)));
      frame_.CloseResources();
    } else if (mode == "upgrade") {
      // The flag has to be set before the first step, since the later steps change their behaviour
      // by it. It is printed again after CloseResources, where the test expects "false": the run
      // itself resets the flag.
      frame_.DbUpgradePending = "true";
      frame_.DbConnect();
      frame_.SkinSelect();
      frame_.UrlPrefix();
      frame_.LanguagePick();
      frame_.TextLoad();
      frame_.StyleSheet();
      frame_.Out.Markup(pelko::ReadStoredMarkup(frame_, "test text", vb::Variant("|" + frame_.PageName + "|")));
      frame_.CloseResources();
      frame_.Out.Markup(pelko::ReadStoredMarkup(frame_, "test text", vb::Variant("|" + frame_.DbUpgradePending)));
    } else if (mode == "nocache") {
      frame_.NoCacheHeaders();
    }
  }

 private:
  // The login guard comes first and the database is connected before the skin and rights steps,
  // which read from it. The steps up to here leave blocks 0 to 2 in the output, the prefix that
  // the rights, holds and owner tests expect.
  void OpenThroughRights() {
    frame_.LoginGuard();
    frame_.DbConnect();
    frame_.SkinSelect();
    frame_.UrlPrefix();
    frame_.RightsLookup();
  }
  // Adds the language's and the texts' three blocks to the three of the rights, so the next step
  // starts at block 9. The language is settled before the texts because it selects the table they
  // are read from.
  void OpenThroughTexts() {
    OpenThroughRights();
    frame_.LanguagePick();
    frame_.TextLoad();
  }
  // Puts the actor and the owner filter's values in one bracket, so both views of the identity are
  // checked together. Item 3 is chosen because Member has no letters on it: with S held, the
  // filter would be "(1 = 1)" and would carry no values to show.
  std::string Identity() const {
    const pelko::ActingPerson actor = frame_.Actor();
    const pelko::SqlCondition filter = frame_.OwnerRule(3, "S", "Login_Id", "Reservation_Name");
    std::string text = "[" + actor.login_id + "|" + actor.display_name + "|" + (actor.is_admin ? "admin" : "member");
    for (const vb::Variant& value : filter.parameters) text += "|" + value.ToText();
    return text + "]";
  }
  // Closes in the reverse order of opening, with the database last. Modes that loaded no texts or
  // looked up no rights call it too, so the close steps must also work for a step that did not
  // run.
  void Close() {
    frame_.TextClose();
    frame_.RightsClose();
    frame_.SkinClose();
    frame_.DbClose();
  }
  // One frame lives as long as the page object. The steps hand their results to each other through
  // it, such as the group, the texts and the page name, which is why their order matters.
  pelko::Frame frame_;
};

namespace {

// The array is declared before the registry because the registry is built from a span over it, and
// a span owns nothing. Objects in one source file are initialised in order of declaration, so the
// array is ready by then.
const pelko::PageEntry kPublicCalendarProbePages[] = {PELKO_PAGE(frame_probe, {.public_calendar = true})};
const pelko::PageRegistry kPublicCalendarProbeRegistry{std::span<const pelko::PageEntry>(kPublicCalendarProbePages)};

class FrameSteps : public FrameSite {
 protected:
  // A probe request as the page named by `script` (its texts and its log name).
  static PageRequest Probe(const std::string& mode, const std::string& user_id = "member",
                           const std::string& script = "/view_denied.asp") {
    // The query is assigned, not appended, so mode is its first entry and tests add their own
    // values after it. The user name is stored as "Doe, Jane"; the welcome text turns it into
    // "Jane Doe".
    PageRequest request = PageRequest::SignedIn("frame_probe", user_id);
    request.script_name = script;
    request.query = {{"mode", mode}};
    request.session.emplace_back("UserName", vb::Variant("Doe, Jane"));
    return request;
  }
  // The probe run with a row that guards the item and letters the request names ("item", 16 when
  // it names none; "letters", "V" when it names none), as a page's row states them.
  PageRun Run(const PageRequest& request) {
    // The loop keeps the last value when a name occurs twice. An item that is not a number makes
    // std::stoi throw in the test itself, before the request runs.
    std::string item = "16";
    std::string letters = "V";
    for (const auto& [name, value] : request.query) {
      if (name == "item") item = value;
      if (name == "letters") letters = value;
    }
    // The row applies where a step asks for it, such as Opening or RefererGuard. A mode that only
    // calls RightsLookup is not refused by it: ghost has no rights on item 16 and still gets its
    // output. The strings and the array are locals that outlive the RunPage call.
    const pelko::PageEntry pages[] = {
        PELKO_PAGE(frame_probe, {.guard_item = std::stoi(item), .guard_letters = letters})};
    return RunPage(site_, request, pelko::PageRegistry{std::span<const pelko::PageEntry>(pages)});
  }

  // Opens the log in binary mode so the carriage returns survive for tests that compare line ends.
  // When the file does not exist nothing is read and the result is an empty string.
  std::string SessionLog() const {
    std::ifstream file(site_.Root() / "Session.html", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
};

TEST_F(FrameSteps, FullFrameWritesEveryBlockInOrder) {
  SetTexts("view_denied", {"T1"});
  PageRequest request = Probe("full");
  request.blocks = 170;  // rights 3, language 3, texts 3, guard 1, title 1, style 1, header 4, menu 138,
                         // welcome 8, footer 7, closing 1
  const PageRun run = Run(request);
  ASSERT_FALSE(run.failed()) << run.error;
  // Block numbers follow the sum for request.blocks. Rights, language and texts fill 0 to 8; 9
  // belongs to the guard and is not written, since the guard lets member pass. Block 10 opens the
  // title, 11 the style, and the header's 12 to 15 each precede one value. Block 16 is the menu's
  // first.
  const std::string opening = Blocks(0, 8) + DocumentStart() + Block(10) + "T1 \u2013 Club" + Block(11) +
                              StyleElement() + Block(12) + "sky.jpg" + Block(13) + "FF" + Block(14) + "Teal" +
                              Block(15) + "Club" + Block(16);
  EXPECT_TRUE(run.output.starts_with(opening)) << run.output.substr(0, 400);
  // The menu ends at 153, so the welcome part is 154 to 161, the footer 162 to 168 and the closing
  // block 169. The jump from 163 to 168 is the text-editor link, blocks 164 to 167, which this
  // member does not get.
  EXPECT_TRUE(run.output.ends_with("|own|" + Blocks(154, 160) + "Maroon" + Block(161) + "Hi Jane Doe" + Block(162) +
                                   "Copy" + Block(163) + Block(168) + Block(169)))
      << run.output;
  // Block 153 is the last of the menu and opens the content area, so the page's own text must
  // follow it directly.
  EXPECT_NE(run.output.find(Block(153) + "|own|"), std::string::npos);
}

TEST_F(FrameSteps, AccessGuardRefusesWithoutV) {
  struct Row {
    const char* user;
    int item;
    const char* redirect;
  } const rows[] = {
      {"member", 16, ""},                 // VSI
      {"member", 3, "view_denied.asp"},   // ""
      {"member", 12, "view_denied.asp"},  // ""
      {"boss", 12, ""},                   // Administrator group
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.user) + " item " + std::to_string(row.item));
    PageRequest request = Probe("full", row.user);
    // Run reads this value back out of the query to build the guarding row, so one entry decides
    // which item Opening checks. The letters stay at "V".
    request.query.emplace_back("item", std::to_string(row.item));
    const PageRun run = Run(request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.redirect);
    if (!std::string(row.redirect).empty()) {
      // The guard runs after the blocks of rights, language and texts, so an empty output shows
      // that a refusal discards them and sends just the redirect.
      EXPECT_EQ(run.output, "");
    }
  }
}

// Opening() guards with the item and letters of the page's row; item 0 is no guard at all.
TEST_F(FrameSteps, OpeningGuardsWithTheRowsItemAndLetters) {
  // Run is bypassed here because it would fill in both fields. Member's "VSI" passes for "IS", so
  // the guard tests the letters one by one in whatever order they are given, unlike RightHolds.
  // The last row leaves the letters at their default, which must ask for something, as item 12 is
  // empty and gets refused.
  struct Row {
    pelko::PageRow page_row;
    const char* redirect;
  } const rows[] = {
      {{.guard_item = 0}, ""},
      {{.guard_item = 0, .guard_letters = "VSIUD"}, ""},
      {{.guard_item = 16, .guard_letters = "IS"}, ""},  // member holds VSI
      {{.guard_item = 16, .guard_letters = "VU"}, "view_denied.asp"},
      {{.guard_item = 12}, "view_denied.asp"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.page_row.guard_item) + " " + std::string(row.page_row.guard_letters));
    const pelko::PageEntry pages[] = {PELKO_PAGE(frame_probe, row.page_row)};
    const PageRun run = RunPage(site_, Probe("row"), pelko::PageRegistry{std::span<const pelko::PageEntry>(pages)});
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.redirect);
    // Ties both outcomes together: the page's own text must be present exactly when there is no
    // redirect. A guard that redirected but let the text out would fail, and so would one that
    // wrote nothing and did not redirect.
    EXPECT_EQ(run.output.find("|own|") != std::string::npos, std::string(row.redirect).empty()) << run.output;
  }
}

TEST_F(FrameSteps, NullRightStringAndMissingGroupRowHoldNoLetter) {
  // Two ways to have no rights are compared: a Null column for member, and for ghost a group
  // without any rights row. Both must end like an empty right string, with a refusal and not with
  // a failed request.
  site_.Execute("UPDATE Group_Rights SET Menuitem12 = NULL WHERE UserGroup = 'Member'");
  AddUser("ghost", "Ghosts", "_Eng");  // no Group_Rights row
  for (const auto& [user, item] : std::vector<std::pair<std::string, int>>{{"member", 12}, {"ghost", 16}}) {
    PageRequest request = Probe("full", user);
    request.query.emplace_back("item", std::to_string(item));
    const PageRun run = Run(request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, "view_denied.asp");
  }
  const PageRun rights = Run(Probe("rights", "ghost"));
  ASSERT_FALSE(rights.failed()) << rights.error;
  // The group name survives although it has no rights row, and both right strings come out empty.
  EXPECT_EQ(rights.output, Blocks(0, 2) + "Ghosts||");
}

TEST_F(FrameSteps, RightsLookupFindsTheGroup) {
  // The account gets a Users row in the group Member so that the special case is visible. On the
  // calendar pages it must act as Administrator, while "freecalendar" in lower case gets no
  // special treatment and falls back to this row's Member. Ordinary ids match without regard to
  // case, as MEMBER shows.
  AddUser("FreeCalendar", "Member", "_Eng");
  struct Row {
    const char* user_id;
    const char* admin_id;
    bool single_login;
    const char* script;
    const char* output;  // group|item 1|item 7, "" for a redirect
    const char* redirect;
    bool abandoned;
    const char* row_id = "";  // the session's ID: a Users row's sign-in sets it, the fixed id's does not
  } const rows[] = {
      {"member", "", false, "/view_denied.asp", "Member|VI|", "", false},
      {" member ", "", false, "/view_denied.asp", "Member|VI|", "", false},
      {"MEMBER", "", false, "/view_denied.asp", "Member|VI|", "", false},
      {"boss", "", false, "/view_denied.asp", "Administrator|VSIUD|VSIUD", "", false},
      {"", "boss", false, "/view_denied.asp", "Administrator|VSIUD|VSIUD", "", false, "2"},
      {"", "Administrator", false, "/view_denied.asp", "Administrator|VSIUD|VSIUD", "", false},
      // A session whose Users row is gone runs as signed out, an administrator's too; only the
      // fixed id, signed in without a row, needs none.
      {"", "anybody", false, "/view_denied.asp", "", "default.asp", false, "7"},
      {"", "anybody", false, "/view_denied.asp", "", "default.asp", false},
      {"", "Administrator", false, "/view_denied.asp", "", "default.asp", false, "7"},
      // An administrator's session whose row has left the group Administrator ends too; with a
      // single sign-in every member acts as administrator.
      {"", "member", false, "/view_denied.asp", "", "default.asp", false, "3"},
      {"", "member", true, "/view_denied.asp", "Administrator|VSIUD|VSIUD", "", false, "3"},
      {"member", "", true, "/view_denied.asp", "Administrator|VSIUD|VSIUD", "", false},
      {"stranger", "", true, "/view_denied.asp", "", "default.asp", false},
      {"stranger", "", false, "/view_denied.asp", "", "default.asp", false},
      {"", "", false, "/view_denied.asp", "", "default.asp", false},
      {"FreeCalendar", "", false, "/calendar.asp", "Administrator|VSIUD|VSIUD", "", false},
      {"FreeCalendar", "", false, "/x/date_selection.asp", "Administrator|VSIUD|VSIUD", "", false},
      // Any other page: the session ends and the page runs nothing with the account's group.
      {"FreeCalendar", "", false, "/home.asp", "", "default.asp", true},
      {"FreeCalendar", "", true, "/home.asp", "", "default.asp", true},
      {"freecalendar", "", false, "/calendar.asp", "Member|VI|", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.user_id) + "/" + row.admin_id + " on " + row.script);
    // The setting is written for each row, true or false, because the database is shared by the
    // whole loop and the previous row's value would otherwise carry over.
    site_.Execute("UPDATE Program_Settings SET Single_Login = ?", row.single_login);
    PageRequest request = Probe("rights", row.user_id, row.script);
    request.session.emplace_back("Admin_ID", vb::Variant(row.admin_id));
    request.session.emplace_back("ID", vb::Variant(row.row_id));
    // The calendar and the day overview declare the public calendar account in their rows.
    const std::string script = row.script;
    // The slash is part of the comparison, so the page must have exactly this file name, while its
    // folder may vary, as in "/x/date_selection.asp". The "freecalendar" row goes through this
    // registry too, which shows that the row's permission alone does not raise the group.
    const bool public_calendar = script.ends_with("/calendar.asp") || script.ends_with("/date_selection.asp");
    const PageRun run = public_calendar ? RunPage(site_, request, kPublicCalendarProbeRegistry) : Run(request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.redirect);
    if (std::string(row.redirect).empty()) {
      EXPECT_EQ(run.output, Blocks(0, 2) + row.output);
    }
    EXPECT_EQ(run.session_abandoned, row.abandoned);
  }
}

TEST_F(FrameSteps, RightTestsAreCaseSensitiveSubstrings) {
  struct Row {
    // The letters are searched as one unbroken string. "VSIUD" holds "IUD" but not "ID", because U
    // stands between them, while "VID" does hold "ID". Lower case "vsiud" has no V. This differs
    // from the page guards, which test one letter at a time.
    const char* rights;  // nullptr: Null
    const char* letters;
    bool holds;
  } const rows[] = {
      {"VSIUD", "IU", true}, {"VSIUD", "UD", true}, {"VSIUD", "IUD", true}, {"VSIUD", "ID", false}, {"VID", "ID", true},
      {"vsiud", "V", false}, {"", "V", false},      {nullptr, "V", false},  {"SU", "V", false},     {"VS", "S", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.rights ? row.rights : "(Null)") + " holds " + row.letters);
    if (row.rights) {
      site_.Execute("UPDATE Group_Rights SET Menuitem11 = ? WHERE UserGroup = 'Member'", row.rights);
    } else {
      site_.Execute("UPDATE Group_Rights SET Menuitem11 = NULL WHERE UserGroup = 'Member'");
    }
    PageRequest request = Probe("holds");
    request.query.emplace_back("item", "11");
    request.query.emplace_back("letters", row.letters);
    const PageRun run = Run(request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.output, Blocks(0, 2) + (row.holds ? "yes" : "no"));
  }
}

TEST_F(FrameSteps, OwnerRuleFilterAndOwnRowTest) {
  // With S on the item the filter lets every row through, as "(1 = 1)". Without it the filter
  // compares the login, and adds the display name when a name column is given. A row with blank
  // login and name belongs to nobody. The row verdict is independent of the filter: the first case
  // sees everything and still answers "other".
  struct Row {
    const char* user_id;
    const char* admin_id;
    int item;
    const char* name_column;
    const char* row_login;
    const char* row_name;
    const char* output;
  } const rows[] = {
      {"member", "", 2, "", "x", "", "(1 = 1)|other"},  // Member holds S on item 2
      {"member", "", 3, "", "member", "", "(Login_Id = ?)|member|own"},
      {"member", "", 3, "Reservation_Name", "Member", "Doe, Jane",
       "(Login_Id = ? OR Reservation_Name = ?)|member|Doe, Jane|own"},
      {"member", "", 3, "", "", "", "(Login_Id = ?)|member|other"},
      {"boss", "boss", 3, "", "boss", "", "(1 = 1)|own"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.output);
    PageRequest request = Probe("owner", row.user_id);
    request.session.emplace_back("Admin_ID", vb::Variant(row.admin_id));
    request.query.emplace_back("item", std::to_string(row.item));
    request.query.emplace_back("name_column", row.name_column);
    request.query.emplace_back("row_login", row.row_login);
    request.query.emplace_back("row_name", row.row_name);
    const PageRun run = Run(request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.output, Blocks(0, 2) + row.output);
  }
}

// The frame reads the sign-in values once while the session's values stand: every write a page
// makes (a Set, a Remove, a RemoveAll) is seen by the next step that asks.
TEST_F(FrameSteps, IdentitySeesEveryWriteOfTheSessionsValues) {
  PageRequest request = Probe("identity_after_writes");
  // The administrator id starts as an empty string, not as a missing value, so the first group
  // also shows that an empty id does not make an administrator.
  request.session.emplace_back("Admin_ID", vb::Variant(""));
  const PageRun run = Run(request);
  ASSERT_FALSE(run.failed()) << run.error;
  // In the third group the administrator id becomes the login and role, yet the filter carries
  // three values: boss, member and the name, so rows of both logins stay the person's own.
  // Removing that id brings member back. After RemoveAll the actor is blank and the filter binds
  // nothing, hence "[||member]".
  EXPECT_EQ(run.output, Blocks(0, 2) +
                            "[member|Doe, Jane|member|member|Doe, Jane]"
                            "[member|Roe, Rick|member|member|Roe, Rick]"
                            "[boss|Roe, Rick|admin|boss|member|Roe, Rick]"
                            "[member|Roe, Rick|member|member|Roe, Rick]"
                            "[||member]");
}

TEST_F(FrameSteps, LanguagePick) {
  SetTexts("view_denied", {"english"});
  SetTexts("view_denied", {"deutsch"}, "_Ger");
  SetTexts("view_denied", {"francais"}, "_Fra");
  // Stored languages: member and boss "_Eng" (2); three "_Ger", two "_Fra", four "_Ita" without login id (not counted).
  for (const char* id : {"g1", "g2", "g3"}) AddUser(id, "Member", "_Ger");
  for (const char* id : {"f1", "f2"}) AddUser(id, "Member", "_Fra");
  // This row and the three inserted next make four votes for "_Ita", more than the three for
  // "_Ger". If users with an empty or Null login id were counted, Italian would win and the rows
  // that fall back to the most used language would fail.
  AddUser("", "Member", "_Ita");
  site_.Execute("INSERT INTO Users (Login_Id, UserLanguage) VALUES ('', '_Ita'), ('', '_Ita'), (NULL, '_Ita')");
  // The answer names the settled language in its Content-Language (the browser's hyphenation).
  struct Row {
    const char* session_language;
    const char* language;
    const char* text;
    const char* code;
  } const rows[] = {
      {"_Ger", "_Ger", "deutsch", "de"}, {"", "_Ger", "deutsch", "de"},          {"_Xyz", "_Ger", "deutsch", "de"},
      {"Eng", "_Ger", "deutsch", "de"},  {" _fra ", " _fra ", "francais", "fr"}, {"_Eng", "_Eng", "english", "en"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.session_language);
    PageRequest request = Probe("language");
    // A session value that names a known language wins, compared without blanks and case: " _fra "
    // selects French and stays in the session as it was written. "Eng" lacks the underscore and
    // "_Xyz" is unknown, so both give way to the most used language.
    request.session.emplace_back("UserLanguage", vb::Variant(row.session_language));
    const PageRun run = Run(request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.output, Blocks(0, 5) + "|" + row.language + "|" + row.text);
    const std::vector<std::pair<std::string, std::string>> expected = {{"content-language", row.code}};
    EXPECT_EQ(run.headers, expected);
  }
}

TEST_F(FrameSteps, LanguagePickFallsBackToEnglish) {
  SetTexts("view_denied", {"english"});
  for (const char* stored : {"", "_Xyz"}) {
    SCOPED_TRACE(stored);
    // The update has no condition, so it changes every user. The vote then yields an empty or
    // unknown language, and English remains as the last choice.
    site_.Execute("UPDATE Users SET UserLanguage = ?", stored);
    PageRequest request = Probe("language");
    request.session.emplace_back("UserLanguage", vb::Variant(""));
    const PageRun run = Run(request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.output, Blocks(0, 5) + "|_Eng|english");
    const std::vector<std::pair<std::string, std::string>> expected = {{"content-language", "en"}};
    EXPECT_EQ(run.headers, expected);
  }
}

TEST_F(FrameSteps, TextLoadDecodesMarkersAndStopsAtTheEndRow) {
  // The markers become an apostrophe, a left and a right angle bracket, and a non-breaking space.
  // The brackets then reach the output escaped, so a stored text cannot open a tag. The blank
  // second text keeps the list going, while the probe prints the first one.
  SetTexts("view_denied", {"a#:#b @:@c¬:¬ d?:?e", "", " kept "});
  const PageRun run = Run(Probe("language"));
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.output, Blocks(0, 5) + "|_Eng|a'b &lt;c&gt; d&nbsp;e");
  // An empty text does not end the list; a Null does.
  site_.Execute("UPDATE Texts_Eng SET view_denied = NULL WHERE Id = 1");
  EXPECT_EQ(Run(Probe("language")).output, Blocks(0, 5) + "|_Eng|");
}

TEST_F(FrameSteps, PageNameThatNamesNoColumnEndsTheRequest) {
  // The script name differs from the usual one only in case, yet it leads to no text column. The
  // request has to fail visibly instead of running on with empty texts.
  const PageRun run = Run(Probe("language", "member", "/VIEW_DENIED.ASP"));
  EXPECT_TRUE(run.failed());
}

TEST_F(FrameSteps, RefererGuardHeaderDecidesOverField) {
  struct Row {
    const char* header;  // nullptr: none sent
    const char* field;   // nullptr: none posted
    bool accepted;
  } const rows[] = {
      {"http://club.example/item_add.asp?x=1", "", true},
      {"http://club.example/item_add.asp", "junk", true},
      {"http://club.example/sub/my_item_add.asp", nullptr, true},
      {nullptr, "item_add.asp_x", true},
      {nullptr, "  item_add.asp_x  ", true},
      {nullptr, "", false},
      {nullptr, nullptr, false},
      {"http://club.example/Item_Add.asp", "item_add.asp_x", false},
      {"http://club.example/item_add.ASP", "item_add.asp_x", true},
      {"http://club.example/item_add.ASP", "", false},
      {"http://club.example/event_add.asp", "item_add.asp_x", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.header ? row.header : "(no header)") + " / " + (row.field ? row.field : "(none)"));
    // The user is boss because member has no V on item 8. The rights condition is thus met
    // throughout, and header and field alone decide the result.
    PageRequest request = Probe("referer", "boss");
    request.query.emplace_back("sought", "item_add.asp_x");
    request.query.emplace_back("item", "8");
    request.query.emplace_back("letters", "V");
    // A header is set only when the row has one, since absent and present lead to different paths.
    // A header naming another page refuses even with a good field. One ending in ".ASP" settles
    // nothing and leaves the decision to the field, which is compared after trimming.
    if (row.header) request.headers = {{"Referer", row.header}};
    if (row.field) request.form = {{"http_referer", row.field}};
    request.blocks = 11;  // rights 0-2, language 3-5, texts 6-8, the exit's 9, closing 10
    const PageRun run = Run(request);
    ASSERT_FALSE(run.failed()) << run.error;
    if (row.accepted) {
      EXPECT_EQ(run.redirect, "");
      EXPECT_NE(run.output.find(Block(8) + "accepted:"), std::string::npos);
      // An accepted request ends with block 10: block 9 belongs to the refusal's exit and is
      // skipped, not written.
      EXPECT_TRUE(run.output.ends_with(Block(10)));
    } else {
      EXPECT_EQ(run.redirect, "view_denied.asp");
      EXPECT_EQ(run.output, "");
    }
  }
}

// A token is no proof of where a post came from: another site's page may carry the form's name.
TEST_F(FrameSteps, RefererGuardRefusesPostsFromAnotherSite) {
  // No form field is sent, so the headers decide. The host must match with its port, though not in
  // case. An Origin that is foreign or "null" refuses even beside a good Referer, and a fetch
  // marked "same-site" or "none" is refused too. A relative Referer is accepted as the site's own.
  struct Row {
    const char* name;
    host::NameValueList headers;
    bool accepted;
  } const rows[] = {
      {"same host, other port",
       {{"Host", "club.example:8080"}, {"Referer", "http://club.example/item_add.asp"}},
       false},
      {"same origin",
       {{"Host", "Club.Example"}, {"Origin", "http://club.example"}, {"Referer", "http://club.example/item_add.asp"}},
       true},
      {"same origin and port",
       {{"Host", "club.example:8080"},
        {"Origin", "http://club.example:8080"},
        {"Referer", "http://club.example:8080/item_add.asp"}},
       true},
      {"another scheme", {{"Host", "club.example"}, {"Origin", "https://club.example"}}, false},
      {"relative referer", {{"Host", "club.example"}, {"Referer", "/item_add.asp"}}, true},
      {"fetched from this origin",
       {{"Host", "club.example"}, {"Sec-Fetch-Site", "same-origin"}, {"Referer", "http://club.example/item_add.asp"}},
       true},
      {"fetched from a sibling site",
       {{"Host", "club.example"}, {"Sec-Fetch-Site", "same-site"}, {"Origin", "http://club.example"}},
       false},
      {"typed address posting", {{"Host", "club.example"}, {"Sec-Fetch-Site", "none"}}, false},
      {"foreign referer", {{"Host", "club.example"}, {"Referer", "http://evil.example/item_add.asp"}}, false},
      {"foreign origin",
       {{"Host", "club.example"}, {"Origin", "http://evil.example"}, {"Referer", "http://club.example/item_add.asp"}},
       false},
      {"look-alike host",
       {{"Host", "club.example"}, {"Referer", "http://club.example.evil.example/item_add.asp"}},
       false},
      {"user part", {{"Host", "club.example"}, {"Referer", "http://club.example@evil.example/item_add.asp"}}, false},
      {"origin null, own referer",
       {{"Host", "club.example"}, {"Origin", "null"}, {"Referer", "http://club.example/item_add.asp"}},
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PageRequest request = Probe("referer", "boss");
    request.query.emplace_back("sought", "item_add.asp_x");
    request.query.emplace_back("item", "8");
    request.query.emplace_back("letters", "V");
    request.headers = row.headers;
    request.blocks = 11;
    const PageRun run = Run(request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.accepted ? "" : "view_denied.asp");
  }
}

TEST_F(FrameSteps, RefererGuardTestsTheRightLettersAndTheExtraCondition) {
  // The letters are tested one by one: member's "VSI" satisfies "VI", which RightHolds would deny
  // because S stands between them. Item 0 with no letters means no rights condition, so the header
  // and the extra condition remain.
  struct Row {
    const char* user;
    int item;
    const char* letters;
    const char* extra;
    bool accepted;
  } const rows[] = {
      {"member", 8, "V", "", false},                                    // Member has no V on item 8
      {"boss", 5, "VI", "", true},     {"member", 16, "VI", "", true},  // "VSI": each letter on its own
      {"member", 1, "VU", "", false},                                   // "VI": no U
      {"boss", 12, "VU", "no", false},                                  // the extra condition fails
      {"boss", 0, "", "", true},                                        // no rights condition
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.user) + " " + std::to_string(row.item) + row.letters);
    PageRequest request = Probe("referer", row.user);
    request.query.emplace_back("sought", "text_edit.asp_x");
    request.query.emplace_back("item", std::to_string(row.item));
    request.query.emplace_back("letters", row.letters);
    request.query.emplace_back("extra", row.extra);
    // The header is valid for the sought page in all rows, so a refusal here can come only from
    // the letters or the extra condition.
    request.headers = {{"Referer", "http://club.example/text_edit.asp"}};
    const PageRun run = Run(request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.accepted ? "" : "view_denied.asp");
  }
}

TEST_F(FrameSteps, EarlyExitVariants) {
  {
    PageRequest request = Probe("exit_after_texts");
    request.blocks = 10;  // the exit writes block 9 after the nine of rights, language and texts
    const PageRun run = Run(request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, "target.asp?x=1");
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(run.ended || !run.redirect.empty());
  }
  {
    PageRequest request = Probe("exit_early");
    // If the exit used a fixed block number instead of the next free one, it would ask for block 9
    // here and find just one block.
    request.blocks = 1;  // nothing opened but the settings row: the exit's own block is block 0
    const PageRun run = Run(request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, "target.asp");
    EXPECT_EQ(run.output, "");
  }
  // Both exits logged their view.
  const std::string log = SessionLog();
  // An entry takes two line ends, one after its leading break tag and one after its text, so four
  // of them mean two views. The log is not cleared between the two requests.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4) << log;
  EXPECT_NE(log.find("-> User member entered page view_denied\r\n"), std::string::npos);
}

TEST_F(FrameSteps, SessionLogSkipsAndNames) {
  // The administrator id goes before the user id, so member with boss is logged as boss. The skip
  // applies to the exact name "Administrator"; in lower case it is logged. In the last row the
  // line breaks are removed and the brackets escaped, which keeps the whole id inside one entry.
  struct Row {
    const char* user_id;
    const char* admin_id;
    const char* logged;  // nullptr: no entry
  } const rows[] = {
      {"Administrator", "", nullptr},
      {"", "Administrator", nullptr},
      {"", "", nullptr},
      {"administrator", "", "administrator"},
      {"", "boss", "boss"},
      {"member", "boss", "boss"},
      {"FreeCalendar", "", "FreeCalendar"},
      {"member", "", "member"},
      {"<b>x&y", "", "&lt;b&gt;x&amp;y"},  // the log is an HTML file: a login id goes in escaped
      // No id can forge an entry line of its own.
      {"x\r\n<br>\r\nSession: 1 -> User y", "", "x&lt;br&gt;Session: 1 -&gt; User y"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.user_id) + "/" + row.admin_id);
    // Each row starts without a log. Otherwise an earlier row's entry would make the check for a
    // missing file fail. Removing a file that does not exist is no error.
    std::filesystem::remove(site_.Root() / "Session.html");
    PageRequest request = PageRequest::SignedIn("view_denied", row.user_id);
    request.session.emplace_back("Admin_ID", vb::Variant(row.admin_id));
    request.script_name = "/folder/view_denied.asp";
    ASSERT_FALSE(RunPage(site_, request).failed());
    if (row.logged) {
      EXPECT_TRUE(SessionLog().ends_with(std::string(" -> User ") + row.logged + " entered page view_denied\r\n"))
          << SessionLog();
    } else {
      EXPECT_FALSE(std::filesystem::exists(site_.Root() / "Session.html"));
    }
  }
}

// One request cannot grow the log past its bound: an id is cut to 200 characters, never inside one.
TEST_F(FrameSteps, SessionLogCutsALongIdShort) {
  std::string id(150, 'a');
  for (int i = 0; i < 100; ++i) id += "\xC3\xA4";  // "ä", two bytes each
  ASSERT_FALSE(RunPage(site_, PageRequest::SignedIn("view_denied", id)).failed());
  // The id has 250 characters in 350 bytes. The cut keeps 200 characters, that is 150 of one byte
  // and 50 of two bytes, so 250 bytes remain. A cut at 200 bytes would keep only 25 of the
  // two-byte letters.
  const std::string expected = id.substr(0, 150 + 2 * 50);
  EXPECT_TRUE(SessionLog().ends_with(" -> User " + expected + " entered page view_denied\r\n")) << SessionLog();
}

TEST_F(FrameSteps, SessionLogOfAnAnonymousViewDoesNotSetThePath) {
  PageRequest request = PageRequest::SignedIn("view_denied", "");
  ASSERT_FALSE(RunPage(site_, request).failed());
  // The path is stored in the application values by the first view that is really logged. The
  // anonymous view must come first here, since the value stays once it is set.
  EXPECT_TRUE(site_.App().Get("SessionLogfile").IsEmpty());
  ASSERT_FALSE(RunPage(site_, PageRequest::SignedIn("view_denied", "member")).failed());
  EXPECT_EQ(site_.App().Get("SessionLogfile").ToText(), (site_.Root() / "Session.html").string());
}

TEST_F(FrameSteps, SessionLogSizeBound) {
  const std::filesystem::path log = site_.Root() / "Session.html";
  for (const std::size_t size : {std::size_t{500000}, std::size_t{500001}}) {
    SCOPED_TRACE(size);
    {
      std::ofstream file(log, std::ios::binary | std::ios::trunc);
      // The file is rewritten to the exact size in both passes, so the entry appended in the first
      // does not shift the second. At 500000 bytes the new entry is appended; one byte more and
      // the log starts again.
      file << std::string(size, 'x');
    }
    ASSERT_FALSE(RunPage(site_, PageRequest::SignedIn("view_denied", "member")).failed());
    const std::string text = SessionLog();
    if (size == 500000) {
      EXPECT_TRUE(text.starts_with(std::string(500000, 'x') + "<br>\r\nSession: "));
    } else {
      EXPECT_TRUE(text.starts_with("<br>\r\nSession: ")) << text.substr(0, 40);
      // Two line ends make a single entry, so the old content is gone and not just moved behind
      // the new one.
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    }
  }
}

TEST_F(FrameSteps, DbUpgradePendingSkipsSettingsLanguageTextsAndStyle) {
  site_.Execute("UPDATE Program_Settings SET Skin_Selected = 0");  // no settings row: no message either
  PageRequest request = Probe("upgrade");
  // Two blocks are enough because the language and text steps take none while an upgrade is
  // pending. A step that ran anyway would need more blocks than the request has.
  request.blocks = 2;  // the style sheet's block and the block before the session log
  const PageRun run = Run(request);
  ASSERT_FALSE(run.failed()) << run.error;
  // The page name is known although no texts were loaded, as it comes from the script name. The
  // missing skin causes no message and no early end, unlike in a normal request with the same
  // settings.
  EXPECT_EQ(run.output, Block(0) + "|view_denied|" + Block(1) + "|false");
  EXPECT_NE(SessionLog().find("entered page view_denied"), std::string::npos);
}

// Without a selected skin the first read of a setting ends the page: what it wrote (the skin
// message among it) is dropped for the page that names the missing settings row.
TEST_F(FrameSteps, NoSelectedSkinAnswersWithThePageNamingTheRow) {
  site_.Execute("UPDATE Program_Settings SET Skin_Selected = 0");
  const PageRun run = Run(Probe("full"));
  ASSERT_FALSE(run.failed()) << run.error;
  // The request counts as ended, not as failed: the frame answers with a complete page of its own
  // instead of letting an error through.
  EXPECT_TRUE(run.ended);
  EXPECT_TRUE(run.output.starts_with("<!DOCTYPE html>")) << run.output;
  EXPECT_NE(run.output.find("<code>Program_Settings (Skin_Selected = 1)</code>"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("SKIN_SELECTED is not set"), std::string::npos);
}

TEST_F(FrameSteps, NoCacheHeaders) {
  const PageRun run = Run(Probe("nocache"));
  ASSERT_FALSE(run.failed()) << run.error;
  const std::vector<std::pair<std::string, std::string>> expected = {{"expires", "0"},
                                                                     {"pragma", "no-cache"},
                                                                     {"cache-control", "no-cache"}};
  // The whole list is compared, so a further header or another order fails the test. No content
  // language appears because this mode does not run the language step.
  EXPECT_EQ(run.headers, expected);
}

TEST_F(FrameSteps, UnreachablePrefixWritesNothing) {
  site_.Execute("UPDATE Program_Settings SET URL_Prefix = 'http://127.0.0.1:9/prefix', URL_Postfix = '   '");
  SetTexts("view_denied", {"T1"});
  PageRequest request = Probe("full");
  const PageRun run = Run(request);
  ASSERT_FALSE(run.failed()) << run.error;
  // The output must begin directly with block 0, the same as without a prefix. An address that
  // cannot be fetched costs the page nothing but the prefix itself.
  EXPECT_TRUE(run.output.starts_with(Blocks(0, 8) + DocumentStart() + Block(10) + "T1 \u2013 Club"))
      << run.output.substr(0, 200);
}

// Blanks typed around an address count as nothing: the trimmed address is fetched (from a site
// the installation allows).
TEST_F(FrameSteps, PrefixAddressWithBlanksIsFetchedTrimmed) {
  testing_support::TempDir other("prefix_site");
  std::filesystem::create_directories(other.Path() / "css");
  std::ofstream(other.Path() / "css" / "prefix.css") << "PREFIX-PAGE";
  // The second site serves one static file and needs no pages. The registry is declared before the
  // server so that it is destroyed after it.
  const pelko::PageRegistry no_pages{std::span<const pelko::PageEntry>()};
  testing_support::SiteServer server(other.Path(), no_pages);
  // The port is known only once the server exists, so the origin is built here and then used
  // twice: in the stored address and in the list of allowed origins. The two must agree for the
  // fetch to be permitted.
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.Port());
  site_.Execute("UPDATE Program_Settings SET URL_Prefix = ?, URL_Postfix = ''", "  " + origin + "/css/prefix.css  ");
  SetTexts("view_denied", {"T1"});
  pelko::UseInstallation({.page_prefix_origins = {origin}});
  const PageRun run = Run(Probe("full"));
  // The installation's values outlast this request, so they are put back before the first
  // assertion. ASSERT_FALSE leaves the test on failure, and a reset placed after it would be
  // skipped and would affect later tests.
  pelko::UseInstallation({});
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_TRUE(run.output.starts_with("PREFIX-PAGE")) << run.output.substr(0, 200);
}

}  // namespace
}  // namespace frame_test
