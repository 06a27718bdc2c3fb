// tests/platform/db/guarded_query_test.cpp: private copies, the tables a run may read, refused
// statements that would change anything, hidden columns, the bounds of a run and whose turn it
// takes.
#include "platform/db/guarded_query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "db_fixture.h"
#include "platform/threads/gated_work.h"
#include "support/database_snapshot.h"

namespace {

using Clock = std::chrono::steady_clock;

class GuardedQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db::Connection c = db_.Open();
    c.Execute(
        "CREATE TABLE Users (ID INTEGER PRIMARY KEY AUTOINCREMENT, Login_Id TEXT COLLATE NOCASE, "
        "Password TEXT, Secret_Answer TEXT, Lastname TEXT COLLATE NOCASE)");
    c.Execute(
        "CREATE TABLE Reservations (ID INTEGER PRIMARY KEY AUTOINCREMENT, Login_Id TEXT COLLATE NOCASE, "
        "Start_Date DATETIME)");
    c.Execute("CREATE TABLE Comments (ID INTEGER PRIMARY KEY, Note TEXT)");
    c.Execute("CREATE TABLE Settings (ID INTEGER PRIMARY KEY, Title TEXT)");
    c.Execute(
        "INSERT INTO Users (Login_Id, Password, Secret_Answer, Lastname) VALUES "
        "('anna', 'h1', 'blue', 'Ash'), ('bert', 'h2', 'red', 'Birch')");
    c.Execute(
        "INSERT INTO Reservations (Login_Id, Start_Date) VALUES ('anna', '2024-05-01 08:00:00'), "
        "('bert', '2024-05-02 08:00:00'), ('bert', '2024-05-03 08:00:00')");
    c.Execute("INSERT INTO Comments (ID, Note) VALUES (1, 'all see it')");
    c.Execute("INSERT INTO Settings (ID, Title) VALUES (1, 'Club')");
    c.Execute("CREATE VIEW AllUsers AS SELECT Login_Id FROM Users");
    // A full-text index over the users, as the user directory keeps one.
    c.Execute(
        "CREATE VIRTUAL TABLE Users_Search USING fts5(Lastname, content = 'Users', content_rowid = 'ID', "
        "tokenize = 'trigram')");
    c.Execute("INSERT INTO Users_Search (Users_Search) VALUES ('rebuild')");
  }

  static db::QueryPolicy OwnRows(const std::string& login) {
    return db::QueryPolicy{{{"Users", "Login_Id = ?", {vb::Variant(login)}},
                            {"reservations", "Login_Id = ?", {vb::Variant(login)}}},
                           {"settings"}};
  }

  // Every row of the statement, its values joined by "|", rows by ";".
  static std::string Rows(db::GuardedQuery& query, const std::string& sql) {
    std::string out;
    query.ForEachRow(sql, [&](const db::RowView& row) {
      if (!out.empty()) out += ";";
      for (int i = 0; i < row.ColumnCount(); ++i) {
        if (i) out += "|";
        out += row.IsNull(i) ? "NULL" : std::string(row.Text(i));
      }
    });
    return out;
  }

  db_test::TempDatabase db_;
};

TEST_F(GuardedQueryTest, OwnRowsUnderEverySpellingThatNamesTheTable) {
  db::Connection c = db_.Open();
  db::GuardedQuery query(c, OwnRows("anna"), db::StatementAuthor::kMember);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SELECT Login_Id FROM Users", "anna"},
      {"select login_id from USERS", "anna"},
      {"SELECT Login_Id FROM \"users\"", "anna"},
      {"SELECT Login_Id FROM [Users]", "anna"},
      {"SELECT Login_Id FROM `Users`", "anna"},
      {"SELECT Login_Id FROM temp.Users", "anna"},
      {"SELECT count(*) FROM Reservations", "1"},
      {"SELECT count(*) FROM users", "1"},
      {"SELECT Login_Id FROM (SELECT * FROM Users) AS u", "anna"},
      {"SELECT Login_Id FROM Users UNION SELECT Login_Id FROM Reservations", "anna"},
      {"SELECT u.Login_Id, count(r.ID) FROM Users u JOIN Reservations r ON r.Login_Id = u.Login_Id", "anna|1"},
      {"SELECT Title FROM Settings", "Club"},
      {"SELECT count(*) FROM main.Settings", "1"},
      {"SELECT typeof(Start_Date) FROM Reservations", "text"},
  };
  for (const auto& [sql, expected] : cases) {
    try {
      EXPECT_EQ(Rows(query, sql), expected) << sql;
    } catch (const std::exception& error) {
      ADD_FAILURE() << sql << ": " << error.what();
    }
  }
}

