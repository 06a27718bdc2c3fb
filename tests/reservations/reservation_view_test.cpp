// tests/reservations/reservation_view_test.cpp: reservation_view.asp in-process.
//
// The list's query side (sort keys, searches, the owner rule, paging in SQL with the page number
// limited), its header (which sort link carries the page number, the queue bar), its rows (links
// by rights and ownership, person cells by mode, alternating colours) and the confirmation of
// promoted reservations when the user comes from the check page.
#include <regex>

#include "frame/data_model/seed.h"
#include "platform/db/connection.h"
#include "platform/vb/regional.h"
#include "reservations/reservation_list_query.h"
#include "check_list_fixture.h"

namespace check_list_test {
namespace {

TEST(ListQuery, SortKeysAndQueueOrder) {
  using pelko::reservations::ListState;
  using pelko::reservations::OrderClause;
  struct Row {
    std::string orderby;
    bool default_order;
    std::string where;
    std::string clause;
  } const rows[] = {
      {"Date_End_Up", true, "", " ORDER BY Date_End DESC, Name_Order, ID"},
      {"Date_End_Up", false, "", " ORDER BY Date_End DESC, Name_Order, Sign_Order, ID"},
      {"Reservation_Name_Down", false, "", " ORDER BY Name_Order, Date_Start DESC, Sign_Order, ID"},
      {"Sign_Up", false, "Sign", " ORDER BY Sign_Order DESC, Name_Order, ID"},
      {"Event_Down", false, "QueueNr", " ORDER BY Sign, QueueRefId, QueueNr, QTimer, Event_Order, Name_Order, ID"},
  };
  for (const Row& row : rows) {
    ListState state;
    state.orderby = row.orderby;
    state.default_order = row.default_order;
    state.search_where = row.where;
    EXPECT_EQ(OrderClause(state), row.clause) << row.orderby;
  }
  using pelko::reservations::ReadPageNumber;
  EXPECT_EQ(ReadPageNumber(""), 1);
  EXPECT_EQ(ReadPageNumber("abc"), 1);
  EXPECT_EQ(ReadPageNumber("-4"), -4);
  EXPECT_EQ(ReadPageNumber("2.6"), 3);
  EXPECT_EQ(ReadPageNumber("99999999999999999999999"), std::numeric_limits<long long>::max());
}

class ListSearch : public ListPage {
 protected:
  void SetUp() override {
    ListPage::SetUp();
    Add({1, "Doe, Jane", "member", "HB-A", "2026-05-01 08:00:00", "2026-05-01 10:00:00", "Solo", 1});
    Add({2, "Roe, Rick", "own", "HB-B", "2026-05-02 08:00:00", "2026-05-02 10:00:00", "Tour_50%", 2});
    Add({3, "Smith, Al", "someone", "D-EFGH", "2026-06-01 08:00:00", "2026-06-03 10:00:00", "Solo", 3});
    Add({4, "Roe, Rick", "member", "HB-A", "2026-04-01 08:00:00", "2026-04-01 10:00:00", "Solo", 1});
  }
};

// Searches by one column, by all five, by queue position; an unknown column searches nothing;
// SQL and markup characters are searched for as they stand and written back escaped.
TEST_F(ListSearch, SearchesAndDefaultOrder) {
  struct Row {
    const char* where;
    const char* what;
    std::vector<std::string> ids;
  } const rows[] = {
      {"", "", {"3", "2", "1", "4"}},
      {"Sign", "hb-", {"2", "1", "4"}},
      {"Sign", "", {"3", "2", "1", "4"}},
      {"All", "tour", {"2"}},
      {"All", "2026-06", {"3"}},
      {"Event", "50%", {"2"}},
      {"Event", "_", {"2"}},
      {"Reservation_Name", "' OR 1=1 --", {}},
      {"Login_Id", "member", {"3", "2", "1", "4"}},
      {"QueueNr", "2", {"2"}},
      {"QueueNr", "1,3", {"3", "1", "4"}},
      {"QueueNr", "x", {"3", "1", "4", "2"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.where) + " / " + row.what);
    const PageRun run = List({{"SearchWhere", row.where}, {"SearchFor", row.what}});
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Ids(run.output), row.ids) << run.output;
  }
  const PageRun markup = List({{"SearchWhere", "All"}, {"SearchFor", "<b>\"x\"</b>"}});
  EXPECT_NE(markup.output.find("[171]Beige[172]&lt;b&gt;&quot;x&quot;&lt;/b&gt;[173]"), std::string::npos)
      << markup.output;
  EXPECT_NE(markup.output.find("[492]FF[493]2[494]t20[495][496]"), std::string::npos);
}

// A date column matches the search text as the list shows the date (the installation's order and
// separators, day and month without a leading zero, the time on the 24-hour clock) and still as
// stored.
TEST_F(ListSearch, DatesAsTheListShowsThem) {
  struct Row {
    vb::DateOrder order;
    const char* separator;
    const char* where;
    const char* what;
    std::vector<std::string> ids;
  } const rows[] = {
      {vb::DateOrder::kDayMonthYear, "/", "Date_Start", "1/5/2026", {"1"}},
      {vb::DateOrder::kDayMonthYear, "/", "All", "2/5/2026 08:00", {"2"}},
      {vb::DateOrder::kDayMonthYear, "/", "Date_End", "3/6/2026", {"3"}},
      {vb::DateOrder::kDayMonthYear, "/", "Date_Start", "3/6/2026", {}},
      {vb::DateOrder::kDayMonthYear, "/", "All", "/4/2026", {"4"}},
      {vb::DateOrder::kDayMonthYear, "/", "Date_Start", "01/05/2026", {}},
      {vb::DateOrder::kDayMonthYear, "/", "Date_Start", "2026-06", {"3"}},
      {vb::DateOrder::kMonthDayYear, "/", "Date_Start", "5/1/2026", {"1"}},
      {vb::DateOrder::kMonthDayYear, "/", "Date_Start", "1/5/2026", {}},
      {vb::DateOrder::kDayMonthYear, ".", "All", "1.6.2026 08:00", {"3"}},
      {vb::DateOrder::kYearMonthDay, "-", "Date_End", "2026-6-3 10:00", {"3"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.where) + " / " + row.what);
    vb::Regional regional;
    regional.date_order = row.order;
    regional.date_separator = row.separator;
    const vb::ScopedRegionalOverride scoped(regional);
    const PageRun run = List({{"SearchWhere", row.where}, {"SearchFor", row.what}});
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Ids(run.output), row.ids) << Between(run.output, "[202]", "[497]");
  }
}

