// src/platform/db/query_recordset.cpp: the record set on a query: its rows read in full when
// opened, moved over in memory, searched in memory as the database compares, and saved back to
// the table its columns come from when that table's key is among them.
// Layer: platform (Tessel), database layer.
#include <sqlite3.h>

#include <cmath>

#include "platform/db/recordset_impl.h"

#include "platform/value/ascii.h"

namespace db {

using internal::ColumnKind;
using internal::RaiseDatabase;

namespace {

// -1, 0, 1, or nullopt when the two cannot be compared.
std::optional<int> CompareValues(const vb::Variant& field, const vb::Variant& literal, vb::DateOrder order) {
  auto sign = [](double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); };
  // The kind of the field decides how the literal is read. A date field takes a text in ISO form
  // first and only then in the connection's date order, so an ISO text means the same under either
  // order.
  if (field.Type() == vb::VarType::Date) {
    double serial = 0;
    if (literal.IsText()) {
      auto date = internal::ParseIso(literal.TextValue());
      if (!date) date = vb::TryParseDateText(literal.TextValue(), order);
      if (!date) return std::nullopt;
      serial = date->serial;
    } else if (literal.IsNumber()) {
      serial = vb::CDbl(literal);
    } else {
      return std::nullopt;
    }
    return sign(field.DateValue().serial - serial);
  }
  // A Boolean field takes numbers and numeric texts, where anything but 0 counts as True, and True
  // sorts above False: a True field against 0 gives 1, a False field against 5 gives -1.
  if (field.Type() == vb::VarType::Boolean) {
    if (!literal.IsNumber() && !(literal.IsText() && vb::IsNumeric(literal))) return std::nullopt;
    const bool want = vb::CDbl(literal) != 0;
    return field.BoolValue() == want ? 0 : (field.BoolValue() ? 1 : -1);
  }
  const bool field_numeric = field.IsNumber() || (field.IsText() && vb::IsNumeric(field));
  const bool literal_numeric = literal.IsNumber() || (literal.IsText() && vb::IsNumeric(literal));
  // One side must be a real number for a numeric comparison. The number 10 against the text "9"
  // gives 1, but two texts compare as texts even when both look like numbers.
  if ((field.IsNumber() || literal.IsNumber()) && field_numeric && literal_numeric)
    return sign(vb::CDbl(field) - vb::CDbl(literal));
  return internal::CompareNoCase(field.ToText(), literal.ToText());
}

// Deleted rows keep their slots and are only flagged, so the positions of the other rows stay
// valid. Saving and deleting go straight to the database through the shared lease, and the copy in
// memory is brought up to date afterwards.
class QueryRecordset final : public Recordset::Impl {
 public:
  QueryRecordset(std::shared_ptr<internal::Lease> lease, bool read_only) : Impl(std::move(lease), read_only) {}

  void Load(std::string_view sql, std::span<const vb::Variant> params) {
    internal::Handle& handle = lease_->Use();
    internal::Statement statement = handle.Prepare(sql);
    sqlite3_stmt* stmt = statement.Get();
    BindAll(stmt, params);
    const int count = sqlite3_column_count(stmt);
    // This check comes before the statement is run, so an INSERT or UPDATE passed as a source is
    // refused without taking effect.
    if (count == 0) RaiseDatabase("The statement gives no rows to open a record set on");
    for (int i = 0; i < count; ++i) {
      Column column;
      column.name = sqlite3_column_name(stmt, i);
      column.kind = internal::KindFromDeclaredType(sqlite3_column_decltype(stmt, i));
      columns_.push_back(std::move(column));
    }
    // A read-only set skips this look-up, which leaves table_ and target_error_ empty;
    // RequireTarget reads that combination as "read-only".
    if (!read_only_) FindUpdateTarget(stmt);
    lease_->Run(stmt, [&](sqlite3_stmt* row) {
      std::vector<vb::Variant> values;
      values.reserve(static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i)
        values.push_back(internal::ReadColumn(row, i, columns_[static_cast<std::size_t>(i)].kind));
      rows_.push_back(std::move(values));
    });
    deleted_.assign(rows_.size(), false);
    pos_ = 0;
  }

