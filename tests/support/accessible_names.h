// tests/support/accessible_names.h: what a served page's controls are named by, read as an assistive reader reads it.
//
// Every form control (input but hidden ones, select, textarea, button) needs a name from text the
// page shows: a label tied by for/id or wrapped around it, the text of the elements its
// aria-labelledby names, a button's own text or a submit input's value. A name of signs alone
// ("?", "=", an arrow), an aria-label (text nobody sees) or the field's own name ("UserBox") is no
// name. Controls inside noscript or under aria-hidden="true" are not met by a reader of a page
// with scripts, and are left aside.
// Every link needs a name too (its text, an image's alt, or what aria-labelledby names). Ids must
// be unique and every for and aria-labelledby must name one that exists. Layer: tests (test_support).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// Every fault of that kind in `html`, one line each ("input name=\"C1_View\": no name"), in page
// order; empty when every control and link is named.
std::vector<std::string> UnnamedControls(std::string_view html);

// The accessible name of the first control whose start tag holds `tag_mark` (for example
// `name="UserBox"`), spaces collapsed; "" when it has none or there is no such control.
std::string AccessibleName(std::string_view html, std::string_view tag_mark);

}  // namespace testing_support