// Searches over names, items and events find what the LIKE finds, letter case folded as the
// database folds it, also after rows were changed by plain statements (the search index follows
// every writer), for texts shorter than the index's pieces and for quotes.
TEST_F(ListSearch, TextSearchesFollowEveryChange) {
  site_.Execute("UPDATE Reservations SET Reservation_Name = 'Müller, Ève', Event = 'Tour \"A\"' WHERE ID = 3");
  struct Row {
    const char* where;
    const char* what;
    std::vector<std::string> ids;
  } const rows[] = {
      {"All", "MÜLLER, ève", {"3"}},
      {"Reservation_Name", "ül", {"3"}},
      {"Reservation_Name", "smith", {}},
      {"Event", "tour \"a", {"3"}},
      {"Sign", "efg", {"3"}},
      {"Sign", "Roe", {}},
      {"All", "Roe, R", {"2", "4"}},
      {"All", "oe,", {"2", "1", "4"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.where) + " / " + row.what);
    const PageRun run = List({{"SearchWhere", row.where}, {"SearchFor", row.what}});
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Ids(run.output), row.ids);
  }
  site_.Execute("UPDATE Reservations SET Sign = 'HB-ZZZ' WHERE ID = 1");
  site_.Execute("DELETE FROM Reservations WHERE ID = 4");
  site_.Execute(
      "INSERT INTO Reservations (ID, Reservation_Name, Login_Id, Sign, Date_Start, Date_End, Event) "
      "VALUES (9, 'Zed, Zoe', 'member', 'HB-ZZY', '2026-07-01 08:00:00', '2026-07-01 09:00:00', 'Solo')");
  EXPECT_EQ(Ids(List({{"SearchWhere", "Sign"}, {"SearchFor", "hb-zz"}}).output), (std::vector<std::string>{"9", "1"}));
  EXPECT_EQ(Ids(List({{"SearchWhere", "All"}, {"SearchFor", "Roe, R"}}).output), (std::vector<std::string>{"2"}));
}

// The list's count (and the ids of a short list) is kept while no reservation changes: every
// write by a plain statement shows in the next view of the same search, as do the dates' own
// searches.
TEST_F(ListSearch, KeptCountsFollowEveryWriter) {
  vb::Regional regional;
  regional.date_order = vb::DateOrder::kDayMonthYear;
  regional.date_separator = "/";
  const vb::ScopedRegionalOverride scoped(regional);
  struct Step {
    const char* sql;  // run before the view ("" none)
    const char* where;
    const char* what;
    std::vector<std::string> ids;
  } const steps[] = {
      {"", "All", "Roe, R", {"2", "4"}},
      {"", "All", "Roe, R", {"2", "4"}},
      {"UPDATE Reservations SET Reservation_Name = 'Doe, Jane' WHERE ID = 4", "All", "Roe, R", {"2"}},
      {"INSERT INTO Reservations (ID, Reservation_Name, Login_Id, Sign, Date_Start, Date_End, Event) VALUES (7, "
       "'Roe, Rita', 'x', 'HB-C', '2026-05-01 09:00:00', '2026-07-01 10:00:00', 'Solo')",
       "All",
       "Roe, R",
       {"7", "2"}},
      {"DELETE FROM Reservations WHERE ID = 2", "All", "Roe, R", {"7"}},
      {"", "Date_Start", "1/5/2026", {"7", "1"}},
      {"UPDATE Reservations SET Date_Start = '2026-05-11 08:00:00' WHERE ID = 1", "Date_Start", "1/5/2026", {"7", "1"}},
      {"UPDATE Reservations SET Date_Start = '2026-05-02 08:00:00' WHERE ID = 1", "Date_Start", "1/5/2026", {"7"}},
      {"UPDATE Reservations SET QueueNr = 2 WHERE ID = 3", "QueueNr", "2", {"3"}},
      {"UPDATE Reservations SET QueueNr = 1 WHERE ID = 3", "QueueNr", "2", {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.sql) + " / " + step.what);
    if (*step.sql != '\0') site_.Execute(step.sql);
    const PageRun run = List({{"SearchWhere", step.where}, {"SearchFor", step.what}});
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Ids(run.output), step.ids);
  }
}

