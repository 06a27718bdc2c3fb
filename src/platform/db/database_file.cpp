// src/platform/db/database_file.cpp: the per-file pool of SQLite handles, the write lock, the
// statement cache and the checkout (Lease) that a Connection holds.
//
// Every handle is set up alike: WAL journal, synchronous=FULL, a busy time-out (its waits marked
// as waits without work, platform/threads/idle_wait.h), no automatic checkpoint and no checkpoint
// on close (but for the last handle of a stop, DatabaseFile::CloseWhole), the NOCASE collation and
// the run-time SQL functions.
// Writes and checkpoints of the process run one at a time under the file's write lock; this
// keeps two connections from resetting the write-ahead log at the same moment, which the SQLite
// of this platform does not guard against. Layer: platform (Tessel), database layer.
#include "platform/db/internal.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <iterator>
#include <span>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/threads/idle_wait.h"
#include "platform/value/ascii.h"
#include "platform/value/runtime_error.h"

namespace db::internal {

void RegisterFunctions(Handle& handle);  // functions.cpp

namespace {

constexpr int kBusyTimeoutMs = 10000;
constexpr int kIdleHandlesPerFile = 16;
constexpr int kStatementCacheSize = 200;
constexpr int kCheckpointFrames = 1000;  // about 4 MB of log at the default page size
// How long the stop's last checkpoint waits for another program's read to end (a backup that
// copies, a shell's query): long enough for a backup of a club's file to finish its copy, short
// enough that a shell left in a transaction does not hold the stop; past it the stop says that
// the file's log holds writes (CloseWhole).
constexpr int kLastCheckpointWaitMs = 3000;

// Waits for a lock held by another program as sqlite3_busy_timeout does (the same growing delays,
// up to the handle's bound in all, `limit` milliseconds; the process's own writers queue on the
// file's write lock instead), each delay marked as a wait without work, so that the page's turn
// goes to another request.
int WaitWhileBusy(void* limit, int count) {
  const int limit_ms = *static_cast<const int*>(limit);
  static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};  // then 100 each time
  const auto delay_of = [](int step) { return kDelays[std::min<std::size_t>(step, std::size(kDelays) - 1)]; };
  int waited = 0;
  for (int step = 0; step < count; ++step) waited += delay_of(step);
  const int delay = std::min(delay_of(count), limit_ms - waited);
  if (delay <= 0) return 0;  // SQLITE_BUSY
  const platform::IdleWait idle;
  std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  return 1;
}

int OnWalCommit(void* user, sqlite3*, const char*, int frames) {
  static_cast<Handle*>(user)->wal_frames = frames;
  return SQLITE_OK;
}

// SQLite's trace hook: called as each statement starts (after the handle's own set-up).
int OnStatementStart(unsigned /*event*/, void* file, void* /*statement*/, void* /*sql*/) {
  static_cast<DatabaseFile*>(file)->CountStatement();
  return 0;
}

// SQLite keeps memory statistics under one process-wide lock that every allocation of every
// handle takes; nothing here reads them, and under load the threads queue on that lock. Off before
// SQLite starts (a call after the start changes nothing).
void TurnOffMemoryStatistics() {
  static const int result = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)result;
}

[[noreturn]] void RaiseSqlite(sqlite3* db) { RaiseDatabase(std::string("Database error: ") + sqlite3_errmsg(db)); }

// A file opened to be used, not made, must be a database already: SQLite takes an empty file for a
// new database, into which the handle's set-up (WAL mode) and a first write would put a header and
// a schema, and a file of other bytes fails only at its first read. Either is left as it is.
void RequireDatabase(sqlite3* db, const std::string& path) {
  sqlite3_stmt* stmt = nullptr;
  int pages = -1;
  int rc = sqlite3_prepare_v2(db, "PRAGMA main.page_count", -1, &stmt, nullptr);
  if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) pages = sqlite3_column_int(stmt, 0);
  sqlite3_finalize(stmt);
  if ((rc & 0xff) == SQLITE_NOTADB) RaiseDatabase("The database file " + path + " is not a database");
  if (pages == 0) RaiseDatabase("The database file " + path + " is not a database: it is empty");
}

bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80); }

// Writes "Left(" and "Right(" as quoted function names (LEFT and RIGHT are join keywords to
// SQLite) and reports the statement's first keyword.
std::string RewriteSql(std::string_view sql, std::string& first_word) {
  std::string out;
  out.reserve(sql.size() + 8);
  std::size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      const char close = c == '[' ? ']' : c;
      std::size_t j = i + 1;
      while (j < sql.size()) {
        if (sql[j] == close) {
          if (close != ']' && j + 1 < sql.size() && sql[j + 1] == close) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      j = std::min(j + 1, sql.size());
      out.append(sql.substr(i, j - i));
      i = j;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      const std::size_t end = sql.find('\n', i);
      const std::size_t j = end == std::string_view::npos ? sql.size() : end;
      out.append(sql.substr(i, j - i));
      i = j;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const std::size_t end = sql.find("*/", i + 2);
      const std::size_t j = end == std::string_view::npos ? sql.size() : end + 2;
      out.append(sql.substr(i, j - i));
      i = j;
    } else if (IsIdentChar(c) && !std::isdigit(static_cast<unsigned char>(c))) {
      std::size_t j = i;
      while (j < sql.size() && IsIdentChar(sql[j])) ++j;
      const std::string_view word = sql.substr(i, j - i);
      if (first_word.empty()) {
        first_word = platform::AsciiUpper(word);
      }
      std::size_t k = j;
      while (k < sql.size() && std::isspace(static_cast<unsigned char>(sql[k]))) ++k;
      const bool call = k < sql.size() && sql[k] == '(';
      auto is = [&](std::string_view name) { return platform::SameIgnoringCase(word, name); };
      if (call && (is("LEFT") || is("RIGHT"))) {
        out += '"';
        out.append(word);
        out += '"';
      } else {
        out.append(word);
      }
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

bool OnlyBlanks(const char* tail) {
  std::string_view rest(tail ? tail : "");
  while (!rest.empty()) {
    if (std::isspace(static_cast<unsigned char>(rest.front())) || rest.front() == ';') {
      rest.remove_prefix(1);
    } else if (rest.starts_with("--")) {
      const std::size_t end = rest.find('\n');
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    } else {
      return false;
    }
  }
  return true;
}

// The pragmas that, asked without a value or argument, only report what a read sees: they run
// without the write lock, as a query does. Every other pragma may checkpoint or change the journal.
constexpr std::string_view kReportingPragmas[] = {"data_version", "schema_version", "user_version",  "journal_mode",
                                                  "synchronous",  "page_count",     "freelist_count"};

// The pragmas that, given a value, set a number of the file's header for its application and
// nothing else: they run under the write lock, but leave the journal as it is.
constexpr std::string_view kHeaderNumberPragmas[] = {"user_version", "application_id"};

bool NameIn(std::string_view name, std::span<const std::string_view> names) {
  return std::any_of(names.begin(), names.end(),
                     [name](std::string_view one) { return platform::SameIgnoringCase(name, one); });
}

// What a pragma statement may do: kNone for a statement that is no pragma and a bare
// "PRAGMA [schema.]name" of kReportingPragmas (it runs as a query does), kHeaderNumber for one of
// kHeaderNumberPragmas given a value, kAnything for every other (it may checkpoint or change the
// journal). Every pragma but the first kind runs under the write lock.
enum class PragmaReach { kNone, kHeaderNumber, kAnything };
PragmaReach ReachOfPragma(sqlite3_stmt* stmt) {
  const char* text = sqlite3_sql(stmt);
  std::string_view sql(text ? text : "");
  while (!sql.empty() && std::isspace(static_cast<unsigned char>(sql.front()))) sql.remove_prefix(1);
  if (!platform::SameIgnoringCase(sql.substr(0, 6), "PRAGMA")) return PragmaReach::kNone;
  sql.remove_prefix(6);
  while (!sql.empty() && std::isspace(static_cast<unsigned char>(sql.front()))) sql.remove_prefix(1);
  std::size_t end = 0;
  while (end < sql.size() && (IsIdentChar(sql[end]) || sql[end] == '.')) ++end;
  std::string_view name = sql.substr(0, end);
  const bool bare = OnlyBlanks(sql.data() + end);  // no value, no argument
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  if (bare) return NameIn(name, kReportingPragmas) ? PragmaReach::kNone : PragmaReach::kAnything;
  std::string_view rest = sql.substr(end);
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
  const bool assigned = !rest.empty() && rest.front() == '=';
  return assigned && NameIn(name, kHeaderNumberPragmas) ? PragmaReach::kHeaderNumber : PragmaReach::kAnything;
}

}  // namespace

// ---- DatabaseFile ------------------------------------------------------------------------------

DatabaseFile::WriteLock::WriteLock(DatabaseFile& file) {
  {
    std::lock_guard<std::mutex> guard(file.owner_mutex_);
    if (file.write_owner_ == std::this_thread::get_id())
      RaiseDatabase("A second connection of this request writes while the first holds a transaction");
  }
  file.write_mutex_.lock();
  std::lock_guard<std::mutex> guard(file.owner_mutex_);
  file.write_owner_ = std::this_thread::get_id();
  file_ = &file;
}

DatabaseFile::WriteLock& DatabaseFile::WriteLock::operator=(WriteLock&& other) noexcept {
  if (this != &other) {
    Release();
    file_ = other.file_;
    other.file_ = nullptr;
  }
  return *this;
}

void DatabaseFile::WriteLock::Release() {
  if (file_ == nullptr) return;
  {
    std::lock_guard<std::mutex> guard(file_->owner_mutex_);
    file_->write_owner_ = std::thread::id();
  }
  file_->write_mutex_.unlock();
  file_ = nullptr;
}

DatabaseFile::~DatabaseFile() { CloseIdle(); }

std::unique_ptr<Handle> DatabaseFile::Checkout(bool create) {
  {
    std::lock_guard<std::mutex> guard(pool_mutex_);
    most_out_ = std::max(most_out_, ++out_);
    if (!idle_.empty()) {
      std::unique_ptr<Handle> handle = std::move(idle_.back());
      idle_.pop_back();
      used_since_close_ = true;
      return handle;
    }
  }
  try {
    std::unique_ptr<Handle> handle = std::make_unique<Handle>(*this, create);
    std::lock_guard<std::mutex> guard(pool_mutex_);
    used_since_close_ = true;
    return handle;
  } catch (...) {
    std::lock_guard<std::mutex> guard(pool_mutex_);
    --out_;
    throw;
  }
}

// A handle goes back to the pool while fewer are idle than were ever out at once (at least
// kIdleHandlesPerFile): the requests after a busy moment find the handles it opened.
void DatabaseFile::Return(std::unique_ptr<Handle> handle) {
  handle->date_order = vb::DateOrder::kDayMonthYear;
  {
    std::lock_guard<std::mutex> guard(pool_mutex_);
    --out_;
    if (static_cast<int>(idle_.size()) < std::max(kIdleHandlesPerFile, most_out_)) {
      idle_.push_back(std::move(handle));
      return;
    }
  }
  handle.reset();  // closes the handle (without a checkpoint: Handle's destructor)
}

void DatabaseFile::CloseIdle() {
  std::vector<std::unique_ptr<Handle>> closing;
  {
    std::lock_guard<std::mutex> guard(pool_mutex_);
    closing.swap(idle_);
  }
  closing.clear();
}

std::optional<std::string> DatabaseFile::CloseWhole() noexcept {
  CloseIdle();
  {
    std::lock_guard<std::mutex> guard(pool_mutex_);
    if (!std::exchange(used_since_close_, false)) return std::nullopt;
  }
  std::error_code missing;
  if (!std::filesystem::exists(path_, missing)) return std::nullopt;
  // Where the checkpoint cannot finish, the log stays beside the file and the next open of the
  // file replays it: nothing committed is lost, but the file alone does not hold it.
  std::optional<std::string> left;
  try {
    const WriteLock lock = LockWrites();  // held until the last handle has closed
    Handle last(*this, false);
    last.LimitWaits(kLastCheckpointWaitMs);
    const int rc = sqlite3_wal_checkpoint_v2(last.Db(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc == SQLITE_BUSY) {
      left = "another program holds a read of it (a transaction left open, a backup still copying)";
    } else if (rc != SQLITE_OK) {
      left = sqlite3_errmsg(last.Db());
    } else {
      // The one handle that checkpoints on close: the last connection to the file checkpoints it
      // once more and removes its log (SQLite does so only when no other connection has it open).
      sqlite3_db_config(last.Db(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }
  } catch (const vb::RuntimeError& error) {
    left = error.what();  // the file cannot be opened
  } catch (const std::exception& error) {
    left = error.what();
  }
  const std::uintmax_t log_bytes = std::filesystem::file_size(path_.string() + "-wal", missing);
  if (!left && !missing && log_bytes > 0) left = "another program wrote to it after the last checkpoint";
  return left;
}

void* DatabaseFile::Shared(const std::type_info& type, MakeObject make) {
  std::lock_guard<std::mutex> guard(shared_mutex_);
  return shared_.FindOrMake(type, make);
}

// ---- TypedObjects ------------------------------------------------------------------------------

void* TypedObjects::Find(const std::type_info& type) const {
  for (const Entry& entry : entries_)
    if (entry.type == &type) return entry.object;
  for (const Entry& entry : entries_)
    if (*entry.type == type) return entry.object;
  return nullptr;
}

void* TypedObjects::FindOrMake(const std::type_info& type, MakeObject make) {
  if (void* found = Find(type)) return found;
  std::shared_ptr<void> made = make();
  void* object = made.get();
  entries_.push_back(Entry{&type, object, std::move(made)});
  return object;
}

void TypedObjects::AddBorrowed(const std::type_info& type, void* object) {
  entries_.push_back(Entry{&type, object, nullptr});
}

// ---- Handle ------------------------------------------------------------------------------------

Handle::Handle(DatabaseFile& file, bool create) : file_(file), wait_limit_ms_(kBusyTimeoutMs) {
  // Without SQLite's lock on every call of the handle: one thread at a time uses it (the pool gives
  // it to one Connection, whose record sets share it in that connection's request; a Variant holds
  // no connection or record set, so none outlives its request).
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (create) flags |= SQLITE_OPEN_CREATE;
  const std::string path = file.Path().string();
  TurnOffMemoryStatistics();
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    RaiseDatabase("The database file " + path + " cannot be opened: " + message);
  }
  try {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_set_authorizer(db_, &Handle::AskJudge, this);  // before any statement: setting it expires them
    sqlite3_busy_handler(db_, &WaitWhileBusy, &wait_limit_ms_);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The full-text tokenizer's two-argument form takes a code address from a statement: never.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    if (!create) RequireDatabase(db_, path);
    if (!InWalMode()) {
      auto lock = file.LockWrites();
      Exec("PRAGMA journal_mode=WAL");
    }
    Exec("PRAGMA synchronous=FULL");
    Exec("PRAGMA journal_size_limit=67108864");
    sqlite3_wal_autocheckpoint(db_, 0);
    sqlite3_wal_hook(db_, &OnWalCommit, this);
    RegisterFunctions(*this);
    schema_version_ = FileSchemaVersion();  // a read: in WAL mode SQLite maps the log's index
    reads_wal_index_ = InWalMode();
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &OnStatementStart, &file);
  } catch (...) {
    FinalizeCache();
    sqlite3_close(db_);
    throw;
  }
}

// With no checkpoint on close, closing a handle never writes the database: no lock needed (the
// one handle of CloseWhole that checkpoints on close closes under the write lock).
Handle::~Handle() {
  FinalizeCache();
  sqlite3_close(db_);
}

int Handle::AskJudge(void* handle, int action, const char* first, const char* second, const char* database,
                     const char* inner) {
  const auto& self = *static_cast<const Handle*>(handle);
  if (self.judge_ == nullptr) return SQLITE_OK;
  return self.judge_(self.judge_data_, action, first, second, database, inner);
}

int Handle::FileSchemaVersion() {
  sqlite3_stmt* stmt = nullptr;
  int version = -1;
  if (sqlite3_prepare_v2(db_, "PRAGMA main.schema_version", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    version = sqlite3_column_int(stmt, 0);
  sqlite3_finalize(stmt);
  return version;
}

bool Handle::SchemaChangedFor(const Statement& statement) {
  if (const int version = FileSchemaVersion(); version != schema_version_ || version < 0) {
    schema_version_ = version;
    ++schema_changes_;
  }
  long long* seen = statement.SchemaSeen();
  if (seen == nullptr) return true;
  const bool changed = *seen != schema_changes_;
  *seen = schema_changes_;
  return changed;
}

void* Handle::FileObject(const std::type_info& type, MakeObject make) {
  if (void* found = file_objects_.Find(type)) return found;
  void* object = file_.Shared(type, make);
  file_objects_.AddBorrowed(type, object);
  return object;
}

bool Handle::InWalMode() {
  Statement stmt = Prepare("PRAGMA journal_mode");
  bool wal = false;
  if (sqlite3_step(stmt.Get()) == SQLITE_ROW) {
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt.Get(), 0));
    wal = mode != nullptr && std::string_view(mode) == "wal";
  }
  return wal;
}

void Handle::FinalizeCache() {
  for (auto& [sql, cached] : cache_) sqlite3_finalize(cached.stmt);
  cache_.clear();
}

Statement Handle::Prepare(std::string_view sql) {
  auto found = cache_.find(sql);
  if (found != cache_.end() && !*found->second.busy) {
    *found->second.busy = true;
    return Statement(found->second.stmt, found->second.busy.get(), found->second.schema_seen.get());
  }
  std::string first_word;
  const std::string text = RewriteSql(sql, first_word);
  if (first_word == "BEGIN" || first_word == "COMMIT" || first_word == "END" || first_word == "ROLLBACK" ||
      first_word == "SAVEPOINT" || first_word == "RELEASE")
    RaiseDatabase("Transactions are begun and ended through the connection, not by a statement");
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail) !=
      SQLITE_OK)
    RaiseSqlite(db_);
  if (stmt == nullptr) RaiseDatabase("The statement is empty");
  if (!OnlyBlanks(tail)) {
    sqlite3_finalize(stmt);
    RaiseDatabase("Only one statement can be run at a time");
  }
  if (found != cache_.end()) return Statement(stmt, nullptr);  // the cached one is in use
  if (static_cast<int>(cache_.size()) >= kStatementCacheSize) {
    for (auto it = cache_.begin(); it != cache_.end();) {
      if (*it->second.busy) {
        ++it;
      } else {
        sqlite3_finalize(it->second.stmt);
        it = cache_.erase(it);
      }
    }
  }
  Cached& cached = cache_[std::string(sql)];
  cached.stmt = stmt;
  cached.busy = std::make_unique<bool>(true);
  cached.schema_seen = std::make_unique<long long>(schema_changes_);
  return Statement(stmt, cached.busy.get(), cached.schema_seen.get());
}

Statement Handle::PrepareUncached(std::string_view sql) {
  std::string first_word;
  const std::string text = RewriteSql(sql, first_word);
  if (first_word == "BEGIN" || first_word == "COMMIT" || first_word == "END" || first_word == "ROLLBACK" ||
      first_word == "SAVEPOINT" || first_word == "RELEASE")
    RaiseDatabase("Transactions are begun and ended through the connection, not by a statement");
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()), 0, &stmt, &tail) != SQLITE_OK)
    RaiseSqlite(db_);
  if (stmt == nullptr) RaiseDatabase("The statement is empty");
  if (!OnlyBlanks(tail)) {
    sqlite3_finalize(stmt);
    RaiseDatabase("Only one statement can be run at a time");
  }
  return Statement(stmt, nullptr);
}

