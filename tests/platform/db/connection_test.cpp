// tests/platform/db/connection_test.cpp: connections: the connection text, the file each open
// looks for, the objects kept with a file and with a handle (also on many threads), statements
// with bound parameters, errors, transactions, which pragmas run beside a writer, the pool, eight
// concurrent writers and the serve lock.
#include "platform/db/connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/db/serve_lock.h"
#include "platform/db/db_fixture.h"
#include "platform/threads/idle_wait.h"
#include "support/other_program.h"

namespace {

using db_test::Scalar;
using db_test::TempDatabase;

class ConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    connection_ = database_.Open();
    connection_.Execute(
        "CREATE TABLE Users (ID INTEGER PRIMARY KEY AUTOINCREMENT, Login TEXT COLLATE NOCASE, Age INTEGER, "
        "Weight DOUBLE, Born DATETIME, Active YESNO)");
  }

  TempDatabase database_;
  db::Connection connection_;
};

TEST(ConnectionTextTest, ReadsTheDatabasePath) {
  struct Case {
    const char* text;
    const char* path;
  };
  const Case cases[] = {
      {"DBQ=/srv/site/database\\Reservation.mdb;Driver={Microsoft Access Driver (*.mdb)};",
       "/srv/site/database/Reservation.mdb"},
      {"Driver={x};dbq=/a/b.mdb", "/a/b.mdb"},
      {"DBQ=C:\\site\\database\\Reservation.mdb", "C:/site/database/Reservation.mdb"},
      {" DBQ = /a/b c.mdb ;", "/a/b c.mdb"},
  };
  for (const Case& c : cases) EXPECT_EQ(db::PathFromConnectionText(c.text).string(), c.path) << c.text;
  for (const char* bad : {"", "Driver={x};", "DBQ=;"})
    EXPECT_THROW(db::PathFromConnectionText(bad), vb::RuntimeError) << bad;
}

TEST(ConnectionOpenTest, AMissingFileIsAnError) {
  db::Connection connection;
  try {
    connection.Open("DBQ=/nonexistent/database\\Reservation.mdb;Driver={Microsoft Access Driver (*.mdb)};");
    FAIL() << "opened a missing file";
  } catch (const vb::RuntimeError& error) {
    EXPECT_EQ(error.Number(), vb::kErrDatabase);
    EXPECT_NE(std::string(error.what()).find("/nonexistent/database/Reservation.mdb"), std::string::npos);
  }
  EXPECT_FALSE(connection.IsOpen());
}

