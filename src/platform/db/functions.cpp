// src/platform/db/functions.cpp: the run-time functions that statements call, registered on every
// handle under their names, the case-insensitive NOCASE collation in the reader's order, LIKE (and
// LikeAny, one pattern over many texts in one call) and BeginsWithLetter (a name filed under a
// letter, as the reader's order files it).
//
// Now(), Date(), DateAdd, DateDiff, DatePart, CDate, IIf, Val, InStr, Len, Mid, Left, Right,
// Trim, LTrim, RTrim, UCase and LCase compute with the run-time library (src/platform/vb), so a
// statement and a page agree. Dates go in as ISO texts (stored columns), as date texts in the
// connection's date order, or as day numbers; dates come out as ISO texts. A Null argument gives
// Null (IIf: a Null condition is false). InStr compares without regard to case, as the database
// compares texts. SQLite's own date() with arguments stays as it is: only Date() with no
// argument is the run time's. printf and format are SQLite's, with their widths and precisions
// held to the handle's longest value (format_function.cpp); replace, trim with a set and glob
// are SQLite's in a time the statement's bound holds (search_functions.cpp). Layer: platform
// (Tessel), database layer.
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/collation/reader_order.h"
#include "platform/db/connection.h"
#include "platform/db/internal.h"
#include "platform/db/search_functions.h"
#include "platform/value/ascii.h"
#include "platform/vb/dates.h"
#include "platform/vb/strings.h"

namespace db::internal {

namespace {

struct SqlError {
  std::string message;
};

std::string_view TextArg(sqlite3_value* value) {
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
  return std::string_view(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_value_bytes(value)));
}

bool IsNullArg(sqlite3_value* value) { return sqlite3_value_type(value) == SQLITE_NULL; }

vb::Variant VariantArg(sqlite3_value* value) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_NULL: return vb::Variant::Null();
    case SQLITE_INTEGER: return vb::Variant(static_cast<long long>(sqlite3_value_int64(value)));
    case SQLITE_FLOAT: return vb::Variant(sqlite3_value_double(value));
    default: return vb::Variant(std::string(TextArg(value)));
  }
}

// The text form of an argument as the run time writes it (numbers as CStr writes them).
std::string StringArg(sqlite3_value* value) {
  if (sqlite3_value_type(value) == SQLITE_TEXT || sqlite3_value_type(value) == SQLITE_BLOB)
    return std::string(TextArg(value));
  return VariantArg(value).ToText();
}

double NumberArg(sqlite3_value* value, const char* function) {
  const int type = sqlite3_value_type(value);
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return sqlite3_value_double(value);
  const vb::Variant v(std::string(TextArg(value)));
  if (!vb::IsNumeric(v)) throw SqlError{std::string(function) + ": a number argument is not numeric"};
  return vb::CDbl(v);
}

int IntArg(sqlite3_value* value, const char* function) {
  const double number = NumberArg(value, function);
  if (number < -2147483648.0 || number > 2147483647.0) throw SqlError{std::string(function) + ": overflow"};
  return static_cast<int>(std::nearbyint(number));
}

vb::DateTime DateArg(sqlite3_context* context, sqlite3_value* value, const char* function) {
  const int type = sqlite3_value_type(value);
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return vb::DateTime{sqlite3_value_double(value)};
  const std::string_view text = TextArg(value);
  if (auto iso = ParseIso(text)) return *iso;
  const auto* handle = static_cast<const Handle*>(sqlite3_user_data(context));
  if (auto date = vb::TryParseDateText(text, handle->date_order)) return *date;
  throw SqlError{std::string(function) + ": the argument is not a date"};
}

void ResultText(sqlite3_context* context, const std::string& text) {
  sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void ResultDate(sqlite3_context* context, vb::DateTime date) { ResultText(context, FormatIso(date)); }

void ResultNumber(sqlite3_context* context, double value) {
  if (std::floor(value) == value && std::fabs(value) < 9.0e15) {
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(value));
  } else {
    sqlite3_result_double(context, value);
  }
}

using Body = void (*)(sqlite3_context*, int, sqlite3_value**);

// Runs a function body, turning run-time errors into SQL errors (without the argument values).
template <Body body>
void Guarded(sqlite3_context* context, int argc, sqlite3_value** argv) {
  try {
    body(context, argc, argv);
  } catch (const CallPastTime&) {
    sqlite3_result_error_code(context, SQLITE_INTERRUPT);
  } catch (const SqlError& error) {
    sqlite3_result_error(context, error.message.c_str(), -1);
  } catch (const vb::RuntimeError& error) {
    sqlite3_result_error(context, error.what(), -1);
  } catch (const std::exception&) {
    sqlite3_result_error(context, "a function of the statement failed", -1);
  }
}

