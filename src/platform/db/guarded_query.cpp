// src/platform/db/guarded_query.cpp: private copies, SQLite's authorizer and the run's bounds
// around a user's statement.
// Layer: platform (Tessel), database layer.
#include "platform/db/guarded_query.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <span>

#include "platform/db/internal.h"
#include "platform/db/recordset_impl.h"
#include "platform/threads/gated_work.h"
#include "platform/value/ascii.h"
#include "platform/value/no_copy.h"

namespace db {

using internal::RaiseDatabase;

namespace {

using Clock = std::chrono::steady_clock;

// Virtual machine steps between looks at the bounds. One step may make a value of up to
// kLongestValue (tens of milliseconds), so the time is looked at after a few of them.
constexpr int kProgressSteps = 10;
constexpr auto kWantedEvery = std::chrono::milliseconds(50);  // how often the caller is asked
constexpr auto kGiveWayEvery = std::chrono::milliseconds(1);  // how often the run asks whether pages want it
constexpr std::size_t kNumberBytes = 8;                       // what a number, or Null, counts as

std::string Quoted(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// The functions of SQLite that a user's statement may call, in lower case, by kind (a few of them
// newer than the library the system runs on today). Left out on purpose: load_extension;
// fts3_tokenizer (it hands out the address of a tokenizer and takes one); the functions that
// describe the library's build (sqlite_compileoption_get and _used, sqlite_source_id,
// sqlite_version) or the handle's last writes, which other users' statements made on the shared
// handle (changes, last_insert_rowid, total_changes); sqlite_log and sqlite_offset; the full-text
// functions (fts5, match, snippet, highlight, bm25, matchinfo, offsets, ...), whose tables a
// statement may not read anyway; and the JSON functions and operators, which no stored data needs.
// Besides these, the run-time functions that every handle registers (RegisteredFunction).
constexpr std::string_view kCoreFunctions[] = {"abs",          "char",      "coalesce", "concat",     "concat_ws",
                                               "format",       "glob",      "hex",      "ifnull",     "iif",
                                               "instr",        "length",    "like",     "likelihood", "likely",
                                               "lower",        "ltrim",     "max",      "min",        "nullif",
                                               "octet_length", "printf",    "quote",    "random",     "randomblob",
                                               "replace",      "round",     "rtrim",    "sign",       "soundex",
                                               "substr",       "substring", "trim",     "typeof",     "unhex",
                                               "unicode",      "unlikely",  "upper",    "zeroblob"};
constexpr std::string_view kAggregateFunctions[] = {"avg", "count",      "group_concat", "max",
                                                    "min", "string_agg", "sum",          "total"};
constexpr std::string_view kDateFunctions[] = {"current_date", "current_time", "current_timestamp", "date",
                                               "datetime",     "julianday",    "strftime",          "time",
                                               "timediff",     "unixepoch"};
constexpr std::string_view kWindowFunctions[] = {"cume_dist",    "dense_rank", "first_value", "lag",
                                                 "last_value",   "lead",       "nth_value",   "ntile",
                                                 "percent_rank", "rank",       "row_number"};
constexpr std::string_view kArithmeticFunctions[] = {"acos",  "acosh", "asin",    "asinh", "atan",    "atan2",
                                                     "atanh", "ceil",  "ceiling", "cos",   "cosh",    "degrees",
                                                     "exp",   "floor", "ln",      "log",   "log10",   "log2",
                                                     "mod",   "pi",    "pow",     "power", "radians", "sin",
                                                     "sinh",  "sqrt",  "tan",     "tanh",  "trunc"};

constexpr std::span<const std::string_view> kAllowedKinds[] = {kCoreFunctions, kAggregateFunctions, kDateFunctions,
                                                               kWindowFunctions, kArithmeticFunctions};

bool AllowedFunction(const char* name) {
  if (name == nullptr) return false;
  const std::string lower = platform::AsciiLower(name);
  for (const std::span<const std::string_view> kind : kAllowedKinds) {
    if (std::find(kind.begin(), kind.end(), lower) != kind.end()) return true;
  }
  return internal::RegisteredFunction(name);
}

}  // namespace

bool HiddenColumn(std::string_view column) {
  const std::string lower = platform::AsciiLower(column);
  return lower.find("password") != std::string::npos || lower == "secret_answer";
}

struct GuardedQuery::State {
  std::vector<std::string> copy_names;  // the copies as made (the originals' own spelling)
  std::set<std::string> copies;         // their names in lower case
  std::set<std::string> tables;         // every table and view of the file, in lower case
  std::set<std::string> readable;       // those that may be read
  bool authorizer_installed = false;

