// tests/home/home_test.cpp: home.asp through the page runner: the language taken once, the purge
// offer once per sign-in, the counts table with the notice and the calendar block, and the
// confirmation hand-over (its id lists and its redirect).
#include <optional>

#include "home/queue_confirm_redirect.h"
#include "home_fixture.h"
#include "platform/db/connection.h"

namespace home_test {
namespace {

// Runs home.asp for different sessions, origins and settings and checks what a visit leaves
// behind: the session values, the blocks in the output and the redirect. Home::Run sends the
// requests, and pelko::ConfirmationTarget is also called directly to check the redirect address it
// builds. Most tests walk a table of rows on one site whose database keeps its changes, so a row's
// settings are written just before its run. Session values come from each row's request, so what
// one run stores there does not reach the next.
const int kHomeBlocks = testing_support::PageBlockCount("home");

class Home : public HomeSite {
 protected:
  // An empty origin sends no query at all, which stands for a later visit; "login" stands for
  // arriving from the sign-in.
  PageRun Run(PageRequest request, const std::string& origin = "") {
    if (!origin.empty()) request.query = {{"origin", origin}};
    return RunPage(site_, request);
  }
};

TEST_F(Home, LanguageIsTakenOnceFromTheUserRowOrAskedFor) {
  // The empty language is stored on purpose: it is what makes the page ask.
  AddUser("nolang", "Member", "New", "Ned", "");
  struct Row {
    const char* name;
    PageRequest request;
    std::string language_support;
    bool prompt;
    std::string language;  // the session language afterwards
  };
  // Signed in by Admin_ID alone, with a name for which the fixture adds no user row, so there is
  // no stored language to read.
  PageRequest fixed = PageRequest::SignedIn("home", "");
  fixed.session.emplace_back("Admin_ID", vb::Variant("Administrator"));
  PageRequest nolang = PageRequest::SignedIn("home", "nolang");
  // The session says _Fra while the member's row says _Ger; keeping _Fra shows that the row is not
  // consulted once the flag is set.
  PageRequest already = Member("home", kHomeBlocks);
  already.session.emplace_back("UserLanguage_Is_Set", vb::Variant("Is_Set"));
  already.session.emplace_back("UserLanguage", vb::Variant("_Fra"));
  const Row rows[] = {
      {"built-in administrator, no user row", fixed, "12345", false, "_Eng"},
      {"stored language wins over the sign-in's", Member("home", kHomeBlocks), "12345", false, "_Ger"},
      {"no stored language: the prompt", nolang, "12345", true, "_Eng"},
      {"no stored language, no languages offered", nolang, "", false, "_Eng"},
      {"already set in this session", already, "12345", false, "_Fra"},
  };
  for (const Row& row : rows) {
    site_.Execute("UPDATE Program_Settings SET LanguageSupport = ?", row.language_support);
    PageRequest request = row.request;
    const PageRun run = Run(request);
    ASSERT_FALSE(run.failed()) << row.name << ": " << run.error;
    // Block 1 belongs to the language prompt, so its presence alone tells whether the user was
    // asked.
    EXPECT_EQ(run.output.find(Block(1)) != std::string::npos, row.prompt) << row.name;
    EXPECT_EQ(run.session.Get("UserLanguage").ToText(), row.language) << row.name;
    // The flag is expected in all rows, even the one that prompts, so the question is not put
    // again in the same session.
    EXPECT_EQ(run.session.Get("UserLanguage_Is_Set").ToText(), "Is_Set") << row.name;
  }
}

TEST_F(Home, PurgeIsOfferedToAnAdministratorOncePerSignIn) {
  // Ended 40 days ago, which is old enough for an age of 30 days but not for the 45 of a later
  // row.
  AddReservation("Old", "boss", DayAt(-41, 8), DayAt(-40, 10));
  // The question, its note and the address the script follows: the days and the session's link key.
  const auto offer = [](const PageRun& run) {
    // The link key is read from the run itself, since it differs by session. The ampersand is
    // expected in its escaped form, and the 30 matches the single row that is offered the purge.
    return Block(16) + "T6 30 T7" + Block(17) + "T8" + Block(18) +
           "reservation_delete_old.asp?days=30&amp;LinkKey=" + run.link_key + Block(19);
  };
  struct Row {
    const char* name;
    PageRequest request;
    std::string origin;
    std::string delete_after;  // Program_Settings.Delete_Reservations
    bool offered;
  };
  PageRequest offered_before = Boss("home", kHomeBlocks);
  offered_before.session.emplace_back("Reservation_Delete_Old", vb::Variant(true));
  // Each row after the first changes one condition of the first, and that alone must suppress the
  // offer. The origin is compared with its letter case, so "Login" does not count.
  const Row rows[] = {
      {"administrator from the sign-in", Boss("home", kHomeBlocks), "login", "30", true},
      {"already offered in this session", offered_before, "login", "30", false},
      {"origin in other letter case", Boss("home", kHomeBlocks), "Login", "30", false},
      {"a later visit", Boss("home", kHomeBlocks), "", "30", false},
      {"a member", Member("home", kHomeBlocks), "login", "30", false},
      {"no reservation old enough", Boss("home", kHomeBlocks), "login", "45", false},
      {"no age set", Boss("home", kHomeBlocks), "login", "", false},
      {"an age that is no number", Boss("home", kHomeBlocks), "login", "a month", false},
  };
  for (const Row& row : rows) {
    site_.Execute("UPDATE Program_Settings SET Delete_Reservations = ?", row.delete_after);
    const PageRun run = Run(row.request, row.origin);
    ASSERT_FALSE(run.failed()) << row.name << ": " << run.error;
    EXPECT_EQ(run.output.find(offer(run)) != std::string::npos, row.offered) << row.name;
    // The first block 16 must be the one that starts the full offer, and without an offer it must
    // be missing, so a question with a wrong text or address cannot slip through.
    EXPECT_EQ(run.output.find(Block(16)), row.offered ? run.output.find(offer(run)) : std::string::npos) << row.name;
    if (row.offered) {
      // The same flag and value that the second row starts with, which ties the two rows together:
      // what this run stores is what stops the next offer.
      EXPECT_EQ(run.session.Get("Reservation_Delete_Old"), vb::Variant(true)) << row.name;
    }
  }
}

TEST_F(Home, PurgeQuestionKeepsItsLineBreaksForTheScript) {
  AddReservation("Old", "boss", DayAt(-41, 8), DayAt(-40, 10));
  // The sixth and seventh texts surround the number of days, which is still the 30 of the fixture.
  SetTexts("home", {"T1", "T2", "T3", "T4", "T5", "Delete\r\nwhat ended", "days ago?", "Sure?"});
  const PageRun run = Run(Boss("home", kHomeBlocks), "login");
  // The line break must come out as the visible characters \\r\\n, because a raw one would end a
  // script's string literal in the middle.
  EXPECT_NE(run.output.find(Block(16) + "Delete\\r\\nwhat ended 30 days ago?" + Block(17) + "Sure?"),
            std::string::npos);
}

TEST_F(Home, CountsNoticeAndCalendarBlock) {
  AddReservation("A", "member", DayAt(1, 8), DayAt(1, 9));
  AddReservation("B", "member", DayAt(2, 8), DayAt(2, 9));
  site_.Execute("INSERT INTO Events (Event, Color) VALUES ('Training', '#FF0000')");
  // The fixture stores _Ger for the member; English is needed here because the notice and the
  // expected names are the English ones.
  site_.Execute("UPDATE Users SET UserLanguage = '_Eng' WHERE Login_Id = 'member'");
  // T1 stands alone as the heading; T2 to T5 are each followed by their number, here 2, 1, 0 and
  // 2. FF and the 2 after it are font values of the skin, not counts.
  const std::string counts = Block(170) + "Maroon" + Block(171) + "FF" + Block(172) + "2" + Block(173) + "T1" +
                             Block(174) + "FF" + Block(175) + "2" + Block(176) + "T2" + Block(177) + "2" + Block(178) +
                             "T3" + Block(179) + "1" + Block(180) + "T4" + Block(181) + "0" + Block(182) + "T5" +
                             Block(183) + "2" + Block(184) + "FF" + Block(185) + "2" + Block(186);
  struct Row {
    const char* name;
    vb::Variant notice;
    std::string calendar_right;  // Menuitem16 of the group Member
    std::string expected;
  };
  // The calendar block carries the names its month view shows, in the session's language.
  const std::string calendar = Block(188) + "Calendar" + Block(189) +
                               "January|February|March|April|May|June|July|August|September|October|November|"
                               "December" +
                               Block(190) + "Mon|Tue|Wed|Thu|Fri|Sat|Sun" + Block(191) + "T9" + Block(192) + "T10" +
                               Block(193);
  // The encoded marks turn into "<b>" and an apostrophe, and the tag left open is closed after the
  // notice so that it cannot spill into the rest of the page. The right must hold a capital V:
  // with "v" blocks 188 to 193 disappear, while 199 and 203 stay.
  const Row rows[] = {
      {"notice decoded and closed, calendar viewer", vb::Variant("News @:@b¬:¬ #:#"), "VSI",
       "News <b> '</b>" + Block(187) + calendar + Block(199) + Block(203)},
      {"no notice", vb::Variant::Null(), "VSI", Block(187) + calendar + Block(199) + Block(203)},
      {"lower-case v does not count", vb::Variant(""), "v", Block(187) + Block(199) + Block(203)},
  };
  for (const Row& row : rows) {
    site_.Execute("UPDATE Program_Settings SET Notifications_Eng = ?", row.notice);
    site_.Execute("UPDATE Group_Rights SET Menuitem16 = ? WHERE UserGroup = 'Member'", row.calendar_right);
    const PageRun run = Run(Member("home", kHomeBlocks));
    ASSERT_FALSE(run.failed()) << row.name << ": " << run.error;
    EXPECT_EQ(run.redirect, "") << row.name;
    EXPECT_EQ(Slice(run.output, 170, 204), counts + row.expected + Block(204)) << row.name;
    // The last two markers take ten characters together; comparing the tail shows that the page
    // ran to its end.
    EXPECT_EQ(run.output.substr(run.output.size() - 10), Blocks(219, 220)) << row.name;
  }
}

TEST_F(Home, NotSignedInGoesToTheSignedOutPage) {
  PageRequest request = Member("home", kHomeBlocks);
  // Only the session is emptied; the page name and block count stay, so the redirect follows from
  // the missing sign-in alone.
  request.session = {};
  const PageRun run = Run(request);
  EXPECT_EQ(run.redirect, "loggedout.asp");
  EXPECT_EQ(run.output, "");
}

// The offers are read by Confirm_Until: from 1 January 1900 01:00 an open offer (whether or not
// its deadline has passed), within that day's first hour the off mark, before it neither.
TEST_F(Home, ConfirmationListsByDeadlineAndOwner) {
  const std::string future = DayAt(2, 12);
  const std::string past = DayAt(-3, 12);
  // An offer under both the member's login id and name must still be listed once.
  const long long own = AddReservation("Doe, Jane", "member", DayAt(3, 8), DayAt(3, 9), vb::Variant(future));
  // Found by name only, in other letter case, and with a deadline that has already passed.
  const long long for_me = AddReservation("doe, jane", "boss", DayAt(4, 8), DayAt(4, 9), vb::Variant(past));
  // Found by login id only, in other letter case. Its deadline is the very first moment that
  // counts as an open offer.
  const long long by_me =
      AddReservation("Guest", "MEMBER", DayAt(5, 8), DayAt(5, 9), vb::Variant("1900-01-01 01:00:00"));
  // One second earlier than the offer above, which moves it from the first list to the off-marked
  // one.
  const long long off =
      AddReservation("Doe, Jane", "member", DayAt(6, 8), DayAt(6, 9), vb::Variant("1900-01-01 00:59:59"));
  AddReservation("Doe, Jane", "member", DayAt(7, 8), DayAt(7, 9), vb::Variant("1899-12-31 23:00:00"));
  AddReservation("Someone", "other", DayAt(8, 8), DayAt(8, 9), vb::Variant(future));
  // Guards the last row of the table: an empty name and login id would find this reservation if
  // empty values were compared like others.
  AddReservation("", "", DayAt(9, 8), DayAt(9, 9), vb::Variant(future));
  // The apostrophe would end a quoted SQL text early if the name were pasted into the query as it
  // is.
  const long long apostrophe = AddReservation("O'Neil, Pat", "oneil", DayAt(9, 8), DayAt(9, 9), vb::Variant(future));

  const auto target = [](const std::string& offers, const std::string& off_marked) {
    // Both lists keep their parentheses when empty, as in "off_res_id=()".
    return "reservation_check_date.asp?res_id=(" + offers + ")&off_res_id=(" + off_marked + ")&add_or_change=confirm";
  };
  const auto id = [](long long n) { return std::to_string(n); };
  struct Row {
    const char* name;
    std::string login_id;
    std::string user_name;
    std::optional<std::string> expected;
  };
  // The ids are expected in the order the reservations were added, which is also the order of
  // their starts. nullopt means that there is nothing to hand over.
  const Row rows[] = {
      {"by name and by login id", "member", "Doe, Jane", target(id(own) + "," + id(for_me) + "," + id(by_me), id(off))},
      {"someone without reservations", "nobody", "Nobody", std::nullopt},
      {"name with an apostrophe", "", "O'Neil, Pat", target(id(apostrophe), "")},
      {"empty name and id match nothing", "", "", std::nullopt},
  };
  db::Connection connection = site_.Connect();
  for (const Row& row : rows) {
    EXPECT_EQ(pelko::ConfirmationTarget(connection, row.login_id, row.user_name), row.expected) << row.name;
  }
  // With only the off-marked reservation left, there is still a target, whose first list is empty.
  site_.Execute("UPDATE Reservations SET Confirm_Until = NULL WHERE ID <> ?", off);
  EXPECT_EQ(pelko::ConfirmationTarget(connection, "member", "Doe, Jane"), target("", id(off)));
}

// Home is the page every sign-in ends on: with thousands of reservations a visit reads no table
// whole, in any of its parts (the counts, the confirmation hand-over, the purge question, the
// reminders), so it costs the same on a club's tenth year as on its first day.
TEST_F(Home, AVisitReadsNoLargeTableWhole) {
  constexpr int kReservations = 3000;
  // The starts run from one to 3000 hours ahead, so none is old enough to purge. Each 500th row is
  // an open offer to somebody else, six in all, which the search for the member's offers must pass
  // over.
  site_.Execute(
      "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < ?) "
      "INSERT INTO Reservations (Reservation_Name, Login_Id, Date_Start, Date_End, Confirm_Until, Sign, Event, "
      "QueueNr) SELECT 'Other, Olga', 'other', datetime('now', k || ' hours'), datetime('now', k || ' hours', "
      "'+1 hour'), CASE WHEN k % 500 = 0 THEN datetime('now', '+1 day') END, 'HB-ABC', 'Training', 1 FROM n",
      kReservations);
  const long long offer = AddReservation("Doe, Jane", "member", DayAt(3, 8), DayAt(3, 9), vb::Variant(DayAt(1, 9)));
  struct Row {
    const char* name;
    PageRequest request;
    std::string origin;
  };
  const Row rows[] = {
      {"a member from the sign-in (hand-over)", Member("home", kHomeBlocks), "login"},
      {"a member's later visit (hand-over)", Member("home", kHomeBlocks), ""},
      {"an administrator from the sign-in (purge question)", Boss("home", kHomeBlocks), "login"},
      {"an administrator's later visit", Boss("home", kHomeBlocks), ""},
  };
  // The first pass has the member's offer open, so the visit is handed over; the second has it
  // settled, so the rest of the page is measured too.
  for (const bool settled : {false, true}) {
    if (settled) site_.Execute("UPDATE Reservations SET Confirm_Until = NULL WHERE ID = ?", offer);
    for (const Row& row : rows) {
      Run(row.request, row.origin);  // the frame's kept rows, read once
      // The counter is read before and after the run, and only the difference is judged, so the
      // warm-up run does not count.
      const long long before = db::FullScanSteps(site_.DatabaseFile());
      const PageRun run = Run(row.request, row.origin);
      ASSERT_FALSE(run.failed()) << row.name << ": " << run.error;
      const long long steps = db::FullScanSteps(site_.DatabaseFile()) - before;
      // The limit is 300 steps: one whole read of Reservations takes at least 3000, while small
      // tables may still be read whole.
      EXPECT_LT(steps, kReservations / 10)
          << row.name << (settled ? ", settled" : ", offered") << ": rows stepped through in whole-table reads";
    }
  }
}

TEST_F(Home, HandOverRedirectsOnEveryVisitUntilSettled) {
  const long long offer = AddReservation("Doe, Jane", "member", DayAt(3, 8), DayAt(3, 9), vb::Variant(DayAt(1, 9)));
  // Both kinds of visit must redirect, since the offer stays open in the database until something
  // settles it.
  for (const std::string origin : {"login", ""}) {
    const PageRun run = Run(Member("home", kHomeBlocks), origin);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect,
              "reservation_check_date.asp?res_id=(" + std::to_string(offer) + ")&off_res_id=()&add_or_change=confirm");
    // Block 21 follows block 20 and block 22 is missing: the page stops at the redirect instead of
    // writing the rest.
    EXPECT_NE(run.output.find(Block(20) + Block(21)), std::string::npos);
    EXPECT_EQ(run.output.find(Block(22)), std::string::npos);
  }
  site_.Execute("UPDATE Reservations SET Confirm_Until = NULL");
  const PageRun settled = Run(Member("home", kHomeBlocks));
  EXPECT_EQ(settled.redirect, "");
  // Once settled, block 20 is followed directly by 22, so block 21 belongs to the hand-over alone.
  EXPECT_NE(settled.output.find(Block(20) + Block(22)), std::string::npos);
}

}  // namespace
}  // namespace home_test
