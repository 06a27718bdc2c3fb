// tests/reports/report_gen_result_test.cpp: the report runner: guard, run and files, private
// copies, the store by letters, favourites and outdated links.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>

#include "frame/installation.h"
#include "reports/report_files.h"
#include "reports/report_names.h"
#include "reports_fixture.h"
#include "support/database_snapshot.h"
#include "platform/value/no_copy.h"

namespace reports_test {
namespace {

constexpr int kMessageBlock = 23;
constexpr int kLineBlock = 25;
constexpr int kStoreMessageBlock = 223;
constexpr int kBackLinkBlock = 228;

// The byte-order mark that opens the files meant for spreadsheets.
const std::string kUtf8Mark = "\xEF\xBB\xBF";

// A file's text as a spreadsheet opens it: UTF-8 after a byte-order mark of UTF-8, else in the
// Western code page Windows-1252 (each byte one character; 0x80 to 0x9F its own letters and signs).
std::string AsSpreadsheetReads(const std::string& bytes) {
  if (bytes.starts_with(kUtf8Mark)) return bytes.substr(kUtf8Mark.size());
  static constexpr char32_t kHigh[32] = {0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                                         0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0x8D,   0x17D,  0x8F,
                                         0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
  std::string text;
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    const char32_t c = b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b;
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

constexpr const char* kEndless =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n";

// Queries may run 300 ms while it lives.
struct ShortQueryTime : private platform::NoCopy {
  static constexpr std::chrono::milliseconds kTime{300};
  ShortQueryTime() { pelko::UseInstallation({.query_time_limit = kTime}); }
  ~ShortQueryTime() { pelko::UseInstallation({}); }
};

class ReportRunTest : public ReportSite {
 protected:
  void AddReservation(const std::string& login, const std::string& name) {
    site_.Execute(
        "INSERT INTO Reservations (Login_Id, Reservation_Name, Sign, Date_Start, Date_End) VALUES (?, ?, 'HB-X', "
        "'2024-05-01 08:00:00', '2024-05-01 10:00:00')",
        login, name);
  }
  static std::string Between(int block, const std::string& value) { return Block(block) + value + Block(block + 1); }

  // The addresses of the result files the page links.
  static std::vector<std::string> FileLinks(const std::string& output) {
    static const std::regex kLink(R"(\](reports/[^\[]+)\[)");
    std::vector<std::string> links;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), kLink); it != std::sregex_iterator(); ++it)
      links.push_back((*it)[1]);
    return links;
  }
};

// Names, first names and places in the five languages, as a spreadsheet opens the comma and the
// semicolon file: every character as typed, each value in its cell; the other files stay plain.
TEST_F(ReportRunTest, SpreadsheetFilesOpenAsTyped) {
  SetRights("VS");
  const std::vector<std::vector<std::string>> rows = {
      {"Ärger", "Ulrich", "Zürich"}, {"Œuvray", "Éloïse", "Besançon"},    {"Núñez", "Begoña", "A Coruña"},
      {"Rossi", "Niccolò", "Forlì"}, {"O'Neill", "Zoë", "Dún Laoghaire"}, {"Straße", "Jürgen", "Köln €"}};
  std::string sql;
  for (const std::vector<std::string>& row : rows) {
    if (!sql.empty()) sql += " UNION ALL ";
    sql += "SELECT ";
    for (std::size_t i = 0; i < row.size(); ++i) {
      std::string quoted;
      for (const char c : row[i]) quoted += c == '\'' ? std::string("''") : std::string(1, c);
      sql += (i ? " || ',' || '" : "'") + quoted + "'";
    }
  }
  const PageRun run = RunPage(site_, Post("Places", "Places", sql));
  ASSERT_FALSE(run.failed()) << run.error;
  const std::string stem = pelko::reports::FileStem("Places");
  for (const auto& [suffix, separator] : {std::pair{"_c.csv", ','}, std::pair{"_s.csv", ';'}}) {
    const std::string file = File(stem + suffix);
    EXPECT_TRUE(file.starts_with(kUtf8Mark)) << suffix;
    std::istringstream lines(AsSpreadsheetReads(file));
    std::vector<std::vector<std::string>> cells;
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::vector<std::string>& row = cells.emplace_back();
      std::istringstream values(line);
      for (std::string value; std::getline(values, value, separator);) row.push_back(value);
    }
    EXPECT_EQ(cells, rows) << suffix;
  }
  for (const char* suffix : {".txt", ".Tab.txt", ".Rec.txt"}) {
    const std::string file = File(stem + suffix);
    EXPECT_FALSE(file.starts_with(kUtf8Mark)) << suffix;
    EXPECT_TRUE(file.starts_with("Ärger")) << suffix;
  }
}

