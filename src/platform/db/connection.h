// src/platform/db/connection.h: the database connection that a page opens, uses and closes.
//
// Connection::Open takes the page frame's connection text ("DBQ=<path>;Driver=...;") and opens
// that SQLite file; opening and closing are cheap because open SQLite handles are pooled per file
// behind them. Execute runs one statement with bound parameters and returns a record set for a
// query. BeginTransaction gives a Transaction that commits on Commit() and rolls back otherwise.
// Every write of the process is serialised per database file (see README.md). Errors raise
// vb::RuntimeError(kErrDatabase) naming what SQLite names (table, column), never bound values.
// Layer: platform (Tessel), database layer.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/db/recordset.h"
#include "platform/value/variant.h"
#include "platform/vb/date_text.h"
#include "platform/value/no_copy.h"

namespace db {

class Connection;

namespace internal {
class DatabaseFile;
class Lease;
// The objects of SharedWithFile and SharedWithHandle, made by `make` on first use.
void* FileShared(const Connection& connection, const std::type_info& type, std::shared_ptr<void> (*make)());
void* HandleShared(const Connection& connection, const std::type_info& type, std::shared_ptr<void> (*make)());
template <class T>
std::shared_ptr<void> MakeShared() {
  return std::make_shared<T>();
}
}  // namespace internal

class Transaction;
class GuardedQuery;

// A column's value as an ORDER BY of SQLite compares it (OrderCompare): Null first, then numbers
// by their value (whole and real alike), then texts by the column's collation, then blobs by their
// bytes. For code that merges rows into an order a statement gave.
struct OrderValue {
  enum class Kind { kNull, kNumber, kText, kBlob };
  Kind kind = Kind::kNull;
  long double number = 0;  // exact for every whole number and real SQLite holds
  std::string bytes;       // a text's or a blob's
};
// The collations an OrderValue's text compares by: BINARY (the bytes) or NOCASE (SQLite's own:
// A to Z as a to z, every other byte itself, the shorter first on a tie).
enum class OrderCollation { kBinary, kNoCase };
// -1, 0 or 1 as SQLite orders `a` and `b` (ascending) with `collation` for texts.
int OrderCompare(const OrderValue& a, const OrderValue& b, OrderCollation collation);

// One row of a query read by Connection::ForEachRow: its columns as the database holds them,
// without conversion to values (for code that reads many rows). Valid only inside the call.
class RowView {
 public:
  bool IsNull(int column) const;
  long long Integer(int column) const;  // a whole number (a text or real is converted)
  double Real(int column) const;        // a number (a whole number or text is converted)
  std::string_view Text(int column) const;
  // The column as an ORDER BY compares it; read before any other accessor of the column, which may
  // convert its value.
  OrderValue Order(int column) const;
  // A date/time column as the record sets read it (ISO text, or a serial number); nothing for
  // Null or a text that is no date.
  std::optional<vb::DateTime> Date(int column) const;
  // A column as a record set reads it (by the kind its declared type names, looked up once per
  // column of the query), its name, and the number of columns.
  vb::Variant Value(int column) const;
  std::string_view Name(int column) const;
  int ColumnCount() const;

 private:
  friend class Connection;
  friend class GuardedQuery;
  RowView(void* statement, std::vector<int>& kinds) : statement_(statement), kinds_(&kinds) {}
  void* statement_;
  std::vector<int>* kinds_;  // each column's kind once Value read it (-1 before), for the whole query
};

// The database file named by a connection text: the value of its DBQ part, "\" read as "/".
// Raises when there is no DBQ part.
std::filesystem::path PathFromConnectionText(std::string_view connection_text);

class Connection {
 public:
  Connection();
  ~Connection();
  Connection(Connection&&) noexcept;
  Connection& operator=(Connection&&) noexcept;

  // Opens the file named by the connection text; the file must exist.
  void Open(std::string_view connection_text);
  // Opens (and with create = true creates) a database file by its path: for init and tests.
  void OpenFile(const std::filesystem::path& path, bool create = false);
  // Gives the handle back to the pool. Record sets that are still open keep their rows but can
  // no longer reach the database.
  void Close();
  bool IsOpen() const;

