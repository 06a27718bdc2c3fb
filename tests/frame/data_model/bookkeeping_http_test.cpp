// tests/frame/data_model/bookkeeping_http_test.cpp: another program's writes with a table of the
// server's bookkeeping dropped or made anew, while the server serves and while it is stopped.
//
// The stock sqlite3 drops (or makes anew) each object the server keeps beside the club's data,
// then inserts, changes and deletes bookings and members: every write succeeds. A new session's
// reservation list finds the booking by its search and the directory the member by theirs, the
// queue places the bookings another program made and promotes the waiting one when another
// program deletes the one ahead, and the server has made the object again. `pelko serve` makes
// what another program took while it was stopped again before it answers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "pages/page_table.h"
#include "support/http_client.h"
#include "support/other_program.h"
#include "support/page_kit.h"
#include "support/pelko_command.h"
#include "support/serve_process.h"
#include "support/served_form.h"
#include "support/site_server.h"

namespace {

using testing_support::Browser;
using testing_support::SqliteTool;

constexpr const char* kPassword = "Cub Pilot 7";

class BookkeepingHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::NewUser user = testing_support::Person("boss", "Boss", "Jo", "Administrator");
    user.password = kPassword;
    testing_support::AddUser(site_, user);
    site_.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('HB-ABC', 'C172', 'seed')");
    site_.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Flight', '#00FF00', 'seed')");
    testing_support::CopySiteFiles(site_.Root(),
                                   {"default.asp", "login.asp", "view_denied.asp", "calendar.asp",
                                    "reservation_view.asp", "reservation_delete_reply.asp", "user_main.asp"});
    Start();
  }

  void Start() { server_ = std::make_unique<testing_support::SiteServer>(site_.Root(), pelko::Pages()); }

  std::filesystem::path Database() const { return site_.Root() / "database" / "Reservation.mdb"; }

  // What the stock sqlite3 answers to `sql` on the site's file ("" for writes that succeed).
  std::string Tool(const std::string& sql) const { return SqliteTool(Database(), sql); }

  // A new session of the administrator.
  std::unique_ptr<Browser> NewSession() {
    auto browser = std::make_unique<Browser>(server_->Port());
    EXPECT_EQ(testing_support::SignIn(*browser, "boss", kPassword).status, 302);
    return browser;
  }

  // The reservation list searched for `text` in all its columns, as its search form asks.
  static std::string ListSearch(Browser& browser, const std::string& text) {
    return browser.Get("/reservation_view.asp?SearchWhere=All&SearchFor=" + text).body;
  }

  // The directory searched for `text` in all its columns.
  static std::string DirectorySearch(Browser& browser, const std::string& text) {
    return browser.Get("/user_main.asp?format=list&SearchWhere=All&SearchFor=" + text).body;
  }

  // Deletes the booking named `name` as the calendar's deletion link does (its state, the
  // session's link key): a write of the server that recomputes the item's queue.
  void DeleteThroughThePage(Browser& browser, const std::string& name) {
    const std::string id = Tool("SELECT ID FROM Reservations WHERE Reservation_Name = '" + name + "'");
    ASSERT_FALSE(id.empty()) << name;
    const std::string state = testing_support::TagAttribute(browser.Get("/calendar.asp?month=5&year=2030").body,
                                                            "id=\"cal-state\"", "data-state");
    ASSERT_NE(state.find("&LinkKey="), std::string::npos) << state;
    const testing_support::HttpReply deleted =
        browser.Get("/reservation_delete_reply.asp?ID=" + id + "&RecurrRefId=0&type=1" + state,
                    {{"Referer", browser.Address("/calendar.asp")}});
    ASSERT_EQ(deleted.status, 200) << deleted.body;
    ASSERT_EQ(Tool("SELECT count(*) FROM Reservations WHERE ID = " + id), "0") << name;
  }

  std::string QueueNr(const std::string& name) const {
    return Tool("SELECT ifnull(QueueNr, 'null') FROM Reservations WHERE Reservation_Name = '" + name + "'");
  }

  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::SiteServer> server_;
};

