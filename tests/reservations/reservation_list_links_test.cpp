// tests/reservations/reservation_list_links_test.cpp: the users, items and events the list's
// cells link to, and the events' colours.
//
// A row's person, item and event link to the first user, item and event (by ID) whose display
// name, sign or name equals the row's as the database compares texts; the event's text takes the
// colour of the first event named as the row's event without the spaces around it. The rows of a
// table of such cases are looked up as the page looks them up and, beside it, by the database
// itself (a correlated look-up per row): both give the same. Users, items and events are kept
// behind their change counters, so a write by another program is seen by the next page, also
// while pages on other threads read them, and on a database made before the events' counter.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "check_list_fixture.h"
#include "frame/colours.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "reservations/reservation_list_links.h"
#include "support/loops_together.h"
#include "support/other_program.h"

namespace check_list_test {
namespace {

// What the database itself finds for each reservation (by ID): user and item.
constexpr const char* kDatabaseLookUps =
    "SELECT R.ID, "
    "(SELECT U.ID FROM Users U WHERE trim(ifnull(U.Lastname, '') || ', ' || ifnull(U.Firstname, '') || ' ' || "
    "ifnull(U.Middlename, '')) = +R.Reservation_Name COLLATE NOCASE ORDER BY U.ID LIMIT 1), "
    "(SELECT A.ID FROM Aircrafts A WHERE A.Sign = R.Sign ORDER BY A.ID LIMIT 1) "
    "FROM Reservations R ORDER BY R.ID";

// What the database itself finds for each reservation (by ID): the colour of the first event
// named as its event without the spaces around it, and the first event of its event.
constexpr const char* kDatabaseEvents =
    "SELECT R.ID, "
    "(SELECT E.Color FROM Events E WHERE E.Event = trim(ifnull(R.Event, ''), ' ') ORDER BY E.ID LIMIT 1), "
    "(SELECT E.ID FROM Events E WHERE E.Event = R.Event ORDER BY E.ID LIMIT 1) "
    "FROM Reservations R ORDER BY R.ID";

std::string Shown(const vb::Variant& value) { return value.IsNull() ? "null" : value.ToText(); }
std::string Shown(const std::optional<long long>& id) { return id ? std::to_string(*id) : "null"; }

class ListLinks : public ListPage {
 protected:
  // Each reservation's "id: user item" as the database finds them.
  std::vector<std::string> ByTheDatabase() {
    db::Connection connection = site_.Connect();
    std::vector<std::string> rows;
    for (db::Recordset found = connection.Execute(kDatabaseLookUps); !found.Eof(); found.MoveNext()) {
      rows.push_back(Shown(found.Field(0)) + ": " + Shown(found.Field(1)) + " " + Shown(found.Field(2)));
    }
    return rows;
  }
  // The same as the page finds them, from the reservations' fields as the page reads them.
  std::vector<std::string> ByThePage() {
    db::Connection connection = site_.Connect();
    const auto users = pelko::reservations::ReadUserIds(connection);
    const auto items = pelko::reservations::ReadItemIds(connection);
    std::vector<std::string> rows;
    for (db::Recordset found = connection.Execute("SELECT * FROM Reservations ORDER BY ID"); !found.Eof();
         found.MoveNext()) {
      rows.push_back(Shown(found.Field("ID")) + ": " + Shown(users->Of(found.Field("Reservation_Name"))) + " " +
                     Shown(items->Of(found.Field("Sign"))));
    }
    return rows;
  }
  // Each reservation's "id: ink event" as the database finds them (the ink of a found colour as
  // a page writes it) and as the page finds them.
  std::vector<std::string> EventsByTheDatabase() {
    db::Connection connection = site_.Connect();
    std::vector<std::string> rows;
    for (db::Recordset found = connection.Execute(kDatabaseEvents); !found.Eof(); found.MoveNext()) {
      const vb::Variant& colour = found.Field(1);
      const std::string ink =
          colour.IsNull() ? "#000000" : pelko::LegibleInk(pelko::ValidColour(pelko::TrimBlanks(colour.ToText())));
      rows.push_back(Shown(found.Field(0)) + ": " + ink + " " + Shown(found.Field(2)));
    }
    return rows;
  }
  std::vector<std::string> EventsByThePage() {
    db::Connection connection = site_.Connect();
    const auto events = pelko::reservations::ReadEvents(connection);
    std::vector<std::string> rows;
    for (db::Recordset found = connection.Execute("SELECT * FROM Reservations ORDER BY ID"); !found.Eof();
         found.MoveNext()) {
      const vb::Variant& event = found.Field("Event");
      rows.push_back(Shown(found.Field("ID")) + ": " + events->InkOf(event) + " " + Shown(events->ids.Of(event)));
    }
    return rows;
  }
  void Book(long long id, const char* name, const char* sign) {
    const auto value = [](const char* text) { return text ? vb::Variant(text) : vb::Variant::Null(); };
    Add({id, "", "member", "", "2026-05-01 08:00:00", "2026-05-01 10:00:00"});
    site_.Execute("UPDATE Reservations SET Reservation_Name = ?, Sign = ? WHERE ID = ?", value(name), value(sign), id);
  }
};

TEST_F(ListLinks, EveryRowFindsWhatTheDatabaseFinds) {
  // Users 1-3 come from the fixture: "Doe, Jane", "Roe, Rick", "Boss, Bea".
  site_.Execute(
      "INSERT INTO Users (ID, Login_Id, Lastname, Firstname, Middlename) VALUES "
      "(4, 'u4', 'DOE', 'jane', NULL), (5, 'u5', 'Éclair', 'Anne', 'Marie'), "
      "(6, 'u6', NULL, NULL, NULL), (7, 'u7', '  Pad', 'Al  ', ''), (8, 'u8', 'Ölz', 'Eva', ' ')");
  site_.Execute(
      "INSERT INTO Aircrafts (ID, Sign) VALUES (1, 'HB-A'), (2, 'hb-a'), (3, NULL), (4, 'HB-É'), "
      "(5, ''), (6, 'HB-B ')");
  struct Row {
    const char* name;  // nullptr: Null
    const char* sign;
  } const rows[] = {
      {"Doe, Jane", "HB-A"},           // exact, each the first of two that compare equal
      {"doe, JANE", "hb-A"},           // other letter case
      {"éCLAIR, anne marie", "hb-é"},  // letters beyond ASCII in other case: other texts to NOCASE
      {",", ""},                       // a user of no name parts; the empty sign
      {"Pad, Al", "HB-B"},             // blanks trimmed off the display name, not off a sign
      {"  Pad, Al", "HB-B "},          // the row's own blanks count
      {"Ölz, Eva", nullptr},           // no sign
      {nullptr, "HB-X"},               // no name; a sign no item has
      {"Nobody, Here", "HB-AB"},       // a name no user has; a longer sign is another sign
      {"DOE, jane", "hb-a"},           // as the later of two is stored: the first one still
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) Book(static_cast<long long>(i + 1), rows[i].name, rows[i].sign);
  const std::vector<std::string> expected = ByTheDatabase();
  EXPECT_EQ(ByThePage(), expected);
  // Spelled out, so that the database's answer is the one meant.
  EXPECT_EQ(expected, (std::vector<std::string>{"1: 1 1", "2: 1 1", "3: null null", "4: 6 5", "5: 7 null", "6: null 6",
                                                "7: 8 null", "8: null null", "9: null null", "10: 1 1"}));
}

TEST_F(ListLinks, EveryEventFindsWhatTheDatabaseFinds) {
  site_.Execute(
      "INSERT INTO Events (ID, Event, Color) VALUES (1, 'Solo', '#005500'), (2, 'SOLO', '#FF0000'), "
      "(3, 'Tour', NULL), (4, '', '#123456'), (5, ' Pad ', '#00AA00'), (6, 'Pad', '#AA0000'), "
      "(7, 'Élan', 'navy'), (8, NULL, '#111111'), (9, 'Bad', ' Red '), (10, 'Junk', 'not a colour'), "
      "(11, CAST('Blob' AS BLOB), '#222222'), (12, 'Pale', '#FFFF00')");
  const char* const events[] = {
      "Solo",     // exact, the first of two that compare equal
      "sOLO",     // other letter case
      "SOLO ",    // its colour without the spaces around it; no event of its own
      " Pad ",    // the colour of "Pad", the event " Pad "
      "Pad",      //
      "  Pad",    // another text
      nullptr,    // no event: the colour of the empty name
      "",         // the empty name
      "Tour",     // an event without colour
      "éLAN",     // letters beyond ASCII in other case: another text to NOCASE
      "Bad",      // a colour with blanks around it
      "Junk",     // no valid colour
      "Blob",     // only an event stored as text has a name
      "Pale",     // a colour too light to read, darkened
      "Nothing",  // no event of that name
  };
  for (std::size_t i = 0; i < std::size(events); ++i) {
    const auto id = static_cast<long long>(i + 1);
    Add({id, "Doe, Jane", "member", "", "2026-05-01 08:00:00", "2026-05-01 10:00:00"});
    site_.Execute("UPDATE Reservations SET Event = ? WHERE ID = ?",
                  events[i] ? vb::Variant(events[i]) : vb::Variant::Null(), id);
  }
  const std::vector<std::string> expected = EventsByTheDatabase();
  EXPECT_EQ(EventsByThePage(), expected);
  // Spelled out, so that the database's answer is the one meant.
  const std::string pale = pelko::LegibleInk("#FFFF00");
  ASSERT_NE(pale, "#FFFF00");
  EXPECT_EQ(expected, (std::vector<std::string>{"1: #005500 1", "2: #005500 1", "3: #005500 null", "4: #AA0000 5",
                                                "5: #AA0000 6", "6: #AA0000 null", "7: #123456 null", "8: #123456 4",
                                                "9: #000000 3", "10: #000000 null", "11: Red 9", "12:  10",
                                                "13: #000000 null", "14: " + pale + " 12", "15: #000000 null"}));
}

TEST_F(ListLinks, WritesOfAnotherProgramAreSeenByTheNextPage) {
  site_.Execute("INSERT INTO Aircrafts (ID, Sign) VALUES (1, 'HB-A')");
  Add({1, "Doe, Jane", "member", "HB-A", "2026-05-01 08:00:00", "2026-05-01 10:30:00", "Solo"});
  const auto shows = [&](const std::string& part) {
    const PageRun run = List({});
    EXPECT_FALSE(run.failed()) << run.error;
    return run.output.find(part) != std::string::npos;
  };
  site_.Execute("INSERT INTO Events (ID, Event, Color) VALUES (1, 'Solo', '#005500')");
  EXPECT_TRUE(shows("user_edit.asp?ID=1\""));
  EXPECT_TRUE(shows("item_edit.asp?ID=1\""));
  EXPECT_TRUE(shows("<a href=\"event_edit.asp?ID=1\"><font face=\"FF\" size=\"2\" color=\"#005500\">Solo</font></a>"));
  testing_support::OtherProgram other(site_.DatabaseFile());
  other.Run("UPDATE Users SET ID = 41 WHERE ID = 1");
  other.Run("UPDATE Aircrafts SET ID = 42 WHERE ID = 1");
  other.Run("UPDATE Events SET ID = 43, Color = '#0000AA' WHERE ID = 1");
  const PageRun run = List({});
  EXPECT_NE(run.output.find("user_edit.asp?ID=41\""), std::string::npos);
  EXPECT_NE(run.output.find("item_edit.asp?ID=42\""), std::string::npos);
  EXPECT_NE(run.output.find("event_edit.asp?ID=43\"><font face=\"FF\" size=\"2\" color=\"#0000AA\">Solo<"),
            std::string::npos);
  other.Run("DELETE FROM Aircrafts");
  other.Run("UPDATE Users SET Lastname = 'Roe' WHERE ID = 41");
  other.Run("UPDATE Events SET Event = 'Tour'");
  EXPECT_FALSE(shows("item_edit.asp?ID="));
  EXPECT_FALSE(shows("user_edit.asp?ID=41\""));
  EXPECT_TRUE(shows("<font color=\"#000000\">Solo</font>"));  // no event: no link, the plain ink
  EXPECT_FALSE(shows("event_edit.asp?ID="));
}

// While nothing changes, a page finds the users, items and events its rows link to, the events'
// inks and the items' colours without a statement of their own: the request's counters confirm
// them, and the counters themselves stand without a statement while nothing was committed, as the
// rows the page-view notice needs do, and so does the mail rule. Its statements are the list's
// count and rows.
TEST_F(ListLinks, AKeptPageReadsWhatItsCellsShowWithoutStatements) {
  site_.Execute("INSERT INTO Aircrafts (ID, Sign) VALUES (1, 'HB-A')");
  site_.Execute("INSERT INTO Events (ID, Event, Color) VALUES (1, 'Solo', '#005500')");
  Add({1, "Doe, Jane", "member", "HB-A", "2026-05-01 08:00:00", "2026-05-01 10:30:00", "Solo"});
  ListStatements({});  // fills the new row's sort keys: a write
  ListStatements({});  // reads what the page keeps
  EXPECT_EQ(ListStatements({}), 2);
  const PageRun run = List({});
  EXPECT_NE(run.output.find("user_edit.asp?ID=1\""), std::string::npos);
  EXPECT_NE(run.output.find("item_edit.asp?ID=1\""), std::string::npos);
  EXPECT_NE(run.output.find("event_edit.asp?ID=1\"><font face=\"FF\" size=\"2\" color=\"#005500\">Solo<"),
            std::string::npos);
}

// A database made before the events' counter gets it (table, row and triggers) on its first page,
// and a write by another program is seen from then on.
TEST_F(ListLinks, ADatabaseMadeBeforeTheEventsCounterGetsIt) {
  site_.Execute("INSERT INTO Events (ID, Event, Color) VALUES (1, 'Solo', '#005500')");
  Add({1, "Doe, Jane", "member", "", "2026-05-01 08:00:00", "2026-05-01 10:30:00", "Solo"});
  testing_support::OtherProgram other(site_.DatabaseFile());
  other.Run("DROP VIEW Event_Changes");
  for (const char* event : {"INSERT", "UPDATE", "DELETE"}) other.Run(std::string("DROP TRIGGER Count_Events_") + event);
  db::CloseIdleHandles(site_.DatabaseFile());
  const auto shows = [&](const std::string& part) {
    const PageRun run = List({});
    EXPECT_FALSE(run.failed()) << run.error;
    return run.output.find(part) != std::string::npos;
  };
  EXPECT_TRUE(shows("event_edit.asp?ID=1\"><font face=\"FF\" size=\"2\" color=\"#005500\">Solo<"));
  other.Run("UPDATE Events SET ID = 2, Color = '#0000AA'");
  EXPECT_TRUE(shows("event_edit.asp?ID=2\"><font face=\"FF\" size=\"2\" color=\"#0000AA\">Solo<"));
}

// Readers on threads while another connection moves a name, a sign and an event's name with its
// colour from one record to the other again and again: each read finds exactly one record of each
// and the event's colour with its name (never a torn or empty read), and the read after the last
// change finds the last state.
TEST_F(ListLinks, ReadersOnThreadsWhileUsersItemsAndEventsChange) {
  site_.Execute("INSERT INTO Aircrafts (ID, Sign) VALUES (1, 'HB-A'), (2, 'HB-B')");
  site_.Execute("INSERT INTO Events (ID, Event, Color) VALUES (1, 'Solo', '#005500'), (2, 'Tour', '#0000AA')");
  constexpr int kReaders = 4;
  const vb::Variant jane("Doe, Jane");
  const vb::Variant sign("HB-A");
  const vb::Variant solo("Solo");
  db::Connection writer = site_.Connect();
  std::vector<db::Connection> connections;
  for (int r = 0; r < kReaders; ++r) connections.push_back(site_.Connect());
  int changes = 0;  // the writer's loop alone counts
  std::vector<std::function<std::string()>> loops;
  loops.emplace_back([&]() -> std::string {
    const bool odd = ++changes % 2 == 1;
    db::Transaction transaction = writer.BeginTransaction();
    writer.Execute(
        "UPDATE Users SET Lastname = CASE WHEN ID = ? THEN 'Doe' ELSE 'Roe' END, "
        "Firstname = CASE WHEN ID = ? THEN 'Jane' ELSE 'Rick' END WHERE ID IN (1, 2)",
        odd ? 2 : 1, odd ? 2 : 1);
    writer.Execute("UPDATE Aircrafts SET Sign = CASE WHEN ID = ? THEN 'HB-A' ELSE 'HB-B' END", odd ? 2 : 1);
    writer.Execute(
        "UPDATE Events SET Event = CASE WHEN ID = ? THEN 'Solo' ELSE 'Tour' END, "
        "Color = CASE WHEN ID = ? THEN '#005500' ELSE '#0000AA' END",
        odd ? 2 : 1, odd ? 2 : 1);
    transaction.Commit();
    return "";
  });
  for (int r = 0; r < kReaders; ++r) {
    loops.emplace_back([&, r]() -> std::string {
      db::Connection& connection = connections[static_cast<std::size_t>(r)];
      const auto users = pelko::reservations::ReadUserIds(connection);
      const auto items = pelko::reservations::ReadItemIds(connection);
      const auto events = pelko::reservations::ReadEvents(connection);
      const std::optional<long long> user = users->Of(jane);
      const std::optional<long long> item = items->Of(sign);
      const std::optional<long long> event = events->ids.Of(solo);
      if (!user || (*user != 1 && *user != 2) || users->ids.size() != 3) return "a torn read of the users";
      if (!item || (*item != 1 && *item != 2) || items->ids.size() != 2) return "a torn read of the items";
      if (!event || (*event != 1 && *event != 2) || events->ids.ids.size() != 2) return "a torn read of the events";
      if (events->InkOf(solo) != "#005500" || events->InkOf(vb::Variant("Tour")) != "#0000AA")
        return "an event's colour apart from its name";
      return "";
    });
  }
  const std::vector<std::string> failures =
      testing_support::RunLoopsTogether(std::chrono::milliseconds(500), 100, loops);
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");
  for (db::Connection& connection : connections) connection.Close();
  writer.Close();
  db::Connection connection = site_.Connect();
  const long long last = changes % 2 == 1 ? 2 : 1;
  const auto users = pelko::reservations::ReadUserIds(connection);
  const auto items = pelko::reservations::ReadItemIds(connection);
  const auto events = pelko::reservations::ReadEvents(connection);
  EXPECT_EQ(users->Of(jane), last);
  EXPECT_EQ(items->Of(sign), last);
  EXPECT_EQ(events->ids.Of(solo), last);
}

}  // namespace
}  // namespace check_list_test