// With private copies a statement reads only them and the shared tables: the originals, every
// other table (the full-text index and its own tables above all, which hold pieces of every
// member's data), views over them and SQLite's catalogues are refused.
TEST_F(GuardedQueryTest, OwnRowsReadNothingButTheCopiesAndTheSharedTables) {
  db::Connection c = db_.Open();
  db::GuardedQuery query(c, OwnRows("anna"), db::StatementAuthor::kMember);
  for (const std::string sql : {
           "SELECT * FROM main.Users",
           "SELECT * FROM MAIN.\"Users\"",
           "SELECT count(*) FROM main.Users",
           "SELECT * FROM Users WHERE ID IN (SELECT ID FROM main.users)",
           "SELECT Login_Id FROM AllUsers",
           "SELECT count(*) FROM AllUsers",
           "SELECT Note FROM Comments",
           "SELECT count(*) FROM Comments",
           "SELECT * FROM Users_Search_data",
           "SELECT * FROM users_search_idx",
           "SELECT * FROM Users_Search_docsize",
           "SELECT * FROM Users_Search_config",
           "SELECT rowid FROM Users_Search WHERE Users_Search MATCH 'Bir'",
           "SELECT name, sql FROM sqlite_master",
           "SELECT name FROM temp.sqlite_master",
           "SELECT * FROM pragma_table_info('Users')",
           "SELECT * FROM dbstat",
       }) {
    EXPECT_THROW(Rows(query, sql), vb::RuntimeError) << sql;
  }
}

// Without copies a statement reads every plain table and view of the file, but no virtual table
// and none of SQLite's catalogues of the handle (pragma and statistics tables).
TEST_F(GuardedQueryTest, WholeTablesReadTheFileButNotTheHandlesCatalogues) {
  db::Connection c = db_.Open();
  db::GuardedQuery query(c, db::QueryPolicy{}, db::StatementAuthor::kMember);
  for (const auto& [sql, expected] : std::vector<std::pair<std::string, std::string>>{
           {"SELECT count(*) FROM main.Users", "2"},
           {"SELECT count(*) FROM AllUsers", "2"},
           {"SELECT count(*) FROM Users_Search_docsize", "2"},
           {"SELECT count(*) FROM sqlite_master WHERE name = 'Users'", "1"},
           {"WITH c(x) AS (SELECT 1 UNION ALL SELECT 2) SELECT count(*) FROM c", "2"},
       }) {
    EXPECT_EQ(Rows(query, sql), expected) << sql;
  }
  for (const std::string sql :
       {"SELECT rowid FROM Users_Search WHERE Users_Search MATCH 'Bir'", "SELECT * FROM pragma_table_info('Users')",
        "SELECT * FROM dbstat", "SELECT name FROM temp.sqlite_master"}) {
    EXPECT_THROW(Rows(query, sql), vb::RuntimeError) << sql;
  }
}

// Every statement that would write, change the schema, attach a file, set a pragma, load code or
// hold a transaction, in each spelling: refused before it runs with or without copies, and the
// database (every table and the schema) and its folder stay as they were.
TEST_F(GuardedQueryTest, EveryStatementThatWouldChangeAnythingIsRefusedInEveryMode) {
  const std::string dir = db_.Dir().string();
  const std::vector<std::string> statements = {
      "UPDATE Users SET Lastname = 'x'",
      "update main.\"users\" set lastname = 'x' where login_id = 'anna'",
      "DELETE FROM Comments",
      "DELETE FROM Reservations",
      "INSERT INTO Comments (ID, Note) VALUES (2, 'x')",
      "REPLACE INTO Comments (ID, Note) VALUES (1, 'x')",
      "INSERT INTO Comments (ID, Note) VALUES (1, 'x') ON CONFLICT (ID) DO UPDATE SET Note = 'y'",
      "UPDATE Comments SET Note = 'x' RETURNING ID",
      "WITH c AS (SELECT 1) DELETE FROM Comments",
      "WITH RECURSIVE c(x) AS (SELECT 1) INSERT INTO Comments (Note) SELECT x FROM c",
      "INSERT INTO Users_Search (Users_Search) VALUES ('delete-all')",
      "DROP TABLE Comments",
      "DROP TABLE IF EXISTS Nothing",
      "DROP VIEW AllUsers",
      "DROP TABLE Users_Search",
      "ALTER TABLE Comments ADD COLUMN Extra TEXT",
      "ALTER TABLE Comments RENAME TO Gone",
      "CREATE TABLE Fresh (a)",
      "CREATE TEMP TABLE Fresh (a)",
      "CREATE TEMP TABLE Fresh AS SELECT * FROM Users",
      "CREATE INDEX Comments_Note ON Comments (Note)",
      "CREATE VIEW Fresh AS SELECT 1",
      "CREATE TEMP VIEW Fresh AS SELECT * FROM Users",
      "CREATE TRIGGER Spy AFTER INSERT ON Comments BEGIN DELETE FROM Users; END",
      "CREATE TEMP TRIGGER Spy AFTER DELETE ON Users BEGIN SELECT 1; END",
      "CREATE VIRTUAL TABLE Fresh USING fts5(a)",
      "REINDEX",
      "ANALYZE",
      "VACUUM",
      "VACUUM INTO '" + dir + "/copy.db'",
      "ATTACH DATABASE '" + dir + "/other.db' AS other",
      "DETACH DATABASE temp",
      "PRAGMA writable_schema = 1",
      "PRAGMA user_version = 7",
      "PRAGMA table_info(Users)",
      "SELECT load_extension('libm.so.6')",
      "BEGIN",
      "SAVEPOINT s",
      "COMMIT",
      "SELECT 1; DELETE FROM Comments",
      "EXPLAIN DELETE FROM Comments",
  };
  db::Connection c = db_.Open();
  const std::string before = testing_support::DatabaseSnapshot(c);
  for (const db::QueryPolicy& policy : {db::QueryPolicy{}, OwnRows("anna")}) {
    {
      db::GuardedQuery query(c, policy, db::StatementAuthor::kMember);
      for (const std::string& sql : statements) {
        EXPECT_THROW(Rows(query, sql), vb::RuntimeError)
            << sql << (policy.private_copies.empty() ? " (whole tables)" : " (own rows)");
      }
    }
    EXPECT_EQ(testing_support::DatabaseSnapshot(c), before);
  }
  EXPECT_FALSE(std::filesystem::exists(db_.Dir() / "copy.db"));
  EXPECT_FALSE(std::filesystem::exists(db_.Dir() / "other.db"));
}

