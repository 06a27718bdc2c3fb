// src/platform/fs/file_watch.h: the process's one watch on the files it keeps something of (the
// page templates, the database files in use, the session logs), read at most once a request.
//
// Built on the system's file change notification (inotify), one descriptor for the process. A
// watched file is watched through every folder on its path (each folder for the name of the next:
// a folder or the file removed, renamed away, or made or renamed into its place) and, when its
// content matters, itself (written, its times or rights changed). Each watched file has a count of
// the changes seen to it; an owner that looked at the file when the count stood at a value knows
// it need not look again while the count stands there. The events are read once a request (a
// Pass on the request's thread), under one lock with their counting, so a reader on another thread
// that finds the queue empty still sees every event read before it. A lost queue (overflow) counts
// as a change to every file; a folder made again, or a file put in place, is watched anew as its
// event is read. A file that cannot be watched this way (a symbolic link or ".." on its path, a
// second hard link, no more watches, no folder) has no count: its owner looks at it every time.
// Layer: platform (Tessel). Shared by all threads; its own lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/value/no_copy.h"

struct inotify_event;

namespace platform {

class FileWatch;

// One watched file. Lives as long as its watch.
class WatchedFile : private platform::NoCopy {
 public:
  // Proof that the pending events were read on this thread in this request (FileWatch::CatchUp).
  class Caught {
    friend class FileWatch;
    Caught() = default;
  };

  static constexpr std::uint64_t kUnwatched = ~std::uint64_t{0};
  // The count of changes seen to the file; kUnwatched while its changes cannot be seen, which
  // equals no count an owner may have kept.
  std::uint64_t Changes(const Caught&) const;

 private:
  friend class FileWatch;
  WatchedFile(std::filesystem::path path, bool content, const std::atomic<std::uint64_t>& lost)
      : path_(std::move(path)), content_(content), lost_(lost) {
    for (const auto& part : path_.relative_path()) names_.push_back(part.string());
  }

  std::filesystem::path path_;              // absolute, without "." or ".."
  std::vector<std::string> names_;          // of its path's parts below the root
  bool content_;                            // its content is watched too, not only its name
  std::vector<int> watches_;                // its watches now: folders from the root down, then itself
  std::atomic<bool> armed_{false};          // every watch it needs is in place
  std::atomic<std::uint64_t> changes_{0};   // moved by every event that names it
  const std::atomic<std::uint64_t>& lost_;  // the watch's count of lost queues
};

class FileWatch : private platform::NoCopy {
 public:
  // What an owner keeps of a file: which file is at its path, or also what it holds.
  enum class Sight { kName, kNameAndContent };

  // While a Pass lives on a thread (the host makes one per request), CatchUp reads the pending
  // events only the first time. A Pass made inside another on the same thread does nothing.
  class Pass : private platform::NoCopy {
   public:
    Pass();
    ~Pass();

   private:
    friend class FileWatch;
    bool outermost_ = false;
    const FileWatch* read_ = nullptr;  // the watch read in this pass
  };

  FileWatch();
  ~FileWatch();

  // The process's watch, made on first use.
  static FileWatch& Process();

  // The watched file at `file` (made on first use, one per path and sight), with its watches put
  // in place again when it has none.
  const WatchedFile& Watch(const std::filesystem::path& file, Sight sight);
  // Reads the events pending (once a Pass) and counts them to the files they name.
  WatchedFile::Caught CatchUp();

 private:
  struct Link {
    WatchedFile* file;
    int level;  // the folder's place on the file's path (it holds name `level`); kItself for the file
  };
  static constexpr int kItself = -1;

  void ReadPending();
  void Count(const ::inotify_event& event, std::vector<WatchedFile*>& to_arm);
  void Arm(WatchedFile& file);
  void Attach(WatchedFile& file, int watch, int level);

  int descriptor_ = -1;
  std::atomic<std::uint64_t> lost_{0};
  std::mutex mutex_;  // what follows, and each read of the descriptor with the counting of its events
  std::map<std::pair<std::string, bool>, std::unique_ptr<WatchedFile>> files_;  // by path and content
  std::unordered_map<int, std::vector<Link>> links_;                            // by watch
};

}  // namespace platform
