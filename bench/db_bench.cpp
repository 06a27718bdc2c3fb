// bench/db_bench.cpp: the database layer's costs per request: a pooled connection, the settings
// row as the frame reads it, a point lookup by key, an insert through AddNew/Update, and 1,000
// inserts in one transaction. Measures and prints; never fails.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"

namespace {

// Owns a database file in a fresh temporary folder: the constructor creates and fills both tables,
// the destructor deletes the folder with everything in it. Benchmarks reach the file through
// ConnectionText(), not through the connection used here, which is gone once the constructor
// returns.
class BenchDatabase {
 public:
  BenchDatabase() {
    // mkdtemp overwrites the six X's in place, so the pattern must be a writable string;
    // afterwards it holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "dbbench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    path_ = dir_ / "Reservation.mdb";
    db::Connection connection;
    connection.OpenFile(path_, true);
    connection.Execute(
        "CREATE TABLE Program_Settings (ID INTEGER PRIMARY KEY AUTOINCREMENT, Skin_Name TEXT COLLATE NOCASE, "
        "Skin_Selected INTEGER, Program_Title TEXT COLLATE NOCASE, Font TEXT COLLATE NOCASE, "
        "English_Date_Format YESNO, URL_Prefix TEXT COLLATE NOCASE, Update_Date DATETIME)");
    // Only i == 1 is selected, which is "Skin 1" with ID 2, so a search for the selected row has
    // to pass over the first one.
    for (int i = 0; i < 3; ++i)
      connection.Execute(
          "INSERT INTO Program_Settings (Skin_Name, Skin_Selected, Program_Title, Font, English_Date_Format, "
          "URL_Prefix, Update_Date) VALUES (?, ?, 'Club bookings', 'Verdana', 0, '', ?)",
          "Skin " + std::to_string(i), i == 1 ? 1 : 0, vb::Now());
    connection.Execute(
        "CREATE TABLE Reservations (ID INTEGER PRIMARY KEY AUTOINCREMENT, Sign TEXT COLLATE NOCASE, "
        "UserName TEXT COLLATE NOCASE, Date_Start DATETIME, Date_End DATETIME, Notes TEXT, "
        "Insert_Date DATETIME DEFAULT (datetime('now', 'localtime')))");
    // One transaction around the fill, so that 20,000 inserts do not each commit on their own.
    db::Transaction transaction = connection.BeginTransaction();
    // The table is new, so the keys run from 1 to 20000; BM_PointLookupByKey relies on that range.
    for (int i = 0; i < 20000; ++i)
      connection.Execute("INSERT INTO Reservations (Sign, UserName, Date_Start, Date_End) VALUES (?, ?, ?, ?)",
                         "D-E" + std::to_string(i % 12), "member" + std::to_string(i % 300), vb::Now(), vb::Now());
    transaction.Commit();
  }
  ~BenchDatabase() {
    // Handles kept open for this path are closed before the file under them is deleted.
    db::CloseIdleHandles(path_);
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string ConnectionText() const { return "DBQ=" + path_.string() + ";Driver={Microsoft Access Driver (*.mdb)};"; }

 private:
  std::filesystem::path dir_;
  std::filesystem::path path_;
};

// Built on the first call and shared by the benchmarks that follow, so rows inserted by one stay
// for the next. Each benchmark calls it before its timed loop, which keeps the build out of the
// figures.
BenchDatabase& Database() {
  static BenchDatabase database;
  return database;
}

void BM_OpenClosePooledConnection(benchmark::State& state) {
  const std::string text = Database().ConnectionText();
  for (auto _ : state) {
    db::Connection connection;
    connection.Open(text);
    connection.Close();
  }
}
BENCHMARK(BM_OpenClosePooledConnection);

// As the frame does it: the selection query, then the table record set found on the row.
void BM_ReadSettingsRow(benchmark::State& state) {
  db::Connection connection;
  connection.Open(Database().ConnectionText());
  for (auto _ : state) {
    // The result is never read: the query runs for its cost alone, and Find below locates the row
    // again.
    db::Recordset selection = connection.Execute("Select id from Program_Settings where Skin_Selected = 1");
    db::Recordset settings;
    settings.Open("Program_Settings", connection, db::adOpenDynamic, db::adLockPessimistic);
    settings.Find("Skin_Selected = 1");
    benchmark::DoNotOptimize(settings("Program_Title"));
    benchmark::DoNotOptimize(settings("English_Date_Format"));
    settings.Close();
  }
}
BENCHMARK(BM_ReadSettingsRow);

void BM_PointLookupByKey(benchmark::State& state) {
  db::Connection connection;
  connection.Open(Database().ConnectionText());
  int id = 1;
  for (auto _ : state) {
    db::Recordset rs = connection.Execute("SELECT * FROM Reservations WHERE ID = ?", id);
    benchmark::DoNotOptimize(rs("Sign"));
    // Steps through the stored keys and wraps: 19999 gives 20000, and 20000 % 20000 + 1 gives 1,
    // so the id never becomes 0 or leaves the filled range.
    id = id % 20000 + 1;
  }
}
BENCHMARK(BM_PointLookupByKey);

void BM_InsertThroughAddNew(benchmark::State& state) {
  db::Connection connection;
  connection.Open(Database().ConnectionText());
  for (auto _ : state) {
    db::Recordset rs;
    rs.Open("Reservations", connection, db::adOpenDynamic, db::adLockPessimistic);
    rs.AddNew();
    rs["Sign"] = "D-EXYZ";
    rs["UserName"] = "member1";
    rs["Date_Start"] = "5/3/2024 9:5:00 ";
    rs["Date_End"] = "5/3/2024 11:0:00 ";
    rs.Update();
    // Read after Update, since the database assigns the key on insert.
    benchmark::DoNotOptimize(rs("ID"));
  }
}
BENCHMARK(BM_InsertThroughAddNew);

// One iteration is 1,000 inserts plus the commit, so a printed 5 ms means 5 µs per row. The table
// grows by 1,000 rows each time.
void BM_ThousandInsertsInOneTransaction(benchmark::State& state) {
  db::Connection connection;
  connection.Open(Database().ConnectionText());
  for (auto _ : state) {
    db::Transaction transaction = connection.BeginTransaction();
    for (int i = 0; i < 1000; ++i)
      connection.Execute("INSERT INTO Reservations (Sign, UserName, Date_Start, Date_End) VALUES (?, ?, ?, ?)",
                         "D-EABC", "member2", vb::Now(), vb::Now());
    transaction.Commit();
  }
}
BENCHMARK(BM_ThousandInsertsInOneTransaction)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
