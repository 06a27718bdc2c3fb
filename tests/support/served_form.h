// tests/support/served_form.h: a form of a served page, read as a browser reads it.
//
// ReadForm finds a form of a page's HTML and takes what a browser would post from it: every named
// input (checkboxes only when ticked; none that is disabled), textarea and select (its selected
// options, a drop-down list's first when none is), with the character references of their values
// undone; and its submit buttons in document order, the first being the one that Enter in a
// field presses. Body() writes the post as a browser encodes it. So end-to-end tests post a form
// as the served page posts it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

struct ServedForm {
  using Fields = std::vector<std::pair<std::string, std::string>>;

  std::string action;  // the form's action attribute
  Fields fields;       // what the form posts without a button, in document order
  Fields buttons;      // its submit buttons (name, value), in document order

  // The value posted under `name` ("" when the form posts none).
  std::string Value(std::string_view name) const;
  // Replaces the value of the field `name`, or adds the field when the form has none.
  void Set(std::string_view name, std::string_view value);
  // The post's body (application/x-www-form-urlencoded) with the button of that name pressed;
  // with an empty name, the button that Enter in a field presses (the first; none when there is
  // no button).
  std::string Body(std::string_view button = {}) const;
};

// The first form of `html` whose start tag holds `marker` (for example "action=\"x.asp\"").
// Throws std::runtime_error when there is none.
ServedForm ReadForm(const std::string& html, std::string_view marker);

}  // namespace testing_support