TEST_F(ReportRunTest, GuardRefusesWithoutVAndQueriesNamingSecrets) {
  AddReport("R1", "SELECT 1");
  const std::vector<std::pair<std::string, std::string>> cases = {{"VSIUD", "SELECT PassWord FROM Users"},
                                                                  {"VSIUD", "SELECT 1 AS mysecrets"},
                                                                  {"SIUD", "SELECT 2"},
                                                                  {"", "SELECT 2"}};
  for (const auto& [letters, sql] : cases) {
    SetRights(letters);
    const PageRun run = RunPage(site_, Post("R1", "R2", sql));
    EXPECT_EQ(run.redirect, "view_denied.asp") << letters << " " << sql;
  }
  EXPECT_EQ(StoredReports(), "R1|SELECT 1|");
}

// One fixture for the six outputs: commas, a display name, a line break, a long last part.
TEST_F(ReportRunTest, RowsInEveryFileAndThePaddedTable) {
  SetRights("VS");
  const std::string x300(300, 'x');
  const std::string sql =
      "SELECT 'a,b', 'c' UNION ALL SELECT 'Doe, Jane', NULL UNION ALL SELECT 'l1' || char(13, 10) || 'l2', '' "
      "UNION ALL SELECT 'p,' || '" +
      x300 + "', ''";
  const PageRun run = RunPage(site_, Post("My report/1.0", "My report/1.0", sql));
  ASSERT_FALSE(run.failed()) << run.error;
  // The slash names no folder: it is one of the characters the stem spells as "_".
  const std::string stem = pelko::reports::FileStem("My report/1.0");
  ASSERT_TRUE(stem.starts_with("My_report_1_0-")) << stem;
  const std::string rows = "a,bc\r\nDoe Jane\r\nl1 l2\r\np," + x300 + "\r\n";
  EXPECT_EQ(File(stem + "_c.csv"), kUtf8Mark + rows);
  EXPECT_EQ(File(stem + ".txt"), rows);
  EXPECT_EQ(File(stem + "_s.csv"), kUtf8Mark + "a;bc\r\nDoe Jane\r\nl1 l2\r\np;" + x300 + "\r\n");
  EXPECT_EQ(File(stem + ".Tab.txt"), "a\tbc\r\nDoe Jane\r\nl1 l2\r\np\t" + x300 + "\r\n");
  // Column widths 8 and 255 (the last part cut to 255): a part is followed by width - length + 3
  // blanks, at most 255.
  const std::string x255(255, 'x');
  const std::vector<std::string> fixed = {"a" + std::string(10, ' ') + "bc" + std::string(255, ' '),
                                          "Doe Jane" + std::string(3, ' '), "l1 l2" + std::string(6, ' '),
                                          "p" + std::string(10, ' ') + x255 + std::string(3, ' ')};
  EXPECT_EQ(File(stem + ".Rec.txt"), fixed[0] + "\r\n" + fixed[1] + "\r\n" + fixed[2] + "\r\n" + fixed[3] + "\r\n");
  for (const std::string& line : fixed)
    EXPECT_NE(run.output.find(Between(kLineBlock + 1, line)), std::string::npos) << line;
  EXPECT_NE(run.output.find("reports/" + stem + ".asp"), std::string::npos);
  const auto page = pelko::reports::ReadReportPage(site_.Root() / "reports" / (stem + ".asp"));
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(page->rows, (std::vector<std::string>{"a,bc", "Doe Jane", "l1 l2", "p," + x300}));
  EXPECT_FALSE(page->page.report_id.has_value());
}