void Handle::Exec(std::string_view sql) {
  const std::string text(sql);
  char* error = nullptr;
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    RaiseDatabase("Database error: " + message);
  }
}

// ---- Statement ---------------------------------------------------------------------------------

Statement::~Statement() {
  if (stmt_ == nullptr) return;
  if (busy_flag_ == nullptr) {
    sqlite3_finalize(stmt_);
    return;
  }
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  *busy_flag_ = false;
}

Statement::Statement(Statement&& other) noexcept
    : stmt_(other.stmt_), busy_flag_(other.busy_flag_), schema_seen_(other.schema_seen_) {
  other.stmt_ = nullptr;
  other.busy_flag_ = nullptr;
  other.schema_seen_ = nullptr;
}

// ---- Lease -------------------------------------------------------------------------------------

Lease::Lease(std::shared_ptr<DatabaseFile> file, std::unique_ptr<Handle> handle)
    : file_(std::move(file)), handle_(std::move(handle)) {}

Lease::~Lease() {
  if (InTransaction()) {
    sqlite3_exec(handle_->Db(), "ROLLBACK", nullptr, nullptr, nullptr);
    write_lock_.Release();
  }
  if (!sqlite3_get_autocommit(handle_->Db())) {
    // A statement left a transaction open (it cannot, but a pooled handle must start clean).
    auto lock = file_->LockWrites();
    sqlite3_exec(handle_->Db(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  file_->Return(std::move(handle_));
}

Handle& Lease::Use() {
  if (closed_) RaiseDatabase("The connection is closed");
  return *handle_;
}

void Lease::Run(sqlite3_stmt* stmt, const std::function<void(sqlite3_stmt*)>& on_row) {
  Handle& handle = Use();
  DatabaseFile::WriteLock lock;
  const PragmaReach pragma = ReachOfPragma(stmt);
  if (pragma == PragmaReach::kAnything) handle.StopReadingWalIndex();  // it may take the file out of WAL mode
  const bool writes = pragma != PragmaReach::kNone || !sqlite3_stmt_readonly(stmt);
  if (writes && !InTransaction()) lock = file_->LockWrites();
  for (;;) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      if (on_row) on_row(stmt);
      continue;
    }
    if (rc == SQLITE_DONE) break;
    const std::string message = sqlite3_errmsg(handle.Db());
    sqlite3_reset(stmt);
    RaiseDatabase("Database error: " + message);
  }
  if (writes) rows_affected_ = sqlite3_changes64(handle.Db());
  file_->CountFullScanSteps(sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1));
  if (lock.Held()) CheckpointIfDue();
}

