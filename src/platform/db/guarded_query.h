// src/platform/db/guarded_query.h: a query typed by a user, run under a table and column policy
// and within bounds of time, rows and bytes.
//
// GuardedQuery is a scope on an open connection for statements that the system did not write (a
// stored report, a mail template's query section). While it lives, SQLite's authorizer is
// installed on the connection's handle with the scope's policy, so the policy holds whatever the
// statement's spelling (schema prefix, quotes, brackets, letter case, subqueries, views, unions):
//  - the statement only reads: every write, schema, trigger, attach, pragma, transaction and
//    extension statement is refused in every mode, and so is any statement that SQLite does not
//    judge read-only (VACUUM, which the authorizer never sees);
//  - the statement calls only the functions of an allow list: SQLite's core scalar, aggregate,
//    date, window and arithmetic functions and the run-time functions every handle registers;
//    any other (the full-text tokenizer, extensions, the build's options, JSON) is refused;
//  - hidden columns (HiddenColumn) read as Null in every statement;
//  - a statement without private copies reads the tables and views of the database file; the
//    system's own catalogues of SQLite (pragma and statistics tables) stay closed;
//  - each private copy replaces its table: the scope makes a temporary table of the same name on
//    this handle holding only the rows its condition selects, so an unqualified name reads the
//    copy; with copies the statement reads only them and the shared tables of the policy (an
//    allow list of tables that hold nobody's own data); any other table, the originals
//    included, is refused.
// The copies are made by the scope before the policy is installed, never by the statement.
// Each run stops at the first of its bounds (QueryBounds): a time from its start, rows and
// bytes of result, and the caller's test that the result is still wanted (the request that asked
// for it goes on). No value of a run is longer than its bytes or kLongestValue, and no printf or
// format width or precision passes them (see functions.cpp), so a call that makes a long value
// ends within the time and a fraction of a second. Whose statement it is decides its turn
// (StatementAuthor): a member's (a report) holds a platform::GatedWork for its length, so on the
// host's workers it runs in a turn for members' statements, not in a page's turn, within a bound
// of such runs at once and of one login's; it waits for that turn no longer than its time, and a
// run that finds none ends before it starts (QueryStop::kBusy). The club's own (a mail
// template's section, set by those who set the mail servers) holds one too, of the club's kind:
// it runs in a turn of the gate for the club's statements, never waits behind members' statements
// nor counts against their turns, and is never refused: one that finds no turn waits for one no
// longer than its time and then runs all the same; its bounds of time, rows and bytes hold. Either
// kind gives way while pages want every processor (a pause that does not count as its time, at most
// as long as its time in all; never inside a transaction), so pages win a processor. Statements are prepared outside the handle's
// statement cache, so no statement prepared before the policy was installed runs under it. The destructor removes the
// authorizer and drops the copies whatever happened, so the handle goes back to the pool as it
// came. Layer: platform (Tessel), database layer.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"
#include "platform/value/variant.h"
#include "platform/value/no_copy.h"

namespace db {

// A table that the statement sees only in part: `condition` is fixed SQL text over the table's
// columns with "?" placeholders, bound to `parameters` in order.
struct PrivateCopy {
  std::string table;
  std::string condition;
  std::vector<vb::Variant> parameters;
};

struct QueryPolicy {
  // Empty: the statement reads every table and view of the database whole. Otherwise it reads
  // these copies in place of their tables, and besides them only `shared_tables`.
  std::vector<PrivateCopy> private_copies;
  std::vector<std::string> shared_tables;
};

// The time a query that a user wrote may run when its caller names no other.
inline constexpr std::chrono::seconds kDefaultQueryTime{5};

// The longest value (text or blob, in bytes) that a run may make, whatever its byte bound.
inline constexpr std::size_t kLongestValue = 16 * 1024 * 1024;

// Where a run stops. The time counts the statement's own run: from its start, after its turn,
// without the pauses in which it gave way to pages (platform::GatedWork::GiveWay); rows and bytes count the
// result handed to the caller (a value's text or blob bytes, a number as a few bytes); no single
// value may be longer than `bytes` either. `wanted` is asked a few times a second while the
// statement runs: false stops it (the request that asked for it has ended).
struct QueryBounds {
  std::chrono::milliseconds time = kDefaultQueryTime;
  std::size_t rows = std::numeric_limits<std::size_t>::max();
  std::size_t bytes = std::numeric_limits<std::size_t>::max();
  std::function<bool()> wanted;
};

// Why a run ended before the statement's end: the result would pass its row or byte bound (the
// rows within it were handed over), the time passed, the result was no longer wanted, or it never
// began: too many statements of its login, or of everyone, ran and waited already (kBusy).
enum class QueryStop { kNone, kRows, kBytes, kTime, kNotWanted, kBusy };

struct QueryOutcome {
  bool gave_columns = true;  // false: the statement gives no result columns
  QueryStop stop = QueryStop::kNone;
  // How long the run waited, not working: for its turn, and in its pauses for pages. Whoever
  // shares a time among several runs (a mail's sections) leaves it out of that time.
  std::chrono::steady_clock::duration waited{};
};

// Who wrote a statement, which decides the turn it runs in: a member (a stored report, the report
// editor's query) in a turn of the gate for members' statements; the club's configuration (a mail
// template's query section) in a turn of the gate for the club's statements.
enum class StatementAuthor { kMember, kClub };

// Whether a column holds a secret that no user-typed statement may read: a name that contains
// "password" (any letter case) or is "Secret_Answer".
bool HiddenColumn(std::string_view column);

class GuardedQuery : private platform::NoCopy {
 public:
  // Makes the private copies (their columns and declared types as the originals', the selected
  // rows) and installs the policy. Raises vb::RuntimeError(kErrDatabase) when a table is missing.
  // `author` says whose statements the scope runs (no default: every caller says it).
  GuardedQuery(Connection& connection, QueryPolicy policy, StatementAuthor author);
  ~GuardedQuery();

  // Runs one statement under the policy, each param bound to the next "?", and calls on_row for
  // each result row until the statement ends or a bound stops it (the outcome says which). A
  // refused statement raises vb::RuntimeError(kErrDatabase) with SQLite's "not authorized" (or
  // "only reads") before anything runs; a statement that fails raises as it does elsewhere.
  QueryOutcome ForEachRow(std::string_view sql, const std::function<void(const RowView&)>& on_row,
                          const QueryBounds& bounds = {}, std::span<const vb::Variant> params = {});

  // The names of the private copies that exist now (for tests).
  std::vector<std::string> CopiesPresent() const;

  struct State;

 private:
  void Undo() noexcept;  // removes the authorizer and drops the copies

  Connection& connection_;
  StatementAuthor author_;
  std::unique_ptr<State> state_;
};

}  // namespace db