// A connection text is read once, but every open looks for the file it names: a file gone since
// the last open is refused although its handles are pooled, and is opened again once it is back.
// However the text spells the path, the file is one, with one pool and one set of kept objects.
TEST(ConnectionOpenTest, EveryOpenLooksForTheFileItsTextNames) {
  struct Marker {
    int value = 0;
  };
  TempDatabase database;
  {
    db::Connection connection = database.Open();
    connection.Execute("CREATE TABLE Kept (Word TEXT)");
    connection.Execute("INSERT INTO Kept VALUES ('there')");
    db::SharedWithFile<Marker>(connection).value = 7;
  }
  const std::string spelt_otherwise =
      " Driver={x}; dbq = " + (database.Dir() / "." / "Reservation.mdb").string() + " ;";
  for (const std::string& text : {database.ConnectionText(), spelt_otherwise}) {
    SCOPED_TRACE(text);
    db::Connection connection;
    connection.Open(text);
    EXPECT_EQ(connection.Path(), std::filesystem::weakly_canonical(database.Path()));
    EXPECT_EQ(db::SharedWithFile<Marker>(connection).value, 7);
    EXPECT_EQ(Scalar(connection, "SELECT Word FROM Kept").ToText(), "there");
  }

  const std::filesystem::path away = database.Dir() / "away.mdb";
  std::filesystem::rename(database.Path(), away);
  for (const std::string& text : {database.ConnectionText(), spelt_otherwise}) {
    db::Connection connection;
    try {
      connection.Open(text);
      FAIL() << "opened a file that is gone: " << text;
    } catch (const vb::RuntimeError& error) {
      EXPECT_NE(std::string(error.what()).find("does not exist"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(connection.IsOpen());
  }
  std::filesystem::rename(away, database.Path());
  db::Connection back = database.Open();
  EXPECT_EQ(Scalar(back, "SELECT Word FROM Kept").ToText(), "there");
}

// What layers above keep with a file is one object per type for every connection and handle of
// that file; what they keep with a handle is the handle's own, kept while the handle stays
// pooled and new with a handle opened anew.
TEST(SharedObjectsTest, OnePerFileAndOnePerHandleOfEachType) {
  struct FileKept {
    int value = 0;
  };
  struct OtherFileKept {
    int value = 0;
  };
  struct HandleKept {
    int value = 0;
  };
  TempDatabase a;
  TempDatabase b;
  db::Connection first = a.Open();
  db::Connection second = a.Open();  // another handle: the first is checked out
  db::Connection of_b = b.Open();
  FileKept& kept = db::SharedWithFile<FileKept>(first);
  EXPECT_EQ(&db::SharedWithFile<FileKept>(second), &kept);
  EXPECT_NE(&db::SharedWithFile<FileKept>(of_b), &kept);
  EXPECT_NE(static_cast<void*>(&db::SharedWithFile<OtherFileKept>(first)), static_cast<void*>(&kept));
  EXPECT_EQ(&db::SharedWithFile<OtherFileKept>(second), &db::SharedWithFile<OtherFileKept>(first));

  HandleKept& own = db::SharedWithHandle<HandleKept>(first);
  own.value = 5;
  EXPECT_EQ(&db::SharedWithHandle<HandleKept>(first), &own);
  EXPECT_NE(&db::SharedWithHandle<HandleKept>(second), &own);
  EXPECT_EQ(db::SharedWithHandle<HandleKept>(second).value, 0);

  second.Close();
  first.Close();  // the handle pooled last is checked out first
  db::Connection again = a.Open();
  EXPECT_EQ(db::SharedWithHandle<HandleKept>(again).value, 5);
  EXPECT_EQ(&db::SharedWithFile<FileKept>(again), &kept);
  again.Close();

  db::CloseIdleHandles(a.Path());
  db::Connection anew = a.Open();
  EXPECT_EQ(db::SharedWithHandle<HandleKept>(anew).value, 0);
  EXPECT_EQ(&db::SharedWithFile<FileKept>(anew), &kept);
}

// After a flood every file's idle handles close (db::CloseAllIdleHandles): a handle kept idle is
// opened anew, with nothing it kept; a handle checked out meanwhile keeps working and is pooled
// afterwards with what it kept.
TEST(SharedObjectsTest, AllIdleHandlesCloseAndHandlesInUseStay) {
  struct HandleKept {
    int value = 0;
  };
  TempDatabase a;
  TempDatabase b;
  {
    db::Connection idle_a = a.Open();
    db::Connection idle_b = b.Open();
    db::SharedWithHandle<HandleKept>(idle_a).value = 1;
    db::SharedWithHandle<HandleKept>(idle_b).value = 2;
  }
  db::Connection in_use = a.Open();  // the idle handle of a, taken again
  EXPECT_EQ(db::SharedWithHandle<HandleKept>(in_use).value, 1);
  db::Connection other = a.Open();  // a second handle, made now
  db::SharedWithHandle<HandleKept>(other).value = 3;
  other.Close();

  db::CloseAllIdleHandles();
  EXPECT_EQ(Scalar(in_use, "SELECT 1").ToText(), "1") << "a handle in use stays open";
  EXPECT_EQ(db::SharedWithHandle<HandleKept>(b.Open()).value, 0) << "b's idle handle was opened anew";
  db::Connection anew = a.Open();
  EXPECT_EQ(db::SharedWithHandle<HandleKept>(anew).value, 0) << "a's idle handle was opened anew";
  anew.Close();
  in_use.Close();
  EXPECT_EQ(db::SharedWithHandle<HandleKept>(a.Open()).value, 1) << "the handle in use was pooled, as it was";
}

// Requests open connections on many threads at once, by texts read before and texts new to the
// registry: each reaches its file's one object, and a handle's object only while it holds the
// handle.
TEST(SharedObjectsTest, ThreadsOpeningBySeveralTextsReachTheirFilesObjects) {
  struct Visits {
    std::atomic<int> count{0};
  };
  struct Holders {
    std::atomic<int> now{0};
  };
  TempDatabase a;
  TempDatabase b;
  const std::vector<std::pair<std::string, const TempDatabase*>> texts = {
      {a.ConnectionText(), &a},
      {"DBQ=" + (a.Dir() / "." / "Reservation.mdb").string(), &a},
      {b.ConnectionText(), &b},
      {"DBQ=" + (b.Dir() / "x" / ".." / "Reservation.mdb").string() + ";", &b},
  };
  std::filesystem::create_directory(b.Dir() / "x");
  Visits* visits_a = &db::SharedWithFile<Visits>(a.Open());
  Visits* visits_b = &db::SharedWithFile<Visits>(b.Open());
  constexpr int kThreads = 8;
  constexpr int kOpens = 300;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int n = 0; n < kOpens; ++n) {
        const auto& [text, database] = texts[static_cast<std::size_t>(t + n) % texts.size()];
        db::Connection connection;
        connection.Open(text);
        Visits& visits = db::SharedWithFile<Visits>(connection);
        if (&visits != (database == &a ? visits_a : visits_b)) ++wrong;
        visits.count.fetch_add(1);
        Holders& holders = db::SharedWithHandle<Holders>(connection);
        if (holders.now.fetch_add(1) != 0) ++wrong;
        if (Scalar(connection, "SELECT 1").ToText() != "1") ++wrong;
        holders.now.fetch_sub(1);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(visits_a->count.load() + visits_b->count.load(), kThreads * kOpens);
  EXPECT_EQ(visits_a->count.load(), kThreads * kOpens / 2);
}

// Every handle that requests held at once is kept for the requests after them, however many
// there were: a handle opened anew reads the file's whole schema first, which costs many pages.
TEST(ConnectionPoolTest, KeepsAsManyHandlesAsWereOutAtOnce) {
  struct Seen {
    bool before = false;
  };
  TempDatabase database;
  constexpr int kAtOnce = 24;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::vector<db::Connection> connections(kAtOnce);
    for (db::Connection& connection : connections) connection.Open(database.ConnectionText());
    int kept = 0;
    for (db::Connection& connection : connections) {
      Seen& seen = db::SharedWithHandle<Seen>(connection);
      kept += seen.before ? 1 : 0;
      seen.before = true;
    }
    EXPECT_EQ(kept, round == 0 ? 0 : kAtOnce);
  }
}

TEST_F(ConnectionTest, BindsEveryKindOfValue) {
  const vb::DateTime born{45356.5};  // 2024-03-05 12:00
  connection_.Execute("INSERT INTO Users (Login, Age, Weight, Born, Active) VALUES (?, ?, ?, ?, ?)", "o'neil", 42, 72.5,
                      born, true);
  EXPECT_EQ(connection_.RowsAffected(), 1);
  db::Recordset rs = connection_.Execute("SELECT * FROM Users WHERE Login = ?", std::string("O'Neil"));
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(rs("Age").Type(), vb::VarType::Long);
  EXPECT_EQ(rs("Age").LongValue(), 42);
  EXPECT_EQ(rs("Weight").DoubleValue(), 72.5);
  EXPECT_EQ(rs("Born").DateValue(), born);
  EXPECT_EQ(rs("Active").BoolValue(), true);
  EXPECT_EQ(rs("ID").LongValue(), 1);
  connection_.Execute("UPDATE Users SET Age = Age + ?", 1);
  EXPECT_EQ(vb::CLng(Scalar(connection_, "SELECT Age FROM Users")), 43);
  EXPECT_FALSE(connection_.Execute("DELETE FROM Users WHERE ID = ?", 99).IsOpen());
  EXPECT_EQ(connection_.RowsAffected(), 0);
}

TEST_F(ConnectionTest, ErrorsNameTheTableOrColumnButNotTheValues) {
  struct Case {
    const char* sql;
    const char* named;
  };
  const Case cases[] = {
      {"SELECT Nope FROM Users WHERE Login = ?", "Nope"},
      {"SELECT * FROM Missing WHERE Login = ?", "Missing"},
      {"SELEC * FROM Users WHERE Login = ?", "SELEC"},
      {"INSERT INTO Users (Login, Shoe) VALUES (?, 1)", "Shoe"},
  };
  for (const Case& c : cases) {
    try {
      connection_.Execute(c.sql, "secret-value");
      FAIL() << c.sql;
    } catch (const vb::RuntimeError& error) {
      const std::string message = error.what();
      EXPECT_EQ(error.Number(), vb::kErrDatabase);
      EXPECT_NE(message.find(c.named), std::string::npos) << message;
      EXPECT_EQ(message.find("secret-value"), std::string::npos) << message;
    }
  }
  EXPECT_THROW(connection_.Execute("SELECT * FROM Users WHERE ID = ? AND Age = ?", 1), vb::RuntimeError);
  EXPECT_THROW(connection_.Execute("SELECT 1; DROP TABLE Users"), vb::RuntimeError);
  EXPECT_THROW(connection_.Execute("BEGIN"), vb::RuntimeError);
  EXPECT_THROW(connection_.Execute("SELECT DateAdd('d', 1, ?)", "no date"), vb::RuntimeError);
  EXPECT_EQ(vb::CLng(Scalar(connection_, "SELECT count(*) FROM Users")), 0);  // the table is still there
}

TEST_F(ConnectionTest, TransactionsCommitOrRollBack) {
  {
    db::Transaction transaction = connection_.BeginTransaction();
    connection_.Execute("INSERT INTO Users (Login) VALUES ('kept')");
    transaction.Commit();
  }
  {
    db::Transaction transaction = connection_.BeginTransaction();
    connection_.Execute("INSERT INTO Users (Login) VALUES ('dropped')");
  }
  try {
    db::Transaction transaction = connection_.BeginTransaction();
    connection_.Execute("INSERT INTO Users (Login) VALUES ('failed')");
    connection_.Execute("INSERT INTO Nope VALUES (1)");
    transaction.Commit();
  } catch (const vb::RuntimeError&) {
  }
  EXPECT_EQ(vb::CLng(Scalar(connection_, "SELECT count(*) FROM Users")), 1);
  EXPECT_EQ(Scalar(connection_, "SELECT Login FROM Users").ToText(), "kept");
  db::Transaction open = connection_.BeginTransaction();
  EXPECT_THROW(connection_.BeginTransaction(), vb::RuntimeError);
  // A second connection of the same thread that writes now would wait for ever: it raises.
  db::Connection second = database_.Open();
  EXPECT_THROW(second.Execute("INSERT INTO Users (Login) VALUES ('x')"), vb::RuntimeError);
  EXPECT_EQ(vb::CLng(Scalar(second, "SELECT count(*) FROM Users")), 1);  // reading is fine
  open.Rollback();
  second.Execute("INSERT INTO Users (Login) VALUES ('x')");
}

// A pragma that only reports what a read sees runs without the write lock, as a query does; one
// that sets a value, takes an argument or may checkpoint waits for it (on the thread that holds it
// that is a wait for ever, so it raises).
TEST_F(ConnectionTest, OnlyReportingPragmasRunBesideAnOpenTransaction) {
  struct Case {
    const char* sql;
    bool runs;
  };
  const Case cases[] = {
      {"PRAGMA data_version", true},         {"  pragma main.DATA_VERSION ;", true},
      {"PRAGMA schema_version", true},       {"PRAGMA user_version -- read", true},
      {"PRAGMA user_version = 7", false},    {"PRAGMA main.user_version=7", false},
      {"PRAGMA wal_checkpoint", false},      {"PRAGMA wal_checkpoint(TRUNCATE)", false},
      {"PRAGMA journal_mode=DELETE", false}, {"PRAGMA optimize", false},
      {"PRAGMA data_version_x", false},
  };
  db::Transaction open = connection_.BeginTransaction();
  db::Connection second = database_.Open();
  for (const Case& c : cases) {
    if (c.runs) {
      EXPECT_NO_THROW(second.ForEachRow(c.sql, {}, [](const db::RowView&) {})) << c.sql;
    } else {
      EXPECT_THROW(second.ForEachRow(c.sql, {}, [](const db::RowView&) {}), vb::RuntimeError) << c.sql;
    }
  }
  open.Rollback();
  EXPECT_EQ(vb::CLng(Scalar(second, "PRAGMA user_version")), 0);  // no refused pragma ran
}

// Requests read the data version on many threads while another request holds a write
// transaction open: every read finishes before the writer lets go, and the reads after its commit
// see the version moved.
TEST_F(ConnectionTest, DataVersionReadersDoNotWaitForAWriter) {
  constexpr int kReaders = 4;
  constexpr int kRounds = 200;
  auto version_of = [](db::Connection& connection) {
    connection.ForEachRow("PRAGMA data_version", {}, [](const db::RowView&) {});
    return connection.DataVersionLastRead();
  };
  std::vector<db::Connection> readers;
  std::vector<long long> before;
  for (int r = 0; r < kReaders; ++r) {
    readers.push_back(database_.Open());
    before.push_back(version_of(readers.back()));
  }
  std::atomic<int> done{0};
  std::atomic<bool> writer_open{false};
  std::atomic<bool> read_while_open{true};
  std::thread writer([&] {
    db::Connection connection = database_.Open();
    db::Transaction transaction = connection.BeginTransaction();
    connection.Execute("INSERT INTO Users (Login) VALUES ('w')");
    writer_open = true;
    writer_open.notify_all();
    // Bounded only so that a reader that does wait for the lock fails the test instead of hanging.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (done.load() < kReaders && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    transaction.Commit();
    writer_open = false;
  });
  writer_open.wait(false);
  std::vector<std::thread> threads;
  for (int r = 0; r < kReaders; ++r) {
    threads.emplace_back([&, r] {
      for (int round = 0; round < kRounds; ++round) {
        if (version_of(readers[static_cast<std::size_t>(r)]) != before[static_cast<std::size_t>(r)])
          read_while_open = false;  // the uncommitted write is no commit to see
      }
      if (!writer_open.load()) read_while_open = false;
      ++done;
    });
  }
  for (std::thread& thread : threads) thread.join();
  writer.join();
  EXPECT_TRUE(read_while_open.load());
  for (int r = 0; r < kReaders; ++r)
    EXPECT_NE(version_of(readers[static_cast<std::size_t>(r)]), before[static_cast<std::size_t>(r)]);
  EXPECT_EQ(vb::CLng(Scalar(connection_, "SELECT count(*) FROM Users")), 1);
}

TEST_F(ConnectionTest, PooledHandlesStartClean) {
  connection_.SetDateOrder(vb::DateOrder::kMonthDayYear);
  connection_.Close();
  EXPECT_FALSE(connection_.IsOpen());
  EXPECT_THROW(connection_.Execute("SELECT 1"), vb::RuntimeError);
  for (int i = 0; i < 50; ++i) {
    db::Connection connection = database_.Open();
    EXPECT_EQ(connection.GetDateOrder(), vb::DateOrder::kDayMonthYear);
    db::Transaction left_open = connection.BeginTransaction();
    connection.Execute("INSERT INTO Users (Login) VALUES (?)", i);
  }  // each handle goes back rolled back
  db::Connection connection = database_.Open();
  EXPECT_EQ(vb::CLng(Scalar(connection, "SELECT count(*) FROM Users")), 0);
  EXPECT_EQ(Scalar(connection, "PRAGMA journal_mode").ToText(), "wal");
  EXPECT_EQ(vb::CLng(Scalar(connection, "PRAGMA synchronous")), 2);  // FULL
}

TEST_F(ConnectionTest, RecordSetsOutliveTheirConnectionForReading) {
  connection_.Execute("INSERT INTO Users (Login) VALUES ('a'), ('b')");
  db::Recordset rs = connection_.Execute("SELECT Login FROM Users ORDER BY Login");
  db::Recordset table;
  table.Open("Users", connection_, db::adOpenDynamic, db::adLockPessimistic);
  connection_.Close();
  rs.MoveNext();
  EXPECT_EQ(rs("Login").ToText(), "b");
  EXPECT_THROW(table.MoveNext(), vb::RuntimeError);
}

TEST_F(ConnectionTest, EightConcurrentWritersFinishWithoutLockErrors) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 60;
  std::atomic<int> failures{0};
  std::string first_failure;
  std::mutex failure_mutex;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      try {
        for (int round = 0; round < kRounds; ++round) {
          db::Connection connection = database_.Open();  // one pooled connection per request
          switch (round % 3) {
            case 0:
              connection.Execute("INSERT INTO Users (Login, Age) VALUES (?, ?)", "t" + std::to_string(t), round);
              break;
            case 1: {
              db::Recordset rs;
              rs.Open("Users", connection, db::adOpenDynamic, db::adLockOptimistic);
              rs.AddNew();
              rs["Login"] = "t" + std::to_string(t);
              rs["Age"] = round;
              rs.Update();
              break;
            }
            default: {
              db::Transaction transaction = connection.BeginTransaction();
              for (int i = 0; i < 20; ++i)
                connection.Execute("INSERT INTO Users (Login, Age) VALUES (?, ?)", "t" + std::to_string(t), i);
              connection.Execute("UPDATE Users SET Weight = ? WHERE Login = ?", round * 1.0, "t" + std::to_string(t));
              transaction.Commit();
            }
          }
          (void)Scalar(connection, "SELECT count(*) FROM Users WHERE Login = ?", "t" + std::to_string(t));
        }
      } catch (const std::exception& error) {
        std::lock_guard<std::mutex> guard(failure_mutex);
        if (failures++ == 0) first_failure = error.what();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0) << first_failure;
  constexpr int kPerThread = (kRounds / 3) * (1 + 1 + 20);
  EXPECT_EQ(vb::CLng(Scalar(connection_, "SELECT count(*) FROM Users")), kThreads * kPerThread);
  EXPECT_EQ(Scalar(connection_, "PRAGMA integrity_check").ToText(), "ok");
}

// A write lock held by another program is waited for, and each wait is marked as one without
// work, so that the host lets another page run meanwhile.
TEST_F(ConnectionTest, AnotherProgramsLockIsWaitedForAsAWaitWithoutWork) {
  struct Listener : platform::IdleWaitListener {
    int begun = 0, ended = 0;
    void BeginIdleWait() override { ++begun; }
    void EndIdleWait() override { ++ended; }
  } listener;
  testing_support::OtherProgram other(database_.Path());
  other.Run("BEGIN IMMEDIATE; INSERT INTO Users (Login) VALUES ('other')");
  std::thread release([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    other.Run("COMMIT");
  });
  platform::SetIdleWaitListener(&listener);
  connection_.Execute("INSERT INTO Users (Login) VALUES ('mine')");
  platform::SetIdleWaitListener(nullptr);
  release.join();
  EXPECT_GT(listener.begun, 0);
  EXPECT_EQ(listener.begun, listener.ended);
  EXPECT_EQ(Scalar(connection_, "SELECT COUNT(*) FROM Users").ToText(), "2");
}

TEST_F(ConnectionTest, CheckpointsKeepTheWriteAheadLogBounded) {
  const std::string row(4000, 'x');
  for (int round = 0; round < 30; ++round) {
    db::Transaction transaction = connection_.BeginTransaction();
    for (int i = 0; i < 100; ++i) connection_.Execute("INSERT INTO Users (Login) VALUES (?)", row);
    transaction.Commit();
  }
  // About 12 MB went through the log; without checkpoints it would hold all of it.
  const auto wal_size = std::filesystem::file_size(database_.Path().string() + "-wal");
  EXPECT_LT(wal_size, 8u * 1024 * 1024);
  EXPECT_EQ(vb::CLng(Scalar(connection_, "SELECT count(*) FROM Users")), 3000);
}

TEST_F(ConnectionTest, AViewOpensLikeATable) {
  connection_.Execute("INSERT INTO Users (Login, Age) VALUES ('a', 30), ('b', 40)");
  connection_.Execute("CREATE VIEW Adults AS SELECT Login, Age FROM Users WHERE Age > 35");
  db::Recordset rs;
  rs.Open("Adults", connection_, db::adOpenDynamic, db::adLockReadOnly);
  EXPECT_EQ(rs("Login").ToText(), "b");
  EXPECT_EQ(rs.RecordCount(), 1);
  db::Recordset missing;
  EXPECT_THROW(missing.Open("Nowhere", connection_, db::adOpenDynamic, db::adLockReadOnly), vb::RuntimeError);
  // Left and Right as functions, not in texts or joins.
  EXPECT_EQ(Scalar(connection_,
                   "SELECT 'Left(' || Left(Login, 1) FROM Users u LEFT JOIN Adults v USING (Login) "
                   "WHERE u.Login = 'b'")
                .ToText(),
            "Left(b");
}

// flock locks belong to an open file description: a second open of the lock file, even in the
// same process, is refused as another process would be.
// Rows read one by one give each column as a record set on the same query reads it, in every row
// (a column's kind is looked up once per query), and the dates the record set would.
TEST_F(ConnectionTest, RowsReadOneByOneMatchTheRecordSet) {
  const char* inserts[] = {
      "INSERT INTO Users (Login, Age, Weight, Born, Active) VALUES ('ann', 41, 72.5, '2024-03-05 09:05:00', 1)",
      "INSERT INTO Users (Login, Age, Weight, Born, Active) VALUES (NULL, NULL, NULL, NULL, NULL)",
      "INSERT INTO Users (Login, Age, Weight, Born, Active) VALUES (7, '12', 3, 45356.5, 0)",
      "INSERT INTO Users (Login, Age, Weight, Born, Active) VALUES ('bob', 'x', 'y', 'no date', 'z')",
      "INSERT INTO Users (Login, Age, Weight, Born, Active) VALUES ('cy', 1, 2, '2024-04-31', 1)",
  };
  for (const char* insert : inserts) connection_.Execute(insert);
  const std::string sql = "SELECT ID, Login, Age, Weight, Born, Active, Login || '!' FROM Users ORDER BY ID";
  db::Recordset expected = connection_.Execute(sql);
  int rows = 0;
  connection_.ForEachRow(sql, {}, [&](const db::RowView& row) {
    ASSERT_FALSE(expected.Eof());
    ASSERT_EQ(row.ColumnCount(), expected.FieldCount());
    for (int column = 0; column < row.ColumnCount(); ++column) {
      const vb::Variant want = expected.Field(column);
      const vb::Variant got = row.Value(column);
      EXPECT_EQ(got.Type(), want.Type()) << "row " << rows << " column " << column;
      EXPECT_EQ(got.ToText(), want.ToText()) << "row " << rows << " column " << column;
    }
    const vb::Variant born = expected.Field(4);
    const std::optional<vb::DateTime> date = row.Date(4);
    EXPECT_EQ(date.has_value(), born.Type() == vb::VarType::Date) << "row " << rows;
    if (date) {
      EXPECT_EQ(date->serial, born.DateValue().serial);
    }
    expected.MoveNext();
    ++rows;
  });
  EXPECT_EQ(rows, 5);
  EXPECT_TRUE(expected.Eof());
}

TEST(ServeLockTest, RefusesASecondHolderUntilTheFirstEnds) {
  TempDatabase database;
  {
    db::ServeLock first = db::AcquireServeLock(database.Path());
    try {
      db::ServeLock second = db::AcquireServeLock(database.Path());
      FAIL() << "a second serve lock was granted";
    } catch (const vb::RuntimeError& error) {
      EXPECT_NE(std::string(error.what()).find("already being served"), std::string::npos) << error.what();
    }
  }
  EXPECT_NO_THROW(db::AcquireServeLock(database.Path()));
  EXPECT_THROW(db::AcquireServeLock(database.Dir() / "missing" / "Reservation.mdb"), vb::RuntimeError);
}

TEST_F(ConnectionTest, CountsTheStatementsStartedOnTheFile) {
  connection_.Execute("INSERT INTO Users (Login, Age) VALUES (?, ?)", "ann", 30);
  const long long before = db::StatementsStarted(database_.Path());
  for (int i = 0; i < 3; ++i) Scalar(connection_, "SELECT count(*) FROM Users WHERE Age > ?", i);
  db::Connection second = database_.Open();  // a second handle of the same file counts too
  Scalar(second, "SELECT Login FROM Users");
  EXPECT_EQ(db::StatementsStarted(database_.Path()) - before, 4);
}

}  // namespace

