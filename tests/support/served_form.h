// tests/support/served_form.h: the fields a browser posts for a form of a served page.
//
// A test posts a form as the served page lets a browser post it: ServedForm reads the form's
// controls from the page's markup in document order and gives the name/value pairs of a
// submission with one of its buttons, by the browser's rules (disabled controls, unchecked boxes
// and the buttons not pressed send nothing; a single choice without a selected option sends its
// first; a multiple choice sends each selected option). FormBody encodes them as the browser's
// url-encoded body. Markup is read with regular expressions, enough for the site's own templates.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// The submission of the first form whose opening tag holds `form_marker` (an id, a class or an
// action, as written in the tag), pressing the submit button named `button` ("" for none: the
// form sent by its Enter key with no button named). Throws std::runtime_error when the page has
// no such form.
FormFields ServedForm(const std::string& html, std::string_view form_marker, std::string_view button = "");

// The value of the first field named `name` ("" when absent).
std::string FieldValue(const FormFields& fields, std::string_view name);

// The fields as an application/x-www-form-urlencoded body.
std::string FormBody(const FormFields& fields);

}  // namespace testing_support
