// tests/support/served_form.h: a served page's forms, links and tags read as a browser reads them.
//
// End-to-end tests post what the served form posts: the fields a browser sends (checked boxes,
// selected options, enabled controls only), with the button pressed, rather than a list written
// after the code. Layer: tests (test_support).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

struct ServedForm {
  using Fields = std::vector<std::pair<std::string, std::string>>;
  std::string method;  // in lower case; "get" when the tag names none
  std::string action;  // as written, character references undone
  Fields fields;       // what the form posts without a button, in document order
  Fields buttons;      // its enabled submit buttons (name, value), in document order

  // The value posted under `name` ("" when the form posts none).
  std::string Value(std::string_view name) const;
  bool Has(std::string_view name) const;
  // Replaces the value of the first field `name`, or adds the field when the form has none.
  void Set(std::string_view name, std::string_view value);
  // The post's body (application/x-www-form-urlencoded) with the button of that name pressed;
  // with an empty name, the button that Enter in a field presses (the first; none when the form
  // has no button).
  std::string Body(std::string_view button = {}) const;
};

// The first form of `html` whose start tag holds `marker` (for example `action="x.asp"` or an
// id); the first form of all for an empty marker. Throws std::runtime_error when there is none.
ServedForm ReadForm(std::string_view html, std::string_view marker = {});

// The target of every link (`a href`) of `html`, references undone, in page order.
std::vector<std::string> LinksOf(std::string_view html);
// The first of those targets that starts with `start` (a page's address and the start of its
// query, for example "user_delete_reply.asp?ID=7&"); "" when none does.
std::string LinkStartingWith(std::string_view html, std::string_view start);

// The value of `attribute` (references undone) in the first tag of `html` holding `tag_mark` (for
// example `id="pageTexts"`); "" when there is no such tag or attribute.
std::string TagAttribute(std::string_view html, std::string_view tag_mark, std::string_view attribute);

// The option values of the first list named `name` in `html`, in their order.
std::vector<std::string> OptionValues(std::string_view html, std::string_view name);

}  // namespace testing_support
