// tests/support/served_form.h: a form of a served page, read as a browser reads it.
//
// FormOf finds the form whose opening tag holds a marker (`action="page.asp"`, `id="x"`) and
// gives its method, its action and the fields a browser posts when it is sent as it stands:
// every named input (a check box only when checked), every text area, the chosen option of every
// list (the first when none is marked); buttons are left out. A test changes what a user would
// type and posts Encoded() to the action, so that it sends the names the page really serves.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

struct ServedForm {
  std::string method;  // in lower case; "get" when the tag names none
  std::string action;
  std::vector<std::pair<std::string, std::string>> fields;

  // The value of the first field `name`; "" when the form has none.
  std::string Value(std::string_view name) const;
  // Sets the first field `name` as a user would type it; raises when the form has none.
  void Set(std::string_view name, std::string_view value);
  // The fields as a browser encodes them into a query string or a post's body.
  std::string Encoded() const;
};

// The form of `html` whose opening tag holds `marker`; raises when the page has none.
ServedForm FormOf(std::string_view html, std::string_view marker);

}  // namespace testing_support
