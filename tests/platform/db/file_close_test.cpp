// tests/platform/db/file_close_test.cpp: what the close at a command's end leaves and says
// (db::CloseAllFiles): each file whose last checkpoint cannot finish, another program's read or a
// write the disk refuses, named with the reason, nothing committed lost; a second close with nothing opened
// since has nothing to do; and a file that is not a database (empty, other bytes) is refused by
// every open that does not make it, and left as it is.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/db_fixture.h"
#include "platform/value/runtime_error.h"
#include "support/other_program.h"

namespace {

namespace fs = std::filesystem;
using db_test::Scalar;
using db_test::TempDatabase;

// Leaves the file's writes beyond its end in the log: 600 rows of 1 KB, every handle closed whole
// first (the file alone holds the table).
void WriteRows(const TempDatabase& database) {
  {
    db::Connection connection = database.Open();
    connection.Execute("CREATE TABLE Rows (ID INTEGER PRIMARY KEY, Body TEXT)");
  }
  ASSERT_TRUE(db::CloseAllFiles().empty());
  db::Connection connection = database.Open();
  db::Transaction transaction = connection.BeginTransaction();
  for (int i = 0; i < 600; ++i) connection.Execute("INSERT INTO Rows (Body) VALUES (zeroblob(1000))");
  transaction.Commit();
}

// While it lives, no write of this process may make a file longer than `bytes`: a write past it
// fails (EFBIG), which SQLite reads as a disk's I/O error.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    ::signal(SIGXFSZ, SIG_DFL);
  }

 private:
  rlimit before_{};
};

TEST(FileCloseTest, AFileWhoseLastCheckpointCannotFinishIsNamedWithTheReasonAndLosesNothing) {
  struct Case {
    const char* what;
    const char* reason;
  } cases[] = {
      {"another program's read", "another program holds a read of it"},
      {"a write the disk refuses", "disk I/O error"},  // past a file size limit: as a failing disk
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDatabase database;
    WriteRows(database);
    const fs::path log = database.Path().string() + "-wal";
    std::vector<db::FileLeftWithLog> left;
    std::uintmax_t log_left = 0;
    if (std::string_view(c.what) == "a write the disk refuses") {
      // Every file as long as it is (the index of the log too): the checkpoint's growth of the file fails.
      const FileSizeLimit full(std::max(fs::file_size(database.Path()),
                                        fs::file_size(database.Path().string() + "-shm")));
      left = db::CloseAllFiles();
      log_left = fs::file_size(log);
    } else {
      testing_support::OtherProgram other(database.Path());
      other.Run("BEGIN; SELECT count(*) FROM Rows");  // a shell left in its transaction
      left = db::CloseAllFiles();
      log_left = fs::file_size(log);
      other.Run("COMMIT");
    }  // the other program, the last to close the file, checkpoints it
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].file, fs::weakly_canonical(database.Path()));
    EXPECT_NE(left[0].reason.find(c.reason), std::string::npos) << left[0].reason;
    EXPECT_GT(log_left, 0u);
    // Nothing was opened since: a second close has nothing to do.
    EXPECT_TRUE(db::CloseAllFiles().empty());
    // The file with its log holds every row; closed now, the file alone does.
    {
      db::Connection connection = database.Open();
      EXPECT_EQ(vb::CLng(Scalar(connection, "SELECT count(*) FROM Rows")), 600);
    }
    EXPECT_TRUE(db::CloseAllFiles().empty());
    EXPECT_FALSE(fs::exists(log));
  }
}

// A file that is not a database is left as it is by an open that uses a file (a start, a page):
// SQLite would take an empty one for a new database and write a header and a schema into it. An
// open that makes the file (init) makes an empty one a database.
TEST(FileCloseTest, AFileThatIsNotADatabaseIsRefusedAndLeftAsItIs) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {{"an empty file", ""}, {"a text", "not a database, a club's notes\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDatabase database;
    const fs::path file = database.Dir() / "Other.mdb";
    std::ofstream(file, std::ios::binary) << c.bytes;
    try {
      db::Connection connection;
      connection.OpenFile(file);
      connection.Execute("CREATE TABLE Reservations (ID INTEGER PRIMARY KEY)");
      ADD_FAILURE() << "opened";
    } catch (const vb::RuntimeError& error) {
      EXPECT_NE(std::string(error.what()).find("is not a database"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(db::CloseAllFiles().empty());  // nothing opened: nothing to say
    std::stringstream kept;
    kept << std::ifstream(file, std::ios::binary).rdbuf();
    EXPECT_EQ(kept.str(), c.bytes);
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));
  }
  TempDatabase database;
  const fs::path file = database.Dir() / "New.mdb";
  std::ofstream(file, std::ios::binary).flush();
  db::Connection made;
  made.OpenFile(file, true);
  made.Execute("CREATE TABLE Reservations (ID INTEGER PRIMARY KEY)");
  made.Close();
  db::Connection used;
  used.OpenFile(file);
  EXPECT_EQ(vb::CLng(Scalar(used, "SELECT count(*) FROM Reservations")), 0);
}

}  // namespace
