// src/platform/db/connection.cpp: db::Connection and db::Transaction over a pooled handle.
// Layer: platform (Tessel), database layer.
#include "platform/db/connection.h"

// The platform's SQLite is built with its pre-update hook (SQLITE_ENABLE_PREUPDATE_HOOK, as
// `PRAGMA compile_options` lists), whose declarations its header shows under that name only.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

#include "platform/collation/reader_order.h"
#include "platform/db/internal.h"
#include "platform/db/recordset_impl.h"
#include "platform/value/ascii.h"

namespace db {

using internal::RaiseDatabase;

// Splits the text at each ";" and takes the first part whose key, trimmed and upper-cased, is DBQ.
// For "Driver=x; dbq = C:\data\a.db ;" the second part gives the key "DBQ" and the path
// "C:/data/a.db". Quotes have no meaning here, so a ";" inside a path would end it.
std::filesystem::path PathFromConnectionText(std::string_view connection_text) {
  std::string_view rest = connection_text;
  while (!rest.empty()) {
    const std::size_t end = rest.find(';');
    std::string_view part = rest.substr(0, end);
    // The last part has no ";" after it. Without the npos case, npos + 1 would wrap to 0 and the
    // loop would read the same text for ever.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front()))) part.remove_prefix(1);
    const std::size_t equals = part.find('=');
    if (equals == std::string_view::npos) continue;
    std::string key = platform::AsciiUpper(part.substr(0, equals));
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.pop_back();
    if (key != "DBQ") continue;
    std::string_view value = part.substr(equals + 1);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front()))) value.remove_prefix(1);
    std::string path(value);
    while (!path.empty() && std::isspace(static_cast<unsigned char>(path.back()))) path.pop_back();
    for (char& c : path)
      if (c == '\\') c = '/';
    // An empty DBQ value ends the search and raises as a missing one does; a later DBQ part is not
    // looked at.
    if (path.empty()) break;
    return std::filesystem::path(path);
  }
  RaiseDatabase("The connection text names no database file (DBQ=...)");
}

Connection::Connection() = default;
Connection::~Connection() { Close(); }
Connection::Connection(Connection&&) noexcept = default;
// Written out because a defaulted assignment would only drop the old lease, without marking it
// closed for the record sets that share it. The self-assignment test keeps an open connection from
// closing itself.
Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    Close();
    lease_ = std::move(other.lease_);
    file_ = std::move(other.file_);
  }
  return *this;
}

void Connection::Open(std::string_view connection_text) {
  Close();
  // The old lease is already gone here, so an open that raises leaves the connection closed, not
  // on its earlier file.
  OpenOn(internal::ExistingFileNamedBy(connection_text), false);
}

void Connection::OpenFile(const std::filesystem::path& path, bool create) {
  Close();
  if (!create) internal::RequireFileAt(path);
  OpenOn(internal::FileFor(path), create);
}

// The members change only once Checkout has succeeded. The lease gets its own share of the file
// before `file` is moved from, so these two lines must stay in this order.
void Connection::OpenOn(std::shared_ptr<internal::DatabaseFile> file, bool create) {
  auto handle = file->Checkout(create);
  lease_ = std::make_shared<internal::Lease>(file, std::move(handle));
  file_ = std::move(file);
}

void Connection::Close() {
  if (!lease_) return;
  // Record sets may hold the same lease, and the reset below drops only this connection's share,
  // so they learn of the close through this mark. file_ is left alone: Path still names the file
  // after a close.
  lease_->MarkClosed();
  lease_.reset();
}

bool Connection::IsOpen() const { return lease_ != nullptr; }

// The one place that checks for an open connection: the methods that need the handle come through
// here and so raise the same error when it is closed.
const std::shared_ptr<internal::Lease>& Connection::SharedLease() const {
  if (!lease_) RaiseDatabase("The connection is not open");
  return lease_;
}