// A booking of HB-ABC on `day` May 2030 from `from` to `to` o'clock, as another program inserts it:
// no queue place of its own (the server's to give), booked at `stamp`.
std::string Booking(const std::string& name, const std::string& login, int day, int from, int to, int stamp) {
  const auto two = [](int number) { return (number < 10 ? "0" : "") + std::to_string(number); };
  const auto at = [&](int hour) { return "'2030-05-" + two(day) + " " + two(hour) + ":00:00'"; };
  return "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QTimer, "
         "RecurrRefId) VALUES ('" +
         name + "', '" + login + "', 'HB-ABC', 'Flight', " + at(from) + ", " + at(to) + ", " + std::to_string(stamp) +
         ", 0);";
}

// Each object of the server's bookkeeping dropped or made anew by the stock sqlite3, while the
// server serves or while it is stopped: every write of sqlite3 that follows succeeds, the new
// session's searches find what it wrote, the queue places and promotes its bookings, and the
// server has the object again.
TEST_F(BookkeepingHttp, AnotherProgramsWritesSucceedAndShowWithTheBookkeepingDroppedOrMadeAnew) {
  struct Case {
    const char* what;
    std::string change;  // what sqlite3 does to the object
    const char* object;  // its name in the file, there again afterwards
  };
  const auto made_by = [this](const std::string& name) {
    return Tool("SELECT sql FROM sqlite_master WHERE name = '" + name + "'") + ";";
  };
  const std::vector<Case> cases = {
      {"the record of changed queues dropped", "DROP TABLE Queue_Changes;", "Queue_Changes"},
      {"the changed periods dropped", "DROP TABLE Queue_Change_Periods;", "Queue_Change_Periods"},
      {"the list's search index dropped", "DROP TABLE Reservations_Search;", "Reservations_Search"},
      {"the directory's search index dropped", "DROP TABLE Users_Search;", "Users_Search"},
      {"the change log dropped", "DROP TABLE Reservation_Change_Log;", "Reservation_Change_Log"},
      {"the list's search index made anew, empty", "DROP TABLE Reservations_Search; " + made_by("Reservations_Search"),
       "Reservations_Search"},
      {"the directory's search index made anew, empty", "DROP TABLE Users_Search; " + made_by("Users_Search"),
       "Users_Search"},
      {"the record of changed queues made anew, empty", "DROP TABLE Queue_Changes; " + made_by("Queue_Changes"),
       "Queue_Changes"},
      {"the index of the rows the queue's window cannot place dropped", "DROP INDEX Reservations_Queue_Odd;",
       "Reservations_Queue_Odd"},
      {"the trigger that empties a changed name's sort key dropped", "DROP TRIGGER Reservations_Order_Stale;",
       "Reservations_Order_Stale"},
  };
  int day = 1;
  for (const bool stopped : {false, true}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (stopped ? ", the server stopped" : ", the server serving");
      const std::string n = std::to_string(day);
      {
        // The session opened before: its kept reads must not outlive the change.
        const std::unique_ptr<Browser> before = NewSession();
        ListSearch(*before, "Wait" + n);
      }
      if (stopped) server_.reset();
      ASSERT_EQ(Tool(c.change), "") << what;
      // Bookings and members inserted, changed and deleted: each write succeeds.
      EXPECT_EQ(Tool(Booking("Head" + n + ", Al", "al", day, 10, 12, day * 10 + 1) +
                     Booking("Wait" + n + ", Al", "al", day, 11, 12, day * 10 + 2) +
                     Booking("Boss" + n + ", Jo", "boss", day, 14, 15, day * 10 + 3) +
                     Booking("Gone" + n + ", Al", "al", day, 16, 17, day * 10 + 4) +
                     "UPDATE Reservations SET Notes = 'typed' WHERE Reservation_Name = 'Wait" + n + ", Al'; " +
                     "DELETE FROM Reservations WHERE Reservation_Name = 'Gone" + n + ", Al';"),
                "")
          << what;
      EXPECT_EQ(Tool("INSERT INTO Users (Login_Id, Lastname, Firstname, UserGroup) VALUES ('m" + n + "', 'Member" + n +
                     "', 'Al', 'Member'), ('g" + n + "', 'Gone" + n +
                     "', 'Al', 'Member'); UPDATE Users SET City = 'Town" + n + "' WHERE Login_Id IN ('m" + n + "', 'g" +
                     n + "'); DELETE FROM Users WHERE Login_Id = 'g" + n + "';"),
                "")
          << what;
      if (stopped) Start();
      const std::unique_ptr<Browser> session = NewSession();
      EXPECT_NE(ListSearch(*session, "Wait" + n).find("Wait" + n + ", Al"), std::string::npos) << what;
      EXPECT_EQ(ListSearch(*session, "Gone" + n).find("Gone" + n + ", Al"), std::string::npos) << what;
      const std::string members = DirectorySearch(*session, "Town" + n);
      EXPECT_NE(members.find("Member" + n), std::string::npos) << what;
      EXPECT_EQ(members.find("Gone" + n), std::string::npos) << what;
      // The server's next write on the item places the bookings sqlite3 made ...
      DeleteThroughThePage(*session, "Boss" + n + ", Jo");
      EXPECT_EQ(QueueNr("Head" + n + ", Al"), "1") << what;
      EXPECT_EQ(QueueNr("Wait" + n + ", Al"), "2") << what;
      // ... and promotes the waiting one when sqlite3 deletes the one ahead.
      ASSERT_EQ(Tool("DELETE FROM Reservations WHERE Reservation_Name = 'Head" + n + ", Al'; " +
                     Booking("Later" + n + ", Jo", "boss", day, 18, 19, day * 10 + 5)),
                "")
          << what;
      DeleteThroughThePage(*session, "Later" + n + ", Jo");
      EXPECT_EQ(QueueNr("Wait" + n + ", Al"), "1") << what;
      EXPECT_EQ(Tool("SELECT count(*) FROM sqlite_master WHERE name = '" + std::string(c.object) + "'"), "1") << what;
      ++day;
    }
  }
  EXPECT_EQ(Tool("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(Tool("INSERT INTO Reservations_Search (Reservations_Search, rank) VALUES ('integrity-check', 1); "
                 "INSERT INTO Users_Search (Users_Search, rank) VALUES ('integrity-check', 1);"),
            "");
}

