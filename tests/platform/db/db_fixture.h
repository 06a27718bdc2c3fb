// tests/platform/db/db_fixture.h: a fresh database file in a temporary folder for the database
// layer's tests, with helpers to run a statement and read one value.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/value/no_copy.h"

namespace db_test {

class TempDatabase : private platform::NoCopy {
 public:
  TempDatabase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dbtest-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    path_ = dir_ / "Reservation.mdb";
    db::Connection create;
    create.OpenFile(path_, true);
  }
  ~TempDatabase() {
    db::CloseIdleHandles(path_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  const std::filesystem::path& Path() const { return path_; }
  const std::filesystem::path& Dir() const { return dir_; }
  // The connection text as the page frame builds it, with Windows separators.
  std::string ConnectionText() const {
    std::string path = path_.string();
    for (char& c : path)
      if (c == '/') c = '\\';
    return "DBQ=" + path + ";Driver={Microsoft Access Driver (*.mdb)};";
  }
  db::Connection Open() const {
    db::Connection connection;
    connection.Open(ConnectionText());
    return connection;
  }

 private:
  std::filesystem::path dir_;
  std::filesystem::path path_;
};

// The first field of the first row of a query.
template <typename... Params>
vb::Variant Scalar(db::Connection& connection, std::string_view sql, const Params&... params) {
  db::Recordset rs = connection.Execute(sql, params...);
  if (rs.Eof()) return vb::Variant();
  return rs.Field(0);
}

}  // namespace db_test