// 5,200 rows: a page is found by walking the sort key's index (page 1 of a text in most rows), by
// the kept ids of a short list, or through the search index (a deep page of a long list); each
// way lists the rows that the plain LIKE query lists, in the same order, for several keys and
// pages, and from the kept count (a second view of the first key) as from a fresh one.
TEST_F(ListPage, EveryWayToAPageListsTheRowsOfThePlainQuery) {
  site_.Execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5200) "
      "INSERT INTO Reservations (ID, Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, QTimer) "
      "SELECT i, CASE WHEN i % 7 = 0 THEN 'Rare, Ann' WHEN i % 7 < 4 THEN 'Common, Bob' ELSE 'Other, Cy' END, "
      "'member', 'HB-' || (i % 5), "
      "CASE WHEN i % 3 = 0 THEN 'Tour' ELSE 'Solo' END, date('2026-01-01', '+' || (i % 300) || ' days') || "
      "' 08:00:00', date('2026-01-01', '+' || (i % 290) || ' days') || ' 10:00:00', 1, i FROM n");
  struct Search {
    const char* what;
    std::vector<const char*> pages;
  } const searches[] = {
      {"common", {"1", "100", "112"}},  // 2,229 rows: walked, then through the index
      {"rare", {"1", "30"}},            // 742 rows: walked, then by the kept ids
      {"ar", {"7"}},                    // shorter than the index's pieces
      {"", {"260"}},
  };
  const std::string keys[] = {"Date_End_Up", "Reservation_Name_Down", "Sign_Up"};
  for (const Search& search : searches) {
    for (const std::string& key : keys) {
      pelko::reservations::ListState state;
      state.orderby = key;
      state.default_order = false;
      const std::string like = "%" + std::string(search.what) + "%";
      for (const char* page : search.pages) {
        SCOPED_TRACE(std::string(search.what) + " / " + key + " / page " + page);
        const std::string offset = std::to_string((std::stoi(page) - 1) * 20);
        const std::vector<std::string> expected =
            Column("SELECT ID FROM Reservations WHERE Reservation_Name LIKE '" + like + "' OR Sign LIKE '" + like +
                   "' OR Event LIKE '" + like + "'" + pelko::reservations::OrderClause(state) + " LIMIT 20 OFFSET " +
                   offset);
        ASSERT_FALSE(expected.empty());
        for (int view = 0; view < (key == keys[0] ? 2 : 1); ++view) {
          const PageRun run =
              List({{"SearchWhere", "All"}, {"SearchFor", search.what}, {"orderby", key}, {"page", page}});
          ASSERT_FALSE(run.failed()) << run.error;
          EXPECT_EQ(Ids(run.output), expected) << "view " << view;
        }
      }
    }
  }
  // While the count is kept, a page walked or found by the kept ids runs the page's own few
  // statements: the search index is not read.
  for (const auto& [what, page] : {std::pair{"common", "1"}, std::pair{"rare", "30"}}) {
    SCOPED_TRACE(std::string(what) + " / page " + page);
    const std::vector<std::pair<std::string, std::string>> query = {{"SearchWhere", "All"},
                                                                    {"SearchFor", what},
                                                                    {"page", page}};
    List(query);
    EXPECT_LE(ListStatements(query), 10);
  }
}