// A statement calls only the functions of the allow list: SQLite's core scalar, aggregate, date,
// window and arithmetic functions and the run-time functions this layer registers. Every other
// function (the full-text tokenizer that hands out and takes code addresses, extensions, the
// build's options, the handle's own counters, the full-text and JSON functions) is refused
// before the statement runs, naming the function, with or without copies.
TEST_F(GuardedQueryTest, OnlyTheFunctionsOfTheAllowListMayBeCalled) {
  const std::vector<std::pair<std::string, std::string>> allowed = {
      {"SELECT lower('AbC'), upper('x'), substr('abcdef', 2, 3), length('abc')", "abc|X|bcd|3"},
      {"SELECT count(*), sum(ID), total(ID), avg(ID), min(ID), max(ID) FROM Reservations", "3|6|6.0|2.0|1|3"},
      {"SELECT group_concat(Login_Id, '+') FROM (SELECT Login_Id FROM Users ORDER BY ID)", "anna+bert"},
      {"SELECT date('2024-05-01', '+1 day'), strftime('%Y', '2024-05-01'), julianday('2000-01-01') > 0",
       "2024-05-02|2024|1"},
      {"SELECT datetime('2024-05-01 08:00:00'), time('2024-05-01 08:30:00'), unixepoch('1970-01-02')",
       "2024-05-01 08:00:00|08:30:00|86400"},
      {"SELECT row_number() OVER (ORDER BY ID), rank() OVER (ORDER BY Login_Id), lag(ID) OVER (ORDER BY ID) "
       "FROM Reservations WHERE ID = 1",
       "1|1|NULL"},
      {"SELECT abs(-2), round(2.5), coalesce(NULL, 'c'), ifnull(NULL, 'i'), iif(1, 'y', 'n'), nullif(1, 1)",
       "2|3.0|c|i|y|NULL"},
      {"SELECT hex('A'), char(66), instr('abc', 'c'), replace('aXa', 'X', '-'), trim('  t '), typeof(1.5)",
       "41|B|3|a-a|t|real"},
      {"SELECT printf('%05d', 42), quote('x'), 'abc' LIKE 'A%', 'abc' GLOB 'a*', floor(2.7), pow(2, 3)",
       "00042|'x'|1|1|2.0|8.0"},
      {"SELECT DateAdd('d', 1, '2024-05-01'), Len('abcd'), IIf(0, 'a', 'b'), Left('abc', 2), UCase('q')",
       "2024-05-02 00:00:00|4|b|ab|Q"},
  };
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"SELECT hex(fts3_tokenizer('simple'))", "fts3_tokenizer"},
      {"SELECT fts3_tokenizer('simple', x'4141414141414141')", "fts3_tokenizer"},
      {"SELECT Login_Id FROM Users WHERE hex(FTS3_TOKENIZER('porter')) <> ''", "FTS3_TOKENIZER"},
      {"SELECT load_extension('libm.so.6')", "load_extension"},
      {"SELECT sqlite_compileoption_get(0)", "sqlite_compileoption_get"},
      {"SELECT sqlite_compileoption_used('ENABLE_FTS3')", "sqlite_compileoption_used"},
      {"SELECT sqlite_version()", "sqlite_version"},
      {"SELECT last_insert_rowid()", "last_insert_rowid"},
      {"SELECT changes()", "changes"},
      {"SELECT total_changes()", "total_changes"},
      {"SELECT fts5(NULL)", "fts5"},
      {"SELECT fts5_source_id()", "fts5_source_id"},
      {"SELECT json_extract('{\"a\": 1}', '$.a')", "json_extract"},
      {"SELECT '{\"a\": 1}' -> '$.a'", "->"},
      {"SELECT count(*) FROM (SELECT json('[1]') AS j)", "json"},
  };
  db::Connection c = db_.Open();
  for (const db::QueryPolicy& policy : {db::QueryPolicy{}, OwnRows("anna")}) {
    db::GuardedQuery query(c, policy, db::StatementAuthor::kMember);
    const std::string mode = policy.private_copies.empty() ? " (whole tables)" : " (own rows)";
    for (const auto& [sql, expected] : allowed) {
      if (!policy.private_copies.empty() && sql.find("FROM") != std::string::npos) continue;
      EXPECT_EQ(Rows(query, sql), expected) << sql << mode;
    }
    for (const auto& [sql, function] : refused) {
      try {
        Rows(query, sql);
        ADD_FAILURE() << sql << mode << " ran";
      } catch (const vb::RuntimeError& error) {
        EXPECT_NE(std::string(error.what()).find("function: " + function), std::string::npos)
            << sql << mode << ": " << error.what();
      }
    }
  }
}

