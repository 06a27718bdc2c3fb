// src/platform/db/recordset.cpp: db::Recordset, the parts common to both kinds of record set
// (fields, editing, paging) and the Find criterion parser.
// Layer: platform (Tessel), database layer.
#include "platform/db/recordset.h"

#include <sqlite3.h>

#include <cctype>

#include "platform/db/connection.h"
#include "platform/db/recordset_impl.h"
#include "platform/value/ascii.h"

namespace db {

using internal::RaiseDatabase;

namespace {

// Tells a table name from a query: "Orders" passes, while "SELECT * FROM Orders" fails at its
// first space. The casts matter because the <cctype> functions are undefined for negative char
// values.
bool IsTableName(std::string_view source) {
  if (source.empty() || std::isdigit(static_cast<unsigned char>(source.front()))) return false;
  for (char c : source)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// The result is a view into the caller's text, so it lives only as long as that text.
std::string_view TrimWhitespace(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

[[noreturn]] void RaiseCriterion(std::string_view text) {
  RaiseDatabase("The search condition \"" + std::string(text) + "\" is not of the form <column> <operator> <value>");
}

}  // namespace

// Names cannot be bound to placeholders, so they are put into the SQL as quoted identifiers. A
// quote inside the name is doubled to keep it from ending the identifier: a"b becomes "a""b".
std::string QuoteName(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

void BindAll(sqlite3_stmt* stmt, std::span<const vb::Variant> params) {
  const int expected = sqlite3_bind_parameter_count(stmt);
  // SQLite treats a placeholder without a value as NULL, so a missing value would otherwise go
  // unnoticed and change the result.
  if (expected != static_cast<int>(params.size()))
    RaiseDatabase("The statement has " + std::to_string(expected) + " placeholders but " +
                  std::to_string(params.size()) + " values were given");
  for (std::size_t i = 0; i < params.size(); ++i) internal::Bind(stmt, static_cast<int>(i) + 1, params[i]);
}

// Cuts the text from the left in three steps: "[Unit Price] >= 10" gives the column Unit Price,
// the operator ">=" and the number 10. The column is not looked up and the literal is not fitted
// to its type here; errors quote the whole condition, not the part left over.
Criterion ParseCriterion(std::string_view text) {
  std::string_view rest = TrimWhitespace(text);
  Criterion criterion;
  // Column: a name, or a name in [brackets].
  if (!rest.empty() && rest.front() == '[') {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) RaiseCriterion(text);
    criterion.column = std::string(rest.substr(1, close - 1));
    rest.remove_prefix(close + 1);
  } else {
    std::size_t end = 0;
    while (end < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[end])) || rest[end] == '_')) ++end;
    criterion.column = std::string(rest.substr(0, end));
    rest.remove_prefix(end);
  }
  if (criterion.column.empty()) RaiseCriterion(text);
  rest = TrimWhitespace(rest);
  // Operator.
  static constexpr std::string_view kOperators[] = {"<=", ">=", "<>", "=", "<", ">"};
  // The two-character operators must be tried first: "<=5" also starts with "<", which would leave
  // "=5" as the literal.
  for (std::string_view op : kOperators) {
    if (rest.starts_with(op)) {
      criterion.op = std::string(op);
      rest.remove_prefix(op.size());
      break;
    }
  }
  if (criterion.op.empty()) {
    // LIKE is a word, so it needs whitespace after it; only the four letters are removed, and the
    // trim below takes the rest.
    if (rest.size() > 4 && platform::AsciiLower(rest.substr(0, 4)) == "like" &&
        std::isspace(static_cast<unsigned char>(rest[4]))) {
      criterion.op = "LIKE";
      rest.remove_prefix(4);
    } else {
      RaiseCriterion(text);
    }
  }
  rest = TrimWhitespace(rest);
  if (rest.empty()) RaiseCriterion(text);
  // Literal.
  const char quote = rest.front();
  if (quote == '\'' || quote == '"' || quote == '#') {
    std::string value;
    std::size_t i = 1;
    for (;; ++i) {
      if (i >= rest.size()) RaiseCriterion(text);
      // A doubled quote stands for one quote character. In 'it''s' the quote at index 3 is
      // followed by another, so one is added, index 4 is skipped and reading goes on at the s; the
      // quote at index 6 ends the value, which is it's. Between # signs there is no doubling.
      if (rest[i] == quote) {
        if (quote != '#' && i + 1 < rest.size() && rest[i + 1] == quote) {
          value += quote;
          ++i;
          continue;
        }
        break;
      }
      value += rest[i];
    }
    if (!TrimWhitespace(rest.substr(i + 1)).empty()) RaiseCriterion(text);
    // A #...# literal is kept as text too. It is read as a date only when it is compared with a
    // date field.
    criterion.literal = vb::Variant(std::move(value));
    return criterion;
  }
  // Only unquoted words get here, so 'null' and 'true' in quotes remain ordinary texts.
  const std::string word = platform::AsciiLower(rest);
  if (word == "null") {
    criterion.literal = vb::Variant::Null();
  } else if (word == "true" || word == "false") {
    criterion.literal = vb::Variant(word == "true");
  } else {
    const vb::Variant number{std::string(rest)};
    if (!vb::IsNumeric(number)) RaiseCriterion(text);
    const double value = vb::CDbl(number);
    // A whole number written without a point becomes an integer and the rest a double: "5" gives
    // the integer 5, "5.0" and "2.5" give doubles.
    if (value == static_cast<double>(static_cast<long long>(value)) && rest.find('.') == std::string_view::npos)
      criterion.literal = vb::Variant(static_cast<long long>(value));
    else criterion.literal = vb::Variant(value);
  }
  // Matching a pattern reads the literal as text without a further check, so a LIKE with a number,
  // True or Null must be refused here.
  if (criterion.op == "LIKE" && !criterion.literal.IsText()) RaiseCriterion(text);
  return criterion;
}