// 1,400 rows: a searched page at any depth, for every sort key, lists the rows of the plain LIKE
// query in its order, before and after plain statements change which rows the search finds and
// their order; a deep page runs the statements of the first one, without the search index.
TEST_F(ListPage, SearchedPagesAtAnyDepthInEveryOrder) {
  site_.Execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1400) "
      "INSERT INTO Reservations (ID, Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, QTimer) "
      "SELECT i, CASE WHEN i % 7 = 0 THEN 'Rare, Ann' WHEN i % 7 < 4 THEN 'Common, Bob' ELSE 'Other, Cy' END, "
      "'member', 'HB-' || (i % 5), CASE WHEN i % 3 = 0 THEN 'Tour' ELSE 'Solo' END, "
      "date('2026-01-01', '+' || (i % 90) || ' days') || ' 08:00:00', "
      "date('2026-01-01', '+' || (i % 80) || ' days') || ' 10:00:00', 1 + i % 4, i FROM n");
  struct Search {
    const char* where;
    const char* what;
    const char* like;  // the plain query's condition
  } const searches[] = {
      {"All", "common", "Reservation_Name LIKE '%common%' OR Sign LIKE '%common%' OR Event LIKE '%common%'"},
      {"Reservation_Name", "on, B", "Reservation_Name LIKE '%on, B%'"},
      {"Event", "ou", "Event LIKE '%ou%'"},  // shorter than the index's pieces
      {"Date_Start", "2026-02", "Date_Start LIKE '%2026-02%'"},
  };
  const auto& keys = kListOrders;
  const auto check_pages = [&](const Search& search, const std::string& key) {
    pelko::reservations::ListState state;
    state.default_order = key.empty();
    state.orderby = key.empty() ? std::string(pelko::reservations::kDefaultSortKey) : key;
    const std::string where = std::string(" WHERE ") + search.like;
    const long long rows = std::stoll(Column("SELECT count(*) FROM Reservations" + where).front());
    for (const long long page : {1LL, 9LL, 999LL}) {
      SCOPED_TRACE(std::string(search.what) + " / " + key + " / page " + std::to_string(page));
      const long long shown = std::min(page, (rows + 19) / 20);
      const std::vector<std::string> expected =
          Column("SELECT ID FROM Reservations" + where + pelko::reservations::OrderClause(state) + " LIMIT 20 OFFSET " +
                 std::to_string((shown - 1) * 20));
      ASSERT_FALSE(expected.empty());
      std::vector<std::pair<std::string, std::string>> query = {{"SearchWhere", search.where},
                                                                {"SearchFor", search.what},
                                                                {"page", std::to_string(page)}};
      if (!key.empty()) query.emplace_back("orderby", key);
      const PageRun run = List(query);
      ASSERT_FALSE(run.failed()) << run.error;
      EXPECT_EQ(Ids(run.output), expected);
    }
  };
  for (const Search& search : searches) {
    for (const std::string& key : keys) check_pages(search, key);
  }
  site_.Execute("UPDATE Reservations SET Reservation_Name = 'Common, Bea' WHERE ID % 7 = 0 AND ID < 700");
  site_.Execute("UPDATE Reservations SET Date_Start = '2026-02-28 07:00:00', Event = 'Tour' WHERE ID % 11 = 0");
  site_.Execute("DELETE FROM Reservations WHERE ID % 13 = 0");
  for (const Search& search : searches) {
    for (const std::string& key : {keys[0], keys[3], keys[8]}) check_pages(search, key);
  }
  const auto statements = [&](const char* page) {
    const std::vector<std::pair<std::string, std::string>> query = {{"SearchWhere", "All"},
                                                                    {"SearchFor", "common"},
                                                                    {"orderby", "Sign_Down"},
                                                                    {"page", page}};
    List(query);
    return ListStatements(query);
  };
  const long long first = statements("1");
  EXPECT_EQ(statements("30"), first);
  EXPECT_LE(first, 10);
}

// The first search after a write reads the search index, merged into one segment as serve
// merges it when it opens the database: the same few statements for 3 rows and for 60, at page 1
// and deep.
TEST_F(ListPage, FirstSearchAfterAWriteRunsAFewStatements) {
  const auto add_rows = [&](int first, int count) {
    for (int id = first; id < first + count; ++id) {
      Add({id, id % 2 ? "Doe, Jane" : "Roe, Rick", "member", "HB-A", "2026-05-01 08:00:00", "2026-05-01 10:00:00",
           "Solo", 1});
    }
  };
  const auto statements = [&] {
    db::Connection connection = site_.Connect();
    data_model::EnsureSchemaScripts(connection);
    connection.Close();
    std::vector<long long> counts;
    for (const char* page : {"1", "2"}) {
      const std::vector<std::pair<std::string, std::string>> query = {{"SearchWhere", "All"},
                                                                      {"SearchFor", "Doe, J"},
                                                                      {"orderby", "Event_Up"},
                                                                      {"page", page}};
      List(query, "boss", "Boss, Bea");
      site_.Execute("UPDATE Reservations SET QTimer = QTimer WHERE ID = 1");
      counts.push_back(ListStatements(query, "boss", "Boss, Bea"));
    }
    return counts;
  };
  add_rows(1, 3);
  statements();  // what the page keeps whatever its rows (its mail rule), read once
  const std::vector<long long> small = statements();
  add_rows(4, 57);
  const std::vector<long long> large = statements();
  EXPECT_EQ(large, small);
  for (const long long count : large) EXPECT_LE(count, 10);
}

