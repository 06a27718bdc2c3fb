// tests/calendar/calendar_kept_http_test.cpp: the calendar's kept answers end to end over HTTP
// against the real host and the site's own templates: a view is sent as kept until the data it
// shows changes (by the pages or by the stock sqlite3), each session gets its own page in its own
// language and rights, the members of a group who see the same page share one kept view with
// their own parts (link key, own entries, foot) written per request and never in another's page,
// the User-Agent's block is the asking browser's, the kept answers stay within their memory, and
// readers and a writer at once never see a view older than the last commit before they asked.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/installation.h"
#include "frame/kept_answers.h"
#include "pages/page_table.h"
#include "platform/db/connection.h"
#include "support/gunzip.h"
#include "support/http_client.h"
#include "support/loops_together.h"
#include "support/other_program.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/site_server.h"

namespace {

using testing_support::Browser;
using testing_support::Gunzip;
using testing_support::HttpReply;

constexpr const char* kDay = "/calendar.asp?yaxis=day_time_left&calendardate=12/3/2026";
constexpr const char* kDayByItem = "/calendar.asp?yaxis=day_sign&calendardate=12/3/2026";
constexpr const char* kMonth = "/calendar.asp?month=3&year=2026";

// The reservations a view shows: the detail texts of its page, one paragraph each.
int ShownDetails(const std::string& page) {
  const std::size_t start = page.find("<template id=\"cal-details\">");
  const std::size_t end = page.find("</template>", start);
  if (start == std::string::npos || end == std::string::npos) return -1;
  const std::string details = page.substr(start, end - start);
  int n = 0;
  for (std::size_t at = details.find("<p"); at != std::string::npos; at = details.find("<p", at + 1)) ++n;
  return n;
}

// The own entries' marks a page carries (#cal-own's data-own).
std::string OwnMarks(const std::string& page) {
  const std::string start = "id=\"cal-own\" data-own=\"";
  const std::size_t at = page.find(start);
  if (at == std::string::npos) return "<none>";
  const std::size_t from = at + start.size();
  return page.substr(from, page.find('"', from) - from);
}

// The page with every occurrence of `key` taken out and its own marks emptied: what two members
// of a group share.
std::string Shared(std::string page, const std::string& key) {
  for (std::size_t at = page.find(key); at != std::string::npos; at = page.find(key, at)) page.erase(at, key.size());
  const std::string marks = OwnMarks(page);
  if (const std::size_t at = page.find("data-own=\"" + marks + "\""); at != std::string::npos) {
    page.replace(at, marks.size() + 11, "data-own=\"\"");
  }
  return page.substr(0, page.find("id=\"cal-own\""));  // the foot after it greets its reader
}

int Count(const std::string& text, const std::string& sought) {
  int n = 0;
  for (std::size_t at = text.find(sought); at != std::string::npos; at = text.find(sought, at + 1)) ++n;
  return n;
}

class CalendarKeptHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [login, last, group] :
         {std::tuple{"boss", "Boss", "Administrator"}, {"jane", "Doe", "Member"}, {"kurt", "Kurz", "Viewer"}}) {
      testing_support::NewUser user = testing_support::Person(login, last, "Jo", group);
      user.password = "Cub Pilot 7";
      testing_support::AddUser(site_, user);
    }
    testing_support::SetGroupRights(site_, "Member", {{1, "VI"}, {9, "VS"}, {16, "VS"}});
    testing_support::SetGroupRights(site_, "Viewer", {{16, "V"}});
    site_.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('HB-ABC', 'C172', 'seed')");
    site_.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Flight', '#00FF00', 'seed')");
    site_.Execute(
        "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, QTimer) "
        "VALUES ('Doe, Jo', 'jane', 'HB-ABC', 'Flight', '2026-03-12 08:00:00', '2026-03-12 10:00:00', 1, 1)");
    testing_support::CopySiteFiles(site_.Root(),
                                   {"default.asp", "login.asp", "calendar.asp", "language_selection.asp"});
    server_ = std::make_unique<testing_support::SiteServer>(site_.Root(), pelko::Pages());
  }

  std::unique_ptr<Browser> SignedIn(const std::string& login) {
    auto browser = std::make_unique<Browser>(server_->Port());
    EXPECT_EQ(testing_support::SignIn(*browser, login, "Cub Pilot 7").status, 302) << login;
    return browser;
  }

  // The view as the browser gets it, asked twice (built, then kept): both must be the same page.
  static std::string Twice(Browser& browser, const std::string& view) {
    const HttpReply first = browser.Get(view);
    const HttpReply second = browser.Get(view);
    EXPECT_EQ(first.status, 200) << view;
    EXPECT_EQ(second.body, first.body) << view;
    EXPECT_EQ(second.Header("Cache-Control"), "no-store") << view;
    return second.body;
  }

  std::filesystem::path Database() const { return site_.Root() / "database" / "Reservation.mdb"; }

  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::SiteServer> server_;
};