bool AnyNull(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i)
    if (IsNullArg(argv[i])) return true;
  return false;
}

#define NULL_IN_NULL_OUT          \
  if (AnyNull(argc, argv)) {      \
    sqlite3_result_null(context); \
    return;                       \
  }

void FnNow(sqlite3_context* context, int, sqlite3_value**) { ResultDate(context, vb::Now()); }
void FnDate(sqlite3_context* context, int, sqlite3_value**) { ResultDate(context, vb::Date()); }

void FnDateAdd(sqlite3_context* context, int argc, sqlite3_value** argv) {
  NULL_IN_NULL_OUT
  const std::string interval(TextArg(argv[0]));
  if (!vb::IsDateInterval(interval)) throw SqlError{"DateAdd: unknown interval"};
  ResultDate(context, vb::DateAdd(interval, NumberArg(argv[1], "DateAdd"), DateArg(context, argv[2], "DateAdd")));
}

void FnDateDiff(sqlite3_context* context, int argc, sqlite3_value** argv) {
  NULL_IN_NULL_OUT
  const std::string interval(TextArg(argv[0]));
  if (!vb::IsDateInterval(interval)) throw SqlError{"DateDiff: unknown interval"};
  sqlite3_result_int64(context, vb::DateDiff(interval, DateArg(context, argv[1], "DateDiff"),
                                             DateArg(context, argv[2], "DateDiff")));
}

void FnDatePart(sqlite3_context* context, int argc, sqlite3_value** argv) {
  NULL_IN_NULL_OUT
  const std::string interval(TextArg(argv[0]));
  if (!vb::IsDateInterval(interval)) throw SqlError{"DatePart: unknown interval"};
  sqlite3_result_int(context, vb::DatePart(interval, DateArg(context, argv[1], "DatePart")));
}

void FnCDate(sqlite3_context* context, int argc, sqlite3_value** argv) {
  NULL_IN_NULL_OUT
  ResultDate(context, DateArg(context, argv[0], "CDate"));
}

void FnIIf(sqlite3_context* context, int, sqlite3_value** argv) {
  bool condition = false;
  const int type = sqlite3_value_type(argv[0]);
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
    condition = sqlite3_value_double(argv[0]) != 0;
  } else if (type != SQLITE_NULL) {
    condition = vb::CBool(VariantArg(argv[0]));
  }
  sqlite3_result_value(context, condition ? argv[1] : argv[2]);
}

void FnVal(sqlite3_context* context, int argc, sqlite3_value** argv) {
  NULL_IN_NULL_OUT
  const int type = sqlite3_value_type(argv[0]);
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
    sqlite3_result_value(context, argv[0]);
    return;
  }
  ResultNumber(context, vb::Val(TextArg(argv[0])));
}

void FnInStr(sqlite3_context* context, int argc, sqlite3_value** argv) {
  NULL_IN_NULL_OUT
  int result = 0;
  if (argc == 2) {
    result = vb::InStr(StringArg(argv[0]), StringArg(argv[1]), vb::CompareMode::kText);
  } else {
    vb::CompareMode mode = vb::CompareMode::kText;
    if (argc == 4) mode = IntArg(argv[3], "InStr") == 0 ? vb::CompareMode::kBinary : vb::CompareMode::kText;
    result = vb::InStr(IntArg(argv[0], "InStr"), StringArg(argv[1]), StringArg(argv[2]), mode);
  }
  sqlite3_result_int(context, result);
}

void FnLen(sqlite3_context* context, int argc, sqlite3_value** argv) {
  NULL_IN_NULL_OUT
  sqlite3_result_int(context, vb::Len(StringArg(argv[0])));
}

void FnMid(sqlite3_context* context, int argc, sqlite3_value** argv) {
  NULL_IN_NULL_OUT
  if (argc == 2) {
    ResultText(context, vb::Mid(StringArg(argv[0]), IntArg(argv[1], "Mid")));
  } else {
    ResultText(context, vb::Mid(StringArg(argv[0]), IntArg(argv[1], "Mid"), IntArg(argv[2], "Mid")));
  }
}

void FnLeft(sqlite3_context* context, int argc, sqlite3_value** argv) {
  NULL_IN_NULL_OUT
  ResultText(context, vb::Left(StringArg(argv[0]), IntArg(argv[1], "Left")));
}

