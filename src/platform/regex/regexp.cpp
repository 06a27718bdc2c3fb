// src/platform/regex/regexp.cpp: the regular-expression object on PCRE2.
//
// Owns the PCRE2 calls and the caches of compiled patterns: a process-wide one keyed by pattern
// text and guarded by a mutex, and in front of it a small one per thread that is read without a
// lock or an allocation. Compiled code is shared read-only; each thread keeps one match-data
// block for its matches.
// Layer: platform (Tessel).
#include "platform/regex/regexp.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <functional>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/value/runtime_error.h"

namespace platform {

namespace {

struct CodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct CompileContextDeleter {
  void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};

std::string ErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  int length = pcre2_get_error_message(code, buffer, sizeof buffer);
  if (length < 0) return "error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

// The byte just after the UTF-8 character that starts at `at` (one byte on broken text).
std::size_t NextCharacter(std::string_view text, std::size_t at) {
  std::size_t next = at + 1;
  while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
  return next;
}

std::size_t CountCharacters(std::string_view text, std::size_t from, std::size_t to) {
  std::size_t count = 0;
  for (std::size_t i = from; i < to; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
  }
  return count;
}

// The caches of compiled patterns. Patterns are fixed texts of the pages, so they stay small;
// should something build patterns without end, a cache is emptied when it reaches its bound.
constexpr std::size_t kCacheBound = 1024;
constexpr std::size_t kThreadCacheBound = 64;

// Looks a pattern up by its text without making a string of it.
struct PatternHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

template <class Value>
using PatternMap = std::unordered_map<std::string, Value, PatternHash, std::equal_to<>>;

// The thread's match-data block, grown to the largest pattern it has run. A match run inside
// another on the same thread (none does today) gets a block of its own.
class ThreadMatchData {
 public:
  pcre2_match_data* Take(std::uint32_t pairs) {
    if (in_use_) return nullptr;
    if (!data_ || pairs_ < pairs) {
      data_.reset(pcre2_match_data_create(pairs, nullptr));
      pairs_ = data_ ? pairs : 0;
    }
    in_use_ = data_ != nullptr;
    return data_.get();
  }
  void Give() { in_use_ = false; }

 private:
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> data_;
  std::uint32_t pairs_ = 0;
  bool in_use_ = false;
};

}  // namespace

class CompiledPattern {
 public:
  explicit CompiledPattern(std::string pattern) : pattern_(std::move(pattern)) {
    std::unique_ptr<pcre2_compile_context, CompileContextDeleter> context(pcre2_compile_context_create(nullptr));
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);
    const std::uint32_t options = PCRE2_CASELESS | PCRE2_DOLLAR_ENDONLY | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF |
                                  PCRE2_ALT_BSUX | PCRE2_NEVER_BACKSLASH_C;
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern_.data()), pattern_.size(), options, &error, &offset,
                              context.get()));
    if (!code_) {
      throw vb::RuntimeError(kErrRegExpSyntax, "Syntax error in regular expression \"" + pattern_ + "\" at offset " +
                                                   std::to_string(offset) + ": " + ErrorText(error));
    }
    pcre2_jit_compile(code_.get(), PCRE2_JIT_COMPLETE);  // optional speed-up; the interpreter stands in
    pcre2_pattern_info(code_.get(), PCRE2_INFO_CAPTURECOUNT, &capture_count_);
  }

  const std::string& Pattern() const { return pattern_; }
  std::uint32_t CaptureCount() const { return capture_count_; }

  // Calls on_match(ovector) for every match from the start of the text, in order, while it
  // returns true. After an empty match the search goes on one character further, so it never
  // stands still.
  template <class OnMatch>
  void ForEachMatch(std::string_view text, OnMatch&& on_match) const {
    thread_local ThreadMatchData kept;
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> own;
    pcre2_match_data* data = kept.Take(capture_count_ + 1);
    if (data == nullptr) {
      own.reset(pcre2_match_data_create_from_pattern(code_.get(), nullptr));
      data = own.get();
    }
    struct GiveBack {
      ThreadMatchData& kept;
      bool taken;
      ~GiveBack() {
        if (taken) kept.Give();
      }
    } give_back{kept, own == nullptr};
    static const char kNoText[] = "";
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data() != nullptr ? text.data() : kNoText);
    std::size_t start = 0;
    while (start <= text.size()) {
      int rc = pcre2_match(code_.get(), subject, text.size(), start, 0, data, nullptr);
      if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
        rc = pcre2_match(code_.get(), subject, text.size(), start, PCRE2_NO_JIT, data, nullptr);
      }
      if (rc == PCRE2_ERROR_NOMATCH) return;
      if (rc < 0) {
        throw vb::RuntimeError(vb::kErrInvalidProcedureCall,
                               "Regular expression \"" + pattern_ + "\" could not finish its match: " + ErrorText(rc));
      }
      const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
      if (!on_match(ovector)) return;
      const std::size_t begin = ovector[0];
      const std::size_t end = ovector[1] < begin ? begin : ovector[1];
      start = end > begin ? end : NextCharacter(text, end);
    }
  }

 private:
  std::string pattern_;
  std::unique_ptr<pcre2_code, CodeDeleter> code_;
  std::uint32_t capture_count_ = 0;
};