// A page runs the same few statements for 3 rows and for 60, with every cell's link and colour
// shown: the look-ups travel with the page's rows.
TEST_F(ListPage, StatementsPerPageDoNotGrowWithTheRows) {
  site_.Execute("INSERT INTO Events (Event, Color) VALUES ('Solo', '#005500')");
  site_.Execute("INSERT INTO Aircrafts (Sign) VALUES ('HB-A')");
  const auto add_rows = [&](int first, int count) {
    for (int id = first; id < first + count; ++id) {
      Add({id, id % 2 ? "Doe, Jane" : "Roe, Rick", "member", id % 3 ? "HB-A" : "HB-B", "2026-05-01 08:00:00",
           "2026-05-01 10:00:00", id % 2 ? "Solo" : "Tour", 1 + id % 3});
    }
  };
  const std::vector<std::vector<std::pair<std::string, std::string>>> queries = {{},
                                                                                 {{"orderby", "Reservation_Name_Up"},
                                                                                  {"page", "2"}},
                                                                                 {{"SearchWhere", "All"},
                                                                                  {"SearchFor", "a"}},
                                                                                 {{"SearchWhere", "QueueNr"}}};
  const auto statements = [&] {
    std::vector<long long> counts;
    for (const auto& query : queries) counts.push_back(ListStatements(query, "boss", "Boss, Bea"));
    return counts;
  };
  add_rows(1, 3);
  statements();  // the first run reads the kept rows of the frame
  const std::vector<long long> small = statements();
  add_rows(4, 57);
  statements();  // and the first after the writes its counters again
  const std::vector<long long> large = statements();
  EXPECT_EQ(large, small);
  for (const long long count : large) EXPECT_LE(count, 10);
  const PageRun run = List({}, "boss", "Boss, Bea");
  EXPECT_NE(run.output.find("user_edit.asp?ID="), std::string::npos);
  EXPECT_NE(run.output.find("item_edit.asp?ID=1"), std::string::npos);
  EXPECT_NE(run.output.find("event_edit.asp?ID=1"), std::string::npos);
  EXPECT_NE(run.output.find("#005500"), std::string::npos);
}

// Without "S" on the list's item a user sees the rows stored under its id or made out to its
// name; the user without any matches sees text 19.
TEST_F(ListSearch, OwnerRuleWithoutS) {
  EXPECT_EQ(Ids(List({}, "own", "Roe, Rick").output), (std::vector<std::string>{"2", "4"}));
  const PageRun nobody = List({}, "own", "");
  EXPECT_EQ(Ids(nobody.output), (std::vector<std::string>{"2"}));
  site_.Execute("DELETE FROM Reservations WHERE ID IN (2, 4)");
  const PageRun none = List({}, "own", "Roe, Rick");
  EXPECT_NE(none.output.find("[202][488]FF[489]2[490]t19[491][496]"), std::string::npos) << none.output;
}

// 45 visible rows, 20 to a page: the previous and next links where they lead somewhere; a page
// beyond the list shows the last one, zero or less the first.
TEST_F(ListPage, PagingInTwenties) {
  for (int id = 1; id <= 45; ++id) {
    char end[32];
    std::snprintf(end, sizeof end, "2026-03-%02d 10:00:00", 31 - id / 2);
    Add({id, "Name " + std::to_string(100 + id), "member", "HB-A", "2026-03-01 08:00:00", end});
  }
  struct Row {
    const char* page;
    std::size_t rows;
    std::string navigation;  // blocks 466 to 485
  } const rows[] = {
      {"1", 20, "[468][477][478]Date%5FEnd%5FUp[479]2[480][481][482]FF[483]2[484]t18[485][486][487]"},
      {"2", 20,
       "[468][469]Date%5FEnd%5FUp[470]1[471][472][473]FF[474]2[475]t17[476][477][478]Date%5FEnd%5FUp[479]3[480][481]["
       "482]FF"
       "[483]2[484]t18[485][486][487]"},
      {"3", 5, "[468][469]Date%5FEnd%5FUp[470]2[471][472][473]FF[474]2[475]t17[476][477][486][487]"},
      {"7", 5, "[468][469]Date%5FEnd%5FUp[470]2[471][472][473]FF[474]2[475]t17[476][477][486][487]"},
      {"0", 20, "[468][477][478]Date%5FEnd%5FUp[479]2[480][481][482]FF[483]2[484]t18[485][486][487]"},
      {"-4", 20, "[468][477][478]Date%5FEnd%5FUp[479]2[480][481][482]FF[483]2[484]t18[485][486][487]"},
  };
  std::vector<std::string> seen;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.page);
    const PageRun run = List({{"page", row.page}});
    ASSERT_FALSE(run.failed()) << run.error;
    const std::vector<std::string> ids = Ids(run.output);
    EXPECT_EQ(ids.size(), row.rows);
    EXPECT_EQ(Between(run.output, "[468]", "[487]"), row.navigation);
    if (std::string(row.page) <= "3" && std::string(row.page) >= "1") seen.insert(seen.end(), ids.begin(), ids.end());
    // Every page starts bright and alternates.
    EXPECT_EQ(Between(run.output, "[434]", "[435]"), "[434]Beige[435]");
    EXPECT_NE(run.output.find("[467][341]"), std::string::npos);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(seen.size(), 45u);
}