void FnRight(sqlite3_context* context, int argc, sqlite3_value** argv) {
  NULL_IN_NULL_OUT
  ResultText(context, vb::Right(StringArg(argv[0]), IntArg(argv[1], "Right")));
}

template <std::string (*fn)(std::string_view)>
void TextFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
  NULL_IN_NULL_OUT
  ResultText(context, fn(StringArg(argv[0])));
}

#undef NULL_IN_NULL_OUT

void FnFormat(sqlite3_context* context, int argc, sqlite3_value** argv) {
  static_cast<Handle*>(sqlite3_user_data(context))->formatter.Render(context, argc, argv);
}

void FnLike(sqlite3_context* context, int argc, sqlite3_value** argv) {
  // like(pattern, text[, escape]) is how SQLite calls "text LIKE pattern [ESCAPE e]".
  if (AnyNull(argc, argv)) {
    sqlite3_result_null(context);
    return;
  }
  std::optional<char32_t> escape;
  if (argc == 3) {
    const std::string_view e = TextArg(argv[2]);
    if (e.empty()) throw SqlError{"ESCAPE expression must be a single character"};
    escape = static_cast<unsigned char>(e[0]);
  }
  // The pattern is nearly always the same for every row of a statement: it is read once and kept
  // with the statement's argument (SQLite drops it when the argument changes).
  const bool plain_text = sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_type(argv[1]) == SQLITE_TEXT;
  const std::string pattern_text = plain_text ? std::string() : StringArg(argv[0]);
  const std::string_view pattern = plain_text ? TextArg(argv[0]) : std::string_view(pattern_text);
  const std::string text_text = plain_text ? std::string() : StringArg(argv[1]);
  const std::string_view text = plain_text ? TextArg(argv[1]) : std::string_view(text_text);
  if (const auto* kept = static_cast<const LikePattern*>(sqlite3_get_auxdata(context, 0));
      kept != nullptr && kept->SameAs(pattern, escape)) {
    sqlite3_result_int(context, kept->Matches(text, DeadlineOf(context)) ? 1 : 0);
    return;
  }
  auto made = std::make_unique<LikePattern>(pattern, escape);
  sqlite3_result_int(context, made->Matches(text, DeadlineOf(context)) ? 1 : 0);
  sqlite3_set_auxdata(context, 0, made.release(), [](void* kept) { delete static_cast<LikePattern*>(kept); });
}

// LikeAny(pattern, text1, text2, ...) is "(text1 LIKE pattern OR text2 LIKE pattern OR ...)" in
// one call per row: 1 when a text matches, else Null when the pattern or a text is Null, else 0.
// BeginsWithLetter(text, letter): 1 when the text's first letter is the letter as a reader files
// it (platform/collation: "Ärger" under "A"), else 0; Null when either is Null.
void FnBeginsWithLetter(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) {
    sqlite3_result_null(context);
    return;
  }
  sqlite3_result_int(context, platform::BeginsWithLetter(TextArg(argv[0]), TextArg(argv[1])) ? 1 : 0);
}

void FnLikeAny(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (argc < 2) throw SqlError{"LikeAny takes a pattern and at least one text"};
  if (IsNullArg(argv[0])) {
    sqlite3_result_null(context);
    return;
  }
  const std::string pattern_text = sqlite3_value_type(argv[0]) == SQLITE_TEXT ? std::string() : StringArg(argv[0]);
  const std::string_view pattern =
      sqlite3_value_type(argv[0]) == SQLITE_TEXT ? TextArg(argv[0]) : std::string_view(pattern_text);
  std::unique_ptr<LikePattern> made;
  const auto* like = static_cast<const LikePattern*>(sqlite3_get_auxdata(context, 0));
  if (like == nullptr || !like->SameAs(pattern, std::nullopt)) {
    made = std::make_unique<LikePattern>(pattern, std::nullopt);
    like = made.get();
  }
  int result = 0;  // 1 a match, -1 a Null and no match
  for (int i = 1; i < argc && result != 1; ++i) {
    const int type = sqlite3_value_type(argv[i]);
    if (type == SQLITE_NULL) {
      result = -1;
    } else if (like->Matches(type == SQLITE_TEXT ? TextArg(argv[i]) : StringArg(argv[i]), DeadlineOf(context))) {
      result = 1;
    }
  }
  if (result < 0) {
    sqlite3_result_null(context);
  } else {
    sqlite3_result_int(context, result);
  }
  if (made) sqlite3_set_auxdata(context, 0, made.release(), [](void* kept) { delete static_cast<LikePattern*>(kept); });
}

