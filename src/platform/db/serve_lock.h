// src/platform/db/serve_lock.h: one serving process per database file.
//
// AcquireServeLock takes an exclusive lock on "<database>.serve-lock" beside the database (flock),
// held for the ServeLock's life. A second holder, in another process or through another call in
// this one, is refused with a vb::RuntimeError(kErrDatabase) that says the database is already
// being served. Layer: platform (Tessel), database layer.
#pragma once

#include <filesystem>

namespace db {

class ServeLock {
 public:
  explicit ServeLock(int fd) : fd_(fd) {}
  ~ServeLock();
  ServeLock(ServeLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  ServeLock& operator=(ServeLock&&) = delete;

 private:
  int fd_;
};

// Raises when the lock file cannot be created or another holder has it.
ServeLock AcquireServeLock(const std::filesystem::path& database_path);

}  // namespace db