  // Runs one statement; each param is bound to the next "?" (text, whole number, floating
  // point, vb::DateTime as "YYYY-MM-DD HH:MM:SS", Boolean as 1/0, Null and Empty as NULL).
  // A query gives an open record set (static, read-only) on its rows; any other statement a
  // closed one. "Left(" and "Right(" are accepted as function calls.
  template <typename... Params>
  Recordset Execute(std::string_view sql, const Params&... params) {
    const std::vector<vb::Variant> values{vb::Variant(params)...};
    return ExecuteWith(sql, values);
  }
  Recordset ExecuteWith(std::string_view sql, std::span<const vb::Variant> params);
  // Runs a statement that gives no rows and runs once (the schema's set-up), prepared apart from
  // the handle's kept statements, so that many of them leave the kept ones in place (and with them
  // what each saw of the schema, ForEachRow).
  void ExecuteOnce(std::string_view sql);
  // Runs one query with bound parameters and calls on_row for each row, reading nothing into
  // values: the fast way through many rows. Returns true when the database's schema changed
  // since the statement last ran on this handle (SQLite prepared it anew, and the file's schema
  // version moved; the handle's temporary tables are no change of the database's schema).
  bool ForEachRow(std::string_view sql, std::span<const vb::Variant> params,
                  const std::function<void(const RowView&)>& on_row);
  // Whether the database has a table (or view) of that name; runs no statement.
  bool HasTable(std::string_view name) const;
  // Rows changed by the last insert, update or delete of this connection.
  long long RowsAffected() const;
  // Rows inserted, changed or deleted through this connection since it was opened, triggers'
  // writes included: a number that moves with every write this connection makes.
  long long RowsChangedSoFar() const;
  // The database file's data version as the handle's last read saw it (SQLite's data version of the
  // main database): it moves when a read finds a commit of another connection, of this process or
  // any other, since the handle's read before; its own commits leave it where it is. Runs no
  // statement: it is as current as the handle's last read ("PRAGMA data_version" makes one).
  long long DataVersionLastRead() const;

  // Begins a write transaction (BEGIN IMMEDIATE). While it lives, this process's other writers
  // wait: keep it around database work only, never around mail or HTTP calls.
  Transaction BeginTransaction();
  // True while this connection holds a write transaction.
  bool InTransaction() const;

  // The order in which date texts are read (the settings row's English_Date_Format). DMY until set.
  void SetDateOrder(vb::DateOrder order);
  vb::DateOrder GetDateOrder() const;
  // A date text read in the connection's order (raises when it is no date): for binding.
  vb::DateTime DateFromText(std::string_view text) const;

  const std::filesystem::path& Path() const;

  // The checked-out handle, shared with this connection's record sets (raises when closed).
  const std::shared_ptr<internal::Lease>& SharedLease() const;

 private:
  void OpenOn(std::shared_ptr<internal::DatabaseFile> file, bool create);