// ---- Impl: the common parts ------------------------------------------------------------------

void Recordset::Impl::RaiseNoCurrentRow() {
  RaiseDatabase("There is no current record: the record set is at its beginning or end, or the record was deleted");
}

int Recordset::Impl::ColumnIndex(std::string_view name) const {
  for (const auto& [asked, index] : asked_) {
    // Remembered names are compared exactly, so "Name" and "name" take two entries with the same
    // answer.
    if (asked == name) return index;
  }
  int found = -1;
  for (std::size_t i = 0; i < columns_.size() && found < 0; ++i)
    if (internal::CompareNoCase(columns_[i].name, name) == 0) found = static_cast<int>(i);
  // Names that were not found are remembered as -1 as well. Once the list is full, further names
  // are still found by the scan above, just not remembered.
  if (asked_.size() < kAskedNames) asked_.emplace_back(name, found);
  return found;
}

int Recordset::Impl::RequireColumn(std::string_view name) const {
  const int index = ColumnIndex(name);
  if (index < 0) RaiseDatabase("The record set has no field named " + std::string(name));
  return index;
}

vb::Variant Recordset::Impl::Field(int index) {
  if (index < 0 || index >= static_cast<int>(columns_.size()))
    RaiseDatabase("The record set has no field number " + std::to_string(index));
  // Pending values win over stored ones, so a field reads back as just assigned. While a row is
  // being added the current row is never consulted, which lets this work on an empty record set.
  if (edit_ != EditMode::kNone && edits_[static_cast<std::size_t>(index)])
    return *edits_[static_cast<std::size_t>(index)];
  if (edit_ == EditMode::kAdding) return vb::Variant::Null();
  return CurrentRow()[static_cast<std::size_t>(index)];
}

// The index is not range-checked here; it must come from RequireColumn, as it does in
// Recordset::SetField.
void Recordset::Impl::SetField(int index, const vb::Variant& value) {
  if (read_only_) RaiseDatabase("The record set is read-only: field " + columns_[static_cast<std::size_t>(index)].name);
  const Column& column = columns_[static_cast<std::size_t>(index)];
  if (edit_ == EditMode::kNone) {
    CurrentRow();  // raises without a current row
    // The mode changes before the value is converted below. If the conversion raises, the record
    // set is left in kChanging with that field unassigned, and SaveEdits has to cope with an empty
    // list of edits.
    edit_ = EditMode::kChanging;
    edits_.assign(columns_.size(), std::nullopt);
  }
  edits_[static_cast<std::size_t>(index)] = internal::ConvertForColumn(value, column.kind, column.name, Order());
}

void Recordset::Impl::AddNew() {
  if (read_only_) RaiseDatabase("The record set is read-only: no record can be added");
  // A row still being edited is saved first, not dropped. The position does not change until the
  // new row is saved, so CancelUpdate returns to the row that was current before.
  if (edit_ != EditMode::kNone) Update();
  edit_ = EditMode::kAdding;
  edits_.assign(columns_.size(), std::nullopt);
}

void Recordset::Impl::CancelUpdate() {
  edit_ = EditMode::kNone;
  // With edits_ empty, indexing it is only valid while edit_ is not kNone; Field tests the mode
  // first for that reason.
  edits_.clear();
}

