// src/platform/regex/regexp.h: the platform's regular-expression object, as the pages use it.
//
// A RegExp holds one pattern that always ignores letter case and always works on every match
// (the pages never switch either off). It speaks the dialect the pages were written in: "."
// matches every character but a line feed (a carriage return too); "^" and "$" anchor at the
// start and the very end of the whole text; inside a bracketed class "^" after the first position
// and "&" are ordinary characters; texts are UTF-8 and letter case is folded for every script.
// "\w", "\d" and "\b" know ASCII letters and digits only, as in the original.
// In a replacement "$1".."$99" stand for a group ("" when the group took no part in the match),
// "$&" for the whole match, "$`" and "$'" for the text before and after it, "$$" for "$".
// Layer: platform (Tessel). Built on PCRE2; each pattern is compiled once per process and kept.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/kept.h"

namespace platform {

// Run-time error number of a pattern that does not compile or a match that cannot finish.
inline constexpr int kErrRegExpSyntax = 5017;

// One match as the object's Execute lists it. Index and length count characters, not bytes.
struct RegExpMatch {
  std::size_t first_index = 0;
  std::size_t length = 0;
  std::string value;
  std::vector<std::string> sub_matches;  // one per group; "" for a group that took no part
};

class CompiledPattern;

class RegExp {
 public:
  // Compiles the pattern (or takes it from the process-wide cache). Raises vb::RuntimeError
  // naming the pattern and the offset of the fault when it does not compile.
  explicit RegExp(std::string_view pattern);

  const std::string& Pattern() const;

  // True when the pattern matches somewhere in the text.
  bool Test(std::string_view text) const;

  // The text with every match replaced by the replacement, its "$" references expanded.
  std::string Replace(std::string_view text, std::string_view replacement) const;

  // Every match, in order.
  std::vector<RegExpMatch> Execute(std::string_view text) const;

 private:
  platform::Kept<CompiledPattern> compiled_;  // shared with the pattern cache, held while in use
};

}  // namespace platform
