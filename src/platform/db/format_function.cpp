// src/platform/db/format_function.cpp: printf and format with their widths and precisions held
// to the handle's longest value.
//
// SQLite's printf repeats the precision of %c inside one step of a statement even when the
// value has long passed the handle's SQLITE_LIMIT_LENGTH (and works through every width and
// precision before it finds the value too long), so a count of a billion takes many seconds
// that no progress handler sees. Every handle therefore replaces printf and format with
// FnFormat: it reads the format as SQLite does, taking each "*" from the arguments in SQLite's
// order, and refuses as too long a format whose widths and precisions together pass the
// handle's longest value; a format within it is rendered by SQLite's own printf on a private
// in-memory connection of the handle, under the same longest value, so the result is SQLite's to
// the byte. Layer: platform (Tessel), database layer.
#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/db/internal.h"

namespace db::internal {

namespace {

// The next argument as SQLite takes a "*" from it (a 64-bit integer cut to an int), as a count:
// SQLite reads a negative width or precision by its size (and the smallest int as none).
class StarArguments {
 public:
  explicit StarArguments(std::span<sqlite3_value* const> args) : args_(args) {}
  long long Width() {
    const int value = Next();
    return value == INT_MIN ? 0 : std::llabs(value);
  }
  long long Precision() {
    const int value = Next();
    return value < 0 ? (value == INT_MIN ? 0 : -static_cast<long long>(value)) : value;
  }
  void Skip() {
    if (used_ < args_.size()) ++used_;
  }

 private:
  int Next() {
    if (used_ >= args_.size()) return 0;
    return static_cast<int>(sqlite3_value_int64(args_[used_++]));
  }
  std::span<sqlite3_value* const> args_;
  std::size_t used_ = 0;
};

// A run of digits as SQLite reads a width or precision (unsigned, kept to 31 bits); leaves `at`
// on the first character after it.
long long Digits(const char*& at) {
  unsigned value = 0;
  while (*at >= '0' && *at <= '9') value = value * 10 + static_cast<unsigned>(*at++ - '0');
  return static_cast<long long>(value & 0x7fffffffU);
}

// The width and the precision of the conversion whose flags start at `at`, added: flags, a width
// (digits or "*"), a precision ("." then digits or "*") and "l" or "ll", in the order and with
// the repeats SQLite accepts. Leaves `at` on the conversion's letter.
long long FieldLength(const char*& at, StarArguments& stars) {
  long long width = 0;
  long long precision = 0;
  for (bool done = false; !done;) {
    switch (*at) {
      case '-':
      case '+':
      case ' ':
      case '#':
      case '!':
      case '0':
      case ',': ++at; break;
      case 'l':
        if (*++at == 'l') ++at;
        done = true;
        break;
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9':
        width = Digits(at);
        done = *at != '.' && *at != 'l';
        break;
      case '*':
        width = stars.Width();
        ++at;
        done = *at != '.' && *at != 'l';
        break;
      case '.':
        if (*++at == '*') {
          precision = stars.Precision();
          ++at;
        } else {
          precision = Digits(at);
        }
        done = *at != 'l';
        break;
      default: done = true; break;
    }
  }
  return width + precision;
}

// Whether the widths and precisions of `format` add up to at most `longest`, each "*" taken from
// the arguments as SQLite takes it: every conversion's work and its least length are bounded by
// them, so a format that fits is rendered within the longest value's time.
bool FormatFits(const char* format, std::span<sqlite3_value* const> args, long long longest) {
  if (format == nullptr) return true;
  StarArguments stars(args);
  long long total = 0;
  for (const char* at = format; *at != '\0'; ++at) {
    if (*at != '%') continue;
    if (*++at == '\0') break;
    total += FieldLength(at, stars);
    if (total > longest) return false;
    // The conversion: "%%" and "%n" take no argument, the end of the format none either (SQLite
    // stops at a conversion it does not know: counting on past it only adds).
    if (*at == '\0') break;
    if (*at != '%' && *at != 'n') stars.Skip();
  }
  return true;
}

}  // namespace

Formatter::~Formatter() {
  for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
  sqlite3_close(db_);
}

sqlite3_stmt* Formatter::StatementFor(int argc) {
  // The formatter's connection is used only inside a call of its handle's printf, by the one
  // thread using that handle: no lock of SQLite's on every call, as on the handle.
  if (db_ == nullptr &&
      sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
          SQLITE_OK)
    return nullptr;
  if (statements_.size() <= static_cast<std::size_t>(argc)) statements_.resize(static_cast<std::size_t>(argc) + 1);
  sqlite3_stmt*& statement = statements_[static_cast<std::size_t>(argc)];
  if (statement == nullptr) {
    std::string sql = "SELECT printf(?";
    for (int i = 1; i < argc; ++i) sql += ", ?";
    sql += ")";
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
      return nullptr;
  }
  return statement;
}

void Formatter::Render(sqlite3_context* context, int argc, sqlite3_value** argv) {
  const int longest = sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LENGTH, -1);
  if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) return;  // SQLite's printf: Null
  const auto* format = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  if (!FormatFits(format, std::span<sqlite3_value* const>(argv + 1, static_cast<std::size_t>(argc - 1)), longest)) {
    sqlite3_result_error_toobig(context);
    return;
  }
  sqlite3_stmt* statement = StatementFor(argc);
  if (statement == nullptr) {
    sqlite3_result_error(context, "printf: the formatter could not be prepared", -1);
    return;
  }
  sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, longest);
  int rc = SQLITE_OK;
  for (int i = 0; i < argc && rc == SQLITE_OK; ++i) rc = sqlite3_bind_value(statement, i + 1, argv[i]);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    sqlite3_result_value(context, sqlite3_column_value(statement, 0));
  } else if (rc == SQLITE_TOOBIG) {
    sqlite3_result_error_toobig(context);
  } else {
    sqlite3_result_error(context, sqlite3_errmsg(db_), -1);
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
}

}  // namespace db::internal
