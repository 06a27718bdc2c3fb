// tests/support/served_form.h: what a browser sends for a form of a served page, and the links of a page.
//
// ServedForm reads one form of a page's HTML as a browser submits it: the named fields in their
// order, less those a browser leaves out (disabled ones, those in a disabled field group, check
// boxes and radio buttons not checked, buttons); a select sends its chosen options (its first
// one when none is chosen and it shows one line); a text area its text. A test changes fields as
// a user would (Set) and posts Body(), so that it sends what the page offers, not a list of what
// the code expects. Values are read with the character references a page writes undone.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

struct ServedForm {
  std::string method;  // "get" or "post", lower case
  std::string action;  // as written, references undone
  std::vector<std::pair<std::string, std::string>> fields;

  // The value of the first field of that name ("" when none).
  std::string Get(std::string_view name) const;
  bool Has(std::string_view name) const;
  // The first field of that name takes `value` (a field the form lacks is added, as a test
  // states it adds one).
  void Set(std::string_view name, std::string value);
  // The fields URL-encoded as a browser sends them ("a=1&b=x+y").
  std::string Body() const;
};

// The form of `html` whose action is `action` (any form when empty); raises std::runtime_error
// when the page has none.
ServedForm FormOf(const std::string& html, std::string_view action = {});

// The target of every link (a href) of `html`, references undone, in page order.
std::vector<std::string> LinksOf(const std::string& html);

}  // namespace testing_support
