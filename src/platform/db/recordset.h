// src/platform/db/recordset.h: the record set through which pages read, find, add and save rows.
//
// A Recordset is opened on a table by its name or on a query (with bound parameters), with the
// cursor and lock type constants below. Query results are read in full when opened; a table
// record set reads nothing until it is moved or searched, and then only the rows it visits, so a
// page that only adds a row never reads the table. Fields are read by name (any letter case) or by
// index; reading a field without a current row raises vb::RuntimeError. Values come back by the
// column's declared kind: DATETIME as Date, YESNO/BOOLEAN as Boolean, whole numbers as Long,
// DOUBLE as Double, texts as String, SQL NULL as Null. Layer: platform (Tessel), database layer.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/value/variant.h"

namespace db {

class Connection;

// Cursor types (the page code's numbers).
inline constexpr int adOpenForwardOnly = 0;
inline constexpr int adOpenKeyset = 1;
inline constexpr int adOpenDynamic = 2;
inline constexpr int adOpenStatic = 3;
// Lock types.
inline constexpr int adLockReadOnly = 1;
inline constexpr int adLockPessimistic = 2;
inline constexpr int adLockOptimistic = 3;
inline constexpr int adLockBatchOptimistic = 4;
// Cursor locations (accepted and ignored: every record set behaves as a client-side one).
inline constexpr int adUseServer = 2;
inline constexpr int adUseClient = 3;

class Recordset {
 public:
  // Assignment proxy for rs["Column"] = value; reads convert to vb::Variant.
  class FieldRef {
   public:
    FieldRef& operator=(const vb::Variant& value);
    FieldRef& operator=(const FieldRef& other);
    operator vb::Variant() const;
    vb::Variant Value() const;

   private:
    friend class Recordset;
    FieldRef(Recordset& owner, std::string_view name) : owner_(owner), name_(name) {}
    Recordset& owner_;
    std::string name_;
  };

  Recordset();
  ~Recordset();
  Recordset(Recordset&&) noexcept;
  Recordset& operator=(Recordset&&) noexcept;

  // source is a table name (letters, digits and "_" only) or a query. A query's values go in
  // params, bound to its "?" placeholders in order.
  void Open(std::string_view source, Connection& connection, int cursor_type = adOpenForwardOnly,
            int lock_type = adLockReadOnly, std::span<const vb::Variant> params = {});
  void Close();
  bool IsOpen() const;

  // Position. Eof/Bof are true when the cursor is past the last / before the first row; both
  // are true for an empty record set. Moving past either end raises.
  bool Eof() const;
  bool Bof() const;
  void MoveFirst();
  void MoveNext();
  void MovePrevious();
  void MoveLast();
  void Move(long long rows);

  // Searches forward from the current row (inclusive) for the first row that satisfies
  // "<column> <op> <literal>", op one of = <> < > <= >= LIKE; the literal is a number, a
  // 'quoted text' ('' for an apostrophe), True/False or Null. Texts compare as the database
  // compares them (without regard to case). Not found: the record set is at Eof.
  void Find(std::string_view criterion);

  // Fields of the current row.
  vb::Variant Field(std::string_view name) const;
  vb::Variant Field(int index) const;
  vb::Variant operator()(std::string_view name) const { return Field(name); }
  vb::Variant operator()(int index) const { return Field(index); }
  FieldRef operator[](std::string_view name) { return FieldRef(*this, name); }
  int FieldCount() const;
  std::string FieldName(int index) const;

  // Row count (the real count for every cursor type).
  long long RecordCount() const;

  // Editing: AddNew starts a new row (fields Null until assigned); SetField assigns a field of
  // the new or the current row; Update saves it (insert, or update by the row's key) and leaves
  // the saved row current, its counter readable. A text assigned to a DATETIME field is read in
  // the connection's date order; a text that is no date raises. CancelUpdate drops the edits.
  // Delete removes the current row. Editing a read-only record set raises.
  void AddNew();
  void SetField(std::string_view name, const vb::Variant& value);
  void Update();
  void CancelUpdate();
  void Delete();

  // Paging: PageSize rows per page (default 10); AbsolutePage is the current row's page
  // (1-based; -1 for an empty record set, -2 at Bof, -3 at Eof); setting it moves to the page's
  // first row (a page outside 1..PageCount raises).
  long long PageSize() const;
  void SetPageSize(long long rows);
  long long PageCount() const;
  long long AbsolutePage() const;
  void SetAbsolutePage(long long page);
  // CacheSize is kept for the page code's sake; it changes nothing.
  long long CacheSize() const;
  void SetCacheSize(long long rows);
  void SetCursorLocation(int location);

  class Impl;

 private:
  friend class Connection;
  explicit Recordset(std::unique_ptr<Impl> impl);
  Impl& Opened() const;
  std::unique_ptr<Impl> impl_;
};

}  // namespace db