// Rows with the same end and name: the default order ties them by id, the end-date key by item
// first, each the same from page to page (no row twice, none left out).
TEST_F(ListPage, TiesOfTheDefaultOrderAndTheEndDateKey) {
  for (int id = 1; id <= 25; ++id) {
    Add({id, "Doe, Jane", "member", "HB-" + std::string(1, static_cast<char>('Z' - id)), "2026-03-01 08:00:00",
         "2026-03-01 10:00:00"});
  }
  Add({26, "Doe, Jane", "member", "HB-A", "2026-03-02 08:00:00", "2026-03-02 10:00:00"});
  const auto ids = [](int first, int last) {
    std::vector<std::string> range;
    for (int id = first; first <= last ? id <= last : id >= last; id += first <= last ? 1 : -1) {
      range.push_back(std::to_string(id));
    }
    return range;
  };
  std::vector<std::string> default_first = {"26"};
  const std::vector<std::string> then = ids(1, 19);
  default_first.insert(default_first.end(), then.begin(), then.end());
  std::vector<std::string> end_key_first = {"26"};
  const std::vector<std::string> reversed = ids(25, 7);
  end_key_first.insert(end_key_first.end(), reversed.begin(), reversed.end());
  struct Row {
    const char* orderby;  // "" for the default order
    const char* page;
    std::vector<std::string> ids;
  } const rows[] = {{"", "1", default_first},
                    {"", "2", ids(20, 25)},
                    {"Date_End_Up", "1", end_key_first},
                    {"Date_End_Up", "2", ids(6, 1)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.orderby) + " page " + row.page);
    std::vector<std::pair<std::string, std::string>> query = {{"page", row.page}};
    if (*row.orderby != '\0') query.emplace_back("orderby", row.orderby);
    const PageRun run = List(query);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Ids(run.output), row.ids);
  }
}

// Only the link of the current sort key carries the page number as requested; the nine others
// carry their block's page.
TEST_F(ListSearch, SortLinkOfTheCurrentKeyCarriesThePage) {
  const PageRun none = List({});
  EXPECT_NE(none.output.find("[230]1[232][233][234]FF[235]2[236]Fuchsia[237]t9[238][239][240]"), std::string::npos)
      << Between(none.output, "[203]", "[341]");
  const PageRun sign = List({{"orderby", "Sign_Down"}, {"page", "3"}, {"SearchWhere", "Sign"}, {"SearchFor", "hb"}});
  const std::string head = Between(sign.output, "[203]", "[340]");
  EXPECT_NE(head.find("t10[250]3[252]hb[253]Sign[254]"), std::string::npos) << head;
  EXPECT_EQ(head.find("[251]"), std::string::npos);
  for (const int substitute : {205, 213, 217, 225, 229, 237, 241, 253, 261}) {
    EXPECT_NE(head.find(Block(substitute)), std::string::npos) << substitute;
  }
  EXPECT_EQ(head.find("[267]"), std::string::npos);
  EXPECT_EQ(Ids(sign.output), (std::vector<std::string>{"1", "4", "2"}));
}