// No handle takes a code address for the full-text tokenizer, even outside the guard: the
// tokenizer of another run can never be replaced through a shared handle.
// A member's report orders names as SQLite orders them by the file's declarations (as any other
// program would), and in the pages' order where it asks for READER; it may file them under
// letters, on the whole tables and on the member's own copies alike.
TEST_F(GuardedQueryTest, ReportsOrderNamesAsAReaderAndFileThemUnderLetters) {
  db::Connection c = db_.Open();
  c.Execute(
      "INSERT INTO Users (Login_Id, Lastname) VALUES ('zoe', 'Zeller'), ('ulli', 'Ärger'), ('luc', 'Œuvray'), "
      "('anna', 'ash')");
  const std::string order =
      "SELECT group_concat(Lastname, ',') FROM (SELECT Lastname FROM Users ORDER BY Lastname COLLATE READER, ID)";
  const std::string declared =
      "SELECT group_concat(Lastname, ',') FROM (SELECT Lastname FROM Users ORDER BY Lastname, ID)";
  const std::string filed =
      "SELECT Lastname FROM Users WHERE BeginsWithLetter(Lastname, 'a') ORDER BY Lastname COLLATE READER, ID";
  {
    db::GuardedQuery query(c, db::QueryPolicy{}, db::StatementAuthor::kMember);
    EXPECT_EQ(Rows(query, order), "Ärger,Ash,ash,Birch,Œuvray,Zeller");
    EXPECT_EQ(Rows(query, declared), "Ash,ash,Birch,Zeller,Ärger,Œuvray");
    EXPECT_EQ(Rows(query, filed), "Ärger;Ash;ash");
  }
  db::GuardedQuery own(c, OwnRows("anna"), db::StatementAuthor::kMember);
  EXPECT_EQ(Rows(own, order), "Ash,ash");
  EXPECT_EQ(Rows(own, filed), "Ash;ash");
}

TEST_F(GuardedQueryTest, NoHandleTakesATokenizerAddress) {
  db::Connection c = db_.Open();
  EXPECT_THROW(c.Execute("SELECT fts3_tokenizer('simple', x'4141414141414141')"), vb::RuntimeError);
  c.Execute("CREATE VIRTUAL TABLE Notes_Search USING fts4(Note)");
  c.Execute("INSERT INTO Notes_Search (Note) VALUES ('still indexed')");
  EXPECT_EQ(db_test::Scalar(c, "SELECT count(*) FROM Notes_Search WHERE Notes_Search MATCH 'indexed'").ToText(), "1");
}

