// tests/support/form_fields.h: a served page's form as a browser posts it.
//
// FormFields reads the fields of one form of a page as it stands (inputs, checked boxes, text
// areas, the chosen option of each list; no buttons), so that a test posts what the page offers
// rather than a list of what the code expects; FormBody encodes them as a browser does.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

using FormFieldList = std::vector<std::pair<std::string, std::string>>;

// The fields of the first form of `html` whose id or class is `form`, in page order by kind.
FormFieldList FormFields(const std::string& html, std::string_view form);
// Sets the value of the field `name`; raises std::runtime_error when the form has no such field.
void SetField(FormFieldList& fields, std::string_view name, std::string value);
// The fields url-encoded, as a browser posts the form.
std::string FormBody(const FormFieldList& fields);

}  // namespace testing_support
