// src/frame/session_log_file.cpp: the session log's kept descriptors (see session_log_file.h).
#include "frame/session_log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/value/kept.h"
#include "platform/value/runtime_error.h"

namespace pelko {
namespace {

constexpr int kErrFileWrite = 75;  // "Path/File access error"

// An open log file and which file it is; closed when the last writer lets go of it.
class OpenLog {
 public:
  explicit OpenLog(const std::string& file)
      : descriptor_(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666)) {
    struct stat status {};
    if (descriptor_ >= 0 && ::fstat(descriptor_, &status) == 0) {
      device_ = status.st_dev;
      inode_ = status.st_ino;
    }
  }
  ~OpenLog() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  OpenLog(const OpenLog&) = delete;
  OpenLog& operator=(const OpenLog&) = delete;

  bool IsOpen() const { return descriptor_ >= 0; }
  bool Is(const struct stat& status) const { return status.st_dev == device_ && status.st_ino == inode_; }

  // The whole entry in one write (append mode puts it at the end whoever else writes).
  int Write(std::string_view text) const {
    std::size_t written = 0;
    while (written < text.size()) {
      const ssize_t count = ::write(descriptor_, text.data() + written, text.size() - written);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return count < 0 ? errno : EIO;
      written += static_cast<std::size_t>(count);
    }
    return 0;
  }

 private:
  int descriptor_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// The open log of each log path, shared by the worker threads.
class OpenLogs {
 public:
  platform::Kept<OpenLog> For(const std::string& file, std::uintmax_t limit_bytes) {
    struct stat status {};
    bool present = ::stat(file.c_str(), &status) == 0;
    std::lock_guard lock(mutex_);
    std::shared_ptr<const OpenLog>& kept = logs_[file];
    if (present && static_cast<std::uintmax_t>(status.st_size) > limit_bytes) {
      // Another page view may have started it anew a moment ago: losing that race costs
      // nothing but the deletion.
      ::unlink(file.c_str());
      present = false;
    }
    if (!kept || !present || !kept->Is(status)) {
      kept = std::make_shared<const OpenLog>(file);
      if (!kept->IsOpen()) {
        const int error = errno;
        kept.reset();
        throw vb::RuntimeError(kErrFileWrite,
                               "The session log " + file + " cannot be opened for writing: " + std::strerror(error));
      }
    }
    return platform::Kept<OpenLog>(kept);
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const OpenLog>> logs_;
};

OpenLogs& KeptLogs() {
  static OpenLogs logs;
  return logs;
}

}  // namespace

void AppendToSessionLog(const std::string& file, std::string_view entry, std::uintmax_t limit_bytes) {
  const platform::Kept<OpenLog> log = KeptLogs().For(file, limit_bytes);
  if (const int error = log->Write(entry); error != 0) {
    throw vb::RuntimeError(kErrFileWrite, "The session log " + file + " cannot be written: " + std::strerror(error));
  }
}

}  // namespace pelko
