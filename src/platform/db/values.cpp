// src/platform/db/values.cpp: column kinds, ISO date texts and the conversions between
// vb::Variant and SQLite values; the case-insensitive text comparison and LIKE matcher.
//
// Storage conventions: date/time as "YYYY-MM-DD HH:MM:SS" local time, yes/no as 1/0, whole
// numbers as integers, DOUBLE as floating point. Layer: platform (Tessel), database layer.
#include "platform/db/internal.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/collation/reader_order.h"
#include "platform/db/wildcard_walk.h"
#include "platform/value/ascii.h"
#include "platform/vb/dates.h"

namespace db::internal {

namespace {

// Carries values between vb::Variant and SQLite in both directions, and supplies the text matching
// that goes with them. A declared column type is reduced to a ColumnKind by substring tests.
// ConvertForColumn brings a value into the form a kind holds, Bind writes a variant to a statement
// parameter, and ReadColumn combines the kind with the stored SQLite type to rebuild a variant.
// FormatIso and ParseIso are the two halves of the date text form. CompareNoCase and LikePattern
// decode and fold through the same helpers, so they agree on which letters are equal.
bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Needs exactly count digits; a sign or blank fails. out is written only on success, so a failed
// read leaves the caller's field alone.
bool ReadDigits(std::string_view text, std::size_t pos, std::size_t count, int& out) {
  if (pos + count > text.size()) return false;
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  out = value;
  return true;
}

// Whole-number storage: banker's rounding as the run time rounds.
std::int64_t RoundHalfEven(double value) { return static_cast<std::int64_t>(std::nearbyint(value)); }

[[noreturn]] void RaiseKind(std::string_view column, const char* kind) {
  RaiseDatabase("The value assigned to field " + std::string(column) + " is not a valid " + kind + " value");
}

}  // namespace

[[noreturn]] void RaiseDatabase(const std::string& message) { throw vb::RuntimeError(vb::kErrDatabase, message); }

// The first test that hits wins, so their order matters. "BIGINT" stops at INT, while
// "VARCHAR(50)" passes the earlier tests and stops at CHAR. BIT must be the whole declaration.
ColumnKind KindFromDeclaredType(const char* declared_type) {
  if (declared_type == nullptr) return ColumnKind::kUnknown;
  const std::string upper = platform::AsciiUpper(declared_type);
  if (Contains(upper, "DATE") || Contains(upper, "TIME")) return ColumnKind::kDateTime;
  if (Contains(upper, "YESNO") || Contains(upper, "BOOL") || upper == "BIT") return ColumnKind::kYesNo;
  if (Contains(upper, "INT") || Contains(upper, "COUNTER") || Contains(upper, "LONG")) return ColumnKind::kInteger;
  if (Contains(upper, "REAL") || Contains(upper, "DOUB") || Contains(upper, "FLOA") || Contains(upper, "NUMERIC") ||
      Contains(upper, "DECIMAL") || Contains(upper, "CURRENCY"))
    return ColumnKind::kDouble;
  if (Contains(upper, "CHAR") || Contains(upper, "TEXT") || Contains(upper, "CLOB") || Contains(upper, "MEMO"))
    return ColumnKind::kText;
  return ColumnKind::kUnknown;
}

// Zero padding gives a four-digit year exactly 19 characters, the length ReadColumn looks for, and
// makes the texts sort in date order.
std::string FormatIso(vb::DateTime date) {
  const vb::DateFields f = vb::ToFields(date);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
                f.second);
  return buffer;
}

