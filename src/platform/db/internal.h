// src/platform/db/internal.h: the pieces behind Connection and Recordset (this folder only).
//
// DatabaseFile is one database file of the process: its pool of idle SQLite handles and the one
// write lock under which every write transaction and checkpoint of the process runs. A Handle is
// one open SQLite connection with its statement cache; a Lease is a handle checked out by one
// Connection (and kept alive by that connection's record sets). Column kinds and the conversions
// between vb::Variant and SQLite values live here too. Layer: platform (Tessel), database layer.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/value/variant.h"
#include "platform/vb/date_text.h"
#include "platform/value/no_copy.h"

struct sqlite3;
struct sqlite3_context;
struct sqlite3_stmt;
struct sqlite3_value;

namespace db::internal {

// What a column's declared type says about how its values read back.
enum class ColumnKind { kUnknown, kText, kInteger, kDouble, kDateTime, kYesNo };
ColumnKind KindFromDeclaredType(const char* declared_type);

// "YYYY-MM-DD HH:MM:SS" and back; ParseIso accepts the date alone, a "T" between date and time
// and a fraction of a second.
std::string FormatIso(vb::DateTime date);
std::optional<vb::DateTime> ParseIso(std::string_view text);

// Binds a value (Empty and Null as NULL, Boolean as 1/0, Date as ISO text).
void Bind(sqlite3_stmt* stmt, int index, const vb::Variant& value);
// Reads column `column` of the current row by the column's kind.
vb::Variant ReadColumn(sqlite3_stmt* stmt, int column, ColumnKind kind);

// The record set's conversion of an assigned value for a column of that kind (raises, naming the
// column, when the value does not fit).
vb::Variant ConvertForColumn(const vb::Variant& value, ColumnKind kind, std::string_view column, vb::DateOrder order);

// Case-insensitive comparison of UTF-8 texts (ASCII, Latin-1 and Latin Extended-A letters): what
// LIKE, a record set's Find and its column names hold equal. Never a collation: the file's
// declared NOCASE keeps SQLite's own meaning.
int CompareNoCase(std::string_view a, std::string_view b);
// The end of the time of the user's statement that runs on a handle (none while the system's own
// statements run). The progress handler looks at the time between steps only; a function whose
// one call may work long (a pattern walk that goes back, a set looked up per character) counts
// its work here, and past the end the count throws CallPastTime, which the function's wrapper
// turns into an interrupted statement that the run reads as stopped by its time.
struct CallPastTime {};
class CallDeadline {
 public:
  using Clock = std::chrono::steady_clock;
  void Start(Clock::time_point end) {
    end_ = end;
    passed_ = false;
    budget_ = kWorkBetweenLooks;
  }
  void Stop() { end_.reset(); }
  // The end moves later by `more` (the run paused that long for pages: the pause is not its time).
  void Extend(Clock::duration more) {
    if (end_) *end_ += more;
  }
  // `work` more rounds of a call's work (a character compared, a byte hashed); the clock is read
  // after every kWorkBetweenLooks of them.
  void Spend(std::size_t work) {
    if (!end_) return;
    if (work < budget_) {
      budget_ -= work;
      return;
    }
    Look();
  }
  bool Passed() const { return passed_; }

 private:
  static constexpr std::size_t kWorkBetweenLooks = std::size_t{1} << 16;
  void Look() {
    budget_ = kWorkBetweenLooks;
    if (Clock::now() < *end_) return;
    passed_ = true;
    throw CallPastTime{};
  }
  std::optional<Clock::time_point> end_;
  std::size_t budget_ = kWorkBetweenLooks;
  bool passed_ = false;
};

// A LIKE pattern with "%" and "_" (and "*" and "?" when star_wildcards), matched without regard
// to case as CompareNoCase folds. Read once per statement (the LIKE function keeps it for the
// rows), it matches a text without allocating: byte by byte when its characters are ASCII and
// either the text is ASCII or the pattern has no "any one" wildcard (an ASCII character never
// folds to or from another), else code point by code point.
class LikePattern {
 public:
  LikePattern(std::string_view pattern, std::optional<char32_t> escape, bool star_wildcards = false);
  // The walk counts its work on `deadline` when one is given (a function of a statement).
  bool Matches(std::string_view text, CallDeadline* deadline = nullptr) const;
  bool SameAs(std::string_view pattern, std::optional<char32_t> escape) const {
    return pattern == source_ && escape == escape_;
  }

