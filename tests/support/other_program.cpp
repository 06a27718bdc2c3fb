// tests/support/other_program.cpp: another program writing a database file (see other_program.h).
#include "support/other_program.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace testing_support {

// Reaches a database file by two routes: OtherProgram holds an SQLite connection of its own, while
// SqliteTool and SqliteShell start the sqlite3 program and talk to it through pipes. SqliteTool
// collects the output of one run to its end; SqliteShell stays open, trades a line for a line in
// Ask, and ends in Quit, which its destructor also calls. OtherProgram opens without the create
// flag, so a missing file is an error, and it waits up to ten seconds for a lock.
OtherProgram::OtherProgram(const std::filesystem::path& file) {
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and it has to be closed; closing
    // null does nothing.
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot open the database file");
  }
  sqlite3_busy_timeout(db_, 10000);
}

OtherProgram::~OtherProgram() { sqlite3_close(db_); }

void OtherProgram::Run(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    // The text is SQLite's to free, so it is copied first.
    const std::string message = error ? error : "error";
    sqlite3_free(error);
    throw std::runtime_error(message);
  }
}

std::string OtherProgram::Rows(const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db_));
  std::string rows;
  int step;
  while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (!rows.empty()) rows += "\n";
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      // SQLite gives a null pointer for a Null, which std::string cannot take, so it becomes "": a
      // row of 2 and Null reads "2|".
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      rows += (i ? "|" : "") + std::string(text ? text : "");
    }
  }
  sqlite3_finalize(stmt);
  // The loop ends on any code but SQLITE_ROW; only SQLITE_DONE means that the rows are complete.
  if (step != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
  return rows;
}

long long OtherProgram::Changes() const { return sqlite3_changes64(db_); }

namespace {

int CollateBy(void* order, int length_a, const void* a, int length_b, const void* b) {
  // ReplaceNoCase passes the comparison function through SQLite's user pointer; here it gets its
  // type back. The lengths bound the views, since the texts need not end in a zero byte.
  const auto compare = reinterpret_cast<int (*)(std::string_view, std::string_view)>(order);
  return compare(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(length_a)),
                 std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(length_b)));
}

}  // namespace

void OtherProgram::ReplaceNoCase(int (*order)(std::string_view, std::string_view)) {
  if (sqlite3_create_collation_v2(db_, "NOCASE", SQLITE_UTF8, reinterpret_cast<void*>(order), &CollateBy, nullptr) !=
      SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db_));
}

std::string SqliteTool(const std::filesystem::path& file, const std::string& sql) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) throw std::runtime_error("no pipe for the sqlite3 tool");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot start the sqlite3 tool");
  if (child == 0) {
    ::dup2(pipe_ends[1], 1);
    ::dup2(pipe_ends[1], 2);
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    const std::string path = file.string();
    std::vector<char*> argv = {const_cast<char*>("sqlite3"), const_cast<char*>("-batch"),
                               const_cast<char*>(path.c_str()), const_cast<char*>(sql.c_str()), nullptr};
    ::execvp("sqlite3", argv.data());
    ::_exit(127);
  }
  ::close(pipe_ends[1]);
  // The parent's copy of the write end is closed by now; otherwise read would never see the end.
  // Reading comes before waitpid, since a child blocked on a full pipe would not exit.
  std::string output;
  std::array<char, 4096> buffer;
  for (ssize_t n; (n = ::read(pipe_ends[0], buffer.data(), buffer.size())) > 0;)
    output.append(buffer.data(), static_cast<std::size_t>(n));
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

SqliteShell::SqliteShell(const std::filesystem::path& file) {
  int input[2];
  int output[2];
  if (::pipe(input) != 0 || ::pipe(output) != 0) throw std::runtime_error("no pipe for the sqlite3 shell");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("cannot start the sqlite3 shell");
  if (pid_ == 0) {
    ::dup2(input[0], 0);
    ::dup2(output[1], 1);
    ::dup2(output[1], 2);
    // Dropping input[1] matters most: a shell holding a write end of its own standard input would
    // never see that input end.
    for (int end : {input[0], input[1], output[0], output[1]}) ::close(end);
    const std::string path = file.string();
    std::vector<char*> argv = {const_cast<char*>("sqlite3"), const_cast<char*>("-batch"),
                               const_cast<char*>(path.c_str()), nullptr};
    ::execvp("sqlite3", argv.data());
    ::_exit(127);
  }
  ::close(input[0]);
  ::close(output[1]);
  in_ = input[1];
  out_ = ::fdopen(output[0], "r");
}

SqliteShell::~SqliteShell() { Quit(); }

std::string SqliteShell::Ask(const std::string& line) {
  const std::string typed = line + "\n";
  if (in_ < 0 || ::write(in_, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size()))
    throw std::runtime_error("the sqlite3 shell does not read");
  std::array<char, 4096> answer;
  // Blocks until the shell has written a line or closed its output.
  if (std::fgets(answer.data(), static_cast<int>(answer.size()), out_) == nullptr)
    throw std::runtime_error("the sqlite3 shell gave no answer");
  std::string text(answer.data());
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

void SqliteShell::Quit() {
  // Closing its input is what makes the shell end, so it has to come before waitpid. The members
  // are reset so that a second call, as when the destructor follows an explicit Quit, does
  // nothing.
  if (in_ >= 0) ::close(in_);
  in_ = -1;
  if (out_ != nullptr) std::fclose(out_);
  out_ = nullptr;
  if (pid_ > 0) {
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  pid_ = 0;
}

}  // namespace testing_support