// A result without rows, found so or stopped at a bound before its first row: the six files are
// written empty, the report page file with its head, and the page links them.
TEST_F(ReportRunTest, AnEmptyResultWritesEmptyFilesAndThePageHead) {
  SetRights("VS");
  const long long id = AddReport("R1", "SELECT 1");
  for (const auto& [sql, message] :
       {std::pair{"SELECT 'x' WHERE 0", ""}, std::pair{"SELECT hex(zeroblob(9000000))", "The result was cut"}}) {
    const PageRun run = RunPage(site_, Post("R1", "R1", sql));
    ASSERT_FALSE(run.failed()) << sql << ": " << run.error;
    const std::string said = *message == '\0' ? Block(kMessageBlock + 1) : std::string(message);
    EXPECT_NE(run.output.find(Block(kMessageBlock) + said), std::string::npos) << sql;
    EXPECT_EQ(FileLinks(run.output).size(), 6u) << sql;
    for (const std::string file : {"R1_c.csv", "R1_s.csv", "R1.txt", "R1.Tab.txt", "R1.Rec.txt"})
      EXPECT_EQ(File(file), "") << sql << " " << file;
    const auto page = pelko::reports::ReadReportPage(site_.Root() / "reports" / "R1.asp");
    ASSERT_TRUE(page.has_value()) << sql;
    EXPECT_EQ(page->rows, std::vector<std::string>{}) << sql;
    EXPECT_EQ(page->page.stem, "R1");
    EXPECT_EQ(page->page.report_id, id);
  }
}

// A run reads at most 10,000 rows: a query that gives more (an endless one too) is stopped there,
// every file holds the 10,000 rows and the page says the result was cut. A row of 100 parts keeps
// them all in the files and loses the 100th in the table and the fixed-width file.
TEST_F(ReportRunTest, ResultsStopAtTenThousandRowsAndTheTableAt99Parts) {
  SetRights("VS");
  const std::string hundred_parts = "SELECT 'x' || replace(hex(zeroblob(99)), '00', ',x')";
  const std::string more_rows =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10001) SELECT i FROM n";
  const std::string endless = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n";
  for (const std::string& sql : {hundred_parts, more_rows, endless}) {
    const PageRun run = RunPage(site_, Post("Big", "Big", sql));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_NE(run.output.find(Block(kMessageBlock) + "The result was cut"), std::string::npos) << sql;
    const auto lines = [&](const std::string& file) {
      const std::string text = File(file);
      return std::count(text.begin(), text.end(), '\n');
    };
    if (sql == hundred_parts) {
      const std::string fixed = File("Big.Rec.txt");
      EXPECT_EQ(std::count(fixed.begin(), fixed.end(), 'x'), 99);
      const std::string comma = File("Big_c.csv");
      EXPECT_EQ(std::count(comma.begin(), comma.end(), 'x'), 100);
      continue;
    }
    for (const std::string file : {"Big_c.csv", "Big_s.csv", "Big.txt", "Big.Tab.txt", "Big.Rec.txt"})
      EXPECT_EQ(lines(file), 10000) << sql << " " << file;
    EXPECT_EQ(pelko::reports::ReadReportPage(site_.Root() / "reports" / "Big.asp")->rows.size(), 10000u);
  }
}

// A query that runs out of its time is stopped: the page says so, nothing is stored, and the
// files of the report's last run stay as they were.
TEST_F(ReportRunTest, AQueryThatRunsOutOfItsTimeIsStopped) {
  const ShortQueryTime limit;
  SetRights("VSIU");
  AddReport("Slow", "SELECT 'before'");
  ASSERT_FALSE(RunPage(site_, Post("Slow", "Slow", "SELECT 'before'")).failed());
  for (const std::string new_name : {"Slow", "Slower"}) {
    const auto start = std::chrono::steady_clock::now();
    const PageRun run = RunPage(site_, Post("Slow", new_name, kEndless));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_NE(run.output.find(Block(kMessageBlock) + "The query was stopped"), std::string::npos);
    EXPECT_EQ(run.output.find(Block(kLineBlock)), std::string::npos);
  }
  EXPECT_EQ(StoredReports(), "Slow|SELECT 'before'|");
  EXPECT_EQ(File("Slow_c.csv"), kUtf8Mark + "before\r\n");
  EXPECT_EQ(File("Slower_c.csv"), "<missing>");
  EXPECT_EQ(File("Slower.asp"), "<missing>");
}