// `pelko serve` started on a file that the stock sqlite3 took the server's bookkeeping from while
// it was stopped, and wrote to: before it answers anything, the objects are there again, the
// record of changed queues names the item, and the search index holds every row.
TEST(BookkeepingServe, TheStartMakesTheBookkeepingAnotherProgramTookAgainFromTheRows) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bookkeeping_serve_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "site");
  testing_support::CopySiteFiles(dir / "site", {"default.asp"});
  const std::string config = (dir / "pelko.conf").string();
  const testing_support::CommandResult init =
      testing_support::RunPelko("init --config '" + config + "' --site '" + (dir / "site").string() + "'");
  ASSERT_EQ(init.exit_code, 0) << init.output;
  const std::filesystem::path database = dir / "site" / "database" / "Reservation.mdb";
  const auto tool = [&database](const std::string& sql) { return SqliteTool(database, sql); };
  ASSERT_EQ(tool("DROP TABLE Reservations_Search; DROP TABLE Users_Search; DROP TABLE Queue_Changes; "
                 "DROP INDEX Reservations_Queue_Odd; DROP TRIGGER Reservations_Order_Stale; " +
                 Booking("Stopped, Al", "al", 1, 10, 12, 1) +
                 "INSERT INTO Users (Login_Id, Lastname, Firstname, UserGroup, City) VALUES "
                 "('m1', 'Member', 'Al', 'Member', 'Stoptown');"),
            "");
  testing_support::ServeProcess server({"--config", config, "--site", (dir / "site").string(), "--port", "0"});
  ASSERT_NE(testing_support::PortOf(server.FirstLine()), 0);
  EXPECT_EQ(tool("SELECT count(*) FROM sqlite_master WHERE name IN ('Reservations_Search', 'Users_Search', "
                 "'Queue_Changes', 'Reservations_Queue_Odd', 'Reservations_Order_Stale')"),
            "5");
  EXPECT_EQ(tool("SELECT Sign FROM Queue_Changes"), "HB-ABC");
  EXPECT_EQ(tool("SELECT count(*) FROM Reservations_Search WHERE Reservations_Search MATCH '\"Stopped\"'"), "1");
  EXPECT_EQ(tool("SELECT count(*) FROM Users_Search WHERE Users_Search MATCH '\"Stoptown\"'"), "1");
  EXPECT_EQ(tool("INSERT INTO Reservations_Search (Reservations_Search, rank) VALUES ('integrity-check', 1); "
                 "INSERT INTO Users_Search (Users_Search, rank) VALUES ('integrity-check', 1); PRAGMA integrity_check"),
            "ok");
  EXPECT_EQ(server.Stop().first, 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
