// src/platform/db/table_recordset.cpp: the record set on a whole table, walked by row id.
//
// It delivers the rows in row-id order (the table's own order) and reads nothing when opened: a
// page that only adds a row never reads the table. A move or a Find is one statement that reads
// the row it lands on (Find runs as one indexed query from the current row on); that row is kept
// until the record set moves, unless this connection writes meanwhile, and then it is read again
// by its row id. Rows added or deleted by others meanwhile are seen, as with a dynamic cursor.
// Layer: platform (Tessel), database layer.
#include <sqlite3.h>

#include <limits>

#include "platform/db/recordset_impl.h"

namespace db {

using internal::RaiseDatabase;

namespace {

class TableRecordset final : public Recordset::Impl {
 public:
  TableRecordset(std::shared_ptr<internal::Lease> lease, std::string_view table, bool read_only)
      : Impl(std::move(lease), read_only), table_(QuoteName(table)) {
    // Preparing the row query checks that the table exists and gives its columns; no row is read.
    internal::Statement statement = lease_->Use().Prepare(RowSql());
    sqlite3_stmt* stmt = statement.Get();
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      Column column;
      column.name = sqlite3_column_name(stmt, i);
      column.kind = internal::KindFromDeclaredType(sqlite3_column_decltype(stmt, i));
      column.origin_column = column.name;
      columns_.push_back(std::move(column));
    }
  }

  bool Eof() override {
    Resolve();
    if (state_ == State::kOn) return false;
    return state_ == State::kAfterLast || IsEmpty();
  }
  bool Bof() override {
    Resolve();
    if (state_ == State::kOn) return false;
    return state_ == State::kBeforeFirst || IsEmpty();
  }
  void MoveFirst() override { PlaceOn(Edge("ASC"), State::kAfterLast); }
  void MoveLast() override { PlaceOn(Edge("DESC"), State::kBeforeFirst); }
  void MoveNext() override {
    Resolve();
    if (state_ == State::kAfterLast) RaiseNoCurrentRow();
    if (state_ == State::kBeforeFirst) return MoveFirst();
    PlaceOn(Neighbour(">", "ASC", 0), State::kAfterLast);
  }
  void MovePrevious() override {
    Resolve();
    if (state_ == State::kBeforeFirst) RaiseNoCurrentRow();
    if (state_ == State::kAfterLast) return MoveLast();
    PlaceOn(Neighbour("<", "DESC", 0), State::kBeforeFirst);
  }
  void Move(long long rows) override {
    if (rows == 0) return;
    Resolve();
    if ((rows > 0 && state_ == State::kAfterLast) || (rows < 0 && state_ == State::kBeforeFirst)) RaiseNoCurrentRow();
    if (state_ != State::kOn) {
      // From before the first row n rows forward is the n-th row; from after the last, backward.
      if (rows > 0) {
        MoveToOrdinal(rows - 1);
      } else {
        PlaceOn(Neighbour("<", "DESC", -rows - 1, std::numeric_limits<long long>::max()), State::kBeforeFirst);
      }
      return;
    }
    if (rows > 0) PlaceOn(Neighbour(">", "ASC", rows - 1), State::kAfterLast);
    else PlaceOn(Neighbour("<", "DESC", -rows - 1), State::kBeforeFirst);
  }