// One call given a huge count answers within the time: a reporter without "S" is told that the
// result was cut (a value past the result's bytes) or that the query was stopped.
TEST_F(ReportRunTest, AHugeCountAnswersWithinTheTime) {
  const ShortQueryTime limit;
  SetRights("V");
  AddReport("Big", "SELECT 1");
  // The page of a quick query, just before under the same load: the huge ones take the time for a
  // query past it at most, or 2 s.
  const auto quick_started = std::chrono::steady_clock::now();
  ASSERT_FALSE(RunPage(site_, Post("Big", "Big", "SELECT 1")).failed());
  const auto bound = std::max<std::chrono::steady_clock::duration>(
      std::chrono::seconds(2), ShortQueryTime::kTime + 3 * (std::chrono::steady_clock::now() - quick_started));
  const std::string huge = "length(printf('%.*c', 1500000000, 'x'))";
  for (const auto& [sql, message] :
       {std::pair{"SELECT " + huge + " + " + huge + " + " + huge, "The result was cut"},
        std::pair{std::string("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT "
                              "length(hex(randomblob(8000000))) FROM n"),
                  "The query was stopped"}}) {
    const auto start = std::chrono::steady_clock::now();
    const PageRun run = RunPage(site_, Post("Big", "Big", sql));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_LT(std::chrono::steady_clock::now() - start, bound) << sql;
    EXPECT_NE(run.output.find(Block(kMessageBlock) + message), std::string::npos) << sql;
  }
}

// A report only reads. Every statement that would change the database, with and without "S",
// ends with the page's message before it runs: nothing is stored, no file is written, and every
// table and the schema stay as they were.
TEST_F(ReportRunTest, StatementsThatWouldChangeTheDatabaseAreRefusedWithOrWithoutS) {
  const std::vector<std::string> statements = {
      "UPDATE Group_Rights SET Menuitem1 = 'VSIUD' WHERE UserGroup = 'Member'",
      "update USERS set UserGroup = 'Administrator' where Login_Id = 'member'",
      "UPDATE main.Users SET UserGroup = 'Administrator' WHERE Login_Id = 'member'",
      "DELETE FROM Comments",
      "DELETE FROM main.Reservations",
      "DELETE FROM Reservations",
      "DROP TABLE Reports",
      "INSERT INTO Reports (ReportName_Eng, SQL) VALUES ('x', 'SELECT 1')",
      "REPLACE INTO Group_Rights (UserGroup, Menuitem10) VALUES ('Member', 'VSIUD')",
      "WITH r AS (SELECT 1) DELETE FROM Reports",
      "WITH RECURSIVE r(i) AS (SELECT 1) UPDATE Users SET Notes = 'x'",
      "CREATE TEMP TRIGGER Spy AFTER INSERT ON Reservations BEGIN DELETE FROM Users; END",
      "CREATE TRIGGER Spy AFTER INSERT ON Reservations BEGIN DELETE FROM Users; END",
      "CREATE TEMP TABLE Mine AS SELECT * FROM Users",
      "CREATE TEMP VIEW Everyone AS SELECT * FROM main.Users",
      "CREATE INDEX Reports_SQL ON Reports (SQL)",
      "ALTER TABLE Reports ADD COLUMN Extra TEXT",
      "INSERT INTO Users_Search (Users_Search) VALUES ('delete-all')",
      "ATTACH DATABASE 'elsewhere.db' AS other",
      "PRAGMA writable_schema = 1",
      "VACUUM",
      "SELECT load_extension('libm.so.6')",
      "SELECT 1; DELETE FROM Comments",
  };
  site_.Execute("INSERT INTO Comments (Notes, Login_Id) VALUES ('keep', 'other')");
  AddReservation("other", "Other, Otto");
  AddReport("R1", "SELECT 1");
  for (const std::string letters : {"VSIUD", "VIUD"}) {
    SetRights(letters);
    db::Connection connection = site_.Connect();
    const std::string before = testing_support::DatabaseSnapshot(connection);
    for (const std::string& sql : statements) {
      const PageRun run = RunPage(site_, Post("R1", "R1", sql));
      ASSERT_FALSE(run.failed()) << run.error;
      EXPECT_NE(run.output.find(Block(kMessageBlock) + "The report could not run: "), std::string::npos)
          << letters << ": " << sql;
    }
    EXPECT_EQ(testing_support::DatabaseSnapshot(connection), before) << letters;
  }
  EXPECT_FALSE(std::filesystem::exists("elsewhere.db"));
  EXPECT_EQ(File("R1_c.csv"), "<missing>");
  EXPECT_EQ(File(pelko::reports::RunFolder("member") + "/R1_c.csv"), "<missing>");
}