// Each write by the stock sqlite3 is in the next view of a view that was kept before it.
TEST_F(CalendarKeptHttp, WritesByTheStockSqliteShowInTheNextView) {
  struct Case {
    const char* what;
    const char* view;
    const char* sql;
    const char* shown;  // in the view after the write, not before
  };
  const Case cases[] = {
      {"a booking on the shown day", kDay,
       "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, QTimer) "
       "VALUES ('Roe, Al', 'al', 'HB-ABC', 'Flight', '2026-03-12 13:00:00', '2026-03-12 14:00:00', 1, 2)",
       "Roe, Al"},
      {"a renamed aircraft", kDayByItem, "UPDATE Aircrafts SET Type = 'PA28 Kept' WHERE Sign = 'HB-ABC'", "PA28 Kept"},
      {"an event's colour", kDay, "UPDATE Events SET Color = '#123456' WHERE Event = 'Flight'", "#123456"},
      {"a page text", kDay, "UPDATE Texts_Eng SET calendar = 'Kept caption' WHERE Id = 18", "Kept caption"},
      {"a skin setting", kMonth, "UPDATE Program_Settings SET Menu_Color = '#ABCDEF'", "#ABCDEF"},
      {"a calendar setting", kMonth, "UPDATE Calendar_Settings SET Page_Title = 'Kept Club Title'", "Kept Club Title"},
      {"a day's note", kDay,
       "INSERT INTO Comments (Notes, Date_Start, Date_End, Login_Id) "
       "VALUES ('Runway kept closed', '2026-03-12 00:00:00', '2026-03-12 23:59:00', 'boss')",
       "Runway kept closed"},
      {"a table made anew without its triggers, then written", kDayByItem,
       "CREATE TABLE Remade AS SELECT * FROM Aircrafts; DROP TABLE Aircrafts; "
       "ALTER TABLE Remade RENAME TO Aircrafts; UPDATE Aircrafts SET Type = 'Remade Type' WHERE Sign = 'HB-ABC'",
       "Remade Type"},
  };
  std::unique_ptr<Browser> boss = SignedIn("boss");
  for (const Case& c : cases) {
    const std::string before = Twice(*boss, c.view);
    ASSERT_EQ(before.find(c.shown), std::string::npos) << c.what;
    testing_support::SqliteTool(Database(), c.sql);
    const std::string after = Twice(*boss, c.view);
    EXPECT_NE(after.find(c.shown), std::string::npos) << c.what;
  }
}

// A kept view, asked again while nothing was committed, reads no row of its own: the frame's rows,
// the calendar settings row and the view's rows are all kept behind the counters the request's
// snapshot confirms, and so is the check of the rows the page-view notice needs (its trigger and
// menu items). (The one statement left is the notice's rule, which the mail layer reads.)
TEST_F(CalendarKeptHttp, AKeptViewRunsNoStatementOfItsOwn) {
  std::unique_ptr<Browser> boss = SignedIn("boss");
  for (const char* view : {kDay, kDayByItem, kMonth}) {
    Twice(*boss, view);
    const long long before = db::StatementsStarted(Database());
    EXPECT_EQ(boss->Get(view).status, 200);
    EXPECT_LE(db::StatementsStarted(Database()) - before, 1) << view;
  }
}