  bool Eof() override { return pos_ >= Size(); }
  // An empty set has pos_ 0, which is not below the first row, so the size must be tested as well
  // for Bof to hold there.
  bool Bof() override { return pos_ < 0 || Size() == 0; }
  void MoveFirst() override { pos_ = 0; }
  void MoveLast() override { pos_ = Size() == 0 ? 0 : Size() - 1; }
  void MoveNext() override {
    // Stepping off the last row is allowed and lands on Size(), which is Eof; only a further step
    // raises. MovePrevious mirrors this with -1.
    if (Eof()) RaiseNoCurrentRow();
    ++pos_;
  }
  void MovePrevious() override {
    if (Bof()) RaiseNoCurrentRow();
    --pos_;
  }
  void Move(long long rows) override {
    if (rows == 0) return;
    if ((rows > 0 && Eof()) || (rows < 0 && Bof())) RaiseNoCurrentRow();
    // Overshooting stops just outside the rows instead of raising: with 5 rows and pos_ 3,
    // Move(10) gives 5 (Eof) and Move(-10) gives -1 (Bof).
    pos_ = std::clamp<long long>(pos_ + rows, -1, Size());
  }

  void Find(const Criterion& criterion) override {
    const int column = RequireColumn(criterion.column);
    // From Bof the search starts at the first row. A match leaves pos_ on its row, so a caller who
    // wants the next match must move on before searching again; without a match the loop ends at
    // Size().
    if (pos_ < 0) pos_ = 0;
    for (; pos_ < Size(); ++pos_) {
      if (deleted_[static_cast<std::size_t>(pos_)]) continue;
      if (Matches(rows_[static_cast<std::size_t>(pos_)][static_cast<std::size_t>(column)], criterion)) return;
    }
  }

  long long RecordCount() override {
    long long count = 0;
    for (bool d : deleted_) count += d ? 0 : 1;
    return count;
  }
  std::optional<long long> Ordinal() override {
    if (pos_ < 0 || pos_ >= Size()) return std::nullopt;
    return pos_;
  }
  void MoveToOrdinal(long long ordinal) override { pos_ = std::clamp<long long>(ordinal, 0, Size()); }

  // The reference points into rows_, and an insert that appends to rows_ can invalidate it. Copy
  // what is needed beyond that, as the key is copied below.
  const std::vector<vb::Variant>& CurrentRow() override {
    if (pos_ < 0 || pos_ >= Size() || deleted_[static_cast<std::size_t>(pos_)]) RaiseNoCurrentRow();
    return rows_[static_cast<std::size_t>(pos_)];
  }

  void SaveEdits() override {
    RequireTarget();
    internal::Handle& handle = lease_->Use();
    SaveStatement save;
    long long rowid = 0;
    if (edit_ == EditMode::kAdding) {
      save = InsertStatement(QuoteName(table_), &Column::origin_column);
    } else {
      const vb::Variant key = CurrentRow()[static_cast<std::size_t>(key_column_)];
      if (key.IsNull()) RaiseDatabase("The current record has no key and cannot be saved");
      rowid = static_cast<long long>(vb::CDbl(key));
      // A SetField whose conversion raises leaves the mode at kChanging with nothing assigned.
      // There is nothing to save then, and an UPDATE with an empty SET list would not be valid
      // SQL.
      if (Edits().empty()) return;
      save = UpdateStatement(QuoteName(table_), &Column::origin_column, rowid);
    }
    {
      internal::Statement statement = handle.Prepare(save.sql);
      BindAll(statement.Get(), save.values);
      lease_->Run(statement.Get());
    }
    if (edit_ == EditMode::kAdding) {
      // The row id must be read before anything else inserts on this connection. The new row goes
      // to the end of rows_ whatever the query's own order, with its flag added in step, and
      // becomes the current row.
      rowid = lease_->LastInsertRowid();
      rows_.emplace_back(columns_.size(), vb::Variant::Null());
      deleted_.push_back(false);
      pos_ = Size() - 1;
    }
    // Reading the row back picks up what the database filled in, such as the generated key and
    // column defaults. Columns that come from an expression are not refreshed: they stay Null on a
    // new row and keep their old value on a changed one.
    Reread(rowid, rows_[static_cast<std::size_t>(pos_)]);
  }

  void DeleteCurrent() override {
    if (read_only_) RaiseDatabase("The record set is read-only: no record can be deleted");
    RequireTarget();
    const vb::Variant key = CurrentRow()[static_cast<std::size_t>(key_column_)];
    internal::Statement statement = lease_->Use().Prepare("DELETE FROM " + QuoteName(table_) + " WHERE rowid = ?");
    internal::Bind(statement.Get(), 1, key);
    lease_->Run(statement.Get());
    // Flagged only after the DELETE has run, so a failure leaves the row usable. pos_ stays here,
    // and CurrentRow raises until the caller moves.
    deleted_[static_cast<std::size_t>(pos_)] = true;
  }

 private:
  long long Size() const { return static_cast<long long>(rows_.size()); }