// The handle's own statements, prepared before a run, are not prepared anew after it, or (after
// the private copies, temporary tables of the handle) prepared anew without a change of the
// schema: a run is no change of the schema to what the connection keeps by it. A real change
// still is, once for each statement.
TEST_F(GuardedQueryTest, ARunIsNoChangeOfTheSchemaToTheHandlesStatements) {
  for (const auto& [mode, policy, count] :
       {std::tuple{"whole tables", db::QueryPolicy{}, "3"}, std::tuple{"own rows", OwnRows("bert"), "2"}}) {
    SCOPED_TRACE(mode);
    db::Connection c = db_.Open();
    const auto title = [&c] { return c.ForEachRow("SELECT Title FROM Settings", {}, [](const db::RowView&) {}); };
    const auto users = [&c] { return c.ForEachRow("SELECT count(*) FROM Users", {}, [](const db::RowView&) {}); };
    title();
    users();
    for (int run = 0; run < 2; ++run) {
      {
        db::GuardedQuery query(c, policy, db::StatementAuthor::kMember);
        EXPECT_EQ(Rows(query, "SELECT count(*) AS A FROM Reservations"), count);
      }
      EXPECT_FALSE(title()) << "the run read as a change of the schema";
    }
    c.Execute(std::string("CREATE TABLE \"Later ") + mode + "\" (ID INTEGER)");
    EXPECT_TRUE(title());
    EXPECT_FALSE(title());
    EXPECT_TRUE(users());
  }
}

TEST_F(GuardedQueryTest, CopiesGoWithTheScopeAndNeverBlockTheNextRun) {
  db::Connection c = db_.Open();
  {
    db::GuardedQuery query(c, OwnRows("bert"), db::StatementAuthor::kMember);
    EXPECT_EQ(query.CopiesPresent(), (std::vector<std::string>{"Reservations", "Users"}));
    EXPECT_THROW(Rows(query, "SELECT nonsense FROM Users"), vb::RuntimeError);
  }
  {
    db::GuardedQuery again(c, OwnRows("bert"), db::StatementAuthor::kMember);
    EXPECT_EQ(Rows(again, "SELECT count(*) FROM Reservations"), "2");
  }
  db::Recordset whole = c.Execute("SELECT count(*) AS n FROM Reservations");
  EXPECT_EQ(whole.Field("n").ToText(), "3");
  EXPECT_EQ(c.Execute("SELECT count(*) AS n FROM temp.sqlite_schema WHERE name NOT LIKE 'sqlite%'").Field("n").ToText(),
            "0");
  // The handle takes statements of the system's own again, writes included.
  c.Execute("INSERT INTO Comments (ID, Note) VALUES (2, 'after')");
  EXPECT_EQ(db_test::Scalar(c, "SELECT count(*) FROM Comments").ToText(), "2");
}

TEST_F(GuardedQueryTest, SecretColumnsReadAsNullWithOrWithoutCopies) {
  db::Connection c = db_.Open();
  for (const db::QueryPolicy& policy : {db::QueryPolicy{}, OwnRows("anna")}) {
    db::GuardedQuery query(c, policy, db::StatementAuthor::kMember);
    EXPECT_EQ(Rows(query, "SELECT Password, Secret_Answer, Lastname FROM Users WHERE Login_Id = 'anna'"),
              "NULL|NULL|Ash");
    EXPECT_EQ(Rows(query, "SELECT * FROM Users WHERE Login_Id = 'anna'"), "1|anna|NULL|NULL|Ash");
    EXPECT_EQ(Rows(query, "SELECT Login_Id || ':' || ifnull(Password, '-') FROM Users WHERE Login_Id = 'anna'"),
              "anna:-");
    EXPECT_EQ(Rows(query, "SELECT count(*) FROM Users WHERE PASSWORD = 'h1'"), "0");
  }
}

TEST(HiddenColumnTest, NamesOfSecrets) {
  for (const char* name : {"Password", "SMTPPassword", "pop3password", "Secret_Answer"})
    EXPECT_TRUE(db::HiddenColumn(name)) << name;
  for (const char* name : {"Secret_Question", "Login_Id", "Pass"}) EXPECT_FALSE(db::HiddenColumn(name)) << name;
}