  void Find(const Criterion& criterion) override {
    const Column& column = columns_[static_cast<std::size_t>(RequireColumn(criterion.column))];
    // A record set not yet moved searches from its first row without looking that row up.
    if (state_ == State::kAfterLast) return;
    long long from = state_ == State::kOn ? rowid_ : std::numeric_limits<long long>::min();
    std::string condition;
    vb::Variant value = criterion.literal;
    if (value.IsNull()) {
      if (criterion.op != "=" && criterion.op != "<>") return PlaceAt(std::nullopt, State::kAfterLast);
      condition = QuoteName(column.name) + (criterion.op == "=" ? " IS NULL" : " IS NOT NULL");
    } else {
      if (column.kind == internal::ColumnKind::kDateTime && value.IsText() && criterion.op != "LIKE") {
        auto date = internal::ParseIso(value.TextValue());
        if (!date) date = vb::TryParseDateText(value.TextValue(), Order());
        if (date) value = vb::Variant(*date);
      }
      condition = QuoteName(column.name) + " " + criterion.op + " ?";
    }
    const std::string sql =
        "SELECT rowid, * FROM " + table_ + " WHERE rowid >= ? AND " + condition + " ORDER BY rowid LIMIT 1";
    internal::Statement statement = lease_->Use().Prepare(sql);
    sqlite3_bind_int64(statement.Get(), 1, from);
    if (!value.IsNull()) {
      if (criterion.op == "LIKE") {
        // Find's LIKE also takes "*" and "?" as wildcards.
        std::string pattern = value.TextValue();
        for (char& c : pattern) {
          if (c == '*') c = '%';
          else if (c == '?') c = '_';
        }
        value = vb::Variant(pattern);
      }
      internal::Bind(statement.Get(), 2, value);
    }
    PlaceOn(std::move(statement), State::kAfterLast);
  }

  long long RecordCount() override {
    internal::Statement statement = lease_->Use().Prepare("SELECT count(*) FROM " + table_);
    return FirstId(statement.Get()).value_or(0);
  }

  std::optional<long long> Ordinal() override {
    Resolve();
    if (state_ != State::kOn) return std::nullopt;
    internal::Statement statement = lease_->Use().Prepare("SELECT count(*) FROM " + table_ + " WHERE rowid < ?");
    sqlite3_bind_int64(statement.Get(), 1, rowid_);
    return FirstId(statement.Get()).value_or(0);
  }

  void MoveToOrdinal(long long ordinal) override {
    internal::Statement statement =
        lease_->Use().Prepare("SELECT rowid, * FROM " + table_ + " ORDER BY rowid LIMIT 1 OFFSET ?");
    sqlite3_bind_int64(statement.Get(), 1, ordinal);
    PlaceOn(std::move(statement), State::kAfterLast);
  }

  const std::vector<vb::Variant>& CurrentRow() override {
    Resolve();
    if (state_ != State::kOn || deleted_) RaiseNoCurrentRow();
    if (!row_ || row_writes_ != WritesSoFar()) {
      row_.reset();
      internal::Statement statement = lease_->Use().Prepare(RowSql());
      sqlite3_bind_int64(statement.Get(), 1, rowid_);
      lease_->Run(statement.Get(), [&](sqlite3_stmt* stmt) { KeepRow(stmt, 0); });
      if (!row_) RaiseNoCurrentRow();  // deleted by another request meanwhile
    }
    return *row_;
  }

  void SaveEdits() override {
    internal::Handle& handle = lease_->Use();
    SaveStatement save;
    if (edit_ == EditMode::kAdding) {
      save = InsertStatement(table_, &Column::name);
    } else {
      if (Edits().empty()) return;
      save = UpdateStatement(table_, &Column::name, rowid_);
    }
    internal::Statement statement = handle.Prepare(save.sql);
    BindAll(statement.Get(), save.values);
    lease_->Run(statement.Get());
    if (edit_ == EditMode::kAdding) PlaceAt(lease_->LastInsertRowid(), State::kAfterLast);
    row_.reset();
  }

  void DeleteCurrent() override {
    if (read_only_) RaiseDatabase("The record set is read-only: no record can be deleted");
    CurrentRow();
    internal::Statement statement = lease_->Use().Prepare("DELETE FROM " + table_ + " WHERE rowid = ?");
    sqlite3_bind_int64(statement.Get(), 1, rowid_);
    lease_->Run(statement.Get());
    deleted_ = true;
    row_.reset();
  }

 private:
  enum class State { kUnresolved, kBeforeFirst, kOn, kAfterLast };

  std::string RowSql() const { return "SELECT * FROM " + table_ + " WHERE rowid = ?"; }

  // A record set is opened on its first row; that row is looked up on first use.
  void Resolve() {
    if (state_ == State::kUnresolved) PlaceOn(Edge("ASC"), State::kAfterLast);
  }

