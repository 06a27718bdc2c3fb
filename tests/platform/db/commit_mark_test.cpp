// tests/platform/db/commit_mark_test.cpp: the log index's commit mark (db::CommitMark): every
// commit moves it, whoever makes it (a connection of the pool, a handle outside it, another
// process) and across checkpoints and resets of the log; reads leave it; it is not read where it
// cannot tell (inside a transaction, after a pragma that may leave WAL mode); and readers on
// threads never find it current across a writer's commit.
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "db_fixture.h"
#include "platform/db/commit_mark.h"
#include "support/loops_together.h"
#include "support/other_program.h"

extern char** environ;

namespace db_test {
namespace {

// Runs `sql` on `file` in a process of its own (Python's sqlite3 module); its exit code.
int RunInAnotherProcess(const std::filesystem::path& file, const std::string& sql) {
  std::string program = "/usr/bin/python3";
  std::string code =
      "import sqlite3, sys\n"
      "c = sqlite3.connect(sys.argv[1], timeout=10, isolation_level=None)\n"
      "c.executescript(sys.argv[2])\n"
      "c.close()\n";
  std::string flag = "-c";
  std::string path = file.string();
  std::string statements = sql;
  char* argv[] = {program.data(), flag.data(), code.data(), path.data(), statements.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CommitMarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reader_ = database_.Open();
    reader_.Execute("CREATE TABLE Counts (N INTEGER)");
    reader_.Execute("INSERT INTO Counts (N) VALUES (0)");
  }
  long long CountOf(db::Connection& connection) { return vb::CLng(Scalar(connection, "SELECT N FROM Counts")); }

  TempDatabase database_;
  db::Connection reader_;
};

TEST_F(CommitMarkTest, EveryCommitMovesTheMarkAndReadsLeaveIt) {
  struct Case {
    const char* what;
    std::function<void()> between;
    bool current;  // the mark read before `between` is current after it
  };
  testing_support::OtherProgram other(database_.Path());
  const Case cases[] = {
      {"nothing", [] {}, true},
      {"reads of other connections",
       [&] {
         db::Connection second = database_.Open();
         CountOf(second);
         other.Run("SELECT N FROM Counts");
         EXPECT_EQ(RunInAnotherProcess(database_.Path(), "SELECT N FROM Counts"), 0);
       },
       true},
      {"a passive checkpoint", [&] { other.Run("PRAGMA wal_checkpoint(PASSIVE)"); }, true},
      {"a commit of the same connection", [&] { reader_.Execute("UPDATE Counts SET N = N + 1"); }, false},
      {"a commit of another pooled connection", [&] { database_.Open().Execute("UPDATE Counts SET N = N + 1"); },
       false},
      {"a commit of a handle outside the pool", [&] { other.Run("UPDATE Counts SET N = N + 1"); }, false},
      {"a commit of another process",
       [&] { EXPECT_EQ(RunInAnotherProcess(database_.Path(), "UPDATE Counts SET N = N + 1"), 0); }, false},
      {"a write that changes nothing", [&] { other.Run("UPDATE Counts SET N = N WHERE 0"); }, true},
      {"a change of the schema", [&] { other.Run("CREATE TABLE Later (X)"); }, false},
      // A checkpoint that empties the log, then a commit that starts it again from its first frame.
      {"a truncating checkpoint and a commit",
       [&] {
         other.Run("PRAGMA wal_checkpoint(TRUNCATE)");
         other.Run("UPDATE Counts SET N = N + 1");
       },
       false},
      {"a restarting checkpoint and a commit by another process",
       [&] {
         other.Run("PRAGMA wal_checkpoint(RESTART)");
         EXPECT_EQ(RunInAnotherProcess(database_.Path(), "UPDATE Counts SET N = N + 1"), 0);
       },
       false},
  };
  for (const Case& c : cases) {
    CountOf(reader_);
    const std::optional<db::CommitMark> mark = db::CommitMark::Read(reader_);
    ASSERT_TRUE(mark.has_value()) << c.what;
    EXPECT_TRUE(mark->IsCurrent(reader_)) << c.what;
    c.between();
    EXPECT_EQ(mark->IsCurrent(reader_), c.current) << c.what;
    // Read through another handle of the file, the mark says the same.
    db::Connection second = database_.Open();
    CountOf(second);
    EXPECT_EQ(mark->IsCurrent(second), c.current) << c.what;
  }
}

// Inside a transaction (a write one, or the read of a statement not run to its end) a read of
// the file sees it as it was when that began: the mark is neither read nor taken as current there.
// After a pragma that may change the journal the handle reads no mark again.
TEST_F(CommitMarkTest, NotReadWhereItCannotTell) {
  CountOf(reader_);
  const std::optional<db::CommitMark> mark = db::CommitMark::Read(reader_);
  ASSERT_TRUE(mark.has_value());
  {
    db::Transaction transaction = reader_.BeginTransaction();
    EXPECT_FALSE(db::CommitMark::Read(reader_).has_value());
    EXPECT_FALSE(mark->IsCurrent(reader_));
  }
  int rows = 0;
  reader_.ForEachRow("SELECT N FROM Counts", {}, [&](const db::RowView&) {
    ++rows;
    EXPECT_FALSE(db::CommitMark::Read(reader_).has_value());
    EXPECT_FALSE(mark->IsCurrent(reader_));
  });
  EXPECT_EQ(rows, 1);
  EXPECT_TRUE(mark->IsCurrent(reader_));

  reader_.Execute("PRAGMA journal_size_limit=67108864");
  EXPECT_FALSE(db::CommitMark::Read(reader_).has_value());
  EXPECT_FALSE(mark->IsCurrent(reader_));
}

// Readers on threads each read the mark, then the count; whenever a later look finds the mark
// current, the count read must be at least what the writer had committed before that look.
TEST_F(CommitMarkTest, NeverCurrentAcrossACommitOfAWriterOnAnotherThread) {
  constexpr int kReaders = 3;
  std::atomic<long long> committed{0};
  std::vector<db::Connection> readers;
  for (int r = 0; r < kReaders; ++r) readers.push_back(database_.Open());
  db::Connection writer = database_.Open();
  std::vector<std::function<std::string()>> loops;
  loops.emplace_back([&]() -> std::string {
    writer.Execute("UPDATE Counts SET N = N + 1");
    committed.store(CountOf(writer));
    return "";
  });
  for (int r = 0; r < kReaders; ++r) {
    loops.emplace_back([&, r]() -> std::string {
      db::Connection& reader = readers[static_cast<std::size_t>(r)];
      const std::optional<db::CommitMark> mark = db::CommitMark::Read(reader);
      const long long count = CountOf(reader);
      if (!mark) return "";  // a commit writing the header at that moment
      for (int look = 0; look < 20; ++look) {
        const long long before = committed.load();
        if (!mark->IsCurrent(reader)) return "";
        if (count < before)
          return "current after a commit: read " + std::to_string(count) + ", committed " + std::to_string(before);
      }
      return "";
    });
  }
  const std::vector<std::string> failures =
      testing_support::RunLoopsTogether(std::chrono::milliseconds(1500), 200, loops);
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");
  EXPECT_GT(committed.load(), 0);
}

}  // namespace
}  // namespace db_test