  std::shared_ptr<internal::Lease> lease_;
  std::shared_ptr<internal::DatabaseFile> file_;  // the file last opened (Path)
};

// The number of statements started on any handle of a database file since this process first
// opened it (SQLite's trace hook): tests and benchmarks take the difference around a request.
long long StatementsStarted(const std::filesystem::path& path);
// The rows that the statements run to their end on any handle of the file since this process
// first opened it stepped through in a table or index read whole (SQLite's count of full-scan
// steps): a page that reads a large table whole shows here, where tests take the difference
// around a request.
long long FullScanSteps(const std::filesystem::path& path);

// The name of every handle's collation of the reader's order (ReaderOrder below), which no
// declaration in a file uses: a statement asks for it ("ORDER BY Sign COLLATE READER"), while a
// declared collation (NOCASE, BINARY, RTRIM) keeps SQLite's meaning, as every SQLite program has it.
inline constexpr const char* kReaderCollation = "READER";

// The key under which texts compare equal as SQLite's own NOCASE compares them (A to Z as a to z,
// every other byte itself): for code that groups texts the way a query's `=` would.
std::string NoCaseKey(std::string_view text);
// -1, 0 or 1 as the handle's READER collation orders two texts (platform::OrderAsReader: as a
// reader expects, ties broken by the bytes; 0 for the same bytes only). For code that sorts names
// itself, so that its order is the statements' order.
int ReaderOrder(std::string_view a, std::string_view b);

// Closes the idle pooled handles of a database file (tests, and before a file is replaced).
void CloseIdleHandles(const std::filesystem::path& path);
// Closes the idle pooled handles of every database file of the process: after a flood, the
// handles it opened give back their memory and descriptors; later requests open what they need.
void CloseAllIdleHandles();
// The rows that the statements of one open connection insert, update or delete while this lives,
// by table (SQLite's pre-update hook: the statements' own rows, not those of the triggers they
// fire nor of the virtual tables' shadow tables: the server's bookkeeping), each row counted once
// however often it changed. For work that
// says what it changed (the start's repairs); one at a time per connection.
class RowsChanged : private platform::NoCopy {
 public:
  explicit RowsChanged(const Connection& connection);
  ~RowsChanged();
  // Each table changed and its number of rows, in the order of their first change.
  std::vector<std::pair<std::string, long long>> ByTable() const;

  struct Tally;

 private:
  std::shared_ptr<internal::Lease> lease_;  // the connection's handle, kept while the hook is on it
  std::unique_ptr<Tally> tally_;
};

// A database file that a stop could not leave whole: its write-ahead log (`<file>-wal`) holds
// committed writes that the file alone does not, and the next open of the file replays them.
struct FileLeftWithLog {
  std::filesystem::path file;
  std::string reason;  // why the last checkpoint could not finish: another program's read, SQLite's error
};
// The end of the process's use of its database files, at every stop of a command: every idle
// handle closes, and each file that is there and was opened since the last such close is
// checkpointed whole under its write lock by a last handle whose close removes the write-ahead
// log when no other connection has the file open, so that the file alone holds every committed
// write and may be copied alone. Another program's read is waited for at most 3 s. Gives each file
// that could not be checkpointed whole (another program's read, a full disk, an I/O error): it
// keeps its log, which the next open replays. Never raises: the stop goes on.
std::vector<FileLeftWithLog> CloseAllFiles() noexcept;

// Calls CloseAllFiles when it goes, if Close has not: held by a command for its whole run, so that
// each of its ends (a return, an error that ends it) leaves its files whole, and each file left
// with its log is told to `report`.
class FilesClosedAtEnd : private platform::NoCopy {
 public:
  using Report = void (*)(const FileLeftWithLog&);
  explicit FilesClosedAtEnd(Report report) : report_(report) {}
  ~FilesClosedAtEnd() { Close(); }
  // Closes the files now (a file opened again after it is closed at the end): whether every one was
  // left whole.
  bool Close() noexcept;

 private:
  Report report_;
};

// An object of type T kept with the database file for the life of the process and shared by
// every connection to it (what a layer above caches of the file's rows), made on first use.
// T must be safe to use from several threads at once.
template <class T>
T& SharedWithFile(const Connection& connection) {
  return *static_cast<T*>(internal::FileShared(connection, typeid(T), &internal::MakeShared<T>));
}

// An object of type T kept with the pooled SQLite handle the connection holds, for as long as that
// handle stays open (what a layer above remembers of one handle: what it last read through it),
// made on first use. Only the connection that holds the handle reaches it, so T needs no lock;
// a handle opened anew (after CloseIdleHandles) starts without it.
template <class T>
T& SharedWithHandle(const Connection& connection) {
  return *static_cast<T*>(internal::HandleShared(connection, typeid(T), &internal::MakeShared<T>));
}

// Commits on Commit(); rolls back when destroyed uncommitted (an exception in between).
class Transaction {
 public:
  ~Transaction();
  Transaction(Transaction&&) noexcept;
  Transaction& operator=(Transaction&&) = delete;

  void Commit();
  void Rollback();

 private:
  friend class Connection;
  explicit Transaction(std::shared_ptr<internal::Lease> lease);
  std::shared_ptr<internal::Lease> lease_;
};

}  // namespace db