// ReaderKey(text): the bytes a sort key column holds for the text (platform::ReaderSortKey), a
// blob; Null for a Null.
void FnReaderKey(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (argc != 1 || IsNullArg(argv[0])) {
    sqlite3_result_null(context);
    return;
  }
  const std::string key = platform::ReaderSortKey(StringArg(argv[0]));
  sqlite3_result_blob64(context, key.data(), key.size(), SQLITE_TRANSIENT);
}

int CollateReader(void*, int length_a, const void* a, int length_b, const void* b) {
  return platform::OrderAsReader(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(length_a)),
                                 std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(length_b)));
}

constexpr int kPure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
constexpr int kVolatile = SQLITE_UTF8;  // reads the clock or the connection's date order

struct Entry {
  const char* name;
  int args;
  int flags;
  Body body;
};

constexpr Entry kEntries[] = {
    {"Now", 0, kVolatile, &Guarded<FnNow>},
    {"Date", 0, kVolatile, &Guarded<FnDate>},
    {"DateAdd", 3, kVolatile, &Guarded<FnDateAdd>},
    {"DateDiff", 3, kVolatile, &Guarded<FnDateDiff>},
    {"DatePart", 2, kVolatile, &Guarded<FnDatePart>},
    {"CDate", 1, kVolatile, &Guarded<FnCDate>},
    {"IIf", 3, kPure, &Guarded<FnIIf>},
    {"Val", 1, kPure, &Guarded<FnVal>},
    {"InStr", 2, kPure, &Guarded<FnInStr>},
    {"InStr", 3, kPure, &Guarded<FnInStr>},
    {"InStr", 4, kPure, &Guarded<FnInStr>},
    {"Len", 1, kPure, &Guarded<FnLen>},
    {"Mid", 2, kPure, &Guarded<FnMid>},
    {"Mid", 3, kPure, &Guarded<FnMid>},
    {"Left", 2, kPure, &Guarded<FnLeft>},
    {"Right", 2, kPure, &Guarded<FnRight>},
    {"Trim", 1, kPure, &Guarded<TextFunction<&vb::Trim>>},
    {"LTrim", 1, kPure, &Guarded<TextFunction<&vb::LTrim>>},
    {"RTrim", 1, kPure, &Guarded<TextFunction<&vb::RTrim>>},
    {"UCase", 1, kPure, &Guarded<TextFunction<&vb::UCase>>},
    {"LCase", 1, kPure, &Guarded<TextFunction<&vb::LCase>>},
    {"VisibleName", 1, kPure, &Guarded<TextFunction<&vb::VisibleName>>},
    {"NameKey", 1, kPure, &Guarded<TextFunction<&vb::NameKey>>},
    {"ReaderKey", 1, kPure, &Guarded<FnReaderKey>},
    {"like", 2, kPure, &Guarded<FnLike>},
    {"like", 3, kPure, &Guarded<FnLike>},
    {"LikeAny", -1, kPure, &Guarded<FnLikeAny>},
    {"BeginsWithLetter", 2, kPure, &Guarded<FnBeginsWithLetter>},
    {"printf", -1, kPure, &Guarded<FnFormat>},
    {"format", -1, kPure, &Guarded<FnFormat>},
    {"replace", 3, kPure, &Guarded<FnReplace>},
    {"trim", 2, kPure, &Guarded<FnTrimSet>},
    {"ltrim", 2, kPure, &Guarded<FnLTrimSet>},
    {"rtrim", 2, kPure, &Guarded<FnRTrimSet>},
    {"glob", 2, kPure, &Guarded<FnGlob>},
};

}  // namespace

bool RegisteredFunction(std::string_view name) {
  return std::any_of(std::begin(kEntries), std::end(kEntries),
                     [&](const Entry& entry) { return platform::SameIgnoringCase(entry.name, name); });
}

void RegisterFunctions(Handle& handle) {
  sqlite3* db = handle.Db();
  for (const Entry& entry : kEntries) {
    if (sqlite3_create_function_v2(db, entry.name, entry.args, entry.flags, &handle, entry.body, nullptr, nullptr,
                                   nullptr) != SQLITE_OK)
      RaiseDatabase(std::string("Registering the SQL function ") + entry.name + " failed");
  }
  // The reader's order under a name of its own, which no declaration in a file uses: a statement
  // asks for it ("ORDER BY x COLLATE READER"); SQLite's NOCASE, BINARY and RTRIM keep their meaning.
  if (sqlite3_create_collation_v2(db, kReaderCollation, SQLITE_UTF8, nullptr, &CollateReader, nullptr) != SQLITE_OK)
    RaiseDatabase("Registering the READER collation failed");
}

}  // namespace db::internal