// A run stops at the first of its bounds: the time, the rows, the bytes (of the result, or of one
// value on the way to it) or the caller's word that the result is no longer wanted. Rows within a
// row or byte bound are handed over.
// Whose statement a run is decides the turn it asks the thread's gate for: a member's or the
// club's (a mail template's section); a run the gate does not grant does not start, and a granted
// one ends its turn.
TEST_F(GuardedQueryTest, ARunAsksForTheTurnOfItsAuthor) {
  struct Gate : platform::GatedWorkListener {
    platform::GateAnswer answer = platform::GateAnswer::kBusy;
    platform::GateKind kind = platform::GateKind::kMember;
    int asked = 0;
    int ended = 0;
    platform::GateAnswer BeginGatedWork(const platform::GateRequest& request) override {
      ++asked;
      kind = request.kind;
      return answer;
    }
    void EndGatedWork(std::string_view) override { ++ended; }
  } gate;
  platform::SetGatedWorkListener(&gate);
  const struct {
    db::StatementAuthor author;
    platform::GateAnswer answer;
    db::QueryStop stop;
    int asked;
    int ended;
  } rows[] = {
      {db::StatementAuthor::kMember, platform::GateAnswer::kBusy, db::QueryStop::kBusy, 1, 0},
      {db::StatementAuthor::kMember, platform::GateAnswer::kNotWanted, db::QueryStop::kNotWanted, 1, 0},
      {db::StatementAuthor::kMember, platform::GateAnswer::kGranted, db::QueryStop::kNone, 1, 1},
      {db::StatementAuthor::kClub, platform::GateAnswer::kGranted, db::QueryStop::kNone, 1, 1},
      {db::StatementAuthor::kClub, platform::GateAnswer::kNotWanted, db::QueryStop::kNotWanted, 1, 0},
  };
  db::Connection c = db_.Open();
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.author == db::StatementAuthor::kClub ? "club" : "member") + " " +
                 std::to_string(static_cast<int>(row.answer)));
    gate.answer = row.answer;
    gate.asked = gate.ended = 0;
    int seen = 0;
    db::GuardedQuery query(c, db::QueryPolicy{}, row.author);
    const db::QueryOutcome outcome =
        query.ForEachRow("SELECT 1 UNION ALL SELECT 2", [&](const db::RowView&) { ++seen; });
    EXPECT_EQ(outcome.stop, row.stop);
    EXPECT_EQ(seen, row.stop == db::QueryStop::kNone ? 2 : 0);
    EXPECT_EQ(gate.asked, row.asked);
    EXPECT_EQ(gate.ended, row.ended);
    EXPECT_EQ(gate.kind,
              row.author == db::StatementAuthor::kClub ? platform::GateKind::kClub : platform::GateKind::kMember);
  }
  platform::SetGatedWorkListener(nullptr);
}

// A run's time counts its own run: neither its wait for a turn nor a pause in which it gave way to
// pages takes any of it, so it stops at its time after both; a run inside a transaction holds the
// file's lock and never pauses.
TEST_F(GuardedQueryTest, ARunsTimeLeavesOutItsWaitForATurnAndItsPausesForPages) {
  using std::chrono::milliseconds;
  using Clock = std::chrono::steady_clock;
  struct Gate : platform::GatedWorkListener {
    int pauses = 0;
    platform::GateAnswer BeginGatedWork(const platform::GateRequest&) override {
      std::this_thread::sleep_for(milliseconds(200));  // the gate was full
      return platform::GateAnswer::kGranted;
    }
    void EndGatedWork(std::string_view) override {}
    Clock::duration GiveWay(Clock::duration most) override {
      if (pauses++ > 0) return {};
      const auto start = Clock::now();
      std::this_thread::sleep_for(std::min<Clock::duration>(milliseconds(200), most));  // pages held the processors
      return Clock::now() - start;
    }
  } gate;
  platform::SetGatedWorkListener(&gate);
  db::Connection c = db_.Open();
  for (const bool in_transaction : {false, true}) {
    SCOPED_TRACE(in_transaction ? "inside a transaction" : "on its own");
    gate.pauses = 0;
    std::optional<db::Transaction> transaction;
    if (in_transaction) transaction.emplace(c.BeginTransaction());
    db::GuardedQuery query(c, db::QueryPolicy{}, db::StatementAuthor::kMember);
    db::QueryBounds bounds;
    bounds.time = milliseconds(300);
    const auto start = Clock::now();
    const db::QueryOutcome outcome = query.ForEachRow(
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c",
        [](const db::RowView&) {}, bounds);
    const auto took = Clock::now() - start;
    EXPECT_EQ(outcome.stop, db::QueryStop::kTime);
    EXPECT_GE(outcome.waited, milliseconds(in_transaction ? 200 : 400));  // the turn's wait and the pause
    EXPECT_GE(took - outcome.waited, milliseconds(300)) << "it ran less than its time";
    EXPECT_LT(took - outcome.waited, milliseconds(1500));
    EXPECT_GE(took, milliseconds(in_transaction ? 500 : 700)) << "the wait or the pause was counted as its time";
    if (in_transaction) {
      EXPECT_EQ(gate.pauses, 0);
    } else {
      EXPECT_GT(gate.pauses, 0);
    }
  }
  platform::SetGatedWorkListener(nullptr);
}