// A member's rights changed by the stock sqlite3, and a booking and a language chosen through the
// pages, are in the member's next view.
TEST_F(CalendarKeptHttp, RightsBookingsAndLanguageShowInTheNextView) {
  std::unique_ptr<Browser> jane = SignedIn("jane");
  const std::string may_add = "reservation_add.asp?date=";
  EXPECT_NE(Twice(*jane, kMonth).find(may_add), std::string::npos);
  testing_support::SqliteTool(Database(), "UPDATE Group_Rights SET Menuitem1 = 'V' WHERE UserGroup = 'Member'");
  EXPECT_EQ(Twice(*jane, kMonth).find(may_add), std::string::npos);

  // Booked by the pages' own connection (the booking form's store writes the same way).
  site_.Execute(
      "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, QTimer) "
      "VALUES ('Doe, Jo', 'jane', 'HB-ABC', 'Flight', '2026-03-20 08:00:00', '2026-03-20 09:00:00', 1, 3)");
  const std::string month = Twice(*jane, kMonth);
  EXPECT_EQ(Count(month, "Doe, Jo<br>"), 2) << month;

  EXPECT_NE(month.find("<html lang=\"en\""), std::string::npos);
  testing_support::ChooseLanguage(*jane, "_Ger");
  EXPECT_NE(Twice(*jane, kMonth).find("<html lang=\"de\""), std::string::npos);
}