// Without "S" a report reads its private copies and the tables that hold nobody's own data, and
// no other table: the full-text indexes' own tables hold pieces of every member's name, address,
// phone and mail, and comments, the mail queue and the queue's record of changes are members'
// data too. With "S" the same tables read.
TEST_F(ReportRunTest, WithoutSNoTableButTheCopiesAndTheSharedOnes) {
  site_.Execute("UPDATE Users SET Phone_Private = '044 555 12 12' WHERE Login_Id = 'other'");
  site_.Execute("INSERT INTO Comments (Notes, Login_Id) VALUES ('a note', 'other')");
  site_.Execute("INSERT INTO Mailqueue (Subject, AddTo) VALUES ('s', 'other@club.test')");
  AddReservation("other", "Other, Otto");
  const std::vector<std::string> others = {
      "SELECT count(*) FROM Users_Search_data",
      "SELECT count(*) FROM users_search_idx",
      "SELECT count(*) FROM Users_Search_docsize",
      "SELECT count(*) FROM Reservations_Search_data",
      "SELECT count(*) FROM Reservations_Search_idx",
      "SELECT count(*) FROM Comments",
      "SELECT count(*) FROM Mailqueue",
      "SELECT count(*) FROM Queue_Change_Periods",
      "SELECT count(*) FROM Queue_Changes",
      "SELECT count(*) FROM Mail_Configuration",
      "SELECT count(*) FROM main.Users",
      "SELECT count(*) FROM sqlite_master",
  };
  SetRights("VIUD");
  for (const std::string& sql : others) {
    const PageRun run = RunPage(site_, Post("", "Leak", sql));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_NE(run.output.find(Block(kMessageBlock) + "The report could not run: "), std::string::npos) << sql;
    EXPECT_EQ(File(pelko::reports::RunFolder("member") + "/Leak_c.csv"), "<missing>") << sql;
  }
  for (const std::string sql : {"SELECT count(*) > 0 FROM Texts_Eng", "SELECT count(*) > 0 FROM Program_Settings",
                                "SELECT count(*) > 0 FROM DropDownValues", "SELECT count(*) FROM Users"}) {
    ASSERT_FALSE(RunPage(site_, Post("", "Open", sql)).failed());
    EXPECT_EQ(File(pelko::reports::RunFolder("member") + "/Open_c.csv"), kUtf8Mark + "1\r\n") << sql;
  }
  SetRights("VS");
  for (const std::string& sql : others) {
    const PageRun run = RunPage(site_, Post("", "All", sql));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.output.find("The report could not run"), std::string::npos) << sql;
  }
}

TEST_F(ReportRunTest, WithoutSOnlyTheUsersOwnRowsUnderEverySpelling) {
  SetRights("VIUD");
  AddReservation("member", "");
  AddReservation("other", "Doe, Jane");  // booked for the member's display name
  AddReservation("other", "Other, Otto");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SELECT count(*) FROM Reservations", "2"},
      {"select count(*) from \"RESERVATIONS\" where login_id in (select login_id from [Users])", "1"},
      {"SELECT Login_Id FROM Users", "member"},
      {"SELECT count(*) FROM Group_Rights", "1"},
  };
  for (const auto& [sql, expected] : cases) {
    PageRequest request = Post("", "", sql);
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(File(pelko::reports::RunFolder("member") + "/_c.csv"), kUtf8Mark + expected + "\r\n") << sql;
  }
  // The originals refused; the request still ends with a page, nothing stored, no file.
  AddReport("R1", "SELECT 1");
  for (const std::string sql : {"SELECT * FROM main.Reservations", "DELETE FROM main.Users"}) {
    const PageRun run = RunPage(site_, Post("R1", "Leak", sql));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_NE(run.output.find(Block(kMessageBlock) + "The report could not run: Database error: "), std::string::npos)
        << sql;
    EXPECT_EQ(File(pelko::reports::RunFolder("member") + "/Leak_c.csv"), "<missing>");
  }
  EXPECT_EQ(StoredReports(), "R1|SELECT 1|");
  db::Connection connection = site_.Connect();
  EXPECT_EQ(connection.Execute("SELECT count(*) FROM Reservations").Field(0).LongValue(), 3);
}

