// src/frame/placeholders.cpp: the one pass over a mail text, longest name first.
#include "frame/placeholders.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/value/ascii.h"

namespace pelko {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view name) {
  return text.size() >= name.size() && platform::SameIgnoringCase(text.substr(0, name.size()), name);
}

using Words = std::array<std::string_view, 4>;

// The four words in parentheses at the start of `text` and the length they take, if they are there.
std::optional<std::size_t> ReadWords(std::string_view text, Words& words) {
  // On success the result counts both parentheses: "(a,b,c,d)" gives 9, which the caller adds to
  // the name's length to step past the whole reference. On failure `words` may be partly filled
  // and must not be used.
  if (text.empty() || text.front() != '(') return std::nullopt;
  std::size_t at = 1;
  for (std::size_t n = 0; n < 3; ++n) {
    const std::size_t comma = text.find(',', at);
    if (comma == std::string_view::npos) return std::nullopt;
    words[n] = text.substr(at, comma - at);
    at = comma + 1;
  }
  // The search stops at a further comma or a "^" as well as at ")", so "(a,b,c,d,e)" is refused
  // rather than read with "d,e" as its last word.
  const std::size_t end = text.find_first_of(",^)", at);
  if (end == std::string_view::npos || text[end] != ')') return std::nullopt;
  words[3] = text.substr(at, end - at);
  return end + 1;
}

// A choice ("$3", "$1/$2/$3/$4", or a text without references) with its words put in.
std::string Chosen(std::string_view choice, const Words& words) {
  std::string text;
  for (std::size_t at = 0; at < choice.size(); ++at) {
    if (choice[at] == '$' && at + 1 < choice.size() && choice[at + 1] >= '1' && choice[at + 1] <= '9') {
      // "$3" gives index 2, the third word; "$5" to "$9" are consumed and add nothing. "$0" and a
      // "$" at the end stay as typed.
      const std::size_t n = static_cast<std::size_t>(choice[++at] - '1');
      if (n < words.size()) text.append(words[n]);
      continue;
    }
    text += choice[at];
  }
  return text;
}

}  // namespace

std::string FillPlaceholders(std::string_view text, std::span<const Placeholder> placeholders) {
  std::vector<const Placeholder*> longest_first;
  for (const Placeholder& placeholder : placeholders) {
    // An empty name would match at every place in the text, so it is left out.
    if (!placeholder.name.empty()) longest_first.push_back(&placeholder);
  }
  // The loop below takes the first match, so "%login_id" must be tried before "%login". Being
  // stable, the sort lets the caller's earlier entry win among names of equal length.
  std::stable_sort(longest_first.begin(), longest_first.end(),
                   [](const Placeholder* a, const Placeholder* b) { return a->name.size() > b->name.size(); });
  std::string filled;
  filled.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::string_view rest = text.substr(at);
    std::size_t taken = 0;
    for (const Placeholder* placeholder : longest_first) {
      if (!StartsWithNoCase(rest, placeholder->name)) continue;
      if (!placeholder->takes_words) {
        filled.append(placeholder->value);
        taken = placeholder->name.size();
        break;
      }
      Words words;
      // Without its words the name does not count as matched, and the loop goes on to shorter
      // names that may still fit here.
      if (const std::optional<std::size_t> length = ReadWords(rest.substr(placeholder->name.size()), words)) {
        filled.append(Chosen(placeholder->value, words));
        taken = placeholder->name.size() + *length;
        break;
      }
    }
    // No name fits here: one byte is copied, so a UTF-8 sequence passes through whole over several
    // rounds.
    if (taken == 0) {
      filled += text[at];
      taken = 1;
    }
    at += taken;
  }
  return filled;
}

}  // namespace pelko