void Recordset::Impl::Update() {
  if (edit_ == EditMode::kNone) return;
  // If saving raises, CancelUpdate is not reached and the edits stay pending. Each later move
  // tries the save again until it succeeds or the caller cancels.
  SaveEdits();
  CancelUpdate();
}

std::vector<std::pair<int, vb::Variant>> Recordset::Impl::Edits() const {
  std::vector<std::pair<int, vb::Variant>> out;
  // A field set to Null is included, because its entry holds a Null value; only fields never
  // assigned are left out. The pairs come in column order.
  for (std::size_t i = 0; i < edits_.size(); ++i)
    if (edits_[i]) out.emplace_back(static_cast<int>(i), *edits_[i]);
  return out;
}

Recordset::Impl::SaveStatement Recordset::Impl::InsertStatement(const std::string& quoted_table,
                                                                std::string Column::*column) const {
  SaveStatement save;
  std::string names;
  std::string marks;
  // Names, marks and values grow together, so the nth "?" belongs to the nth value. With a and b
  // assigned on table t this gives INSERT INTO "t" ("a", "b") VALUES (?, ?).
  for (const auto& [index, value] : Edits()) {
    if (!names.empty()) {
      names += ", ";
      marks += ", ";
    }
    names += QuoteName(columns_[static_cast<std::size_t>(index)].*column);
    marks += "?";
    save.values.push_back(value);
  }
  save.sql = save.values.empty() ? "INSERT INTO " + quoted_table + " DEFAULT VALUES"
                                 : "INSERT INTO " + quoted_table + " (" + names + ") VALUES (" + marks + ")";
  return save;
}

// The caller must make sure that at least one field is assigned, since the SET list would
// otherwise be empty.
Recordset::Impl::SaveStatement Recordset::Impl::UpdateStatement(const std::string& quoted_table,
                                                                std::string Column::*column, long long rowid) const {
  SaveStatement save;
  std::string sets;
  for (const auto& [index, value] : Edits()) {
    if (!sets.empty()) sets += ", ";
    sets += QuoteName(columns_[static_cast<std::size_t>(index)].*column) + " = ?";
    save.values.push_back(value);
  }
  // The row id goes last because its "?" stands after those of the SET list: assigning a on row 7
  // gives UPDATE "t" SET "a" = ? WHERE rowid = ? with the values a's new value and 7.
  save.values.push_back(vb::Variant(rowid));
  save.sql = "UPDATE " + quoted_table + " SET " + sets + " WHERE rowid = ?";
  return save;
}

// ---- Recordset ---------------------------------------------------------------------------------

