// src/platform/fs/file_lock.cpp: the exclusive lock file (see file_lock.h).
#include "platform/fs/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/value/runtime_error.h"

namespace platform {

namespace {
// Opens or creates a lock file, blocks in flock until the exclusive lock is granted, and ties that
// lock to the descriptor owned by the returned object.
constexpr int kErrDeviceIo = 57;
}

FileLock FileLock::Exclusive(const std::filesystem::path& lock_file) {
  const int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    throw vb::RuntimeError(kErrDeviceIo,
                           "Cannot open the lock file " + lock_file.string() + ": " + std::strerror(errno));
  }
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    // Saved first, because close may overwrite errno before the message is built.
    const int error = errno;
    ::close(fd);
    throw vb::RuntimeError(kErrDeviceIo, "Cannot lock " + lock_file.string() + ": " + std::strerror(error));
  }
  return FileLock(fd);
}

FileLock::~FileLock() {
  // A moved-from object holds -1 and closes nothing.
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the lock
}

}  // namespace platform
