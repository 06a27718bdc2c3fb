// src/host/file_watch.h: tells in one system call whether any of a set of files may have changed
// since a moment, so that the template cache need not look at every file of a page per request.
//
// Built on the system's file change notification (inotify): each file is watched itself (its
// content and times) and through its folder (a file removed, renamed away, or made or renamed into
// its place under its name). Changes() reads what is pending and returns the number of changes
// seen so far; a caller that saw the same number before knows that none of its files changed in
// between. A file that cannot be watched that way (a symbolic link, a file with a second hard
// link, or when the system gives no more watches) is refused, and its owner keeps looking at it.
// Not synchronised: its owner locks. Layer: host (Tessel).
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <unordered_map>

namespace host {

class FileWatch {
 public:
  FileWatch();
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // Starts watching `file`; false when its changes cannot be seen this way.
  bool Watch(const std::filesystem::path& file);
  // The number of changes to watched files seen so far, after reading those pending.
  std::uint64_t Changes();

 private:
  int descriptor_ = -1;
  std::unordered_map<int, std::set<std::string>> watched_names_;  // per folder watch: the names watched in it
  std::uint64_t changes_ = 0;
};

}  // namespace host
