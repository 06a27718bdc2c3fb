// tests/support/html_tags.h: one start tag of a served page read as a browser reads it.
//
// The tag reader the page-reading helpers share (served forms, control names): the tag's name in
// lower case, its attributes with their character references undone, where it ends. Read by hand,
// without a regex, since served pages can be large. Layer: tests (test_support).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

struct HtmlTag {
  std::string name;                                             // lower case
  std::vector<std::pair<std::string, std::string>> attributes;  // names in lower case
  std::size_t end = 0;                                          // just past the '>'

  bool Has(std::string_view attribute) const;
  // The attribute's value ("" when the tag has none).
  std::string Get(std::string_view attribute) const;
};

// The tag that opens at `at` ('<') in `html`.
HtmlTag ReadTag(std::string_view html, std::size_t at);

// `text` with its character references undone (the named ones a page writes, and numeric ones,
// decimal or hexadecimal, as UTF-8).
std::string Unescaped(std::string_view text);

}  // namespace testing_support
