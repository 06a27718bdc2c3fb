// tests/platform/db/guarded_query_test.cpp: private copies, refused reads and writes, hidden columns.
#include "platform/db/guarded_query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_fixture.h"

namespace {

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
    c.Execute(
        "INSERT INTO Users (Login_Id, Password, Secret_Answer, Lastname) VALUES "
        "('anna', 'h1', 'blue', 'Ash'), ('bert', 'h2', 'red', 'Birch')");
    c.Execute(
        "INSERT INTO Reservations (Login_Id, Start_Date) VALUES ('anna', '2024-05-01 08:00:00'), "
        "('bert', '2024-05-02 08:00:00'), ('bert', '2024-05-03 08:00:00')");
    c.Execute("INSERT INTO Comments (ID, Note) VALUES (1, 'all see it')");
    c.Execute("CREATE VIEW AllUsers AS SELECT Login_Id FROM Users");
  }

  static db::QueryPolicy OwnRows(const std::string& login) {
    return db::QueryPolicy{
        {{"Users", "Login_Id = ?", {vb::Variant(login)}}, {"reservations", "Login_Id = ?", {vb::Variant(login)}}}};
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
  db::GuardedQuery query(c, OwnRows("anna"));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SELECT Login_Id FROM Users", "anna"},
      {"select login_id from USERS", "anna"},
      {"SELECT Login_Id FROM \"users\"", "anna"},
      {"SELECT Login_Id FROM [Users]", "anna"},
      {"SELECT Login_Id FROM `Users`", "anna"},
      {"SELECT count(*) FROM Reservations", "1"},
      {"SELECT Login_Id FROM (SELECT * FROM Users) AS u", "anna"},
      {"SELECT Login_Id FROM Users UNION SELECT Login_Id FROM Reservations", "anna"},
      {"SELECT u.Login_Id, count(r.ID) FROM Users u JOIN Reservations r ON r.Login_Id = u.Login_Id", "anna|1"},
      {"SELECT Note FROM Comments", "all see it"},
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

TEST_F(GuardedQueryTest, ReadsOfTheOriginalsAndWritesOutsideTheCopiesAreRefused) {
  db::Connection c = db_.Open();
  db::GuardedQuery query(c, OwnRows("anna"));
  for (const std::string sql :
       {"SELECT * FROM main.Users", "SELECT * FROM MAIN.\"Users\"", "SELECT Login_Id FROM AllUsers",
        "SELECT * FROM Users WHERE ID IN (SELECT ID FROM main.users)", "DELETE FROM main.Reservations",
        "INSERT INTO Comments (ID, Note) VALUES (2, 'x')", "DROP TABLE Comments", "ATTACH DATABASE 'x.db' AS x",
        "PRAGMA writable_schema = 1", "CREATE TEMP TRIGGER t AFTER DELETE ON Users BEGIN SELECT 1; END"}) {
    EXPECT_THROW(Rows(query, sql), vb::RuntimeError) << sql;
  }
  // A write into the copy changes only the copy.
  EXPECT_FALSE(query.ForEachRow("DELETE FROM Reservations", [](const db::RowView&) {}));
  EXPECT_EQ(Rows(query, "SELECT count(*) FROM Reservations"), "0");
}

TEST_F(GuardedQueryTest, CopiesGoWithTheScopeAndNeverBlockTheNextRun) {
  db::Connection c = db_.Open();
  {
    db::GuardedQuery query(c, OwnRows("bert"));
    EXPECT_EQ(query.CopiesPresent(), (std::vector<std::string>{"Reservations", "Users"}));
    EXPECT_THROW(Rows(query, "SELECT nonsense FROM Users"), vb::RuntimeError);
  }
  {
    db::GuardedQuery again(c, OwnRows("bert"));
    EXPECT_EQ(Rows(again, "SELECT count(*) FROM Reservations"), "2");
  }
  db::Recordset whole = c.Execute("SELECT count(*) AS n FROM Reservations");
  EXPECT_EQ(whole.Field("n").ToText(), "3");
  EXPECT_EQ(c.Execute("SELECT count(*) AS n FROM temp.sqlite_schema WHERE name NOT LIKE 'sqlite%'").Field("n").ToText(),
            "0");
}

TEST_F(GuardedQueryTest, SecretColumnsReadAsNullWithOrWithoutCopies) {
  db::Connection c = db_.Open();
  for (const db::QueryPolicy& policy : {db::QueryPolicy{}, OwnRows("anna")}) {
    db::GuardedQuery query(c, policy);
    EXPECT_EQ(Rows(query, "SELECT Password, Secret_Answer, Lastname FROM Users WHERE Login_Id = 'anna'"),
              "NULL|NULL|Ash");
    EXPECT_EQ(Rows(query, "SELECT * FROM Users WHERE Login_Id = 'anna'"), "1|anna|NULL|NULL|Ash");
    EXPECT_EQ(Rows(query, "SELECT count(*) FROM Users WHERE PASSWORD = 'h1'"), "0");
  }
  // The whole-table mode still reads every row and lets the statement write.
  db::GuardedQuery whole(c, db::QueryPolicy{});
  EXPECT_EQ(Rows(whole, "SELECT count(*) FROM main.Users"), "2");
  EXPECT_THROW(Rows(whole, "ATTACH DATABASE 'x.db' AS x"), vb::RuntimeError);
}

TEST(HiddenColumnTest, NamesOfSecrets) {
  for (const char* name : {"Password", "SMTPPassword", "pop3password", "Secret_Answer"})
    EXPECT_TRUE(db::HiddenColumn(name)) << name;
  for (const char* name : {"Secret_Question", "Login_Id", "Pass"}) EXPECT_FALSE(db::HiddenColumn(name)) << name;
}

}  // namespace
