// src/platform/fs/file_lock.h: an exclusive lock on a lock file, held for an object's life.
//
// FileLock::Exclusive creates the lock file when it is missing and waits until it holds an
// exclusive advisory lock (flock) on it; the lock is released when the object goes. Processes
// and threads that take the same lock file run one after the other. The lock file itself stays.
// Layer: platform (Tessel). Failures raise vb::RuntimeError naming the path.
#pragma once

#include <filesystem>

namespace platform {

class FileLock {
 public:
  // Waits for the lock (no time-out: holders keep it only around short file work).
  static FileLock Exclusive(const std::filesystem::path& lock_file);

  ~FileLock();
  FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileLock& operator=(FileLock&&) = delete;

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace platform