TEST_F(ReportRunTest, StoreByLetters) {
  struct Case {
    std::string letters;
    std::string name, new_name, sql, notes;
    std::string stored_after;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"VSI", "R1", "R2", "SELECT 2", "n2", "R1|SELECT 1|n1;R2|SELECT 2|n2", "The report has been stored."},
      {"VSU", "R1", "R2", "SELECT 2", "n2", "R1|SELECT 1|n1", ""},
      {"VSU", "R1", "R 2'<b>", "SELECT 1", "m", "R 2'<b>|SELECT 1|m", "The report has been renamed."},
      {"VSU", "R1", "r1", "SELECT 1", "n1", "r1|SELECT 1|n1", "The report has been renamed."},
      {"VSIU", "R1", "taken", "SELECT 1", "n1", "R1|SELECT 1|n1;Taken|SELECT 9|",
       "A report of this name exists already"},
      {"VSU", "R1", "R1", "SELECT 3", "n3", "R1|SELECT 3|n3", "The report's query has been changed."},
      {"VSU", "R1", "R1", "", "n3", "R1|SELECT 1|n1", ""},
      {"VSU", "R1", "R1", "SELECT 1", "it's #:#", "R1|SELECT 1|it's #:#", "The report's notes have been changed."},
      {"VSD", "R1", "", "SELECT 1", "n1", "", "The report has been deleted."},
      {"VSIU", "R1", "", "SELECT 1", "n1", "R1|SELECT 1|n1", ""},
      {"VSI", "", "First", "SELECT 5", "", "R1|SELECT 1|n1;First|SELECT 5|", "The report has been stored."},
  };
  for (const Case& c : cases) {
    site_.Execute("DELETE FROM Reports");
    AddReport("R1", "SELECT 1", "n1");
    if (c.new_name == "taken") AddReport("Taken", "SELECT 9");
    SetRights(c.letters);
    const PageRun run = RunPage(site_, Post(c.name, c.new_name, c.sql, c.notes));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(StoredReports(), c.stored_after) << c.letters << " " << c.new_name;
    const std::size_t at = run.output.find(Block(kStoreMessageBlock));
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(run.output.substr(at + Block(kStoreMessageBlock).size(), c.message.size()), c.message)
        << c.letters << " " << c.new_name;
  }
}

// Each stored change is notified (here as Mailqueue rows); a view is notified once per session.
TEST_F(ReportRunTest, ChangesAndTheFirstViewAreNotified) {
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'Chilkat' WHERE Skin_Selected = 1");
  site_.Execute("UPDATE Mail_Settings SET Menuitem10 = 'SIUD'");
  site_.Execute(
      "UPDATE Mail_Configuration SET AddTo = 'club@example.org', FromAdress = 'club@club.test' WHERE MenuItemNumber = "
      "10");
  SetRights("VSIUD");
  const auto queued = [&] {
    db::Connection connection = site_.Connect();
    return connection.Execute("SELECT count(*) FROM Mailqueue").Field(0).LongValue();
  };
  const long long before = queued();
  PageRequest post = Post("", "New", "SELECT 1");
  PageRun run = RunPage(site_, post);
  ASSERT_FALSE(run.failed()) << run.error;
  const long long after_insert = queued();
  EXPECT_GT(after_insert, before);
  EXPECT_EQ(run.session.Get("TypeOfChange").ToText(), "abandon");
  EXPECT_EQ(run.session.Get("report_gen_result_s").ToText(), "mailsent");
  post = Post("New", "", "SELECT 1");
  post.session.emplace_back("report_gen_result_s", vb::Variant("mailsent"));
  run = RunPage(site_, post);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(StoredReports(), "");
  EXPECT_EQ(queued() - after_insert, (after_insert - before) / 2);  // the deletion, without a second view
}

TEST_F(ReportRunTest, ALinkRunsTheReportButStoresNothing) {
  SetRights("VSIUD");
  const long long id = AddReport("R1", "SELECT 'one'", "n1");
  PageRequest link = PageRequest::SignedIn("report_gen_result", "member");
  link.query = {{"RepId", " " + std::to_string(id) + " "},
                {"lng", "_Eng"},
                {"NewReportName", ""},
                {"ReportSQL", "SELECT 2"}};
  PageRun run = RunPage(site_, link);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(File("R1_c.csv"), kUtf8Mark + "one\r\n");
  const auto page = pelko::reports::ReadReportPage(site_.Root() / "reports" / "R1.asp");
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(page->page.report_id, id);
  // An address that carries the editor's values runs nothing and stores nothing: it leads to the
  // editor.
  PageRequest forged = Post("R1", "", "SELECT 1");
  forged.query = forged.form;
  forged.form.clear();
  run = RunPage(site_, forged);
  EXPECT_EQ(run.redirect, "report_gen.asp");
  EXPECT_EQ(File("R1_c.csv"), kUtf8Mark + "one\r\n");
  EXPECT_EQ(StoredReports(), "R1|SELECT 'one'|n1");
  // A post runs the query of its form, whatever its address carries.
  PageRequest post = Post("R1", "R1", "SELECT 'posted'", "n1");
  post.query = {{"ReportSQL", "SELECT 'linked'"}, {"NewReportName", ""}};
  run = RunPage(site_, post);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(File("R1_c.csv"), kUtf8Mark + "posted\r\n");
  EXPECT_EQ(StoredReports(), "R1|SELECT 'posted'|n1");
}