// The steps the page takes on every view run for a kept answer too: each view of a signed-in
// member is in the session log, the kept ones as the written one.
TEST_F(CalendarKeptHttp, AKeptViewIsLoggedAsAWrittenOne) {
  std::unique_ptr<Browser> jane = SignedIn("jane");
  const auto logged = [this] {
    std::ifstream file(site_.Root() / "Session.html", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return Count(log, "calendar");
  };
  const int before = logged();
  for (int n = 0; n < 3; ++n) ASSERT_EQ(jane->Get(kDay).status, 200);
  EXPECT_EQ(logged(), before + 3);
}

// Two members of other rights and languages ask the same views in turn: each gets his own page
// (his language, his rights, his link key) every time, never the other's.
TEST_F(CalendarKeptHttp, MembersAskingTheSameViewInTurnGetTheirOwnPages) {
  std::unique_ptr<Browser> boss = SignedIn("boss");
  std::unique_ptr<Browser> kurt = SignedIn("kurt");
  testing_support::ChooseLanguage(*kurt, "_Ger");
  const std::string boss_key = testing_support::LinkKeyOf(*boss);
  const std::string kurt_key = testing_support::LinkKeyOf(*kurt);
  ASSERT_FALSE(boss_key.empty());
  ASSERT_NE(boss_key, kurt_key);
  for (const char* view : {kDay, kDayByItem, kMonth}) {
    const std::string boss_page = boss->Get(view).body;
    const std::string kurt_page = kurt->Get(view).body;
    EXPECT_NE(boss_page.find("<html lang=\"en\""), std::string::npos) << view;
    EXPECT_NE(kurt_page.find("<html lang=\"de\""), std::string::npos) << view;
    EXPECT_NE(boss_page.find("class=\"sidenav\""), std::string::npos) << view;
    EXPECT_EQ(kurt_page.find("reservation_add.asp?date="), std::string::npos) << view;
    EXPECT_NE(boss_page.find(boss_key), std::string::npos) << view;
    EXPECT_NE(kurt_page.find(kurt_key), std::string::npos) << view;
    EXPECT_EQ(boss_page.find(kurt_key), std::string::npos) << view;
    EXPECT_EQ(kurt_page.find(boss_key), std::string::npos) << view;
    for (int turn = 0; turn < 3; ++turn) {
      EXPECT_EQ(boss->Get(view).body, boss_page) << view << " turn " << turn;
      EXPECT_EQ(kurt->Get(view).body, kurt_page) << view << " turn " << turn;
    }
    // The same page compressed, as the host serves it to a browser that takes gzip.
    const HttpReply zipped = kurt->Get(view, {{"Accept-Encoding", "gzip"}});
    EXPECT_EQ(zipped.Header("Content-Encoding"), "gzip") << view;
    EXPECT_EQ(zipped.Header("Vary"), "Accept-Encoding") << view;
    EXPECT_EQ(Gunzip(zipped.body), kurt_page) << view;
  }
}

// Members of one group, who see every booking, ask the same views in turn, with bookings written
// between by the pages and by the stock sqlite3: the group's view is kept once, each member's page
// carries his own link key and the marks of his own bookings and notes only, in identity and gzip
// alike, and the rest of it is the same for all of them.
TEST_F(CalendarKeptHttp, MembersOfAGroupShareOneKeptViewWithTheirOwnParts) {
  for (const auto& [login, last] : {std::pair{"ann", "Ash"}, {"bob", "Birch"}}) {
    testing_support::NewUser user = testing_support::Person(login, last, "Jo", "Member");
    user.password = "Cub Pilot 7";
    testing_support::AddUser(site_, user);
  }
  testing_support::SetGroupRights(site_, "Member", {{1, "VI"}, {4, "VS"}, {6, "VS"}, {9, "VS"}, {16, "VS"}});
  site_.Execute(
      "INSERT INTO Reservations (ID, Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, QTimer) "
      "VALUES (701, 'Ash, Jo', 'ann', 'HB-ABC', 'Flight', '2026-03-12 11:00:00', '2026-03-12 12:00:00', 1, 7), "
      "(702, 'Birch, Jo', 'bob', 'HB-ABC', 'Flight', '2026-03-12 12:00:00', '2026-03-12 13:00:00', 1, 8)");
  site_.Execute(
      "INSERT INTO Comments (ID, Notes, Date_Start, Date_End, Login_Id) "
      "VALUES (801, 'Ann keeps the hangar', '2026-03-12 00:00:00', '2026-03-12 23:59:00', 'ann')");
  struct Member {
    std::string login;
    std::unique_ptr<Browser> browser;
    std::string key;
    std::vector<std::string> marks;  // his bookings' marks in the views
  };
  std::vector<Member> members;
  for (const char* login : {"jane", "ann", "bob"}) {
    Member member{login, SignedIn(login), "", {}};
    member.key = testing_support::LinkKeyOf(*member.browser);
    ASSERT_FALSE(member.key.empty()) << login;
    members.push_back(std::move(member));
  }
  site_.Execute("UPDATE Reservations SET ID = 700 WHERE Login_Id = 'jane'");
  members[0].marks = {"r700"};
  members[1].marks = {"r701", "c801"};
  members[2].marks = {"r702"};
  db::Connection connection = site_.Connect();
  pelko::KeptAnswers& kept = db::SharedWithFile<pelko::KeptAnswers>(connection);
  const auto check_turn = [&](const std::string& when) {
    for (const char* view : {kDay, kDayByItem, kMonth}) {
      std::optional<std::size_t> kept_after_first;
      std::string shared;
      for (int turn = 0; turn < 2; ++turn) {
        for (Member& member : members) {
          SCOPED_TRACE(when + ", " + view + ", " + member.login + ", turn " + std::to_string(turn));
          const HttpReply plain = member.browser->Get(view);
          const HttpReply zipped = member.browser->Get(view, {{"Accept-Encoding", "gzip, br"}});
          ASSERT_EQ(plain.status, 200);
          EXPECT_EQ(plain.Header("Cache-Control"), "no-store");
          EXPECT_EQ(zipped.Header("Content-Encoding"), "gzip");
          EXPECT_EQ(Gunzip(zipped.body), plain.body);
          const std::string& page = plain.body;
          EXPECT_NE(page.find(member.key), std::string::npos);
          for (const Member& other : members) {
            if (&other == &member) continue;
            EXPECT_EQ(page.find(other.key), std::string::npos) << "another's link key";
            for (const std::string& mark : other.marks) EXPECT_EQ(OwnMarks(page).find(mark), std::string::npos);
          }
          std::string expected;
          for (const std::string& mark : member.marks) expected += (expected.empty() ? "" : " ") + mark;
          EXPECT_EQ(OwnMarks(page), expected);
          const std::string same = Shared(page, member.key);
          if (shared.empty()) shared = same;
          EXPECT_EQ(same, shared) << "what the group shares";
          if (!kept_after_first) kept_after_first = kept.Count();
        }
      }
      EXPECT_EQ(kept.Count(), *kept_after_first) << when << ", " << view << ": one kept view for the group";
    }
  };
  check_turn("at first");
  // A booking of ann's by the stock sqlite3 and one of bob's by the pages' own connection.
  testing_support::SqliteTool(Database(),
                              "INSERT INTO Reservations (ID, Reservation_Name, Login_Id, Sign, Event, Date_Start, "
                              "Date_End, QueueNr, QTimer) VALUES (703, 'Ash, Jo', 'ann', 'HB-ABC', 'Flight', "
                              "'2026-03-12 14:00:00', '2026-03-12 15:00:00', 1, 9)");
  site_.Execute(
      "INSERT INTO Reservations (ID, Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, QTimer) "
      "VALUES (704, 'Birch, Jo', 'bob', 'HB-ABC', 'Flight', '2026-03-12 15:00:00', '2026-03-12 16:00:00', 1, 10)");
  members[1].marks = {"r701", "r703", "c801"};
  members[2].marks = {"r702", "r704"};
  check_turn("after the writes");
  connection.Close();
}

// A member who sees only part of the club's rows (no "S" on the calendar) is kept a view of his
// own: another member of his group never gets it.
TEST_F(CalendarKeptHttp, AMemberWhoSeesPartOfTheRowsIsKeptAViewOfHisOwn) {
  testing_support::NewUser other = testing_support::Person("vera", "Vogt", "Jo", "Viewer");
  other.password = "Cub Pilot 7";
  testing_support::AddUser(site_, other);
  site_.Execute("UPDATE Reservations SET Login_Id = 'kurt', Reservation_Name = 'Kurz, Jo'");
  std::unique_ptr<Browser> kurt = SignedIn("kurt");
  std::unique_ptr<Browser> vera = SignedIn("vera");
  for (const char* view : {kDay, kDayByItem}) {
    const std::string kurt_page = kurt->Get(view).body;
    const std::string vera_page = vera->Get(view).body;
    EXPECT_EQ(ShownDetails(kurt_page), 1) << view;
    EXPECT_EQ(ShownDetails(vera_page), 0) << view;
    EXPECT_EQ(kurt->Get(view).body, kurt_page) << view;
    EXPECT_EQ(vera->Get(view).body, vera_page) << view;
  }
}

// The day view leaves a block out for Opera 6 (an empty one in today's template): the browser's
// test is in the kept view's key, so each kind of browser is kept a day view of its own, and a
// view asked again by the same kind is the kept one.
TEST_F(CalendarKeptHttp, TheDayViewIsKeptPerKindOfBrowser) {
  std::unique_ptr<Browser> jane = SignedIn("jane");
  db::Connection connection = site_.Connect();
  pelko::KeptAnswers& kept = db::SharedWithFile<pelko::KeptAnswers>(connection);
  const std::string usual = jane->Get(kDay, {{"User-Agent", "Mozilla/5.0"}}).body;
  const std::size_t one = kept.Count();
  const std::string opera = jane->Get(kDay, {{"User-Agent", "Opera 6.0 (Windows)"}}).body;
  EXPECT_EQ(kept.Count(), one + 1);
  EXPECT_EQ(jane->Get(kDay, {{"User-Agent", "Mozilla/5.0"}}).body, usual);
  EXPECT_EQ(jane->Get(kDay, {{"User-Agent", "Opera 6.0 (Windows)"}}).body, opera);
  EXPECT_EQ(kept.Count(), one + 1);
  connection.Close();
}

// Many distinct views keep no more than the installation's memory for kept answers, the oldest
// dropped first; a view asked again after its answer went is written anew, the same.
TEST_F(CalendarKeptHttp, KeptAnswersStayWithinTheirMemory) {
  pelko::Installation installation = pelko::CurrentInstallation();
  installation.kept_answer_bytes = 256 * 1024;
  pelko::UseInstallation(installation);
  std::unique_ptr<Browser> boss = SignedIn("boss");
  const std::string first_view = boss->Get(kDay).body;
  db::Connection connection = site_.Connect();
  pelko::KeptAnswers& kept = db::SharedWithFile<pelko::KeptAnswers>(connection);
  std::size_t most = 0;
  for (int day = 1; day <= 28; ++day) {
    const HttpReply page =
        boss->Get("/calendar.asp?yaxis=day_time_left&calendardate=" + std::to_string(day) + "/2/2026",
                  {{"Accept-Encoding", "gzip"}});
    ASSERT_EQ(page.status, 200);
    most = std::max(most, kept.Bytes());
  }
  EXPECT_LE(most, installation.kept_answer_bytes);
  EXPECT_GT(kept.Count(), 0U);
  EXPECT_LT(kept.Count(), 28U);
  EXPECT_EQ(boss->Get(kDay).body, first_view);
  connection.Close();
  pelko::UseInstallation(pelko::Installation{});
}

// Members view the shown day while another program books on it: each view shows at least every
// booking committed before it was asked, and every answer is a whole page.
TEST_F(CalendarKeptHttp, ReadersNeverSeeAViewOlderThanTheirRequest) {
  std::atomic<int> committed{1};  // the fixture's booking
  std::vector<std::unique_ptr<Browser>> readers;
  for (int n = 0; n < 3; ++n) readers.push_back(SignedIn(n == 1 ? "jane" : "boss"));
  std::vector<std::function<std::string()>> loops;
  for (auto& reader : readers) {
    loops.push_back([&committed, browser = reader.get(), key = testing_support::LinkKeyOf(*reader)]() -> std::string {
      const int before = committed.load();
      const HttpReply page = browser->Get(kDay, {{"Accept-Encoding", "gzip"}});
      const std::string body = page.Header("Content-Encoding") == "gzip" ? Gunzip(page.body) : page.body;
      if (page.status != 200 || body.find("</html>") == std::string::npos) return "not a whole page";
      if (body.find(key) == std::string::npos) return "a page without its reader's link key";
      const int shown = ShownDetails(body);
      if (shown < before) return "a view of " + std::to_string(shown) + " bookings after " + std::to_string(before);
      return "";
    });
  }
  testing_support::OtherProgram writer(Database());
  int hour = 0;
  loops.push_back([&]() -> std::string {
    if (hour >= 40) return "";
    const int minute = hour++;
    writer.Run(
        "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, QTimer) "
        "VALUES ('Roe, Al', 'al', 'HB-ABC', 'Flight', '2026-03-12 12:" +
        std::string(minute < 10 ? "0" : "") + std::to_string(minute) + ":00', '2026-03-12 12:59:00', 1, " +
        std::to_string(minute + 10) + ")");
    committed.fetch_add(1);
    return "";
  });
  const std::vector<std::string> failures =
      testing_support::RunLoopsTogether(std::chrono::milliseconds(1500), 5, loops);
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");
}

}  // namespace
