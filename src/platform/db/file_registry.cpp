// src/platform/db/file_registry.cpp: the registry of the process's database files, by the path
// as given, its canonical form and the connection text that names it.
//
// One DatabaseFile per file for the life of the process (its pool, its write lock, the objects
// kept with it), however its path is spelt. A page's connection text is read once: later opens
// with the same text find its file without building a path, and look for the file at its path
// (one stat) as the first open did when the process's file watch saw its name change there or
// cannot see it (platform/fs/file_watch.h): a file removed or renamed away is refused at the next
// open. Entries are never removed. Layer: platform (Tessel), database layer.
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/internal.h"
#include "platform/fs/file_watch.h"

namespace db::internal {
namespace {

struct NamedFile {
  std::filesystem::path given;  // as the text gives it
  std::shared_ptr<DatabaseFile> file;
  const platform::WatchedFile* watched;  // its name at `given`
  // The watch's count when the file was last found at `given`.
  mutable std::atomic<std::uint64_t> found_at{platform::WatchedFile::kUnwatched};
};

class Registry {
 public:
  std::shared_ptr<DatabaseFile> For(const std::filesystem::path& path) {
    std::lock_guard<std::mutex> guard(mutex_);
    return ForLocked(path);
  }

  // The entry of a connection text (nullptr when the text was not read yet); entries stay where
  // they are, so the reference outlives the lock.
  const NamedFile* Named(std::string_view text) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto found = by_text_.find(text);
    return found == by_text_.end() ? nullptr : &found->second;
  }

  std::vector<std::shared_ptr<DatabaseFile>> All() {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<std::shared_ptr<DatabaseFile>> files;
    for (const auto& [key, file] : by_canonical_) files.push_back(file);
    return files;
  }

  const NamedFile& AddNamed(std::string_view text, const std::filesystem::path& given) {
    std::lock_guard<std::mutex> guard(mutex_);
    auto [entry, added] = by_text_.try_emplace(std::string(text));
    if (added) {
      entry->second.given = given;
      entry->second.file = ForLocked(given);
      entry->second.watched = &platform::FileWatch::Process().Watch(given, platform::FileWatch::Sight::kName);
    }
    return entry->second;
  }

 private:
  // Found by the path as given (fast) or by its canonical form (one entry however it is spelt).
  std::shared_ptr<DatabaseFile> ForLocked(const std::filesystem::path& path) {
    auto given = by_given_.find(path.string());
    if (given != by_given_.end()) return given->second;
    std::error_code error;
    std::filesystem::path key = std::filesystem::weakly_canonical(path, error);
    if (error) key = std::filesystem::absolute(path);
    auto& entry = by_canonical_[key.string()];
    if (!entry) entry = std::make_shared<DatabaseFile>(key);
    by_given_.emplace(path.string(), entry);
    return entry;
  }

  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<DatabaseFile>> by_given_;
  std::map<std::string, std::shared_ptr<DatabaseFile>> by_canonical_;
  std::map<std::string, NamedFile, std::less<>> by_text_;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// As std::filesystem::exists tells: a stat that finds nothing is no file; any other failure is
// left to the library, which raises for it.
bool FileExists(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) return true;
  if (errno == ENOENT || errno == ENOTDIR) return false;
  return std::filesystem::exists(path);
}

}  // namespace

std::shared_ptr<DatabaseFile> FileFor(const std::filesystem::path& path) { return TheRegistry().For(path); }

std::vector<std::shared_ptr<DatabaseFile>> AllFiles() { return TheRegistry().All(); }

void RequireFileAt(const std::filesystem::path& path) {
  if (!FileExists(path)) RaiseDatabase("The database file " + path.string() + " does not exist");
}

std::shared_ptr<DatabaseFile> ExistingFileNamedBy(std::string_view connection_text) {
  Registry& registry = TheRegistry();
  if (const NamedFile* named = registry.Named(connection_text)) {
    // Looked for again only when the watch saw its name change (or cannot see it).
    const std::uint64_t changes = named->watched->Changes(platform::FileWatch::Process().CatchUp());
    if (changes == platform::WatchedFile::kUnwatched || changes != named->found_at.load(std::memory_order_acquire)) {
      RequireFileAt(named->given);
      named->found_at.store(changes, std::memory_order_release);
    }
    return named->file;
  }
  const std::filesystem::path path = PathFromConnectionText(connection_text);
  RequireFileAt(path);  // a file that is not there is not kept
  return registry.AddNamed(connection_text, path).file;
}

}  // namespace db::internal
