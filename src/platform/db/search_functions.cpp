// src/platform/db/search_functions.cpp: replace, trim with a set of characters and glob, SQLite's
// functions of those names in a time that a statement's bound can hold.
//
// SQLite's own compare a pattern at every place of a text (replace), look up every character of
// the set at every character of the text (trim, ltrim and rtrim with a second argument), or go
// back over the text at every "*" of a glob: one call works a text's length times a pattern's
// inside one step of the statement, where no progress handler sees it. Every handle therefore
// replaces them with these, which give SQLite's results byte for byte: replace searches with
// memmem (linear) and counts its work on the run's deadline, trim looks the characters of the text up in the set once each, and glob reads
// its pattern as SQLite does (code points as SQLite decodes them, "*", "?" and "[...]" classes)
// and walks it with the walk of LIKE (wildcard_walk.h), which counts its work on the run's
// deadline. (instr with two arguments is the run time's InStr, which searches with memmem too.)
// Layer: platform (Tessel), database layer.
#include "platform/db/search_functions.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/wildcard_walk.h"
#include "platform/vb/strings.h"

namespace db::internal {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

std::string_view Bytes(const unsigned char* text, int length) {
  return std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

}  // namespace

CallDeadline* DeadlineOf(sqlite3_context* context) {
  return &static_cast<Handle*>(sqlite3_user_data(context))->deadline;
}

// replace(X, Y, Z): every Y in X, from the left and without overlap, replaced by Z, byte by byte;
// X itself (as text) when Y is empty or starts with a zero byte; Null when any is Null; too long
// when the result passes the handle's longest value.
void FnReplace(sqlite3_context* context, int, sqlite3_value** argv) {
  const unsigned char* text = sqlite3_value_text(argv[0]);
  if (text == nullptr) return;
  const std::string_view from = Bytes(text, sqlite3_value_bytes(argv[0]));
  const unsigned char* pattern = sqlite3_value_text(argv[1]);
  if (pattern == nullptr) return;
  if (pattern[0] == 0) {
    sqlite3_result_text64(context, from.data(), from.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return;
  }
  const std::string_view sought = Bytes(pattern, sqlite3_value_bytes(argv[1]));
  const unsigned char* replacement = sqlite3_value_text(argv[2]);
  if (replacement == nullptr) return;
  const std::string_view put = Bytes(replacement, sqlite3_value_bytes(argv[2]));
  const auto longest =
      static_cast<std::size_t>(sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LENGTH, -1));
  std::string out;
  out.reserve(from.size());
  std::size_t done = 0;
  CallDeadline* deadline = DeadlineOf(context);
  for (std::size_t at = vb::FindBytes(from, sought, 0); at != std::string_view::npos;
       at = vb::FindBytes(from, sought, done)) {
    deadline->Spend(at - done + put.size());  // a value made of many short pieces takes a while
    out.append(from.substr(done, at - done)).append(put);
    done = at + sought.size();
    // SQLite's replace stops at the replacement that takes its result past the longest value.
    if (put.size() > sought.size() && out.size() + (from.size() - done) > longest) {
      sqlite3_result_error_toobig(context);
      return;
    }
  }
  out.append(from.substr(done));
  sqlite3_result_text64(context, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

namespace {

// The characters of a trim's set as SQLite splits it (up to its first zero byte: a byte below
// 0xC0 alone, or a byte from 0xC0 with the continuation bytes after it), each with its first
// place in the set: SQLite takes, at each end of the text, the set's first character that the
// text begins (or ends) with.
class TrimSet {
 public:
  explicit TrimSet(const unsigned char* set) {
    single_.fill(kAbsent);
    std::size_t place = 0;
    for (const unsigned char* at = set; *at != 0; ++place) {
      const unsigned char* start = at;
      if (*at++ >= 0xC0) {
        while (IsContinuation(*at)) ++at;
      }
      const std::size_t length = static_cast<std::size_t>(at - start);
      if (length == 1 && *start < 0xC0) {
        single_[*start] = std::min(single_[*start], place);
      } else {
        led_.emplace(Bytes(start, static_cast<int>(length)), place);  // the first place is kept
        led_lengths_.insert(length);
      }
    }
    empty_ = place == 0;
  }
  bool Empty() const { return empty_; }

  // The length of the set's first character that `text` begins with (0: none).
  std::size_t Leading(std::string_view text, CallDeadline* deadline) const {
    const auto first = static_cast<unsigned char>(text[0]);
    if (first < 0xC0) return single_[first] == kAbsent ? 0 : 1;
    Choice best;
    for (const std::size_t length : led_lengths_) {
      if (length > text.size()) break;
      deadline->Spend(length);
      best.Consider(led_, text.substr(0, length));
    }
    return best.length;
  }

  // The length of the set's first character that `text` ends with (0: none): a byte below 0xC0
  // alone, or the text's last byte from 0xC0 with the continuation bytes after it.
  std::size_t Trailing(std::string_view text, CallDeadline* deadline) const {
    const auto byte = [text](std::size_t from_end) { return static_cast<unsigned char>(text[text.size() - from_end]); };
    Choice best;
    if (byte(1) < 0xC0 && single_[byte(1)] != kAbsent) best = Choice{single_[byte(1)], 1};
    const std::size_t longest = led_lengths_.empty() ? 0 : *led_lengths_.rbegin();
    std::size_t length = 1;
    while (length <= longest && length < text.size() && IsContinuation(byte(length))) ++length;
    deadline->Spend(length);
    if (length <= longest && byte(length) >= 0xC0 && led_lengths_.contains(length))
      best.Consider(led_, text.substr(text.size() - length));
    return best.length;
  }

 private:
  static constexpr std::size_t kAbsent = std::string_view::npos;
  struct Choice {
    std::size_t place = kAbsent;
    std::size_t length = 0;
    void Consider(const std::unordered_map<std::string_view, std::size_t>& led, std::string_view bytes) {
      const auto found = led.find(bytes);
      if (found != led.end() && found->second < place) *this = Choice{found->second, bytes.size()};
    }
  };
  std::array<std::size_t, 0xC0> single_{};
  std::unordered_map<std::string_view, std::size_t> led_;  // characters from a byte 0xC0 and up
  std::set<std::size_t> led_lengths_;
  bool empty_ = true;
};

// X without the characters of the set Y at its start (ends 1), its end (2) or both (3), as text;
// Null when either is Null.
void TrimEnds(sqlite3_context* context, sqlite3_value** argv, int ends) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
  const unsigned char* text = sqlite3_value_text(argv[0]);
  if (text == nullptr) return;
  std::string_view rest = Bytes(text, sqlite3_value_bytes(argv[0]));
  const unsigned char* set_text = sqlite3_value_text(argv[1]);
  if (set_text == nullptr) return;
  const TrimSet set(set_text);
  CallDeadline* deadline = DeadlineOf(context);
  if (!set.Empty() && (ends & 1) != 0) {
    while (!rest.empty()) {
      const std::size_t length = set.Leading(rest, deadline);
      if (length == 0) break;
      rest.remove_prefix(length);
    }
  }
  if (!set.Empty() && (ends & 2) != 0) {
    while (!rest.empty()) {
      const std::size_t length = set.Trailing(rest, deadline);
      if (length == 0) break;
      rest.remove_suffix(length);
    }
  }
  sqlite3_result_text64(context, rest.data(), rest.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

}  // namespace

void FnTrimSet(sqlite3_context* context, int, sqlite3_value** argv) { TrimEnds(context, argv, 3); }
void FnLTrimSet(sqlite3_context* context, int, sqlite3_value** argv) { TrimEnds(context, argv, 1); }
void FnRTrimSet(sqlite3_context* context, int, sqlite3_value** argv) { TrimEnds(context, argv, 2); }

namespace {

// The next code point of a text that ends at its first zero byte, as SQLite reads it: a byte from
// 0xC0 takes every continuation byte after it, and what gives no valid code point reads U+FFFD.
char32_t ReadCodePoint(std::string_view text, std::size_t& at) {
  static constexpr unsigned char kLeadBits[] = {
      0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
      0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f,
      0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
      0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x00, 0x00,
  };
  std::uint32_t c = static_cast<unsigned char>(text[at++]);
  if (c < 0xC0) return c;
  c = kLeadBits[c - 0xC0];
  while (at < text.size() && IsContinuation(static_cast<unsigned char>(text[at])))
    c = (c << 6) + (0x3F & static_cast<unsigned char>(text[at++]));
  if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE) c = 0xFFFD;
  return c;
}

std::string_view UpToZero(const unsigned char* text) { return reinterpret_cast<const char*>(text); }

constexpr long kNever = -3;       // an unclosed class: takes no character
constexpr long kFirstClass = -4;  // class k is kFirstClass - k

// A glob pattern read once per statement run: "*" any characters, "?" one, "[...]" one of a class
// ("^" first turns it round, "]" first is itself, "a-z" a range, "-" first or last itself), every
// other code point itself, case and all.
class GlobPattern {
 public:
  explicit GlobPattern(std::string_view pattern) : source_(pattern) {
    for (std::size_t at = 0; at < pattern.size();) {
      const char32_t c = ReadCodePoint(pattern, at);
      if (c == '*') {
        items_.push_back(kAnyRun);
      } else if (c == '?') {
        items_.push_back(kAnyOne);
      } else if (c == '[') {
        items_.push_back(ReadClass(pattern, at));
      } else {
        items_.push_back(static_cast<long>(c));
      }
    }
  }
  bool SameAs(std::string_view pattern) const { return pattern == source_; }

  bool Matches(std::string_view text, CallDeadline* deadline) const {
    // An ASCII text's code points are its bytes.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      return Walk(
          text.size(), [text](std::size_t i) { return static_cast<char32_t>(text[i]); }, deadline);
    std::vector<char32_t> code_points;
    code_points.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) code_points.push_back(ReadCodePoint(text, at));
    return Walk(
        code_points.size(), [&code_points](std::size_t i) { return code_points[i]; }, deadline);
  }

 private:
  struct Class {
    std::vector<std::pair<char32_t, char32_t>> ranges;
    bool inverted = false;
    bool Takes(char32_t c) const {
      const bool seen = std::any_of(ranges.begin(), ranges.end(),
                                    [c](const auto& range) { return c >= range.first && c <= range.second; });
      return seen != inverted;
    }
  };

  // The class after a "[" (as SQLite reads it, a "-" between two characters is a range unless
  // the character before it closed a range already); kNever when no "]" closes it.
  long ReadClass(std::string_view pattern, std::size_t& at) {
    Class made;
    const auto next = [&] { return at < pattern.size() ? ReadCodePoint(pattern, at) : char32_t{0}; };
    const auto next_byte = [&] { return at < pattern.size() ? pattern[at] : '\0'; };
    char32_t c = next();
    if (c == '^') {
      made.inverted = true;
      c = next();
    }
    if (c == ']') {
      made.ranges.emplace_back(c, c);
      c = next();
    }
    char32_t prior = 0;
    while (c != 0 && c != ']') {
      if (c == '-' && next_byte() != ']' && next_byte() != '\0' && prior > 0) {
        c = next();
        made.ranges.emplace_back(prior, c);
        prior = 0;
      } else {
        made.ranges.emplace_back(c, c);
        prior = c;
      }
      c = next();
    }
    if (c == 0) return kNever;
    classes_.push_back(std::move(made));
    return kFirstClass - static_cast<long>(classes_.size() - 1);
  }

  template <typename CharAt>
  bool Walk(std::size_t count, CharAt at, CallDeadline* deadline) const {
    return WalkWildcards(
        items_, count,
        [&](long item, std::size_t i) {
          if (item >= 0) return static_cast<char32_t>(item) == at(i);
          if (item == kNever) return false;
          return classes_[static_cast<std::size_t>(kFirstClass - item)].Takes(at(i));
        },
        deadline);
  }

  std::string source_;
  std::vector<long> items_;
  std::vector<Class> classes_;
};

}  // namespace

// glob(P, X), which is how SQLite calls "X GLOB P": 1 when X matches P, 0 when not, Null when
// either is Null; both end at their first zero byte; a pattern longer than the handle's
// SQLITE_LIMIT_LIKE_PATTERN_LENGTH is refused as SQLite refuses it.
void FnGlob(sqlite3_context* context, int, sqlite3_value** argv) {
  // A library built to match no blob (SQLITE_LIKE_DOESNT_MATCH_BLOBS) says 0 for either.
  static const bool kBlobsNeverMatch = sqlite3_compileoption_used("LIKE_DOESNT_MATCH_BLOBS") != 0;
  if (kBlobsNeverMatch && (sqlite3_value_type(argv[0]) == SQLITE_BLOB || sqlite3_value_type(argv[1]) == SQLITE_BLOB)) {
    sqlite3_result_int(context, 0);
    return;
  }
  const unsigned char* pattern_text = sqlite3_value_text(argv[0]);
  const unsigned char* text = sqlite3_value_text(argv[1]);
  if (sqlite3_value_bytes(argv[0]) >
      sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
    sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
    return;
  }
  if (pattern_text == nullptr || text == nullptr) return;
  const std::string_view pattern = UpToZero(pattern_text);
  // The pattern is nearly always the same for every row: read once, kept with the argument.
  const auto* kept = static_cast<const GlobPattern*>(sqlite3_get_auxdata(context, 0));
  std::unique_ptr<GlobPattern> made;
  if (kept == nullptr || !kept->SameAs(pattern)) {
    made = std::make_unique<GlobPattern>(pattern);
    kept = made.get();
  }
  sqlite3_result_int(context, kept->Matches(UpToZero(text), DeadlineOf(context)) ? 1 : 0);
  if (made) sqlite3_set_auxdata(context, 0, made.release(), [](void* p) { delete static_cast<GlobPattern*>(p); });
}

}  // namespace db::internal
