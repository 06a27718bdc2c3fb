// src/host/file_watch.cpp: watched files on inotify (see file_watch.h).
#include "host/file_watch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace host {

namespace {

constexpr std::uint32_t kFileEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr std::uint32_t kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
// Events that say the watch itself ended or events were lost: anything may have changed.
constexpr std::uint32_t kLostSight = IN_Q_OVERFLOW | IN_IGNORED | IN_UNMOUNT | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

FileWatch::FileWatch() : descriptor_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FileWatch::~FileWatch() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

bool FileWatch::Watch(const std::filesystem::path& file) {
  if (descriptor_ < 0) return false;
  struct stat status {};
  if (::lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1) return false;
  const std::filesystem::path folder = file.parent_path();
  const int file_watch = ::inotify_add_watch(descriptor_, file.c_str(), kFileEvents);
  const int folder_watch = ::inotify_add_watch(descriptor_, folder.c_str(), kFolderEvents);
  if (file_watch < 0 || folder_watch < 0) return false;
  watched_names_[folder_watch].insert(file.filename().string());
  return true;
}

std::uint64_t FileWatch::Changes() {
  if (descriptor_ < 0) return ++changes_;
  // Room for many events: one read takes every event queued before it.
  alignas(inotify_event) char events[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
  for (;;) {
    const ssize_t length = ::read(descriptor_, events, sizeof events);
    if (length < 0 && errno == EINTR) continue;
    if (length <= 0) return changes_;  // nothing pending
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      const auto folder = watched_names_.find(event->wd);
      if ((event->mask & kLostSight) != 0 || folder == watched_names_.end()) {
        ++changes_;  // a file's own watch, or the folder's watch ended
      } else if (event->len > 0 && folder->second.contains(event->name)) {
        ++changes_;  // a watched name removed, renamed or made anew
      }
    }
    if (static_cast<std::size_t>(length) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof events) return changes_;
  }
}

}  // namespace host