// A name past the width of the name column is refused with the page's message, nothing stored;
// a long name (also one stored before the bound) names its files within the file system's 255
// bytes, and two long names that differ only at their ends keep files of their own.
TEST_F(ReportRunTest, LongNamesAreRefusedAndTheirFilesNamedWithinBounds) {
  const std::string n255(255, 'n');
  const std::string n256(256, 'n');
  const std::string too_long = "The report name is longer than 255 characters: nothing has been stored.";
  struct Case {
    std::string letters, new_name, sql, stored_after, message;
  };
  const std::vector<Case> cases = {
      {"VSI", n255, "SELECT 2", "R1|SELECT 1|;" + n255 + "|SELECT 2|", "The report has been stored."},
      {"VSI", n256, "SELECT 2", "R1|SELECT 1|", too_long},
      {"VSU", n256, "SELECT 1", "R1|SELECT 1|", too_long},
      {"VSU", std::string(255, '\''), "SELECT 1", std::string(255, '\'') + "|SELECT 1|",
       "The report has been renamed."},  // stored as typed: 255 characters
  };
  for (const Case& c : cases) {
    site_.Execute("DELETE FROM Reports");
    AddReport("R1", "SELECT 1");
    SetRights(c.letters);
    const PageRun run = RunPage(site_, Post("R1", c.new_name, c.sql));
    ASSERT_FALSE(run.failed()) << c.letters << " " << c.new_name.size() << ": " << run.error;
    EXPECT_EQ(StoredReports(), c.stored_after) << c.letters << " " << c.new_name.size();
    EXPECT_NE(run.output.find(Block(kStoreMessageBlock) + c.message), std::string::npos) << c.new_name.size();
  }
  SetRights("VS");
  const std::string stem_of_old = std::string(600, 'a');
  for (const std::string ending : {"1", "2"}) {
    AddReport(stem_of_old + ending, "SELECT 'row " + ending + "'");
    const PageRun run = RunPage(site_, Post(stem_of_old + ending, stem_of_old + ending, "SELECT 'row " + ending + "'"));
    ASSERT_FALSE(run.failed()) << run.error;
    const std::vector<std::string> links = FileLinks(run.output);
    ASSERT_EQ(links.size(), 6u);
    for (const std::string& link : links) {
      EXPECT_LE(std::filesystem::path(link).filename().string().size(), 255u) << link;
      EXPECT_TRUE(std::filesystem::exists(site_.Root() / link)) << link;
    }
    EXPECT_EQ(File(links[0].substr(std::string("reports/").size())), kUtf8Mark + "row " + ending + "\r\n");
  }
}

// A report renamed to a twin of an earlier report's name (the same file stem) writes under one stem
// of its own from the rename on; the earlier report keeps its stem and its files.
TEST_F(ReportRunTest, ARenameToATwinNameKeepsOneStemOfItsOwn) {
  SetRights("VSU");
  AddReport("Hours (1)", "SELECT 'first'");
  AddReport("Hours 2", "SELECT 'second'");
  ASSERT_FALSE(RunPage(site_, Post("Hours (1)", "Hours (1)", "SELECT 'first'")).failed());
  const PageRun renamed = RunPage(site_, Post("Hours 2", "Hours [1]", "SELECT 'second'"));
  ASSERT_FALSE(renamed.failed()) << renamed.error;
  EXPECT_EQ(StoredReports(), "Hours (1)|SELECT 'first'|;Hours [1]|SELECT 'second'|");
  const std::vector<std::string> links = FileLinks(renamed.output);
  ASSERT_EQ(links.size(), 6u);
  EXPECT_TRUE(links[0].starts_with("reports/Hours__1_-")) << links[0];
  const PageRun again = RunPage(site_, Post("Hours [1]", "Hours [1]", "SELECT 'second'"));
  ASSERT_FALSE(again.failed()) << again.error;
  EXPECT_EQ(FileLinks(again.output), links);
  EXPECT_EQ(File(links[0].substr(std::string("reports/").size())), kUtf8Mark + "second\r\n");
  EXPECT_EQ(File(pelko::reports::FileStem("Hours (1)") + "_c.csv"), kUtf8Mark + "first\r\n");
}