// Accepts a date alone, or one followed by a blank or T and HH:MM, then optional seconds and a
// fraction. Any other trailing text, such as a zone letter, gives nullopt.
std::optional<vb::DateTime> ParseIso(std::string_view text) {
  vb::DateFields f;
  // The length test comes first because it makes reading positions 4 and 7 valid.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  if (!ReadDigits(text, 0, 4, f.year) || !ReadDigits(text, 5, 2, f.month) || !ReadDigits(text, 8, 2, f.day))
    return std::nullopt;
  f.hour = f.minute = f.second = 0;
  std::size_t pos = 10;
  if (pos < text.size()) {
    if (text[pos] != ' ' && text[pos] != 'T') return std::nullopt;
    // With pos at 10 this asks for 16 characters: the separator, two hour digits, a colon at 13
    // and two minute digits.
    if (text.size() < pos + 6 || text[pos + 3] != ':') return std::nullopt;
    if (!ReadDigits(text, pos + 1, 2, f.hour) || !ReadDigits(text, pos + 4, 2, f.minute)) return std::nullopt;
    pos += 6;
    if (pos < text.size()) {
      if (text[pos] != ':' || !ReadDigits(text, pos + 1, 2, f.second)) return std::nullopt;
      pos += 3;
      if (pos < text.size()) {
        if (text[pos] != '.') return std::nullopt;
        // The fraction is checked for digits and then dropped, so "10:15:30.75" gives second 30.
        for (++pos; pos < text.size(); ++pos)
          if (!std::isdigit(static_cast<unsigned char>(text[pos]))) return std::nullopt;
      }
    }
  }
  // The month has to be in range before DaysInMonth is asked about it below.
  if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > 31 || f.hour > 23 || f.minute > 59 || f.second > 59)
    return std::nullopt;
  if (f.year < 100) return std::nullopt;
  if (f.day > vb::DaysInMonth(f.year, f.month)) return std::nullopt;  // 31 April and the like
  // An error raised by FromFields becomes nullopt too, so callers have a single failure result to
  // test.
  try {
    return vb::FromFields(f);
  } catch (const vb::RuntimeError&) {
    return std::nullopt;
  }
}