namespace {

std::shared_ptr<const CompiledPattern> CompileShared(std::string_view pattern) {
  static std::mutex mutex;
  static PatternMap<std::shared_ptr<const CompiledPattern>> cache;
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto found = cache.find(pattern);
    if (found != cache.end()) return found->second;
  }
  auto compiled = std::make_shared<const CompiledPattern>(std::string(pattern));
  std::lock_guard<std::mutex> lock(mutex);
  if (cache.size() >= kCacheBound) cache.clear();
  cache.emplace(std::string(pattern), compiled);
  return compiled;
}

platform::Kept<CompiledPattern> Compile(std::string_view pattern) {
  thread_local PatternMap<std::shared_ptr<const CompiledPattern>> cache;
  auto found = cache.find(pattern);
  if (found != cache.end()) return platform::Kept<CompiledPattern>(found->second);
  auto compiled = CompileShared(pattern);
  if (cache.size() >= kThreadCacheBound) cache.clear();
  cache.emplace(std::string(pattern), compiled);
  return platform::Kept<CompiledPattern>(std::move(compiled));
}

// One piece of a parsed replacement text: literal text, or a reference.
struct ReplacementPart {
  enum class Kind { kLiteral, kGroup, kWholeMatch, kBefore, kAfter } kind = Kind::kLiteral;
  std::string text;
  std::uint32_t group = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "$n" and "$nn" name a group when the pattern has that many; otherwise the text stays literal
// (a two-digit number that is too large falls back to its first digit).
std::vector<ReplacementPart> ParseReplacement(std::string_view replacement, std::uint32_t capture_count) {
  std::vector<ReplacementPart> parts;
  std::string literal;
  auto flush = [&] {
    if (!literal.empty()) parts.push_back({ReplacementPart::Kind::kLiteral, std::move(literal), 0});
    literal.clear();
  };
  auto reference = [&](ReplacementPart::Kind kind, std::uint32_t group) {
    flush();
    parts.push_back({kind, {}, group});
  };
  for (std::size_t i = 0; i < replacement.size(); ++i) {
    const char c = replacement[i];
    if (c != '$' || i + 1 >= replacement.size()) {
      literal += c;
      continue;
    }
    const char next = replacement[i + 1];
    if (next == '$') {
      literal += '$';
      ++i;
    } else if (next == '&') {
      reference(ReplacementPart::Kind::kWholeMatch, 0);
      ++i;
    } else if (next == '`') {
      reference(ReplacementPart::Kind::kBefore, 0);
      ++i;
    } else if (next == '\'') {
      reference(ReplacementPart::Kind::kAfter, 0);
      ++i;
    } else if (IsDigit(next)) {
      const std::uint32_t one = static_cast<std::uint32_t>(next - '0');
      if (i + 2 < replacement.size() && IsDigit(replacement[i + 2])) {
        const std::uint32_t two = one * 10 + static_cast<std::uint32_t>(replacement[i + 2] - '0');
        if (two >= 1 && two <= capture_count) {
          reference(ReplacementPart::Kind::kGroup, two);
          i += 2;
          continue;
        }
      }
      if (one >= 1 && one <= capture_count) {
        reference(ReplacementPart::Kind::kGroup, one);
        ++i;
      } else {
        literal += c;
      }
    } else {
      literal += c;
    }
  }
  flush();
  return parts;
}

std::string_view Group(std::string_view text, const PCRE2_SIZE* ovector, std::uint32_t group) {
  const PCRE2_SIZE begin = ovector[2 * group];
  const PCRE2_SIZE end = ovector[2 * group + 1];
  if (begin == PCRE2_UNSET || end == PCRE2_UNSET || end < begin) return {};
  return text.substr(begin, end - begin);
}

}  // namespace

