// src/platform/db/guarded_query.h: a query typed by a user, run under a table and column policy.
//
// GuardedQuery is a scope on an open connection for one statement that the system did not write
// (a stored report). While it lives, SQLite's authorizer is installed on the connection's handle
// with the scope's policy, so the policy holds whatever the statement's spelling (schema prefix,
// quotes, brackets, letter case, subqueries, views, unions):
//  - hidden columns (HiddenColumn) read as Null in every statement;
//  - each private copy replaces its table: the scope makes a temporary table of the same name on
//    this handle holding only the rows its condition selects, so an unqualified name reads the
//    copy; any read of the original table ("main.Users", a view over it) is refused, and the
//    statement may write only into the copies;
//  - attaching files, pragmas and transaction statements are refused in every mode.
// Statements are prepared outside the handle's statement cache, so no statement prepared before
// the policy was installed runs under it. The destructor removes the authorizer and drops the
// copies whatever happened, so the handle goes back to the pool as it came.
// Layer: platform (Tessel), database layer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"
#include "platform/value/variant.h"

namespace db {

// A table that the statement sees only in part: `condition` is fixed SQL text over the table's
// columns with "?" placeholders, bound to `parameters` in order.
struct PrivateCopy {
  std::string table;
  std::string condition;
  std::vector<vb::Variant> parameters;
};

struct QueryPolicy {
  std::vector<PrivateCopy> private_copies;  // empty: the statement reads every table whole
};

// Whether a column holds a secret that no user-typed statement may read: a name that contains
// "password" (any letter case) or is "Secret_Answer".
bool HiddenColumn(std::string_view column);

class GuardedQuery {
 public:
  // Makes the private copies (their columns and declared types as the originals', the selected
  // rows) and installs the policy. Raises vb::RuntimeError(kErrDatabase) when a table is missing.
  GuardedQuery(Connection& connection, QueryPolicy policy);
  ~GuardedQuery();
  GuardedQuery(const GuardedQuery&) = delete;
  GuardedQuery& operator=(const GuardedQuery&) = delete;

  // Runs one statement under the policy and calls on_row for each result row. Returns false when
  // the statement gives no result columns (it ran, as the policy let it). A refused statement
  // raises vb::RuntimeError(kErrDatabase) with SQLite's "not authorized" before anything runs.
  bool ForEachRow(std::string_view sql, const std::function<void(const RowView&)>& on_row);

  // The names of the private copies that exist now (for tests).
  std::vector<std::string> CopiesPresent() const;

  struct State;

 private:
  void Undo() noexcept;  // removes the authorizer and drops the copies

  Connection& connection_;
  std::unique_ptr<State> state_;
};

}  // namespace db