// index counts from 1, as SQLite numbers its parameters. Empty and Null both store NULL.
void Bind(sqlite3_stmt* stmt, int index, const vb::Variant& value) {
  int rc = SQLITE_OK;
  switch (value.Type()) {
    case vb::VarType::Empty:
    case vb::VarType::Null: rc = sqlite3_bind_null(stmt, index); break;
    case vb::VarType::Boolean: rc = sqlite3_bind_int(stmt, index, value.BoolValue() ? 1 : 0); break;
    case vb::VarType::Integer: rc = sqlite3_bind_int(stmt, index, value.IntegerValue()); break;
    case vb::VarType::Long: rc = sqlite3_bind_int64(stmt, index, value.LongValue()); break;
    case vb::VarType::Double: rc = sqlite3_bind_double(stmt, index, value.DoubleValue()); break;
    case vb::VarType::Date: {
      const std::string iso = FormatIso(value.DateValue());
      // SQLITE_TRANSIENT makes SQLite take its own copy; iso is destroyed at the end of this
      // block, before the statement runs.
      rc = sqlite3_bind_text(stmt, index, iso.data(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
      break;
    }
    case vb::VarType::String: {
      const std::string& text = value.TextValue();
      // The explicit length keeps zero bytes inside the text, and the copy frees the statement
      // from the variant's lifetime.
      rc = sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      break;
    }
  }
  // SQLITE_RANGE means that index lies outside the statement's parameters, so it gets a message of
  // its own.
  if (rc == SQLITE_RANGE) RaiseDatabase("The statement has fewer placeholders than values were given");
  if (rc != SQLITE_OK) RaiseDatabase(std::string("Binding a value failed: ") + sqlite3_errstr(rc));
}

// The kind is tried first. When the stored type does not suit it, control leaves the first switch
// and the stored type alone decides, so a text in a yes/no column comes back as text.
vb::Variant ReadColumn(sqlite3_stmt* stmt, int column, ColumnKind kind) {
  // The type is asked for before any value is fetched, because fetching may convert the value and
  // leave its reported type undefined.
  const int type = sqlite3_column_type(stmt, column);
  if (type == SQLITE_NULL) return vb::Variant::Null();
  switch (kind) {
    case ColumnKind::kYesNo:
      // Any nonzero number is true, so both 1 and -1 read as yes.
      if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return vb::Variant(sqlite3_column_double(stmt, column) != 0);
      break;
    case ColumnKind::kDateTime:
      if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return vb::Variant(vb::DateTime{sqlite3_column_double(stmt, column)});
      if (type == SQLITE_TEXT) {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        // The byte count is asked for after the text, so it measures the UTF-8 form. The view
        // points into SQLite's memory, which is why a std::string copy is returned when parsing
        // fails.
        const std::string_view text(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
        if (auto date = ParseIso(text)) return vb::Variant(*date);
        return vb::Variant(std::string(text));
      }
      break;
    case ColumnKind::kDouble:
      // A whole number stored in such a column still reads as a Double: 3 gives 3.0.
      if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return vb::Variant(sqlite3_column_double(stmt, column));
      break;
    default: break;
  }
  switch (type) {
    case SQLITE_INTEGER: return vb::Variant(static_cast<long long>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT: return vb::Variant(sqlite3_column_double(stmt, column));
    default: {
      const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      // SQLite can return a null pointer here, for instance for an empty blob, and a std::string
      // must not be built from one.
      std::string text(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
      // A computed column (no declared type) that holds an ISO date/time text is a date, as the
      // same expression over date columns gives a date in the run time.
      if (kind == ColumnKind::kUnknown && text.size() == 19) {
        // Only the full date and time form has this length; a bare "2024-03-05" in a computed
        // column stays text.
        if (auto date = ParseIso(text)) return vb::Variant(*date);
      }
      return vb::Variant(std::move(text));
    }
  }
}

// Null and Empty become Null for every kind. A value that does not fit its kind raises a database
// error naming the column.
vb::Variant ConvertForColumn(const vb::Variant& value, ColumnKind kind, std::string_view column, vb::DateOrder order) {
  if (value.IsNull() || value.IsEmpty()) return vb::Variant::Null();
  const vb::VarType type = value.Type();
  switch (kind) {
    case ColumnKind::kDateTime:
      if (type == vb::VarType::Date) return value;
      if (type == vb::VarType::String) {
        auto date = vb::TryParseDateText(value.TextValue(), order);
        if (!date) RaiseKind(column, "date/time");
        return vb::Variant(*date);
      }
      if (type == vb::VarType::Double || type == vb::VarType::Long || type == vb::VarType::Integer)
        return vb::Variant(vb::DateTime{vb::CDbl(value)});
      // RaiseKind does not return, so control cannot run on into the yes/no case.
      RaiseKind(column, "date/time");
    case ColumnKind::kYesNo:
      if (type == vb::VarType::Boolean) return value;
      if (value.IsNumber()) return vb::Variant(vb::CDbl(value) != 0);
      // CBool's own error does not name the column, so it is replaced by one that does.
      try {
        return vb::Variant(vb::CBool(value));
      } catch (const vb::RuntimeError&) {
        RaiseKind(column, "yes/no");
      }
    case ColumnKind::kInteger:
      // True becomes -1 in a number column, the run time's numeric value of True, whereas Bind
      // writes a Boolean itself as 1.
      if (type == vb::VarType::Boolean) return vb::Variant(value.BoolValue() ? -1 : 0);
      // Dates are refused outright, before the numeric test; a text that reads as a number is
      // accepted.
      if (type == vb::VarType::Date || !vb::IsNumeric(value)) RaiseKind(column, "number");
      // Ties go to the even neighbour: 2.5 is stored as 2 and 3.5 as 4.
      return vb::Variant(static_cast<long long>(RoundHalfEven(vb::CDbl(value))));
    case ColumnKind::kDouble:
      if (type == vb::VarType::Boolean) return vb::Variant(value.BoolValue() ? -1.0 : 0.0);
      if (type == vb::VarType::Date || !vb::IsNumeric(value)) RaiseKind(column, "number");
      return vb::Variant(vb::CDbl(value));
    case ColumnKind::kText:
      if (type == vb::VarType::String) return value;
      return vb::Variant(vb::CStr(value));
    case ColumnKind::kUnknown: return value;
  }
  return value;
}

// ---- Case-insensitive comparison -------------------------------------------------------------

namespace {

// Next code point of UTF-8 text; an invalid byte counts as one character (its own value).
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  // pos must be inside the text. Every path moves it on by at least one byte, which is what ends
  // the callers' loops.
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte < 0x80) {
    ++pos;
    return byte;
  }
  int length = 0;
  char32_t cp = 0;
  // Example: the bytes C3 89 give 0x03 from the lead byte, then 0x03 << 6 | 0x09 = 0xC9.
  if ((byte & 0xE0) == 0xC0) {
    length = 2;
    cp = byte & 0x1F;
  } else if ((byte & 0xF0) == 0xE0) {
    length = 3;
    cp = byte & 0x0F;
  } else if ((byte & 0xF8) == 0xF0) {
    length = 4;
    cp = byte & 0x07;
  } else {
    ++pos;
    return byte;
  }
  // A sequence cut off by the end of the text counts as a single invalid byte.
  if (pos + static_cast<std::size_t>(length) > text.size()) {
    ++pos;
    return byte;
  }
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
    // Only the lead byte is consumed, so the byte that broke the sequence is decoded afresh by the
    // next call.
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return byte;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  pos += static_cast<std::size_t>(length);
  return cp;
}

// Lower-case fold of ASCII, Latin-1 and Latin Extended-A letters.
char32_t Fold(char32_t c) {
  if (c < 0x80) return static_cast<unsigned char>(platform::AsciiLower(static_cast<char>(c)));
  // Capitals lie 32 below their small letters, so 0xC9 becomes 0xE9. 0xD7 is the multiplication
  // sign, not a letter.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c < 0x100 || c > 0x17F) return c;
  if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
  // The small form of this letter lies back in Latin-1, outside the pairing used below.
  if (c == 0x178) return 0xFF;
  // Here capitals are even and their small letters follow: 0x100 becomes 0x101, and 0x101 stays.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
  // In these ranges the capitals are odd instead: 0x139 becomes 0x13A, and 0x13A stays.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
  return c;
}

}  // namespace

// Orders by folded code point, not by a language's alphabet, and returns -1, 0 or 1.
int CompareNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[j]);
    char32_t fa;
    char32_t fb;
    // Two ASCII bytes skip the decoder; the result is the same as in the other branch.
    if (ca < 0x80 && cb < 0x80) {
      fa = Fold(ca);
      fb = Fold(cb);
      ++i;
      ++j;
    } else {
      fa = Fold(NextCodePoint(a, i));
      fb = Fold(NextCodePoint(b, j));
    }
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  // One text is a prefix of the other, and the shorter sorts first: "ab" before "abc".
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

namespace {

bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

// Translates the pattern once into folded literals and negative wildcard marks, so a literal can
// never be mistaken for a wildcard.
LikePattern::LikePattern(std::string_view pattern, std::optional<char32_t> escape, bool star_wildcards)
    : source_(pattern), escape_(escape) {
  items_.reserve(pattern.size());
  for (std::size_t pos = 0; pos < pattern.size();) {
    const char32_t c = NextCodePoint(pattern, pos);
    // The escape is tested before the wildcards and makes the next character a literal. As the
    // last character of the pattern it stands for itself.
    if (escape && c == *escape && pos < pattern.size()) {
      items_.push_back(static_cast<long>(Fold(NextCodePoint(pattern, pos))));
    } else if (c == '%' || (star_wildcards && c == '*')) {
      items_.push_back(kAnyRun);
    } else if (c == '_' || (star_wildcards && c == '?')) {
      items_.push_back(kAnyOne);
      has_any_one_ = true;
    } else {
      items_.push_back(static_cast<long>(Fold(c)));
    }
    // Wildcard marks are negative, so only a literal outside ASCII clears the flag.
    if (items_.back() >= 0x80) ascii_ = false;
  }
}

bool LikePattern::Matches(std::string_view text, CallDeadline* deadline) const {
  // Bytes of a multi-byte character never equal an ASCII literal, and a run may skip any bytes, so
  // an ASCII pattern can walk raw bytes. A single-character wildcard must take a whole character,
  // so it also needs an ASCII text.
  if (ascii_ && (!has_any_one_ || IsAscii(text))) return MatchesBytes(text, deadline);
  return MatchesCodePoints(text, deadline);
}

bool LikePattern::MatchesBytes(std::string_view text, CallDeadline* deadline) const {
  return WalkWildcards(
      items_, text.size(),
      [text](long item, std::size_t i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        return static_cast<char32_t>(item) ==
               static_cast<char32_t>(static_cast<unsigned char>(platform::AsciiLower(static_cast<char>(byte))));
      },
      deadline);
}

bool LikePattern::MatchesCodePoints(std::string_view text, CallDeadline* deadline) const {
  std::vector<char32_t> folded;
  folded.reserve(text.size());
  // Decoding first makes each index one character, and each is folded once however often the walk
  // goes back.
  for (std::size_t pos = 0; pos < text.size();) folded.push_back(Fold(NextCodePoint(text, pos)));
  return WalkWildcards(
      items_, folded.size(), [&folded](long item, std::size_t i) { return static_cast<char32_t>(item) == folded[i]; },
      deadline);
}

// Translates the pattern on every call; for many texts, one LikePattern can be kept and reused.
bool LikeMatch(std::string_view text, std::string_view pattern, std::optional<char32_t> escape, bool star_wildcards) {
  return LikePattern(pattern, escape, star_wildcards).Matches(text);
}

}  // namespace db::internal
