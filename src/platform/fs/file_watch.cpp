// src/platform/fs/file_watch.cpp: the process's file watch on inotify (see file_watch.h).
#include "platform/fs/file_watch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace platform {
namespace {

// A folder on a watched path: a name in it removed, renamed or made, or the folder itself gone.
constexpr std::uint32_t kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;
// A file whose content matters: written, its times or rights changed, or itself gone.
constexpr std::uint32_t kFileEvents =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW;
// Events that end what a watch sees: the watched folder or file itself gone, moved, unmounted.
constexpr std::uint32_t kWatchEnded = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

// The pass of the request running on this thread (file_watch.h, Pass).
thread_local FileWatch::Pass* current_pass = nullptr;

}  // namespace

std::uint64_t WatchedFile::Changes(const Caught&) const {
  if (!armed_.load(std::memory_order_acquire)) return kUnwatched;
  return changes_.load(std::memory_order_acquire) + lost_.load(std::memory_order_acquire);
}

FileWatch::Pass::Pass() {
  if (current_pass != nullptr) return;
  current_pass = this;
  outermost_ = true;
}

FileWatch::Pass::~Pass() {
  if (outermost_) current_pass = nullptr;
}

FileWatch::FileWatch() : descriptor_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FileWatch::~FileWatch() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

FileWatch& FileWatch::Process() {
  static FileWatch watch;
  return watch;
}

const WatchedFile& FileWatch::Watch(const std::filesystem::path& file, Sight sight) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(file, error);
  if (error) path = file;
  const bool content = sight == Sight::kNameAndContent;
  std::lock_guard lock(mutex_);
  auto& kept = files_[{path.native(), content}];
  if (!kept) kept.reset(new WatchedFile(path, content, lost_));
  if (!kept->armed_.load(std::memory_order_relaxed)) Arm(*kept);
  return *kept;
}

WatchedFile::Caught FileWatch::CatchUp() {
  Pass* pass = current_pass;
  if (pass != nullptr && pass->read_ == this) return {};
  ReadPending();
  if (pass != nullptr) pass->read_ = this;
  return {};
}

void FileWatch::ReadPending() {
  if (descriptor_ < 0) return;
  std::lock_guard lock(mutex_);
  std::vector<WatchedFile*> to_arm;
  bool lost = false;
  // Room for many events: one read takes every event queued before it.
  alignas(inotify_event) char events[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
  for (;;) {
    const ssize_t length = ::read(descriptor_, events, sizeof events);
    if (length < 0 && errno == EINTR) continue;
    if (length <= 0) break;  // nothing (more) pending
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if ((event->mask & IN_Q_OVERFLOW) != 0) lost = true;
      Count(*event, to_arm);
    }
    if (static_cast<std::size_t>(length) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof events) break;
  }
  if (lost) {
    // Events were dropped: any file may have changed, and a file put in place unseen needs its
    // watch anew.
    lost_.fetch_add(1, std::memory_order_release);
    to_arm.clear();
    for (auto& [key, file] : files_) to_arm.push_back(file.get());
  }
  std::sort(to_arm.begin(), to_arm.end());
  to_arm.erase(std::unique(to_arm.begin(), to_arm.end()), to_arm.end());
  for (WatchedFile* file : to_arm) Arm(*file);
}

void FileWatch::Count(const inotify_event& event, std::vector<WatchedFile*>& to_arm) {
  const auto found = links_.find(event.wd);
  if (found == links_.end()) return;
  const bool ended = (event.mask & kWatchEnded) != 0;
  for (const Link& link : found->second) {
    WatchedFile& file = *link.file;
    const bool named =
        link.level != kItself && event.len > 0 && file.names_[static_cast<std::size_t>(link.level)] == event.name;
    if (link.level != kItself && !named && !ended) continue;  // another name in a folder on the path
    file.changes_.fetch_add(1, std::memory_order_release);
    // What is at the path now needs its watches: a folder or a watched file made anew, or gone.
    // A name the last folder holds needs none of its own when only the name is watched.
    const bool last = static_cast<std::size_t>(link.level) + 1 == file.names_.size();
    if (ended || (named && (!last || file.content_))) to_arm.push_back(&file);
  }
}

void FileWatch::Attach(WatchedFile& file, int watch, int level) {
  links_[watch].push_back(Link{&file, level});
  file.watches_.push_back(watch);
}

void FileWatch::Arm(WatchedFile& file) {
  // Its links go first; a watch that it alone used is removed once the new ones are in place.
  const std::vector<int> old = std::move(file.watches_);
  file.watches_.clear();
  for (const int watch : old) {
    auto& links = links_[watch];
    std::erase_if(links, [&](const Link& link) { return link.file == &file; });
  }
  bool armed = descriptor_ >= 0 && !file.names_.empty() &&
               std::none_of(file.names_.begin(), file.names_.end(),
                            [](const std::string& name) { return name.empty() || name == "." || name == ".."; });
  std::string at = file.path_.root_path().native();
  for (std::size_t level = 0; armed && level < file.names_.size(); ++level) {
    const int watch = ::inotify_add_watch(descriptor_, at.c_str(), kFolderEvents);
    armed = watch >= 0;
    if (armed) Attach(file, watch, static_cast<int>(level));
    if (!at.ends_with('/')) at += '/';
    at += file.names_[level];
  }
  if (armed && file.content_) {
    struct stat status {};
    armed = ::lstat(at.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1;
    const int watch = armed ? ::inotify_add_watch(descriptor_, at.c_str(), kFileEvents) : -1;
    armed = watch >= 0;
    if (armed) Attach(file, watch, kItself);
  }
  file.armed_.store(armed, std::memory_order_release);
  for (const int watch : old) {
    const auto found = links_.find(watch);
    if (found == links_.end() || !found->second.empty()) continue;
    ::inotify_rm_watch(descriptor_, watch);  // an ended watch is gone already: nothing to do then
    links_.erase(found);
  }
}

}  // namespace platform
