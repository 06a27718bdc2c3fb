// tests/support/html_tags.h: start tags of a served page read by hand, as the readers of forms and names need them.
//
// A small reader, not a parser: a start tag's name and attributes (character references undone),
// the start tags of one name in page order and the position of a closing tag. Pages can be large,
// so no regular expressions. Layer: tests (test_support).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

// Undoes the character references the page's writer makes (named and numeric).
std::string Unescaped(std::string_view text);

// One start tag: its name (lower case) and attributes (names in lower case, values unescaped).
struct Tag {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::size_t end = 0;  // just past the '>'

  bool Has(std::string_view attribute) const;
  std::string Get(std::string_view attribute) const;
};

// The tag that opens at `at` ('<').
Tag ReadTag(std::string_view html, std::size_t at);

// The position of `closing` (lower case, "</textarea>") at or after `from`, without regard to
// case; the end of `html` when there is none.
std::size_t FindClosing(std::string_view html, std::string_view closing, std::size_t from);

// The start tags named `name` (lower case) in `html`, with their positions, until `visit` gives false.
template <typename Visit>
void ForEachTag(std::string_view html, std::string_view name, Visit visit);

// The positions of every start tag named `name` in `html` (a helper of ForEachTag).
std::vector<std::size_t> StartTagPositions(std::string_view html, std::string_view name);

template <typename Visit>
void ForEachTag(std::string_view html, std::string_view name, Visit visit) {
  for (const std::size_t at : StartTagPositions(html, name)) {
    if (!visit(ReadTag(html, at), at)) return;
  }
}

}  // namespace testing_support