Recordset::Recordset() = default;
// Defined here and not in the header because unique_ptr needs the complete Impl to destroy it, and
// the header only declares that class.
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::Recordset(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The one check for an open record set; one that was closed, moved from or never opened has no
// impl_ and raises. Callers may use impl_ directly after it.
Recordset::Impl& Recordset::Opened() const {
  if (!impl_) RaiseDatabase("The record set is not open");
  return *impl_;
}

void Recordset::Open(std::string_view source, Connection& connection, int /*cursor_type*/, int lock_type,
                     std::span<const vb::Variant> params) {
  if (!connection.IsOpen()) RaiseDatabase("The connection is not open");
  const bool read_only = lock_type == adLockReadOnly;
  const std::string_view trimmed = TrimWhitespace(source);
  // impl_ is replaced only once the new record set has been built, so an Open that raises leaves
  // the previous one in place. A bare name given together with params is treated as a query.
  if (IsTableName(trimmed) && params.empty()) impl_ = OpenTableRecordset(connection.SharedLease(), trimmed, read_only);
  else impl_ = OpenQueryRecordset(connection.SharedLease(), source, params, read_only);
}

// Edits that were not saved are lost here; unlike the moves, closing does not call Update.
void Recordset::Close() { impl_.reset(); }
bool Recordset::IsOpen() const { return impl_ != nullptr; }
bool Recordset::Eof() const { return Opened().Eof(); }
bool Recordset::Bof() const { return Opened().Bof(); }

void Recordset::MoveFirst() {
  // Every move saves pending edits before the position changes, because the edits belong to the
  // row that is current now. If the save raises, the move does not happen.
  Opened().Update();
  impl_->MoveFirst();
}
void Recordset::MoveNext() {
  Opened().Update();
  impl_->MoveNext();
}
void Recordset::MovePrevious() {
  Opened().Update();
  impl_->MovePrevious();
}
void Recordset::MoveLast() {
  Opened().Update();
  impl_->MoveLast();
}
void Recordset::Move(long long rows) {
  Opened().Update();
  impl_->Move(rows);
}

void Recordset::Find(std::string_view criterion) {
  Impl& impl = Opened();
  // Parsing and the column check come before Update, so a faulty condition raises without saving
  // anything or moving.
  const Criterion parsed = ParseCriterion(criterion);
  impl.RequireColumn(parsed.column);
  impl.Update();
  impl.Find(parsed);
}

vb::Variant Recordset::Field(std::string_view name) const {
  Impl& impl = Opened();
  return impl.Field(impl.RequireColumn(name));
}
vb::Variant Recordset::Field(int index) const { return Opened().Field(index); }
int Recordset::FieldCount() const { return static_cast<int>(Opened().columns_.size()); }

std::string Recordset::FieldName(int index) const {
  const Impl& impl = Opened();
  if (index < 0 || index >= static_cast<int>(impl.columns_.size()))
    RaiseDatabase("The record set has no field number " + std::to_string(index));
  return impl.columns_[static_cast<std::size_t>(index)].name;
}

long long Recordset::RecordCount() const { return Opened().RecordCount(); }

void Recordset::AddNew() { Opened().AddNew(); }
void Recordset::SetField(std::string_view name, const vb::Variant& value) {
  Impl& impl = Opened();
  impl.SetField(impl.RequireColumn(name), value);
}
void Recordset::Update() { Opened().Update(); }
void Recordset::CancelUpdate() { Opened().CancelUpdate(); }
void Recordset::Delete() {
  Impl& impl = Opened();
  // Pending edits are dropped, not saved, before the delete. During an AddNew this abandons the
  // new row, and the row that was current before it is the one deleted.
  impl.CancelUpdate();
  impl.DeleteCurrent();
}

long long Recordset::PageSize() const { return Opened().page_size_; }
void Recordset::SetPageSize(long long rows) {
  // PageCount, AbsolutePage and SetAbsolutePage calculate with this value, and the first two
  // divide by it, so it must never be 0.
  if (rows < 1) RaiseDatabase("The page size must be at least 1");
  Opened().page_size_ = rows;
}

long long Recordset::PageCount() const {
  Impl& impl = Opened();
  const long long count = impl.RecordCount();
  // Rounds up so that a partly filled last page counts: 21 rows at 10 per page give (21 + 9) / 10
  // = 3, and 0 rows give 0.
  return (count + impl.page_size_ - 1) / impl.page_size_;
}

long long Recordset::AbsolutePage() const {
  Impl& impl = Opened();
  // Ordinals start at 0 and pages at 1: ordinal 25 at 10 per page is on page 3.
  if (auto ordinal = impl.Ordinal()) return *ordinal / impl.page_size_ + 1;
  // Must be tested before Bof, which is also true for an empty record set and would give -2.
  if (impl.RecordCount() == 0) return -1;
  return impl.Bof() ? -2 : -3;
}

void Recordset::SetAbsolutePage(long long page) {
  Impl& impl = Opened();
  // The range is checked before pending edits are saved, so a row still being added does not count
  // towards the pages yet. Page 3 at 10 per page then moves to ordinal 20.
  if (page < 1 || page > PageCount()) RaiseDatabase("The page " + std::to_string(page) + " does not exist");
  impl.Update();
  impl.MoveToOrdinal((page - 1) * impl.page_size_);
}

long long Recordset::CacheSize() const { return Opened().cache_size_; }
void Recordset::SetCacheSize(long long rows) {
  if (rows < 1) RaiseDatabase("The cache size must be at least 1");
  Opened().cache_size_ = rows;
}
void Recordset::SetCursorLocation(int /*location*/) {}

Recordset::FieldRef& Recordset::FieldRef::operator=(const vb::Variant& value) {
  owner_.SetField(name_, value);
  return *this;
}
// Lets rs["A"] = other["B"] copy the field's value. The implicit copy assignment would be deleted,
// since owner_ is a reference.
Recordset::FieldRef& Recordset::FieldRef::operator=(const FieldRef& other) {
  owner_.SetField(name_, other.Value());
  return *this;
}
// The field is read when the proxy is converted, not when operator[] made it, so a proxy kept
// across a move gives the new row's value. It must not outlive its record set.
Recordset::FieldRef::operator vb::Variant() const { return owner_.Field(name_); }
vb::Variant Recordset::FieldRef::Value() const { return owner_.Field(name_); }

}  // namespace db