// Prepares the statement first to learn from its column count whether it gives rows. Any other
// statement is bound and run on the spot; a query is handed on with its text and parameters. A
// write with a RETURNING clause has columns too, and so counts as a query.
Recordset Connection::ExecuteWith(std::string_view sql, std::span<const vb::Variant> params) {
  internal::Handle& handle = SharedLease()->Use();
  bool gives_rows = false;
  {
    internal::Statement statement = handle.Prepare(sql);
    gives_rows = sqlite3_column_count(statement.Get()) > 0;
    if (!gives_rows) {
      BindAll(statement.Get(), params);
      lease_->Run(statement.Get());
    }
  }
  // The inner block has ended by now, so the statement prepared above is let go before the record
  // set is opened on the same text.
  if (!gives_rows) return Recordset();
  return Recordset(OpenQueryRecordset(lease_, sql, params, true));
}

void Connection::ExecuteOnce(std::string_view sql) {
  internal::Handle& handle = SharedLease()->Use();
  internal::Statement statement = handle.PrepareUncached(sql);
  lease_->Run(statement.Get());
}

bool Connection::ForEachRow(std::string_view sql, std::span<const vb::Variant> params,
                            const std::function<void(const RowView&)>& on_row) {
  internal::Handle& handle = SharedLease()->Use();
  internal::Statement statement = handle.Prepare(sql);
  BindAll(statement.Get(), params);
  // The counter runs over the statement's whole life and is read without resetting it (the last
  // argument 0), so only the difference across this run tells of a new preparation.
  const int prepared_before = sqlite3_stmt_status(statement.Get(), SQLITE_STMTSTATUS_REPREPARE, 0);
  // One slot per column, shared by the views of all rows, so that a column's declared type is
  // looked up at most once in the query. -1 means not looked up yet.
  std::vector<int> kinds(static_cast<std::size_t>(sqlite3_column_count(statement.Get())), -1);
  lease_->Run(statement.Get(), [&](sqlite3_stmt* row) { on_row(RowView(row, kinds)); });
  // Being prepared anew is not proof enough, since the handle's temporary tables can cause it too;
  // SchemaChangedFor is asked only when the counter has moved.
  return sqlite3_stmt_status(statement.Get(), SQLITE_STMTSTATUS_REPREPARE, 0) != prepared_before &&
         handle.SchemaChangedFor(statement);
}

