// tests/reservations/reservation_list_pages_test.cpp: deep pages of the reservation list.
//
// A deep page of a list that is not searched is read by the list's ids kept behind the count's
// change counter: at every depth, in every order (ties included), for a member who sees every
// row and one who sees only its own, it lists the rows of the plain query with LIMIT and OFFSET,
// also after writes of another program; while the ids are kept it runs no more statements than
// the first page; and pages served on threads while another connection keeps changing the order
// each show the rows of one state of the table.
#include <atomic>
#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "check_list_fixture.h"
#include "pages/page_table.h"
#include "platform/db/connection.h"
#include "reservations/reservation_list_query.h"
#include "support/http_client.h"
#include "support/other_program.h"
#include "support/site_server.h"

namespace check_list_test {
namespace {

// 1,400 rows whose names, ends, starts, items and events repeat (many ties in every order), a
// fifth of them the member "own"'s, a tenth second in their queue.
constexpr int kRows = 1400;
constexpr const char* kTiedRows =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1400) "
    "INSERT INTO Reservations (ID, Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, "
    "QueueRefId, QTimer) "
    "SELECT i, CASE i % 3 WHEN 0 THEN 'Doe, Jane' WHEN 1 THEN 'Roe, Rick' ELSE 'Smith, Al' END, "
    "CASE WHEN i % 5 = 0 THEN 'own' ELSE 'member' END, 'HB-' || (i % 4), CASE WHEN i % 2 = 0 THEN 'Tour' ELSE "
    "'Solo' END, date('2026-01-01', '+' || (i % 37) || ' days') || ' 08:00:00', "
    "date('2026-01-01', '+' || (i % 29) || ' days') || ' 10:00:00', 1 + (i % 10 = 0), i % 7, i FROM n";

class ListDeepPages : public ListPage {
 protected:
  struct Viewer {
    const char* user;
    const char* name;
    const char* rows;  // the plain query's condition of the rows the viewer sees
  };
  static constexpr Viewer kMember{"member", "Doe, Jane", "1 = 1"};
  static constexpr Viewer kOwn{"own", "Roe, Rick", "Login_Id = 'own' OR Reservation_Name = 'Roe, Rick'"};

  // The list's order with each sort key column as the text it is the key of, in the READER
  // collation: the order the keys must give.
  static std::string TextOrder(std::string order) {
    for (const auto& [key, text] :
         {std::pair{"Name_Order", "Reservation_Name COLLATE READER"}, std::pair{"Sign_Order", "Sign COLLATE READER"},
          std::pair{"Event_Order", "Event COLLATE READER"}}) {
      for (std::size_t at; (at = order.find(key)) != std::string::npos;) order.replace(at, std::strlen(key), text);
    }
    return order;
  }

  // The ids of a page as the plain query lists them (the page limited to the list's pages).
  std::vector<std::string> Expected(const Viewer& viewer, const std::string& key, bool queue, long long page) {
    pelko::reservations::ListState state;
    state.default_order = key.empty();
    state.orderby = key.empty() ? std::string(pelko::reservations::kDefaultSortKey) : key;
    if (queue) state.search_where = std::string(pelko::reservations::kQueueColumn);
    const std::string where =
        std::string(" WHERE (") + viewer.rows + ")" + (queue ? " AND QueueNr IN (1,2,3,4,5,6,7,8,9)" : "");
    const long long rows = std::stoll(Column("SELECT count(*) FROM Reservations" + where).front());
    const long long shown = std::max(1LL, std::min(page, (rows + 19) / 20));
    return Column("SELECT ID FROM Reservations" + where + TextOrder(pelko::reservations::OrderClause(state)) +
                  " LIMIT 20 OFFSET " + std::to_string((shown - 1) * 20));
  }