  bool Matches(const vb::Variant& field, const Criterion& criterion) const {
    const std::string& op = criterion.op;
    // Null is matched only by "=" and "<>" against a Null literal. Against other literals a Null
    // field fails every operator, so "Age <> 5" does not find rows whose Age is Null.
    if (criterion.literal.IsNull()) {
      if (op == "=") return field.IsNull();
      if (op == "<>") return !field.IsNull();
      return false;
    }
    if (field.IsNull()) return false;
    if (op == "LIKE") {
      const std::string text =
          field.Type() == vb::VarType::Date ? internal::FormatIso(field.DateValue()) : field.ToText();
      return internal::LikeMatch(text, criterion.literal.TextValue(), std::nullopt, true);
    }
    const auto order = CompareValues(field, criterion.literal, Order());
    // Values that cannot be compared match nothing, not even "<>".
    if (!order) return false;
    if (op == "=") return *order == 0;
    if (op == "<>") return *order != 0;
    if (op == "<") return *order < 0;
    if (op == ">") return *order > 0;
    if (op == "<=") return *order <= 0;
    return *order >= 0;
  }

  // The one table the columns come from and the column that holds its row id.
  void FindUpdateTarget(sqlite3_stmt* stmt) {
    sqlite3* db = lease_->Use().Db();
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
      const char* table = sqlite3_column_table_name(stmt, i);
      const char* origin = sqlite3_column_origin_name(stmt, i);
      const char* schema = sqlite3_column_database_name(stmt, i);
      // SQLite gives no table or origin name for an expression, so such a column takes no part in
      // choosing the table and keeps an empty origin_column.
      if (table == nullptr || origin == nullptr) continue;
      if (table_.empty()) {
        table_ = table;
      } else if (!platform::SameIgnoringCase(table_, table)) {
        table_.clear();
        target_error_ = "the query reads more than one table";
        return;
      }
      columns_[static_cast<std::size_t>(i)].origin_column = origin;
      const char* declared = nullptr;
      int primary = 0;
      // In SQLite an INTEGER primary key is the row id itself, which is why its value can be used
      // in "WHERE rowid = ?". The type must read exactly INTEGER, since a key declared INT is not
      // the row id.
      if (sqlite3_table_column_metadata(db, schema, table, origin, &declared, nullptr, nullptr, &primary, nullptr) ==
              SQLITE_OK &&
          primary && declared && platform::SameIgnoringCase(declared, "INTEGER") && key_column_ < 0)
        key_column_ = i;
    }
    if (table_.empty()) target_error_ = "the query reads no table";
    else if (key_column_ < 0) target_error_ = "the query does not read the key of table " + table_;
  }

  void RequireTarget() const {
    if (table_.empty() || key_column_ < 0)
      RaiseDatabase("The record set cannot be saved: " +
                    (target_error_.empty() ? std::string("it is read-only") : target_error_));
  }

  void Reread(long long rowid, std::vector<vb::Variant>& row) {
    internal::Statement statement = lease_->Use().Prepare("SELECT * FROM " + QuoteName(table_) + " WHERE rowid = ?");
    sqlite3_bind_int64(statement.Get(), 1, rowid);
    lease_->Run(statement.Get(), [&](sqlite3_stmt* stmt) {
      const int count = sqlite3_column_count(stmt);
      for (int c = 0; c < count; ++c) {
        const std::string_view name = sqlite3_column_name(stmt, c);
        // The match is on the origin column, not on the alias, and does not stop at the first hit:
        // for "SELECT name, name AS n" both columns are refreshed.
        for (std::size_t i = 0; i < columns_.size(); ++i)
          if (!columns_[i].origin_column.empty() && platform::SameIgnoringCase(columns_[i].origin_column, name))
            row[i] = internal::ReadColumn(stmt, c, columns_[i].kind);
      }
    });
  }

  std::vector<std::vector<vb::Variant>> rows_;
  std::vector<bool> deleted_;
  // Runs from -1 (before the first row) to Size() (after the last); everything between is an index
  // into rows_ and deleted_, which must always have the same length.
  long long pos_ = 0;
  std::string table_;
  int key_column_ = -1;
  std::string target_error_;
};

}  // namespace

std::unique_ptr<Recordset::Impl> OpenQueryRecordset(std::shared_ptr<internal::Lease> lease, std::string_view sql,
                                                    std::span<const vb::Variant> params, bool read_only) {
  auto impl = std::make_unique<QueryRecordset>(std::move(lease), read_only);
  impl->Load(sql, params);
  return impl;
}

}  // namespace db
