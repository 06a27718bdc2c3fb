// tests/support/served_form.h: the fields a browser sends for a form of a served page.
//
// SubmittedFields reads one form of a page's markup as a browser submits it by a button without a
// name: each named input (hidden, text and the like; a checkbox or radio only when checked), each
// text area (its first line break dropped, entities decoded, line breaks sent as CR LF) and each
// list (its selected option, else its first), in the order they stand; disabled fields are left
// out. FormBody encodes them as the browser's url-encoded post; TagAttribute and OptionValues read
// what a page's script or chooser would. For end-to-end tests that post a form as the served page
// posts it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

using SubmittedForm = std::vector<std::pair<std::string, std::string>>;

// The fields of the first form whose opening tag holds `form_mark` (for example
// `action="text_edit_reply.asp"`); none when the page has no such form.
SubmittedForm SubmittedFields(std::string_view html, std::string_view form_mark);

// The value of the field `name` in `form`; "" when absent.
std::string FieldValue(const SubmittedForm& form, std::string_view name);
// Sets the field `name` (the first of that name) to `value`, or adds it.
void SetField(SubmittedForm& form, std::string_view name, std::string value);

// The value of `attribute` (entities decoded) in the first tag of `html` holding `tag_mark` (for
// example `id="pageTexts"`); "" when there is no such tag or attribute.
std::string TagAttribute(std::string_view html, std::string_view tag_mark, std::string_view attribute);

// The option values of the list `name` anywhere in `html`, in their order.
std::vector<std::string> OptionValues(std::string_view html, std::string_view name);

// The url-encoded body ("a=1&b=x+y") a browser posts for `form`.
std::string FormBody(const SubmittedForm& form);

}  // namespace testing_support
