// src/platform/db/recordset_impl.h: the two kinds of record set behind db::Recordset (this folder
// only).
//
// QueryRecordset holds the rows of a query, read in full when opened; it can save edits back to
// the one table its columns come from when the key of that table is among them. TableRecordset
// walks a table by its row ids, reading one row at a time and only when asked, and pushes Find
// down into SQL. Layer: platform (Tessel), database layer.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/internal.h"
#include "platform/db/recordset.h"

namespace db {

// One parsed Find criterion: column, operator, literal.
struct Criterion {
  std::string column;
  std::string op;  // = <> < > <= >= LIKE
  vb::Variant literal;
};
Criterion ParseCriterion(std::string_view text);

class Recordset::Impl {
 public:
  struct Column {
    std::string name;
    internal::ColumnKind kind = internal::ColumnKind::kUnknown;
    std::string origin_column;  // the table column it comes from (updatable record sets)
  };

  Impl(std::shared_ptr<internal::Lease> lease, bool read_only) : lease_(std::move(lease)), read_only_(read_only) {}
  virtual ~Impl() = default;

  virtual bool Eof() = 0;
  virtual bool Bof() = 0;
  virtual void MoveFirst() = 0;
  virtual void MoveNext() = 0;
  virtual void MovePrevious() = 0;
  virtual void MoveLast() = 0;
  virtual void Move(long long rows) = 0;
  virtual void Find(const Criterion& criterion) = 0;
  virtual long long RecordCount() = 0;
  // 0-based ordinal of the current row; nullopt without one (bof/eof say which).
  virtual std::optional<long long> Ordinal() = 0;
  virtual void MoveToOrdinal(long long ordinal) = 0;
  // The current row's values; raises without a current row.
  virtual const std::vector<vb::Variant>& CurrentRow() = 0;
  virtual void SaveEdits() = 0;
  virtual void DeleteCurrent() = 0;

  // The first column whose name equals `name` but for letter case (internal::CompareNoCase), -1 for
  // none. A name asked for before is answered from the names asked so far (a page reads the same
  // few fields on every row), so that columns_ must be complete before the first look-up.
  int ColumnIndex(std::string_view name) const;
  int RequireColumn(std::string_view name) const;
  vb::Variant Field(int index);
  void SetField(int index, const vb::Variant& value);
  void AddNew();
  void CancelUpdate();
  void Update();

  std::vector<Column> columns_;
  long long page_size_ = 10;
  long long cache_size_ = 1;

 protected:
  enum class EditMode { kNone, kAdding, kChanging };
  vb::DateOrder Order() const { return lease_->Raw().date_order; }
  [[noreturn]] static void RaiseNoCurrentRow();
  // The assigned values as (column index, value) pairs.
  std::vector<std::pair<int, vb::Variant>> Edits() const;
  // The statement that saves the assigned values into `quoted_table`, whose column each value
  // goes to is `column` of its Column: an INSERT (DEFAULT VALUES when nothing is assigned) or an
  // UPDATE of the row `rowid`, with the values in placeholder order.
  struct SaveStatement {
    std::string sql;
    std::vector<vb::Variant> values;
  };
  SaveStatement InsertStatement(const std::string& quoted_table, std::string Column::*column) const;
  SaveStatement UpdateStatement(const std::string& quoted_table, std::string Column::*column, long long rowid) const;

  std::shared_ptr<internal::Lease> lease_;
  bool read_only_;
  EditMode edit_ = EditMode::kNone;
  std::vector<std::optional<vb::Variant>> edits_;

 private:
  // The names ColumnIndex was asked for, exactly as asked, and its answers; at most kAskedNames.
  static constexpr std::size_t kAskedNames = 32;
  mutable std::vector<std::pair<std::string, int>> asked_;
};

std::unique_ptr<Recordset::Impl> OpenQueryRecordset(std::shared_ptr<internal::Lease> lease, std::string_view sql,
                                                    std::span<const vb::Variant> params, bool read_only);
std::unique_ptr<Recordset::Impl> OpenTableRecordset(std::shared_ptr<internal::Lease> lease, std::string_view table,
                                                    bool read_only);
// Binds params to a statement's placeholders; raises when the counts differ.
void BindAll(sqlite3_stmt* stmt, std::span<const vb::Variant> params);
std::string QuoteName(std::string_view name);

}  // namespace db