namespace {

// OrderCompare orders values as SQLite's ORDER BY does: every pair of a table of values of each
// kind (Null, whole and real numbers, texts that differ in letter case, length and bytes beyond
// ASCII, blobs) in a column of each collation, against the order the statement gives.
TEST_F(ConnectionTest, OrderCompareOrdersAsTheStatement) {
  connection_.Execute("CREATE TABLE Sorted (ID INTEGER PRIMARY KEY, Plain, Folded TEXT COLLATE NOCASE)");
  const char* values[] = {"NULL",   "1",     "-2",      "1.5",   "2",    "9223372036854775807",
                          "9.3e18", "'abc'", "'ABC'",   "'abd'", "'Ab'", "'ab'",
                          "'_x'",   "'[x'",  "'é'",     "'É'",   "'a'",  "''",
                          "X'00'",  "X'41'", "X'4142'", "'1'"};
  for (const char* value : values) {
    connection_.Execute(std::string("INSERT INTO Sorted (Plain, Folded) VALUES (") + value + ", " + value + ")");
  }
  for (const auto& [column, collation] :
       {std::pair("Plain", db::OrderCollation::kBinary), std::pair("Folded", db::OrderCollation::kNoCase)}) {
    SCOPED_TRACE(column);
    std::vector<db::OrderValue> ordered;
    connection_.ForEachRow(std::string("SELECT ") + column + " FROM Sorted ORDER BY " + column + ", ID", {},
                           [&](const db::RowView& row) { ordered.push_back(row.Order(0)); });
    ASSERT_EQ(ordered.size(), std::size(values));
    for (std::size_t i = 0; i < ordered.size(); ++i) {
      for (std::size_t j = 0; j < ordered.size(); ++j) {
        const int order = db::OrderCompare(ordered[i], ordered[j], collation);
        // Later in the statement's order is never before; equal only where the statement ties.
        EXPECT_TRUE(i < j ? order <= 0 : i > j ? order >= 0 : order == 0) << i << " " << j;
      }
    }
    // Ties as the statement sees them ("abc" and "ABC" under NOCASE only).
    const std::string ties = db_test::Scalar(connection_, std::string("SELECT count(*) FROM Sorted a, Sorted b "
                                                                      "WHERE a.ID < b.ID AND a.") +
                                                              column + " = b." + column)
                                 .ToText();
    int equal = 0;
    for (std::size_t i = 0; i < ordered.size(); ++i) {
      for (std::size_t j = i + 1; j < ordered.size(); ++j)
        equal += db::OrderCompare(ordered[i], ordered[j], collation) == 0;
    }
    EXPECT_EQ(std::to_string(equal), ties);
  }
}

}  // namespace
