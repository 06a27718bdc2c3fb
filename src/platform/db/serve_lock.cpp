// src/platform/db/serve_lock.cpp: the lock file that keeps a second process from serving the
// same database. Layer: platform (Tessel), database layer.
#include "platform/db/serve_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/value/runtime_error.h"

namespace db {

ServeLock::~ServeLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the lock
}

ServeLock AcquireServeLock(const std::filesystem::path& database_path) {
  const std::string lock_path = database_path.string() + ".serve-lock";
  const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0)
    throw vb::RuntimeError(vb::kErrDatabase,
                           "The lock file " + lock_path + " cannot be opened: " + std::strerror(errno));
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
      throw vb::RuntimeError(vb::kErrDatabase, "The database " + database_path.string() +
                                                   " is already being served by another process (lock file " +
                                                   lock_path + "); stop that server first");
    throw vb::RuntimeError(vb::kErrDatabase,
                           "The lock file " + lock_path + " cannot be locked: " + std::strerror(error));
  }
  return ServeLock(fd);
}

}  // namespace db