 private:
  bool MatchesBytes(std::string_view text, CallDeadline* deadline) const;
  bool MatchesCodePoints(std::string_view text, CallDeadline* deadline) const;

  std::string source_;
  std::optional<char32_t> escape_;
  std::vector<long> items_;  // folded code points; kAnyRun for "%", kAnyOne for "_"
  bool ascii_ = true;        // every character item is ASCII
  bool has_any_one_ = false;
};

// LIKE with "%" and "_" (and "*" and "?" when star_wildcards), without regard to case.
bool LikeMatch(std::string_view text, std::string_view pattern, std::optional<char32_t> escape,
               bool star_wildcards = false);

[[noreturn]] void RaiseDatabase(const std::string& message);

// Whether `name` (any letter case) is one of the run-time functions that every handle registers.
bool RegisteredFunction(std::string_view name);

class Handle;

// printf and format of one handle (format_function.cpp): SQLite's own, rendered on a private
// in-memory connection (opened at the first call) once the widths and precisions of the format
// are known to fit the handle's longest value (SQLITE_LIMIT_LENGTH); a format that passes it is
// refused as too long before anything is rendered.
class Formatter : private platform::NoCopy {
 public:
  Formatter() = default;
  ~Formatter();
  void Render(sqlite3_context* context, int argc, sqlite3_value** argv);

 private:
  sqlite3_stmt* StatementFor(int argc);
  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> statements_;  // "SELECT printf(?, ...)" by its number of arguments
};

// Objects kept by type for a layer above (SharedWithFile, SharedWithHandle): a few per file or
// handle, found by the address of their type's type_info (its name where two libraries each hold
// one), without hashing the type's name.
using MakeObject = std::shared_ptr<void> (*)();
class TypedObjects {
 public:
  // The object of `type`, or nullptr.
  void* Find(const std::type_info& type) const;
  // The object of `type`, made by `make` when there is none yet.
  void* FindOrMake(const std::type_info& type, MakeObject make);
  // Keeps `object` as the one of `type` (which has none yet); the caller keeps it alive.
  void AddBorrowed(const std::type_info& type, void* object);

 private:
  struct Entry {
    const std::type_info* type;
    void* object;
    std::shared_ptr<void> owned;  // empty for a borrowed object
  };
  std::vector<Entry> entries_;
};

// One database file: its idle handles and its write lock.
class DatabaseFile {
 public:
  explicit DatabaseFile(std::filesystem::path path) : path_(std::move(path)) {}
  ~DatabaseFile();

  const std::filesystem::path& Path() const { return path_; }

  // Takes an idle handle or opens a new one (closing a handle never checkpoints). A returned
  // handle stays open while fewer are idle than were ever checked out at once (at least 16).
  std::unique_ptr<Handle> Checkout(bool create);
  void Return(std::unique_ptr<Handle> handle);
  void CloseIdle();
  // Closes the idle handles, then checkpoints the file whole (TRUNCATE) under the write lock
  // through a handle of its own whose close, the file's last, removes the log (CloseAllFiles).
  // Another program's read is waited for at most 3 s (kLastCheckpointWaitMs). Gives why the
  // file's log still holds writes that the file alone does not (nothing when the file is whole,
  // is gone or was opened by no handle since the last close: a second close has nothing to do).
  std::optional<std::string> CloseWhole() noexcept;

  // The process-wide write lock of this file. Raises instead of deadlocking when the calling
  // thread already holds it (a second connection written inside a transaction of the first).
  class WriteLock {
   public:
    WriteLock() = default;
    explicit WriteLock(DatabaseFile& file);
    ~WriteLock() { Release(); }
    WriteLock(WriteLock&& other) noexcept : file_(other.file_) { other.file_ = nullptr; }
    WriteLock& operator=(WriteLock&& other) noexcept;
    bool Held() const { return file_ != nullptr; }
    void Release();

