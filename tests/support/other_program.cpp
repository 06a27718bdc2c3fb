// tests/support/other_program.cpp: another program writing a database file (see other_program.h).
#include "support/other_program.h"

#include <sqlite3.h>

#include <stdexcept>

namespace testing_support {

OtherProgram::OtherProgram(const std::filesystem::path& file) {
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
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
    const std::string message = error ? error : "error";
    sqlite3_free(error);
    throw std::runtime_error(message);
  }
}

}  // namespace testing_support