// Queue mode: plain labels, the bar filled for positions 2 up to the highest listed position
// (over every page, and only among the listed rows), and each person in the cell of its queue
// position; position 12 in the tenth cell, position 0 in none.
TEST_F(ListPage, QueueModeBarAndPositionCells) {
  Add({1, "Pos One", "member", "HB-A", "2026-05-01 08:00:00", "2026-05-01 10:00:00", "Solo", 1});
  Add({2, "Pos Three", "member", "HB-A", "2026-05-01 08:00:00", "2026-05-01 10:00:00", "Solo", 3});
  Add({3, "Pos Twelve", "member", "HB-B", "2026-05-01 08:00:00", "2026-05-01 10:00:00", "Solo", 12});
  Add({4, "Pos Zero", "member", "HB-C", "2026-05-01 08:00:00", "2026-05-01 10:00:00", "Solo", 0});
  site_.Execute("UPDATE Program_Settings SET Font_Size = '3'");
  const PageRun run = List({{"SearchWhere", "QueueNr"}, {"SearchFor", ""}});
  ASSERT_FALSE(run.failed()) << run.error;
  const std::string head = Between(run.output, "[203]", "[340]");
  EXPECT_TRUE(head.starts_with("[203][267]FF[268]3[269]Fuchsia[270]t7[271]FF")) << head;
  EXPECT_NE(head.find("[288]DarkKhaki[289]FF[290]2[291]Fuchsia[292]t13[293]DarkKhaki[294][295]FF[296]Fuchsia[297][298]"
                      "DarkKhaki[299][300]FF[301]Fuchsia"
                      "[302][303]DarkKhaki[304][308]DarkKhaki[309]"),
            std::string::npos)
      << head;
  EXPECT_NE(run.output.find("[172]1,2,3,4,5,6,7,8,9[173]"), std::string::npos);
  EXPECT_EQ(Ids(run.output), (std::vector<std::string>{"1", "2"}));
  const std::string second_row = run.output.substr(run.output.rfind("[341]"));
  EXPECT_NE(second_row.find("[363]DarkKhaki[364][370]DarkKhaki[371][377]DarkKhaki[378][379]FF[380]3[381]Fuchsia[382]"
                            "Pos Three[383][391]DarkKhaki"),
            std::string::npos)
      << second_row;
  EXPECT_NE(second_row.find("[426]DarkKhaki[427][433][449]"), std::string::npos);

  const PageRun far = List({{"SearchWhere", "QueueNr"}, {"SearchFor", "0,12"}});
  EXPECT_EQ(Ids(far.output), (std::vector<std::string>{"3", "4"}));
  const std::string bar = Between(far.output, "[288]", "[340]");
  EXPECT_NE(bar.find("[335]FF[336]Fuchsia[337][338]DarkKhaki[339][340]"), std::string::npos) << bar;
  EXPECT_NE(far.output.find("[427][428]FF[429]3[430]Fuchsia[431]Pos Twelve[432][449]"), std::string::npos);
  const std::string zero_row = far.output.substr(far.output.rfind("[341]"));
  EXPECT_EQ(zero_row.find("Pos Zero[3"), std::string::npos);
  EXPECT_EQ(zero_row.find("Pos Zero[4"), std::string::npos);
}

// The editing link shows with "S" or "U" or on the user's own rows, captioned 15 when the user
// may change the row, else 14; the deletion link with "D" or on own rows, carrying the series.
TEST_F(ListPage, RowLinksByRightsAndOwnership) {
  Add({1, "Other, Al", "other", "HB-A", "2026-05-01 08:00:00", "2026-05-01 10:00:00"});
  Add({2, "Doe, Jane", "other", "HB-A", "2026-05-02 08:00:00", "2026-05-02 10:00:00"});
  site_.Execute("UPDATE Reservations SET RecurrRefId = 7 WHERE ID = 2");
  struct Row {
    const char* rights;
    std::string other_row;  // blocks 339 to 359 of reservation 1
    std::string own_row;    // of reservation 2, made out to the user's name
  } const rows[] = {
      {"VS", "[341]1[343]", "[341][342]2[343]"},
      {"VSD", "[341][342]1", "[341][342]2"},
      {"VSUD", "[341][342]1", "[341][342]2"},
  };
  const std::string edit_show = "[347]FF[348]2[349]t14[350]";
  const std::string edit_change = "[347]FF[348]2[349]t15[350]";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rights);
    site_.Execute("UPDATE Group_Rights SET Menuitem2 = ? WHERE UserGroup = 'Member'", row.rights);
    const PageRun run = List({{"orderby", "Date_Start_Down"}});
    ASSERT_FALSE(run.failed()) << run.error;
    const std::string other = Between(run.output, "[341]", "[361]");
    const std::string own = Between(run.output.substr(run.output.find("[361]")), "[341]", "[361]");
    const std::string rights = row.rights;
    EXPECT_NE(other.find(rights.find('U') != std::string::npos ? edit_change : edit_show), std::string::npos) << other;
    EXPECT_EQ(other.find("[351]") != std::string::npos, rights.find('D') != std::string::npos) << other;
    EXPECT_NE(own.find("[343]Date%5FStart%5FDown[344]"), std::string::npos);
    EXPECT_NE(own.find("[348]2[349]t15[350]"), std::string::npos) << own;
    EXPECT_NE(own.find("[352]Date%5FStart%5FDown[353]"), std::string::npos) << own;
  }
  const PageRun run = List({});
  EXPECT_NE(run.output.find("[356]7&amp;LinkKey=" + run.link_key + "[357]"), std::string::npos);
  EXPECT_NE(run.output.find("[356]0&amp;LinkKey=" + run.link_key + "[357]"), std::string::npos);
}

