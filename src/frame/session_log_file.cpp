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

#include "platform/fs/file_watch.h"
#include "platform/value/kept.h"
#include "platform/value/runtime_error.h"
#include "platform/value/no_copy.h"

namespace pelko {
namespace {

constexpr int kErrFileWrite = 75;  // "Path/File access error"

// An open log file and which file it is; closed when the last writer lets go of it.
class OpenLog : private platform::NoCopy {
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

// The open log of each log path, shared by the worker threads. The file at the path is looked at
// (one stat) when the process's file watch saw its name change (removed, renamed away, made or put
// in place), when the watch cannot see it, and when what it holds may have passed the bound: its
// size when last looked at and the entries written since, which counts no other program's writes
// until the next look.
class OpenLogs {
 public:
  platform::Kept<OpenLog> For(const std::string& file, std::size_t entry_bytes, std::uintmax_t limit_bytes) {
    const platform::WatchedFile::Caught caught = platform::FileWatch::Process().CatchUp();
    std::lock_guard lock(mutex_);
    Log& log = logs_[file];
    if (!log.watched) log.watched = &platform::FileWatch::Process().Watch(file, platform::FileWatch::Sight::kName);
    const std::uint64_t changes = log.watched->Changes(caught);
    if (!log.open || changes == platform::WatchedFile::kUnwatched || changes != log.changes ||
        log.bytes + entry_bytes > limit_bytes) {
      Look(file, log, limit_bytes);
      log.changes = changes;
    }
    log.bytes += entry_bytes;
    return platform::Kept<OpenLog>(log.open);
  }

 private:
  struct Log {
    std::shared_ptr<const OpenLog> open;
    const platform::WatchedFile* watched = nullptr;
    std::uint64_t changes = platform::WatchedFile::kUnwatched;  // the watch's count at the last look
    std::uintmax_t bytes = 0;  // its size at the last look and the entries given to it since
  };

  // Opens the log again when it is new, was removed, renamed away, put in place of the one held,
  // or larger than the bound (deleted first). Raises when it cannot be opened.
  static void Look(const std::string& file, Log& log, std::uintmax_t limit_bytes) {
    struct stat status {};
    bool present = ::stat(file.c_str(), &status) == 0;
    if (present && static_cast<std::uintmax_t>(status.st_size) > limit_bytes) {
      // Another page view may have started it anew a moment ago: losing that race costs
      // nothing but the deletion.
      ::unlink(file.c_str());
      present = false;
    }
    log.bytes = present ? static_cast<std::uintmax_t>(status.st_size) : 0;
    if (log.open && present && log.open->Is(status)) return;
    log.open = std::make_shared<const OpenLog>(file);
    if (!log.open->IsOpen()) {
      const int error = errno;
      log.open.reset();
      throw vb::RuntimeError(kErrFileWrite,
                             "The session log " + file + " cannot be opened for writing: " + std::strerror(error));
    }
  }

  std::mutex mutex_;
  std::map<std::string, Log> logs_;
};

OpenLogs& KeptLogs() {
  static OpenLogs logs;
  return logs;
}

}  // namespace

void AppendToSessionLog(const std::string& file, std::string_view entry, std::uintmax_t limit_bytes) {
  const platform::Kept<OpenLog> log = KeptLogs().For(file, entry.size(), limit_bytes);
  if (const int error = log->Write(entry); error != 0) {
    throw vb::RuntimeError(kErrFileWrite, "The session log " + file + " cannot be written: " + std::strerror(error));
  }
}

}  // namespace pelko