// A run that fails or is stopped links no file: those of an earlier run of the report may still
// lie there. On the whole tables and on private copies.
TEST_F(ReportRunTest, AFailedRunLinksNoFiles) {
  const ShortQueryTime limit;
  for (const std::string letters : {"VS", "V"}) {
    for (const auto& [sql, message] :
         {std::pair{"SELEC 1", "The report could not run"}, std::pair{kEndless, "The query was stopped"}}) {
      SetRights(letters);
      const PageRun ran = RunPage(site_, Post("R1", "R1", "SELECT 1"));
      ASSERT_FALSE(ran.failed()) << ran.error;
      EXPECT_EQ(FileLinks(ran.output).size(), 6u) << letters;
      const PageRun failed = RunPage(site_, Post("R1", "R1", sql));
      ASSERT_FALSE(failed.failed()) << failed.error;
      EXPECT_NE(failed.output.find(Block(kMessageBlock) + message), std::string::npos) << letters << " " << sql;
      EXPECT_EQ(FileLinks(failed.output), std::vector<std::string>{}) << letters << " " << sql;
    }
  }
}

// The page leads back to the editor with the report chosen under the name it is stored by now.
TEST_F(ReportRunTest, TheWayBackChoosesTheReportAsStored) {
  struct Case {
    std::string letters, new_name, sql, chosen;
  };
  const std::vector<Case> cases = {
      {"VSU", "R2", "SELECT 1", "R2"},
      {"VS", "R2", "SELECT 1", "R1"},
      {"VSIU", "Taken", "SELECT 1", "R1"},
      {"VSD", "", "SELECT 1", ""},
      {"VSI", "O'Neil <b>", "SELECT 2", "O%27Neil+%3Cb%3E"},
  };
  for (const Case& c : cases) {
    site_.Execute("DELETE FROM Reports");
    AddReport("R1", "SELECT 1");
    AddReport("Taken", "SELECT 9");
    SetRights(c.letters);
    const PageRun run = RunPage(site_, Post("R1", c.new_name, c.sql));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_NE(run.output.find(Between(kBackLinkBlock, c.chosen) + "Back to the reports" + Block(kBackLinkBlock + 2)),
              std::string::npos)
        << c.letters << " " << c.new_name;
  }
}

// The report page file keeps the favourites link of the old name when a rename is not carried out,
// and carries the deleted-report message once the report is gone.
TEST_F(ReportRunTest, ReportPageFileLinkFollowsWhatIsStored) {
  const long long id = AddReport("R1", "SELECT 1");
  const auto page_of = [&](const std::string& stem) {
    return pelko::reports::ReadReportPage(site_.Root() / "reports" / (stem + ".asp")).value();
  };
  SetRights("VS");
  ASSERT_FALSE(RunPage(site_, Post("R1", "R2", "SELECT 1")).failed());
  EXPECT_EQ(page_of("R2").page.report_id, id);
  SetRights("VSD");
  ASSERT_FALSE(RunPage(site_, Post("R1", "", "SELECT 1")).failed());
  EXPECT_FALSE(page_of("R1").page.report_id.has_value());
  EXPECT_EQ(page_of("R1").page.caption, "This report has been deleted and can thus not be updated.");
}

TEST_F(ReportRunTest, OutdatedLinks) {
  SetRights("VS");
  SetTexts("report_gen_result", std::vector<std::string>(15, "t"));
  for (const std::vector<std::pair<std::string, std::string>>& query :
       {std::vector<std::pair<std::string, std::string>>{{"RepId", "999"}, {"lng", "_Eng"}},
        {{"RepId", "abc"}, {"lng", "_Eng"}},
        {{"RepId", "1"}, {"lng", "_Xyz"}}}) {
    site_.Execute("DELETE FROM Reports");
    AddReport("R1", "SELECT 1");
    PageRequest request = PageRequest::SignedIn("report_gen_result", "member");
    for (const auto& [name, value] : query) request.query.emplace_back(name, value);
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_NE(run.output.find(Block(17) +
                              "This link is outdated. Restart the report in the program and recreate the favorites "
                              "entry.\\n\\nDieser Link"),
              std::string::npos)
        << run.output.substr(0, 400);
    EXPECT_NE(run.output.find(Between(18, "Back to the reports")), std::string::npos);
    EXPECT_EQ(run.output.find(Block(20)), std::string::npos);
  }
}

}  // namespace
}  // namespace reports_test