TEST_F(GuardedQueryTest, ARunStopsAtItsFirstBound) {
  const std::string endless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) ";
  const auto bounds = [](std::chrono::milliseconds time, std::size_t rows, std::size_t bytes, bool wanted) {
    db::QueryBounds b;
    b.time = time;
    b.rows = rows;
    b.bytes = bytes;
    if (!wanted) b.wanted = [] { return false; };
    return b;
  };
  constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();
  constexpr auto kLong = std::chrono::seconds(60);
  struct Case {
    std::string sql;
    db::QueryBounds bounds;
    db::QueryStop stop;
    std::size_t rows;
  };
  const std::vector<Case> cases = {
      {endless + "SELECT count(*) FROM c", bounds(std::chrono::milliseconds(200), kAll, kAll, true),
       db::QueryStop::kTime, 0},
      {endless + "SELECT count(*) FROM c", bounds(kLong, kAll, kAll, false), db::QueryStop::kNotWanted, 0},
      {endless + "SELECT x FROM c", bounds(kLong, 5, kAll, true), db::QueryStop::kRows, 5},
      {endless + "SELECT printf('%.100c', 'x') FROM c", bounds(kLong, kAll, 1000, true), db::QueryStop::kBytes, 10},
      {"SELECT Login_Id || hex(zeroblob(2500)) FROM Users", bounds(kLong, kAll, 1000, true), db::QueryStop::kBytes, 0},
      {"SELECT zeroblob(5000)", bounds(kLong, kAll, 1000, true), db::QueryStop::kBytes, 0},
      {"SELECT Login_Id FROM Users", bounds(kLong, 2, 10, false), db::QueryStop::kNone, 2},
  };
  db::Connection c = db_.Open();
  for (const Case& run : cases) {
    db::GuardedQuery query(c, db::QueryPolicy{}, db::StatementAuthor::kMember);
    std::size_t rows = 0;
    const Clock::time_point start = Clock::now();
    const db::QueryOutcome outcome = query.ForEachRow(
        run.sql, [&](const db::RowView&) { ++rows; }, run.bounds);
    EXPECT_EQ(outcome.stop, run.stop) << run.sql;
    EXPECT_EQ(rows, run.rows) << run.sql;
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3)) << run.sql;
  }
  // The handle runs the system's own statements without the run's bounds afterwards.
  EXPECT_EQ(db_test::Scalar(c, "SELECT length(zeroblob(5000))").ToText(), "5000");
}