  bool IsEmpty() {
    internal::Statement statement = lease_->Use().Prepare("SELECT rowid FROM " + table_ + " LIMIT 1");
    return !FirstId(statement.Get());
  }

  // Rows inserted, changed or deleted through this connection so far: while it stays the same,
  // nothing but another connection can have changed the row read, as if it had just been read.
  long long WritesSoFar() const { return sqlite3_total_changes64(lease_->Raw().Db()); }

  // Keeps the row whose first column is `first` as the current row's values.
  void KeepRow(sqlite3_stmt* stmt, int first) {
    std::vector<vb::Variant> values;
    values.reserve(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i)
      values.push_back(internal::ReadColumn(stmt, first + static_cast<int>(i), columns_[i].kind));
    row_ = std::move(values);
    row_writes_ = WritesSoFar();
  }

  // Runs a statement that gives "rowid, *" of at most one row and places the record set on that
  // row, keeping its values; without a row, in state `otherwise`.
  void PlaceOn(internal::Statement statement, State otherwise) {
    std::optional<long long> rowid;
    std::optional<std::vector<vb::Variant>> values;
    lease_->Run(statement.Get(), [&](sqlite3_stmt* row) {
      if (rowid) return;
      rowid = sqlite3_column_int64(row, 0);
      KeepRow(row, 1);
      values = std::move(row_);
    });
    PlaceAt(rowid, otherwise);
    row_ = std::move(values);
  }

  void PlaceAt(std::optional<long long> rowid, State otherwise) {
    row_.reset();
    deleted_ = false;
    if (rowid) {
      state_ = State::kOn;
      rowid_ = *rowid;
    } else {
      state_ = otherwise;
    }
  }

  std::optional<long long> FirstId(sqlite3_stmt* stmt) {
    std::optional<long long> id;
    lease_->Run(stmt, [&](sqlite3_stmt* row) {
      if (!id && sqlite3_column_type(row, 0) != SQLITE_NULL) id = sqlite3_column_int64(row, 0);
    });
    return id;
  }

  // The first row in the given direction.
  internal::Statement Edge(const char* direction) {
    return lease_->Use().Prepare("SELECT rowid, * FROM " + table_ + " ORDER BY rowid " + direction + " LIMIT 1");
  }

  // The row `skip` rows past the first one beyond `from` in the given direction.
  internal::Statement Neighbour(const char* compare, const char* direction, long long skip) {
    return Neighbour(compare, direction, skip, rowid_);
  }
  internal::Statement Neighbour(const char* compare, const char* direction, long long skip, long long from) {
    internal::Statement statement = lease_->Use().Prepare("SELECT rowid, * FROM " + table_ + " WHERE rowid " + compare +
                                                          " ? ORDER BY rowid " + direction + " LIMIT 1 OFFSET ?");
    sqlite3_bind_int64(statement.Get(), 1, from);
    sqlite3_bind_int64(statement.Get(), 2, skip);
    return statement;
  }

  std::string table_;  // quoted
  State state_ = State::kUnresolved;
  long long rowid_ = 0;
  bool deleted_ = false;
  std::optional<std::vector<vb::Variant>> row_;
  long long row_writes_ = 0;  // WritesSoFar() when row_ was read
};

}  // namespace

std::unique_ptr<Recordset::Impl> OpenTableRecordset(std::shared_ptr<internal::Lease> lease, std::string_view table,
                                                    bool read_only) {
  sqlite3* db = lease->Use().Db();
  const std::string name(table);
  // A view has no row ids: it opens as the query over it.
  if (sqlite3_table_column_metadata(db, nullptr, name.c_str(), "rowid", nullptr, nullptr, nullptr, nullptr, nullptr) !=
      SQLITE_OK) {
    internal::Statement probe = lease->Use().Prepare("SELECT 1 FROM " + QuoteName(table));  // raises: no such table
    return OpenQueryRecordset(std::move(lease), "SELECT * FROM " + QuoteName(table), {}, read_only);
  }
  return std::make_unique<TableRecordset>(std::move(lease), table, read_only);
}

}  // namespace db