  // Whether the statement may read `column` of `table` in schema `database`. A statement that
  // reads a table for its rows alone (count(*)) reads its column "", with the schema as the
  // statement names it (none: a temporary copy comes before the table of the file); such a name
  // that is no table names a common table expression of the statement.
  bool MayRead(const char* table, const char* column, const char* database) const {
    if (table == nullptr) return false;
    const std::string name = platform::AsciiLower(table);
    const bool copied = copies.contains(name);
    if (database == nullptr && column != nullptr && *column == '\0' && !copied && !tables.contains(name)) return true;
    const std::string schema = database != nullptr ? platform::AsciiLower(database) : copied ? "temp" : "main";
    if (schema == "temp") return copied;
    return schema == "main" && readable.contains(name);
  }
};

namespace {

int Authorize(void* data, int action, const char* first, const char* second, const char* database,
              const char* /*inner*/) {
  const auto& state = *static_cast<const GuardedQuery::State*>(data);
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE: return SQLITE_OK;
    case SQLITE_FUNCTION: return AllowedFunction(second) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_READ:
      if (!state.MayRead(first, second, database)) return SQLITE_DENY;
      return second != nullptr && HiddenColumn(second) ? SQLITE_IGNORE : SQLITE_OK;
    default: return SQLITE_DENY;  // every write, schema change, attach, pragma and transaction
  }
}

// The bounds of one run as the progress handler sees them, and why it stopped the statement.
// Pauses for pages move the deadline later (the run's and its functions'), up to the run's time
// in all, so that a run paused by pages still gets its whole time and holds its thread at most
// twice that.
struct RunWatch {
  Clock::time_point deadline;
  const std::function<bool()>* wanted = nullptr;
  Clock::time_point next_ask;
  const platform::GatedWork* turn = nullptr;
  internal::CallDeadline* functions = nullptr;
  Clock::time_point next_give_way{};
  Clock::duration pauses_left{};  // what the run may still pause
  Clock::duration paused{};
  QueryStop stop = QueryStop::kNone;
};

// Gives way to pages when they want every processor; the pause is not the run's time.
Clock::time_point GiveWay(RunWatch& watch, Clock::time_point now) {
  if (watch.turn == nullptr || now < watch.next_give_way || watch.pauses_left <= Clock::duration::zero()) return now;
  const Clock::duration pause = watch.turn->GiveWay(watch.pauses_left);
  if (pause > Clock::duration::zero()) {
    watch.pauses_left -= pause;
    watch.paused += pause;
    watch.deadline += pause;
    watch.next_ask += pause;
    if (watch.functions != nullptr) watch.functions->Extend(pause);
    now = Clock::now();
  }
  watch.next_give_way = now + kGiveWayEvery;
  return now;
}

int OnProgress(void* data) {
  auto& watch = *static_cast<RunWatch*>(data);
  const Clock::time_point now = GiveWay(watch, Clock::now());
  if (now >= watch.deadline) {
    watch.stop = QueryStop::kTime;
    return 1;
  }
  if (watch.wanted == nullptr || !*watch.wanted || now < watch.next_ask) return 0;
  watch.next_ask = now + kWantedEvery;
  bool wanted = true;
  try {
    wanted = (*watch.wanted)();
  } catch (...) {
    // The caller could not tell: the run goes on to its time.
  }
  if (wanted) return 0;
  watch.stop = QueryStop::kNotWanted;
  return 1;
}

// The handle's progress handler and longest value (the run's bytes, at most kLongestValue) for
// one run, taken back when it ends: the system's own statements make longer values.
class RunScope : private platform::NoCopy {
 public:
  RunScope(internal::Handle& handle, RunWatch& watch, std::size_t bytes) : handle_(handle), db_(handle.Db()) {
    length_before_ = sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, -1);
    const std::size_t longest = std::min(bytes, kLongestValue);
    if (longest < static_cast<std::size_t>(length_before_))
      sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, static_cast<int>(longest));
    sqlite3_progress_handler(db_, kProgressSteps, &OnProgress, &watch);
    handle_.deadline.Start(watch.deadline);
  }
  ~RunScope() {
    handle_.deadline.Stop();
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, length_before_);
  }

 private:
  internal::Handle& handle_;
  sqlite3* db_;
  int length_before_ = 0;
};