long long Lease::LastInsertRowid() const { return sqlite3_last_insert_rowid(handle_->Db()); }

void Lease::Begin() {
  Handle& handle = Use();
  if (InTransaction()) RaiseDatabase("A transaction is already open on this connection");
  DatabaseFile::WriteLock lock = file_->LockWrites();
  handle.Exec("BEGIN IMMEDIATE");
  write_lock_ = std::move(lock);
}

void Lease::Commit() {
  if (!InTransaction()) RaiseDatabase("No transaction is open on this connection");
  char* error = nullptr;
  if (sqlite3_exec(handle_->Db(), "COMMIT", nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : sqlite3_errmsg(handle_->Db());
    sqlite3_free(error);
    sqlite3_exec(handle_->Db(), "ROLLBACK", nullptr, nullptr, nullptr);
    write_lock_.Release();
    RaiseDatabase("Database error: the transaction could not be committed: " + message);
  }
  CheckpointIfDue();
  write_lock_.Release();
}

void Lease::Rollback() {
  if (!InTransaction()) return;
  sqlite3_exec(handle_->Db(), "ROLLBACK", nullptr, nullptr, nullptr);
  write_lock_.Release();
}

// Runs with the write lock held, after a write has committed.
void Lease::CheckpointIfDue() {
  if (handle_->wal_frames < kCheckpointFrames) return;
  int log_frames = 0;
  int copied = 0;
  sqlite3_wal_checkpoint_v2(handle_->Db(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &log_frames, &copied);
  handle_->wal_frames = 0;
}

}  // namespace db::internal
