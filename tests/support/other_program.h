// tests/support/other_program.h: another program writing a database file, for the tests that
// show a change made outside the page library is seen by the next request.
//
// A plain SQLite connection of its own, outside the library's pool of handles. Failures throw
// std::runtime_error with SQLite's message.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/value/no_copy.h"

struct sqlite3;

namespace testing_support {

class OtherProgram : private platform::NoCopy {
 public:
  explicit OtherProgram(const std::filesystem::path& file);
  ~OtherProgram();
  // Runs one or more statements.
  void Run(const std::string& sql);
  // The rows of a query, each row's values joined by "|", the rows by "\n" (Null as "").
  std::string Rows(const std::string& sql);
  // The rows the last INSERT, UPDATE or DELETE changed (sqlite3_changes).
  long long Changes() const;
  // Replaces NOCASE on this handle alone by `order`, as an earlier build of the server did on its
  // own: what it writes to an index on NOCASE is in that order.
  void ReplaceNoCase(int (*order)(std::string_view, std::string_view));

 private:
  sqlite3* db_ = nullptr;
};

// The stock `sqlite3` tool (the command-line shell of SQLite, as a club runs it) on `file`: its
// output of `sql` (given as its argument, no shell between), its standard error after it.
std::string SqliteTool(const std::filesystem::path& file, const std::string& sql);

// The stock `sqlite3` shell left open on `file`, as a member leaves it in a terminal: each line
// written to its standard input as typed there, its answer read back. Ends when the object goes.
class SqliteShell : private platform::NoCopy {
 public:
  explicit SqliteShell(const std::filesystem::path& file);
  ~SqliteShell();
  // Types `line` (statements that give one line of answer, the last of them a query) and gives
  // that line: the shell has run them when it returns.
  std::string Ask(const std::string& line);
  // Closes its input and waits for it to end (it closes the file as the shell does).
  void Quit();

 private:
  pid_t pid_ = 0;
  int in_ = -1;
  std::FILE* out_ = nullptr;
};

}  // namespace testing_support