   private:
    DatabaseFile* file_ = nullptr;
  };
  WriteLock LockWrites() { return WriteLock(*this); }

  // Statements started on the file's handles (counted by SQLite's trace hook on every handle).
  void CountStatement() { statements_started_.fetch_add(1, std::memory_order_relaxed); }
  long long StatementsStarted() const { return statements_started_.load(std::memory_order_relaxed); }
  // Rows stepped through in tables and indexes read whole, by the statements that have ended.
  void CountFullScanSteps(int steps) { full_scan_steps_.fetch_add(steps, std::memory_order_relaxed); }
  long long FullScanSteps() const { return full_scan_steps_.load(std::memory_order_relaxed); }

  // The object of `type` shared by the file's connections (SharedWithFile), made on first use and
  // kept for the life of the file (the registry keeps every file for the life of the process).
  void* Shared(const std::type_info& type, MakeObject make);

 private:
  std::filesystem::path path_;
  std::atomic<long long> statements_started_{0};
  std::atomic<long long> full_scan_steps_{0};
  std::mutex write_mutex_;
  std::mutex owner_mutex_;
  std::thread::id write_owner_;
  std::mutex pool_mutex_;
  std::vector<std::unique_ptr<Handle>> idle_;
  int out_ = 0;                    // handles checked out now
  int most_out_ = 0;               // the most checked out at once
  bool used_since_close_ = false;  // a handle was checked out since the last CloseWhole
  std::mutex shared_mutex_;
  TypedObjects shared_;
};

// The DatabaseFile of a path (one per file for the life of the process: the pool registry).
std::shared_ptr<DatabaseFile> FileFor(const std::filesystem::path& path);
// Every DatabaseFile of the registry.
std::vector<std::shared_ptr<DatabaseFile>> AllFiles();

// The DatabaseFile a connection text names, for Connection::Open. Raises as
// PathFromConnectionText does for a text that names no file, and when the file is not at its
// path: looked for at every open (one stat), so that a file removed since is not opened through a
// pooled handle. The text is read once: the registry keeps what it names (file_registry.cpp).
std::shared_ptr<DatabaseFile> ExistingFileNamedBy(std::string_view connection_text);
// The same for a path (Connection::OpenFile without create).
void RequireFileAt(const std::filesystem::path& path);

// A prepared statement borrowed from a handle's cache; reset when the borrow ends.
class Statement {
 public:
  Statement(sqlite3_stmt* stmt, bool* busy_flag, long long* schema_seen = nullptr)
      : stmt_(stmt), busy_flag_(busy_flag), schema_seen_(schema_seen) {}
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  sqlite3_stmt* Get() const { return stmt_; }
  // The changes of the file's schema the cache entry has seen (Handle::SchemaChangedFor), or
  // nullptr for an uncached statement.
  long long* SchemaSeen() const { return schema_seen_; }

 private:
  sqlite3_stmt* stmt_;
  bool* busy_flag_;         // the cache entry's flag, or nullptr for an uncached statement
  long long* schema_seen_;  // the cache entry's count, or nullptr
};

class Handle : private platform::NoCopy {
 public:
  Handle(DatabaseFile& file, bool create);
  ~Handle();

  sqlite3* Db() const { return db_; }
  DatabaseFile& File() const { return file_; }
  vb::DateOrder date_order = vb::DateOrder::kDayMonthYear;
  int wal_frames = 0;
  Formatter formatter;
  CallDeadline deadline;
  // The objects kept with this handle (SharedWithHandle), by type.
  TypedObjects shared;
  // The objects of the file this handle's connections have reached (SharedWithFile), by type:
  // the file keeps them; the handle finds them again without the file's lock.
  void* FileObject(const std::type_info& type, MakeObject make);

  // Prepares one statement (cached by its text); raises on a syntax error, a missing table or
  // column, or more than one statement.
  Statement Prepare(std::string_view sql);
  // The same checks and rewrites without the cache: the statement is finalized when the borrow
  // ends (statements prepared under an authorizer, see guarded_query.h).
  Statement PrepareUncached(std::string_view sql);
  // Runs a statement that takes no parameters and gives no rows.
  void Exec(std::string_view sql);
  void FinalizeCache();
  // Waits for another program's lock at most `milliseconds` in all per statement (10 s unless
  // told).
  void LimitWaits(int milliseconds) { wait_limit_ms_ = milliseconds; }