std::size_t RowBytes(sqlite3_stmt* row) {
  std::size_t bytes = 0;
  for (int i = 0; i < sqlite3_column_count(row); ++i) {
    const int type = sqlite3_column_type(row, i);
    bytes += type == SQLITE_TEXT || type == SQLITE_BLOB ? static_cast<std::size_t>(sqlite3_column_bytes(row, i))
                                                        : kNumberBytes;
  }
  return bytes;
}

struct BoundReached {};  // thrown out of the row loop when the result would pass its bound

}  // namespace

GuardedQuery::GuardedQuery(Connection& connection, QueryPolicy policy, StatementAuthor author)
    : connection_(connection), author_(author), state_(std::make_unique<State>()) {
  const auto& lease = connection_.SharedLease();
  internal::Handle& handle = lease->Use();
  try {
    for (const PrivateCopy& copy : policy.private_copies) {
      // The original's own definition, made a temporary table of the same name: the same columns,
      // declared types and collations, so that the copy reads back as the table does.
      std::string definition;
      std::string name;
      {
        internal::Statement find = handle.PrepareUncached(
            "SELECT name, sql FROM main.sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE");
        internal::Bind(find.Get(), 1, vb::Variant(copy.table));
        lease->Run(find.Get(), [&](sqlite3_stmt* row) {
          name = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
          definition = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
        });
      }
      const std::size_t columns = definition.find('(');
      if (name.empty() || columns == std::string::npos) RaiseDatabase("Database error: no such table: " + copy.table);
      handle.Exec("DROP TABLE IF EXISTS temp." + Quoted(name));
      handle.Exec("CREATE TEMP TABLE " + Quoted(name) + " " + definition.substr(columns));
      state_->copy_names.push_back(name);
      state_->copies.insert(platform::AsciiLower(name));
      internal::Statement fill = handle.PrepareUncached("INSERT INTO temp." + Quoted(name) + " SELECT * FROM main." +
                                                        Quoted(name) + " WHERE " + copy.condition);
      for (std::size_t i = 0; i < copy.parameters.size(); ++i)
        internal::Bind(fill.Get(), static_cast<int>(i) + 1, copy.parameters[i]);
      lease->Run(fill.Get());
    }
    // Without copies: every table and view of the file and the schema table, but no virtual
    // table (a full-text index reads through statements of its own, which the policy refuses; its
    // own tables are plain ones) and none of SQLite's catalogues of the handle (table functions,
    // pragma and statistics tables), which are no tables of the file. With copies: the shared ones.
    internal::Statement list = handle.PrepareUncached(
        "SELECT name, ifnull(sql, '') LIKE 'CREATE VIRTUAL%' FROM main.sqlite_schema WHERE type IN ('table', 'view')");
    lease->Run(list.Get(), [&](sqlite3_stmt* row) {
      const std::string name = platform::AsciiLower(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)));
      state_->tables.insert(name);
      if (policy.private_copies.empty() && sqlite3_column_int(row, 1) == 0) state_->readable.insert(name);
    });
    state_->tables.insert({"sqlite_master", "sqlite_schema", "sqlite_temp_master", "sqlite_temp_schema"});
    if (policy.private_copies.empty()) state_->readable.insert("sqlite_master");
    for (const std::string& table : policy.shared_tables) state_->readable.insert(platform::AsciiLower(table));
    handle.SetJudge(&Authorize, state_.get());
    state_->authorizer_installed = true;
  } catch (...) {
    Undo();
    throw;
  }
}

GuardedQuery::~GuardedQuery() { Undo(); }

void GuardedQuery::Undo() noexcept {
  try {
    const auto& lease = connection_.SharedLease();
    internal::Handle& handle = lease->Raw();
    if (state_->authorizer_installed) handle.SetJudge(nullptr, nullptr);
    state_->authorizer_installed = false;
    for (const std::string& name : state_->copy_names) handle.Exec("DROP TABLE IF EXISTS temp." + Quoted(name));
    state_->copy_names.clear();
    state_->copies.clear();
  } catch (...) {
    // The connection was closed first: its handle went back to the pool's end of life with it.
  }
}