bool RowView::IsNull(int column) const {
  return sqlite3_column_type(static_cast<sqlite3_stmt*>(statement_), column) == SQLITE_NULL;
}
long long RowView::Integer(int column) const {
  return sqlite3_column_int64(static_cast<sqlite3_stmt*>(statement_), column);
}
double RowView::Real(int column) const { return sqlite3_column_double(static_cast<sqlite3_stmt*>(statement_), column); }
// The view points into SQLite's memory and lasts only until the next step or a conversion of the
// column; copy it to keep it. Null and an empty text both give an empty view, and IsNull tells
// them apart.
std::string_view RowView::Text(int column) const {
  auto* stmt = static_cast<sqlite3_stmt*>(statement_);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  // The length is asked for after the text, since fetching the text may convert the value and
  // change its number of bytes.
  return text == nullptr ? std::string_view()
                         : std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

// The type is read before any value, because SQLite's type answer is no longer dependable once an
// accessor has converted the column. Texts and blobs are copied into the result, so it outlives
// the row.
OrderValue RowView::Order(int column) const {
  auto* stmt = static_cast<sqlite3_stmt*>(statement_);
  OrderValue value;
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
      value.kind = OrderValue::Kind::kNumber;
      value.number = static_cast<long double>(sqlite3_column_int64(stmt, column));
      break;
    case SQLITE_FLOAT:
      value.kind = OrderValue::Kind::kNumber;
      value.number = sqlite3_column_double(stmt, column);
      break;
    case SQLITE_TEXT:
      value.kind = OrderValue::Kind::kText;
      value.bytes = Text(column);
      break;
    case SQLITE_BLOB: {
      value.kind = OrderValue::Kind::kBlob;
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
      // SQLite gives a null pointer for a blob of length zero; the bytes then stay empty and the
      // kind is still kBlob.
      if (bytes != nullptr) value.bytes.assign(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
      break;
    }
    default: break;
  }
  return value;
}

// Compares kinds first, then values within the kind. "ab" against "abc" agrees on the 2 common
// bytes, and 2 - 3 gives -1. "a" against "B" gives 1 in BINARY (97 against 66) and -1 in NOCASE
// (97 against 98).
int OrderCompare(const OrderValue& a, const OrderValue& b, OrderCollation collation) {
  const auto sign = [](auto difference) { return difference < 0 ? -1 : difference > 0 ? 1 : 0; };
  // Relies on the enumerators of Kind standing in SQLite's sort order: a number (1) against a text
  // (2) gives -1. Reordering them would change every mixed comparison.
  if (a.kind != b.kind) return sign(static_cast<int>(a.kind) - static_cast<int>(b.kind));
  switch (a.kind) {
    case OrderValue::Kind::kNull: return 0;
    case OrderValue::Kind::kNumber: return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    case OrderValue::Kind::kText:
    case OrderValue::Kind::kBlob: break;
  }
  const std::size_t common = std::min(a.bytes.size(), b.bytes.size());
  // Blobs are compared by their plain bytes whatever the collation.
  const bool fold = a.kind == OrderValue::Kind::kText && collation == OrderCollation::kNoCase;
  for (std::size_t i = 0; i < common; ++i) {
    // Compared as unsigned: where char is signed, a byte such as 0xC3 would be negative and sort
    // before the ASCII letters.
    const auto x = static_cast<unsigned char>(fold ? platform::AsciiLower(a.bytes[i]) : a.bytes[i]);
    const auto y = static_cast<unsigned char>(fold ? platform::AsciiLower(b.bytes[i]) : b.bytes[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // The sizes are made signed before subtracting; unsigned, 2 - 3 would wrap to a huge positive
  // number.
  return sign(static_cast<long long>(a.bytes.size()) - static_cast<long long>(b.bytes.size()));
}

// A number is taken as the serial date itself, and only a text is parsed. Null and blobs give
// nothing.
std::optional<vb::DateTime> RowView::Date(int column) const {
  auto* stmt = static_cast<sqlite3_stmt*>(statement_);
  const int type = sqlite3_column_type(stmt, column);
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return vb::DateTime{sqlite3_column_double(stmt, column)};
  if (type != SQLITE_TEXT) return std::nullopt;
  return internal::ParseIso(Text(column));
}

vb::Variant RowView::Value(int column) const {
  auto* stmt = static_cast<sqlite3_stmt*>(statement_);
  // A column outside the slots is read without remembering its kind. SQLite may prepare a "SELECT
  // *" anew at its first step, and the row can then have more columns than were counted when the
  // slots were made.
  if (column < 0 || column >= static_cast<int>(kinds_->size()))
    return internal::ReadColumn(stmt, column, internal::KindFromDeclaredType(sqlite3_column_decltype(stmt, column)));
  int& kind = (*kinds_)[static_cast<std::size_t>(column)];
  if (kind < 0) kind = static_cast<int>(internal::KindFromDeclaredType(sqlite3_column_decltype(stmt, column)));
  return internal::ReadColumn(stmt, column, static_cast<internal::ColumnKind>(kind));
}
std::string_view RowView::Name(int column) const {
  const char* name = sqlite3_column_name(static_cast<sqlite3_stmt*>(statement_), column);
  return name == nullptr ? std::string_view() : std::string_view(name);
}
int RowView::ColumnCount() const { return sqlite3_column_count(static_cast<sqlite3_stmt*>(statement_)); }

bool Connection::HasTable(std::string_view name) const {
  // The copy supplies the terminating zero that SQLite needs and a string_view does not promise.
  const std::string table(name);
  // With no column named, SQLite only checks that the table exists; with no database named, it
  // looks in the attached and temporary ones as well.
  return sqlite3_table_column_metadata(SharedLease()->Raw().Db(), nullptr, table.c_str(), nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr) == SQLITE_OK;
}

long long Connection::RowsAffected() const { return SharedLease()->RowsAffected(); }

long long Connection::DataVersionLastRead() const {
  unsigned int version = 0;
  sqlite3_file_control(SharedLease()->Raw().Db(), "main", SQLITE_FCNTL_DATA_VERSION, &version);
  return version;
}

// The count belongs to the SQLite handle, which the pool may have lent out before, so only the
// difference between two readings means anything.
long long Connection::RowsChangedSoFar() const { return sqlite3_total_changes64(SharedLease()->Raw().Db()); }

Transaction Connection::BeginTransaction() {
  // Begin comes before the Transaction exists: if it raises, there is no object whose destructor
  // would roll back.
  SharedLease()->Begin();
  return Transaction(lease_);
}

bool Connection::InTransaction() const { return SharedLease()->InTransaction(); }

// The order is kept on the handle, not in this object, so setting or reading it needs an open
// connection.
void Connection::SetDateOrder(vb::DateOrder order) { SharedLease()->Use().date_order = order; }
vb::DateOrder Connection::GetDateOrder() const { return SharedLease()->Raw().date_order; }

vb::DateTime Connection::DateFromText(std::string_view text) const {
  auto date = vb::TryParseDateText(text, GetDateOrder());
  if (!date) throw vb::RuntimeError(vb::kErrTypeMismatch, "The text is not a date");
  return *date;
}

const std::filesystem::path& Connection::Path() const {
  // Static, because a reference is returned and must outlive the call.
  static const std::filesystem::path kNone;
  return file_ ? file_->Path() : kNone;
}

std::string NoCaseKey(std::string_view text) { return platform::AsciiLower(text); }

int ReaderOrder(std::string_view a, std::string_view b) { return platform::OrderAsReader(a, b); }

void CloseIdleHandles(const std::filesystem::path& path) { internal::FileFor(path)->CloseIdle(); }

void CloseAllIdleHandles() {
  for (const std::shared_ptr<internal::DatabaseFile>& file : internal::AllFiles()) file->CloseIdle();
}

// A list rather than a map, to keep the tables in the order of their first change; the set holds
// each row id once. Row 7 inserted, updated and then deleted counts as 1.
struct RowsChanged::Tally {
  std::vector<std::pair<std::string, std::set<long long>>> tables;

  // SQLite's pre-update hook: a row of a statement's own (depth 0), not of a trigger it fired.
  static void OnChange(void* tally, sqlite3* db, int operation, const char* /*database*/, const char* table,
                       sqlite3_int64 old_row, sqlite3_int64 new_row) {
    if (sqlite3_preupdate_depth(db) != 0) return;
    // An insert has only a new row id and a delete only an old one. An update counts under its old
    // id, so a row moved from 7 to 9 is noted as 7.
    const sqlite3_int64 row = operation == SQLITE_INSERT ? new_row : old_row;
    auto& tables = static_cast<Tally*>(tally)->tables;
    const std::string_view name(table ? table : "");
    auto found = std::find_if(tables.begin(), tables.end(), [name](const auto& entry) { return entry.first == name; });
    if (found == tables.end()) found = tables.insert(tables.end(), {std::string(name), {}});
    found->second.insert(row);
  }
};

RowsChanged::RowsChanged(const Connection& connection)
    : lease_(connection.SharedLease()), tally_(std::make_unique<Tally>()) {
  // SQLite keeps one pre-update hook per handle, and setting another replaces it. It is given the
  // address of the heap-held tally, which must stay put until the hook is removed.
  sqlite3_preupdate_hook(lease_->Raw().Db(), &Tally::OnChange, tally_.get());
}

// The hook goes before the members do, so SQLite is never left with a pointer to a freed tally;
// lease_ still holds the handle at this point.
RowsChanged::~RowsChanged() { sqlite3_preupdate_hook(lease_->Raw().Db(), nullptr, nullptr); }

namespace {

// Whether `table` is a shadow table of a virtual table (a full-text index's own rows, which its
// module writes by statements of its own when a trigger of the server fills the index).
bool IsShadowTable(sqlite3* db, const std::string& table) {
  sqlite3_stmt* stmt = nullptr;
  // Stays false when the query fails or finds no such table in the main database, so ByTable
  // counts a table in doubt rather than dropping it.
  bool shadow = false;
  if (sqlite3_prepare_v2(db, "SELECT type = 'shadow' FROM pragma_table_list WHERE schema = 'main' AND name = ?", -1,
                         &stmt, nullptr) == SQLITE_OK &&
      sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
    shadow = sqlite3_column_int(stmt, 0) != 0;
  // Needed on each path; finalizing a null statement, as after a failed prepare, does nothing.
  sqlite3_finalize(stmt);
  return shadow;
}

}  // namespace

// Shadow tables are sorted out here with one query per table, not in the hook, which runs for each
// changed row. The queries only read, so they add nothing to the tally.
std::vector<std::pair<std::string, long long>> RowsChanged::ByTable() const {
  std::vector<std::pair<std::string, long long>> counts;
  for (const auto& [table, rows] : tally_->tables) {
    if (!IsShadowTable(lease_->Raw().Db(), table)) counts.emplace_back(table, static_cast<long long>(rows.size()));
  }
  return counts;
}

std::vector<FileLeftWithLog> CloseAllFiles() noexcept {
  std::vector<FileLeftWithLog> left;
  for (const std::shared_ptr<internal::DatabaseFile>& file : internal::AllFiles()) {
    // An empty answer means the file was closed whole; a reason means that it kept its log.
    if (std::optional<std::string> reason = file->CloseWhole()) left.push_back({file->Path(), std::move(*reason)});
  }
  return left;
}

bool FilesClosedAtEnd::Close() noexcept {
  // All the files are dealt with before the first report is made.
  const std::vector<FileLeftWithLog> left = CloseAllFiles();
  for (const FileLeftWithLog& file : left) report_(file);
  return left.empty();
}

// The type is the key of the stored object, and SharedWithFile casts the returned pointer back to
// that same type; the two must go together.
void* internal::FileShared(const Connection& connection, const std::type_info& type, std::shared_ptr<void> (*make)()) {
  return connection.SharedLease()->Raw().FileObject(type, make);
}

void* internal::HandleShared(const Connection& connection, const std::type_info& type,
                             std::shared_ptr<void> (*make)()) {
  return connection.SharedLease()->Raw().shared.FindOrMake(type, make);
}

long long StatementsStarted(const std::filesystem::path& path) { return internal::FileFor(path)->StatementsStarted(); }

long long FullScanSteps(const std::filesystem::path& path) { return internal::FileFor(path)->FullScanSteps(); }

Transaction::Transaction(std::shared_ptr<internal::Lease> lease) : lease_(std::move(lease)) {}
// The move empties the source's lease_, so the moved-from object's destructor does not roll back
// the transaction that the new one now holds.
Transaction::Transaction(Transaction&&) noexcept = default;

Transaction::~Transaction() {
  // A lease still held means that neither Commit nor Rollback was called.
  if (lease_) lease_->Rollback();
}

void Transaction::Commit() {
  if (!lease_) RaiseDatabase("The transaction has already ended");
  // The lease is taken out before the commit, so the transaction counts as ended even if the
  // commit raises, and the destructor will not then roll back a second time.
  auto lease = std::move(lease_);
  lease->Commit();
}

void Transaction::Rollback() {
  // Rolling back an ended transaction does nothing, while committing one raises: a caller may roll
  // back on a clean-up path without asking first.
  if (!lease_) return;
  auto lease = std::move(lease_);
  lease->Rollback();
}

}  // namespace db
