// tests/support/other_program.h: another program writing a database file, for the tests that
// show a change made outside the page library is seen by the next request.
//
// A plain SQLite connection of its own, outside the library's pool of handles. Failures throw
// std::runtime_error with SQLite's message.
#pragma once

#include <filesystem>
#include <string>

struct sqlite3;

namespace testing_support {

class OtherProgram {
 public:
  explicit OtherProgram(const std::filesystem::path& file);
  ~OtherProgram();
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;
  // Runs one or more statements.
  void Run(const std::string& sql);

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace testing_support