RegExp::RegExp(std::string_view pattern) : compiled_(Compile(pattern)) {}

const std::string& RegExp::Pattern() const { return compiled_->Pattern(); }

bool RegExp::Test(std::string_view text) const {
  bool found = false;
  compiled_->ForEachMatch(text, [&](const PCRE2_SIZE*) {
    found = true;
    return false;
  });
  return found;
}

std::string RegExp::Replace(std::string_view text, std::string_view replacement) const {
  std::vector<ReplacementPart> parts;  // parsed at the first match: most texts have none
  bool parsed = false;
  std::string result;
  std::size_t copied = 0;
  compiled_->ForEachMatch(text, [&](const PCRE2_SIZE* ovector) {
    if (!parsed) {
      parts = ParseReplacement(replacement, compiled_->CaptureCount());
      parsed = true;
      result.reserve(text.size());
    }
    const std::size_t begin = ovector[0];
    const std::size_t end = ovector[1] < begin ? begin : ovector[1];
    result.append(text.substr(copied, begin - copied));
    for (const ReplacementPart& part : parts) {
      switch (part.kind) {
        case ReplacementPart::Kind::kLiteral: result += part.text; break;
        case ReplacementPart::Kind::kGroup: result += Group(text, ovector, part.group); break;
        case ReplacementPart::Kind::kWholeMatch: result += text.substr(begin, end - begin); break;
        case ReplacementPart::Kind::kBefore: result += text.substr(0, begin); break;
        case ReplacementPart::Kind::kAfter: result += text.substr(end); break;
      }
    }
    copied = end;
    return true;
  });
  result.append(text.substr(copied));
  return result;
}

std::vector<RegExpMatch> RegExp::Execute(std::string_view text) const {
  std::vector<RegExpMatch> matches;
  std::size_t counted_bytes = 0;
  std::size_t counted_characters = 0;
  const std::uint32_t groups = compiled_->CaptureCount();
  compiled_->ForEachMatch(text, [&](const PCRE2_SIZE* ovector) {
    const std::size_t begin = ovector[0];
    const std::size_t end = ovector[1] < begin ? begin : ovector[1];
    counted_characters += CountCharacters(text, counted_bytes, begin);
    counted_bytes = begin;
    RegExpMatch match;
    match.first_index = counted_characters;
    match.length = CountCharacters(text, begin, end);
    match.value = std::string(text.substr(begin, end - begin));
    for (std::uint32_t group = 1; group <= groups; ++group) {
      match.sub_matches.emplace_back(Group(text, ovector, group));
    }
    matches.push_back(std::move(match));
    return true;
  });
  return matches;
}

}  // namespace platform