// Names link to the user only when names are restricted to members and the user may view users;
// items and events link with "V" on their items, and an event without link has no face or size.
TEST_F(ListPage, CellLinksAndColours) {
  site_.Execute("INSERT INTO Events (Event, Color) VALUES ('Solo', '#005500')");
  site_.Execute("INSERT INTO Aircrafts (Sign) VALUES ('HB-A')");
  Add({1, "Doe, Jane", "member", "HB-A", "2026-05-01 08:00:00", "2026-05-01 10:30:00", "Solo"});
  const PageRun linked = List({});
  EXPECT_NE(linked.output.find("[438]<a href=\"user_edit.asp?ID=1\"><font face=\"FF\" size=\"2\">Doe, "
                               "Jane</font></a>[439]"),
            std::string::npos);
  EXPECT_NE(linked.output.find("[452]1/5/2026[453]08:00[454]Beige[455]FF[456]2[457]1/5/2026[458]10:30[459]"),
            std::string::npos);
  EXPECT_NE(linked.output.find("[462]<a href=\"item_edit.asp?ID=1\"><font face=\"FF\" size=\"2\" "
                               "color=\"#000000\">HB-A</font></a>[463]"),
            std::string::npos);
  EXPECT_NE(linked.output.find("[466]<a href=\"event_edit.asp?ID=1\"><font face=\"FF\" size=\"2\" "
                               "color=\"#005500\">Solo</font></a>[467]"),
            std::string::npos);
  site_.Execute("UPDATE Group_Rights SET Menuitem4 = '', Menuitem9 = '' WHERE UserGroup = 'Member'");
  site_.Execute("UPDATE Program_Settings SET Restrict_Reservation = 0");
  const PageRun plain = List({});
  EXPECT_NE(plain.output.find("[438]Doe, Jane[439]"), std::string::npos);
  EXPECT_NE(plain.output.find("[462]<font face=\"FF\" size=\"2\" color=\"#000000\">HB-A</font>[463]"),
            std::string::npos);
  EXPECT_NE(plain.output.find("[466]<font color=\"#005500\">Solo</font>[467]"), std::string::npos);
}

// Coming on from the check page (its address in the referer, or its token in the request)
// clears the confirmation deadline of every reservation made out to the user's name or stored
// under the user's id; any other way changes nothing.
TEST_F(ListPage, ConfirmationFromTheCheckPage) {
  Add({1, "Doe, Jane", "other", "HB-A", "2026-05-01 08:00:00", "2026-05-01 10:00:00"});
  Add({2, "Someone", "member", "HB-A", "2026-05-02 08:00:00", "2026-05-02 10:00:00"});
  Add({3, "Someone", "other", "HB-A", "2026-05-03 08:00:00", "2026-05-03 10:00:00"});
  struct Row {
    const char* name;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::pair<std::string, std::string>> query;
    bool confirms;
  } const rows[] = {
      {"referer with query",
       {{"Host", "club.test"}, {"Referer", "http://club.test/reservation_check_date.asp?res_id=(1)"}},
       {},
       true},
      {"token without referer",
       {{"Sec-Fetch-Site", "same-origin"}},
       {{"http_referer", "reservation_check_date.asp_x"}},
       true},
      // A foreign page's link to the step confirms nothing.
      {"token from another site",
       {{"Host", "club.test"}, {"Referer", "http://evil.example/x.asp"}},
       {{"http_referer", "reservation_check_date.asp_x"}},
       false},
      {"token, nothing shown", {}, {{"http_referer", "reservation_check_date.asp_x"}}, false},
      // Nor does an address opened from a mail or chat program.
      {"token, typed address", {{"Sec-Fetch-Site", "none"}}, {{"http_referer", "reservation_check_date.asp_x"}}, false},
      {"referer of another port",
       {{"Host", "club.test"}, {"Referer", "http://club.test:81/reservation_check_date.asp"}},
       {},
       false},
      {"other page", {{"Referer", "http://club.test/home.asp"}}, {}, false},
      {"capitals", {{"Referer", "http://club.test/RESERVATION_CHECK_DATE.ASP"}}, {}, false},
      {"none", {}, {}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    site_.Execute("UPDATE Reservations SET Confirm_Until = '2026-04-30 12:00:00'");
    PageRequest request = SignedIn("reservation_view", "member", "Doe, Jane", Blocks());
    request.headers = row.headers;
    request.query = row.query;
    ASSERT_FALSE(RunPage(site_, request).failed());
    const std::vector<std::string> expected = row.confirms
                                                  ? std::vector<std::string>{"null", "null", "30/4/2026 12:00:00"}
                                                  : std::vector<std::string>(3, "30/4/2026 12:00:00");
    EXPECT_EQ(Column("SELECT Confirm_Until FROM Reservations ORDER BY ID"), expected);
  }
}

// A group whose right string for the list lacks "V" is sent to the viewing-denied page; the
// heading is text 2 for groups that change or delete, else text 3.
TEST_F(ListPage, AccessGuardAndHeading) {
  site_.Execute("UPDATE Group_Rights SET Menuitem2 = NULL WHERE UserGroup = 'Own'");
  EXPECT_EQ(List({}, "own", "Roe, Rick").redirect, "view_denied.asp");
  EXPECT_NE(List({}).output.find("[161]t1[162]t3[163]"), std::string::npos);
  site_.Execute("UPDATE Group_Rights SET Menuitem2 = 'VD' WHERE UserGroup = 'Member'");
  EXPECT_NE(List({}).output.find("[161]t1[162]t2[163]"), std::string::npos);
}

}  // namespace
}  // namespace check_list_test
