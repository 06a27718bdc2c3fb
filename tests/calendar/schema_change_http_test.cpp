// tests/calendar/schema_change_http_test.cpp: another program's change of the schema is a change:
// the stock sqlite3 rebuilding Reservations by SQLite's recipe for changing a table, or dropping
// a trigger and making it again with a booking between, while the server serves; the next view of
// a new session shows the booking. With a table or row of the server's bookkeeping dropped,
// another program's own booking succeeds, and the server makes the bookkeeping again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pages/page_table.h"
#include "support/http_client.h"
#include "support/other_program.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/site_server.h"

namespace {

using testing_support::Browser;
using testing_support::SqliteTool;

constexpr const char* kDay = "/calendar.asp?yaxis=day_time_left&calendardate=12/3/2026";

// A booking on the shown day, as another program inserts it into `table`.
std::string Booking(const std::string& table, const std::string& name, int hour) {
  const auto at = [](int h) { return "'2026-03-12 " + std::string(h < 10 ? "0" : "") + std::to_string(h) + ":00:00'"; };
  const std::string start = at(hour);
  const std::string end = at(hour + 1);
  return "INSERT INTO " + table +
         " (Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, QTimer) VALUES ('" + name +
         "', 'al', 'HB-ABC', 'Flight', " + start + ", " + end + ", 1, " + std::to_string(hour) + ");";
}

class SchemaChangeHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::NewUser user = testing_support::Person("boss", "Boss", "Jo", "Administrator");
    user.password = "Cub Pilot 7";
    testing_support::AddUser(site_, user);
    site_.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('HB-ABC', 'C172', 'seed')");
    site_.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Flight', '#00FF00', 'seed')");
    site_.Execute(Booking("Reservations", "Doe, Jo", 8));
    testing_support::CopySiteFiles(site_.Root(), {"default.asp", "login.asp", "calendar.asp"});
    server_ = std::make_unique<testing_support::SiteServer>(site_.Root(), pelko::Pages());
  }

  // The day view of a session signed in anew.
  std::string NewSessionsView() {
    Browser browser(server_->Port());
    EXPECT_EQ(testing_support::SignIn(browser, "boss", "Cub Pilot 7").status, 302);
    const testing_support::HttpReply reply = browser.Get(kDay);
    EXPECT_EQ(reply.status, 200);
    return reply.body;
  }

  // The statement that made `name` (a table or trigger), as the file holds it.
  std::string MadeBy(const std::string& name) {
    return SqliteTool(Database(), "SELECT sql FROM sqlite_master WHERE name = '" + name + "'");
  }

  std::filesystem::path Database() const { return site_.Root() / "database" / "Reservation.mdb"; }

  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::SiteServer> server_;
};

// Each change of the schema by the stock sqlite3, with a booking the server's triggers never
// counted, shows that booking in the next view of a new session (and of the session that kept it).
TEST_F(SchemaChangeHttp, ABookingMadeWithTheSchemaChangedShowsInTheNextView) {
  std::string made = MadeBy("Reservations");
  made.replace(made.find("Reservations"), std::string("Reservations").size(), "Rebuilt");
  const std::string columns = "SELECT group_concat(name, ', ') FROM pragma_table_info('Reservations')";
  const std::string copied = SqliteTool(Database(), columns);
  const std::string count_insert = MadeBy("Count_Reservations_INSERT");
  ASSERT_NE(count_insert.find("CREATE TRIGGER"), std::string::npos);
  struct Case {
    const char* what;
    std::string sql;
    const char* shown;
  };
  const Case cases[] = {
      {"the table rebuilt by SQLite's recipe, a booking added to the new one",
       "PRAGMA foreign_keys = OFF; BEGIN; " + made + "; INSERT INTO Rebuilt (" + copied + ") SELECT " + copied +
           " FROM Reservations; " + Booking("Rebuilt", "Rebuilt, Al", 12) +
           " DROP TABLE Reservations; ALTER TABLE Rebuilt RENAME TO Reservations; COMMIT;",
       "Rebuilt, Al"},
      {"a counting trigger dropped, a booking, the trigger made again",
       "DROP TRIGGER Count_Reservations_INSERT; " + Booking("Reservations", "Uncounted, Al", 14) + count_insert + ";",
       "Uncounted, Al"},
  };
  Browser kept(server_->Port());
  ASSERT_EQ(testing_support::SignIn(kept, "boss", "Cub Pilot 7").status, 302);
  for (const Case& c : cases) {
    // Kept: the view asked twice.
    kept.Get(kDay);
    ASSERT_EQ(kept.Get(kDay).body.find(c.shown), std::string::npos) << c.what;
    ASSERT_EQ(SqliteTool(Database(), c.sql), "") << c.what;
    EXPECT_NE(NewSessionsView().find(c.shown), std::string::npos) << c.what;
    EXPECT_NE(kept.Get(kDay).body.find(c.shown), std::string::npos) << c.what;
  }
  EXPECT_EQ(SqliteTool(Database(), "PRAGMA integrity_check"), "ok");
}

// With a view, row or table of the server's bookkeeping dropped, the stock sqlite3's own booking
// succeeds and shows in the next view; the server makes the bookkeeping again for what follows.
TEST_F(SchemaChangeHttp, AnotherProgramsBookingSucceedsWithTheBookkeepingDropped) {
  struct Case {
    const char* what;
    const char* drop;
    const char* remade;  // a query whose answer is 1 once the server made it again
  };
  const Case cases[] = {
      {"the change log", "DROP TABLE Reservation_Change_Log",
       "SELECT count(*) FROM sqlite_master WHERE name = 'Reservation_Change_Log'"},
      {"the reservations' counter", "DROP VIEW Reservation_Changes",
       "SELECT count(*) FROM Reservation_Changes WHERE Counter IS NOT NULL"},
      {"the frame's counters", "DROP VIEW Change_Counters",
       "SELECT count(*) FROM Change_Counters WHERE Settings IS NOT NULL"},
      {"every counter's row", "DELETE FROM sqlite_sequence",
       "SELECT count(*) FROM Reservation_Changes WHERE Counter IS NOT NULL"},
  };
  Browser kept(server_->Port());
  ASSERT_EQ(testing_support::SignIn(kept, "boss", "Cub Pilot 7").status, 302);
  int hour = 9;
  for (const Case& c : cases) {
    kept.Get(kDay);
    ASSERT_EQ(SqliteTool(Database(), c.drop), "") << c.what;
    const std::string name = "Booked, No " + std::to_string(hour);
    EXPECT_EQ(SqliteTool(Database(), Booking("Reservations", name, hour)), "") << c.what;
    EXPECT_NE(NewSessionsView().find(name), std::string::npos) << c.what;
    EXPECT_EQ(SqliteTool(Database(), c.remade), "1") << c.what;
    // What the server made again counts the next booking.
    const std::string next = "Counted, No " + std::to_string(hour);
    EXPECT_EQ(SqliteTool(Database(), Booking("Reservations", next, hour + 1)), "") << c.what;
    EXPECT_NE(kept.Get(kDay).body.find(next), std::string::npos) << c.what;
    hour += 2;
  }
  EXPECT_EQ(SqliteTool(Database(), "PRAGMA integrity_check"), "ok");
}

}  // namespace