  // What judges the statements prepared on this handle (SQLite's authorizer callback with its
  // data), none: every statement may be prepared. SQLite's own authorizer is set once, when the
  // handle opens, and hands each question to the judge of the moment: setting it anew would expire
  // every prepared statement of the handle, which the reads kept by change counters would take as
  // a change of the schema (guarded_query.h).
  using Judge = int (*)(void* data, int action, const char*, const char*, const char*, const char*);
  void SetJudge(Judge judge, void* data) {
    judge_ = judge;
    judge_data_ = data;
  }

  // Whether the handle reads its file in WAL mode, its log index mapped (it has read the file
  // since it opened): CommitMark reads the index only then. Another connection cannot take the file
  // out of WAL mode while this handle holds its shared lock on it (SQLite keeps that lock between
  // reads in WAL mode); a pragma through the handle itself may, so one that may change anything
  // ends the reading for the handle's life.
  bool ReadsWalIndex() const { return reads_wal_index_; }
  void StopReadingWalIndex() {
    reads_wal_index_ = false;
    wal_index_region_ = nullptr;
  }
  // The first region of the index as SQLite mapped it (CommitMark keeps it once found): SQLite
  // keeps a region where it mapped it until the handle leaves WAL mode or closes.
  volatile void* WalIndexRegion() const { return wal_index_region_; }
  void KeepWalIndexRegion(volatile void* region) { wal_index_region_ = region; }

  // Whether the schema of the database file changed since `statement`, which SQLite has just
  // prepared anew, last ran (an uncached statement: always). The handle's temporary tables (a
  // guarded query's private copies) also make SQLite prepare every statement anew, but change
  // nothing of the file: only a new schema version of the file counts.
  bool SchemaChangedFor(const Statement& statement);

 private:
  static int AskJudge(void* handle, int action, const char* first, const char* second, const char* database,
                      const char* inner);
  bool InWalMode();
  int FileSchemaVersion();
  struct Cached {
    sqlite3_stmt* stmt = nullptr;
    std::unique_ptr<bool> busy;
    std::unique_ptr<long long> schema_seen;  // schema_changes_ when it last ran
  };
  DatabaseFile& file_;
  sqlite3* db_ = nullptr;
  // Found by the statement's text as given, without a copy of it.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, Cached, TextHash, std::equal_to<>> cache_;
  TypedObjects file_objects_;
  Judge judge_ = nullptr;
  void* judge_data_ = nullptr;
  bool reads_wal_index_ = false;
  volatile void* wal_index_region_ = nullptr;
  int wait_limit_ms_;             // the busy handler's bound (LimitWaits)
  int schema_version_ = -1;       // the file's schema version when last read
  long long schema_changes_ = 0;  // the changes of that version this handle has seen
};

// A handle checked out for one Connection.
class Lease : private platform::NoCopy {
 public:
  Lease(std::shared_ptr<DatabaseFile> file, std::unique_ptr<Handle> handle);
  ~Lease();

  // The handle; raises when the connection was closed.
  Handle& Use();
  Handle& Raw() { return *handle_; }
  DatabaseFile& File() const { return *file_; }
  void MarkClosed() { closed_ = true; }

  // Steps a statement to its end, calling on_row for each row. A statement that writes and
  // runs outside a transaction holds the file's write lock while it runs.
  void Run(sqlite3_stmt* stmt, const std::function<void(sqlite3_stmt*)>& on_row = {});

  void Begin();
  void Commit();
  void Rollback();
  bool InTransaction() const { return write_lock_.Held(); }
  long long RowsAffected() const { return rows_affected_; }
  long long LastInsertRowid() const;

 private:
  void CheckpointIfDue();
  std::shared_ptr<DatabaseFile> file_;
  std::unique_ptr<Handle> handle_;
  DatabaseFile::WriteLock write_lock_;
  bool closed_ = false;
  long long rows_affected_ = 0;
};

}  // namespace db::internal