  // Each page of `pages` in each order, twice (read anew, then from the kept ids), as expected.
  void CheckPages(const Viewer& viewer, const std::vector<std::string>& keys, const std::vector<long long>& pages) {
    for (const std::string& key : keys) {
      for (const bool queue : {false, true}) {
        for (const long long page : pages) {
          SCOPED_TRACE(std::string(viewer.user) + " / " + (key.empty() ? "default" : key) + (queue ? " / queue" : "") +
                       " / page " + std::to_string(page));
          const std::vector<std::string> expected = Expected(viewer, key, queue, page);
          ASSERT_FALSE(expected.empty());
          std::vector<std::pair<std::string, std::string>> query = {{"page", std::to_string(page)}};
          if (!key.empty()) query.emplace_back("orderby", key);
          if (queue) query.emplace_back("SearchWhere", "QueueNr");
          for (int view = 0; view < 2; ++view) {
            const PageRun run = List(query, viewer.user, viewer.name);
            ASSERT_FALSE(run.failed()) << run.error;
            EXPECT_EQ(Ids(run.output), expected) << "view " << view;
          }
        }
      }
    }
  }
};

TEST_F(ListDeepPages, EveryDepthAndOrderListsTheRowsOfThePlainQuery) {
  site_.Execute(kTiedRows);
  const std::vector<std::string> keys(std::begin(kListOrders), std::end(kListOrders));
  // Page 50 skips 980 rows along the order, page 51 and on are read by the kept ids; 70 is the
  // member's last page, 999 beyond it; the member "own" sees 560 rows (28 pages).
  CheckPages(kMember, keys, {1, 50, 51, 52, 66, 70, 999});
  CheckPages(kOwn, {keys[0], keys[3], keys[8]}, {1, 27, 28, 999});

  // Another program moves rows to the front, deletes some, renames others (which reorders them)
  // and adds some: each deep page after each write lists the rows as they are now.
  testing_support::OtherProgram other(site_.DatabaseFile());
  const char* writes[] = {
      "UPDATE Reservations SET Date_End = '2027-01-01 10:00:00' WHERE ID % 97 = 0",
      "DELETE FROM Reservations WHERE ID % 13 = 0",
      "UPDATE Reservations SET Reservation_Name = 'Able, Ann' WHERE ID % 11 = 0",
      "INSERT INTO Reservations (ID, Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, QTimer) "
      "SELECT ID + 2000, Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, QTimer "
      "FROM Reservations WHERE ID % 17 = 0",
  };
  for (const char* write : writes) {
    SCOPED_TRACE(write);
    other.Run(write);
    CheckPages(kMember, {keys[0], keys[1], keys[6], keys[9]}, {51, 60, 999});
  }
}

TEST_F(ListDeepPages, AKeptDeepPageRunsTheStatementsOfTheFirst) {
  site_.Execute(kTiedRows);
  for (const std::string& key : {kListOrders[0], kListOrders[4]}) {
    SCOPED_TRACE(key);
    std::vector<std::pair<std::string, std::string>> first = {{"page", "1"}};
    std::vector<std::pair<std::string, std::string>> deep = {{"page", "66"}};
    if (!key.empty()) {
      first.emplace_back("orderby", key);
      deep.emplace_back("orderby", key);
    }
    List(first);
    List(deep);
    EXPECT_EQ(ListStatements(deep), ListStatements(first));
  }
}

// The rows' ids of a served list page, in order (from their deletion links).
std::vector<std::string> ServedIds(const std::string& body) {
  static const std::regex kRow(R"(reservation_delete_reply\.asp\?type=1&amp;ID=(\d+)&)");
  std::vector<std::string> ids;
  for (auto it = std::sregex_iterator(body.begin(), body.end(), kRow); it != std::sregex_iterator(); ++it) {
    ids.push_back((*it)[1]);
  }
  return ids;
}

// Readers on four threads ask the real server for a deep page while another connection keeps
// moving half of the rows from the front of their ties to the back and back: every page served is
// the page of one of the two states, whole (the count, the kept ids and the rows agree), and the
// page after the last move is the page of the last state.
TEST_F(ListDeepPages, PagesServedWhileAnotherConnectionReordersAreOfOneState) {
  site_.Execute(kTiedRows);
  site_.Execute("UPDATE Group_Rights SET Menuitem2 = 'VSUD' WHERE UserGroup = 'Member'");
  testing_support::CopySiteFiles(site_.Root(), {"reservation_view.asp"});
  testing_support::AddSignInHook(site_.Root());
  std::vector<pelko::PageEntry> entries(pelko::Pages().Entries().begin(), pelko::Pages().Entries().end());
  entries.push_back(testing_support::kSignInHookPage);
  const pelko::PageRegistry registry{std::span<const pelko::PageEntry>(entries)};
  testing_support::SiteServer server(site_.Root(), registry);

  const std::string target = "/reservation_view.asp?page=60";
  // Every second row that ends as the page's first row does moves to the front of those rows by
  // its name, or to their back: the page's rows change, and so does the order of the rows the two
  // pages share.
  const std::string first =
      Column("SELECT ID FROM Reservations ORDER BY Date_End DESC, Reservation_Name, ID LIMIT 1 OFFSET 1180").front();
  constexpr const char* kMove =
      "UPDATE Reservations SET Reservation_Name = ? WHERE ID % 2 = 0 AND Date_End = (SELECT Date_End FROM "
      "Reservations WHERE ID = ?)";
  const std::string front = "Aaa, Ann";
  const std::string back = "Zzz, Zoe";
  const auto served = [&](testing_support::Browser& browser) {
    const testing_support::HttpReply reply = browser.Get(target);
    EXPECT_EQ(reply.status, 200);
    return ServedIds(reply.body);
  };
  testing_support::Browser probe(server.Port());
  ASSERT_EQ(testing_support::SignInThroughHook(probe, "member").status, 200);
  site_.Execute(kMove, back, first);
  const std::vector<std::string> at_back = served(probe);
  site_.Execute(kMove, front, first);
  const std::vector<std::string> at_front = served(probe);
  ASSERT_EQ(at_back.size(), 20U);
  ASSERT_EQ(at_front.size(), 20U);
  ASSERT_NE(at_back, at_front);

  constexpr int kReaders = 4;
  constexpr int kReads = 40;
  std::vector<std::unique_ptr<testing_support::Browser>> browsers;
  for (int reader = 0; reader < kReaders; ++reader) {
    browsers.push_back(std::make_unique<testing_support::Browser>(server.Port()));
    ASSERT_EQ(testing_support::SignInThroughHook(*browsers.back(), "member").status, 200);
  }
  std::atomic<int> reading = kReaders;
  std::atomic<int> torn = 0;
  std::vector<std::thread> readers;
  for (int reader = 0; reader < kReaders; ++reader) {
    readers.emplace_back([&, reader] {
      for (int read = 0; read < kReads; ++read) {
        const std::vector<std::string> ids = served(*browsers[static_cast<std::size_t>(reader)]);
        if (ids != at_back && ids != at_front) ++torn;
      }
      --reading;
    });
  }
  int moves = 0;
  {
    db::Connection writer = site_.Connect();
    while (reading.load() > 0 && moves < 5000) writer.Execute(kMove, ++moves % 2 ? back : front, first);
    writer.Close();
  }
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(torn, 0);
  EXPECT_GT(moves, 0);
  EXPECT_EQ(served(probe), moves % 2 ? at_back : at_front);
}

}  // namespace
}  // namespace check_list_test