// Every value a run makes is bounded by its byte bound, at most kLongestValue, and every call
// answers within the run's time and a margin, however large a count it is given: a width or
// precision of printf and format past the longest value is refused before SQLite formats it (its
// own printf repeats a precision of %c inside one step, where the time is never looked at); a
// blob, a replacement or a nesting past it fails as too long; a run of calls that each make a
// long value is stopped at its time. Afterwards the handle's own statements make long values again.
TEST_F(GuardedQueryTest, EveryCallAnswersWithinTheTimeWhateverItsCounts) {
  const std::string endless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) ";
  std::string nested = "replace('x', 'x', 'xxxxxxxx')";
  for (int level = 0; level < 8; ++level) nested = "replace(" + nested + ", 'x', 'xxxxxxxx')";
  // A text of `count` zeros, or of `count` letters "a", made by the statement itself.
  const auto zeros = [](int count) { return "hex(zeroblob(" + std::to_string(count / 2) + "))"; };
  const auto letters = [&](int count) { return "replace(" + zeros(count) + ", '0', 'a')"; };
  using Stops = std::vector<db::QueryStop>;
  const Stops too_long = {db::QueryStop::kBytes};
  // A value made piece by piece may meet the time before it passes the bytes.
  const Stops too_long_or_slow = {db::QueryStop::kBytes, db::QueryStop::kTime};
  // A call that works long on its own answers, or stops the run by its time.
  const Stops answered = {db::QueryStop::kNone, db::QueryStop::kTime};
  struct Case {
    std::string sql;
    Stops stops;
  };
  const std::vector<Case> cases = {
      {"SELECT length(printf('%.*c', 1500000000, 'x'))", too_long},
      {"SELECT length(format('%.*c', 1500000000, 'x'))", too_long},
      {"SELECT length(printf('%.1500000000c', 'x'))", too_long},
      {"SELECT length(printf('%-*.*c|', 5, 1500000000, 'x'))", too_long},
      {"SELECT length(printf('%d%%%n%.*c', 7, 1500000000, 'x'))", too_long},
      {"SELECT length(printf('%.*c', 1500000000, 'x')) + length(printf('%.*c', 1500000000, 'x')) + "
       "length(format('%.*c', 1500000000, 'x'))",
       too_long},
      // Many conversions that each fit but together pass the longest value.
      {"SELECT length(printf(replace(hex(zeroblob(10)), '00', '%.9000000c'), 'x'))", too_long},
      {"SELECT length(printf('%1500000000d', 1))", too_long},
      {"SELECT length(printf('%*d', -1500000000, 1))", too_long},
      {"SELECT length(printf('%.2000000000f', 1.5))", too_long},
      {"SELECT length(format('%.*s', 1500000000, 'x'))", too_long},
      {"SELECT length(replace(hex(zeroblob(9000)), '0', hex(zeroblob(9000))))", too_long_or_slow},
      {"SELECT length(" + nested + ")", too_long_or_slow},
      {"SELECT length(zeroblob(2000000000))", too_long},
      {"SELECT length(randomblob(2000000000))", too_long},
      {"SELECT length(hex(zeroblob(9000000)))", too_long},
      {"SELECT length(group_concat(hex(zeroblob(1000000)))) FROM (" + endless + "SELECT x FROM c LIMIT 100)",
       too_long_or_slow},
      {"SELECT printf('%.*c|%8.3f', 100000, 'x', 2.5) || format('%-*d|', 100000, 1)", Stops{db::QueryStop::kNone}},
      {"SELECT length(Mid(hex(zeroblob(1000)), 1, 2000000000)) || Left('x', 2000000000)", Stops{db::QueryStop::kNone}},
      // Calls that each make a long value within the bound, one row after another.
      {endless + "SELECT length(hex(randomblob(8000000))) FROM c", Stops{db::QueryStop::kTime}},
      {endless + "SELECT length(UCase(printf('%.*c', 1000000, 'x'))) FROM c", Stops{db::QueryStop::kTime}},
      // One call that searches a long text for a long pattern, or trims it by a long set.
      {"SELECT instr(" + zeros(400000) + " || 'x', " + zeros(200000) + " || 'y')", answered},
      {"SELECT instr(CAST(zeroblob(400000) || x'01' AS BLOB), CAST(zeroblob(200000) || x'02' AS BLOB))", answered},
      {"SELECT length(replace(" + zeros(400000) + " || 'x', " + zeros(200000) + " || 'y', 'z'))", answered},
      {"SELECT InStr(1, " + zeros(400000) + " || 'x', " + zeros(200000) + " || 'y', 0)", answered},
      {"SELECT length(trim(" + zeros(100000) + ", " + letters(40000) + " || '0'))", answered},
      {"SELECT length(ltrim(" + zeros(100000) + ", " + letters(40000) + " || '0'))", answered},
      {"SELECT length(rtrim(" + zeros(100000) + ", " + letters(40000) + " || '0'))", answered},
      {"SELECT " + letters(200000) + " LIKE '%' || " + letters(100000) + " || 'b'", answered},
      {"SELECT " + letters(200000) + " LIKE '%' || " + letters(100000) + " || 'b' ESCAPE '!'", answered},
      {"SELECT " + letters(200000) + " NOT LIKE '%' || " + letters(100000) + " || '_b'", answered},
      {"SELECT LikeAny('%' || " + letters(100000) + " || 'b', 'x', " + letters(200000) + ")", answered},
      {"SELECT " + letters(400000) + " GLOB '*' || " + letters(24000) + " || 'b'", answered},
      {"SELECT " + letters(400000) + " GLOB '*' || replace(" + letters(8000) + ", 'a', '[a]') || '?b'", answered},
  };
  constexpr auto kTime = std::chrono::milliseconds(300);
  constexpr auto kMargin = std::chrono::milliseconds(1500);
  db::Connection c = db_.Open();
  for (const Case& run : cases) {
    db::GuardedQuery query(c, db::QueryPolicy{}, db::StatementAuthor::kMember);
    db::QueryBounds bounds;
    bounds.time = kTime;
    bounds.bytes = db::kLongestValue;
    const Clock::time_point start = Clock::now();
    const db::QueryOutcome outcome = query.ForEachRow(
        run.sql, [](const db::RowView&) {}, bounds);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    EXPECT_NE(std::find(run.stops.begin(), run.stops.end(), outcome.stop), run.stops.end()) << run.sql;
    EXPECT_LT(took, kTime + kMargin) << run.sql << " took " << took.count() << " ms";
  }
  // A run without a byte bound still makes no value longer than kLongestValue.
  {
    db::GuardedQuery query(c, db::QueryPolicy{}, db::StatementAuthor::kMember);
    db::QueryBounds bounds;
    bounds.time = kTime;
    EXPECT_EQ(query
                  .ForEachRow(
                      "SELECT printf('%.*c', 999999999, 'x')", [](const db::RowView&) {}, bounds)
                  .stop,
              db::QueryStop::kBytes);
  }
  // The handle's own statements make values longer than any run's bound.
  const std::string longer = std::to_string(db::kLongestValue + 1);
  EXPECT_EQ(db_test::Scalar(c, "SELECT length(printf('%.*c', ?, 'x'))", static_cast<long long>(db::kLongestValue + 1))
                .ToText(),
            longer);
  EXPECT_EQ(db_test::Scalar(c, "SELECT length(zeroblob(?))", static_cast<long long>(db::kLongestValue + 1)).ToText(),
            longer);
  EXPECT_EQ(db_test::Scalar(c, "SELECT printf('%5.3c|%-4d|%.2f|%s', 'x', 7, 1.25, NULL)").ToText(), "  xxx|7   |1.25|");
}

}  // namespace