QueryOutcome GuardedQuery::ForEachRow(std::string_view sql, const std::function<void(const RowView&)>& on_row,
                                      const QueryBounds& bounds, std::span<const vb::Variant> params) {
  const auto& lease = connection_.SharedLease();
  internal::Handle& handle = lease->Use();
  // A member's run takes a turn for members' statements, waiting for one no longer than it may
  // run; the club's a turn for the club's, waiting no longer than that either and then running all
  // the same. A run inside a transaction holds the file's lock and takes its turn at once.
  const Clock::time_point asked = Clock::now();
  const platform::GatedWork turn(asked + bounds.time, &bounds.wanted, sqlite3_get_autocommit(handle.Db()) == 0,
                                 author_ == StatementAuthor::kClub ? platform::GateKind::kClub
                                                                   : platform::GateKind::kMember);
  if (turn.Answer() != platform::GateAnswer::kGranted) {
    QueryOutcome refused;
    refused.stop = turn.Answer() == platform::GateAnswer::kBusy ? QueryStop::kBusy : QueryStop::kNotWanted;
    refused.waited = Clock::now() - asked;
    return refused;
  }
  // Its time counts from here: the wait for the turn is not its own.
  const Clock::time_point start = Clock::now();
  RunWatch watch{start + bounds.time, &bounds.wanted, start + kWantedEvery, &turn, &handle.deadline};
  watch.next_give_way = start + kGiveWayEvery;
  watch.pauses_left = bounds.time;
  const RunScope scope(handle, watch, bounds.bytes);
  internal::Statement statement = handle.PrepareUncached(sql);
  // The authorizer never hears of some statements that write (VACUUM): SQLite's own judgement.
  if (sqlite3_stmt_readonly(statement.Get()) == 0) RaiseDatabase("Database error: only a statement that reads may run");
  BindAll(statement.Get(), params);
  QueryOutcome outcome;
  const int columns = sqlite3_column_count(statement.Get());
  outcome.gave_columns = columns > 0;
  std::vector<int> kinds(static_cast<std::size_t>(columns), -1);
  std::size_t rows = 0;
  std::size_t bytes = 0;
  try {
    lease->Run(statement.Get(), [&](sqlite3_stmt* row) {
      const std::size_t size = RowBytes(row);
      if (rows == bounds.rows) outcome.stop = QueryStop::kRows;
      else if (size > bounds.bytes - bytes) outcome.stop = QueryStop::kBytes;
      if (outcome.stop != QueryStop::kNone) throw BoundReached{};
      ++rows;
      bytes += size;
      on_row(RowView(row, kinds));
    });
  } catch (const BoundReached&) {
    // The rows within the bound were handed over; the statement ends unfinished.
  } catch (const vb::RuntimeError&) {
    // A value longer than the bytes allow is a result that passes them.
    if (watch.stop == QueryStop::kNone && sqlite3_errcode(handle.Db()) == SQLITE_TOOBIG) watch.stop = QueryStop::kBytes;
    // A function that found the time past in the middle of its call.
    if (watch.stop == QueryStop::kNone && handle.deadline.Passed()) watch.stop = QueryStop::kTime;
    if (watch.stop == QueryStop::kNone) throw;
    outcome.stop = watch.stop;
  }
  outcome.waited = start - asked + watch.paused;
  return outcome;
}

std::vector<std::string> GuardedQuery::CopiesPresent() const {
  std::vector<std::string> present;
  const auto& lease = connection_.SharedLease();
  internal::Handle& handle = lease->Use();
  handle.SetJudge(nullptr, nullptr);
  {
    internal::Statement list = handle.PrepareUncached(
        "SELECT name FROM temp.sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite@_%' ESCAPE '@' ORDER BY "
        "name");
    lease->Run(list.Get(), [&](sqlite3_stmt* row) {
      present.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)));
    });
  }
  if (state_->authorizer_installed) handle.SetJudge(&Authorize, state_.get());
  return present;
}

}  // namespace db
