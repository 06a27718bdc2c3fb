// tests/support/served_form.cpp: reading a served page's forms, links and tags.
#include "support/served_form.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>

#include "platform/value/ascii.h"
#include "platform/vb/encoding.h"
#include "support/html_tags.h"

namespace testing_support {
namespace {

// The start tags named `name` (lower case) in `html`, with their positions.
template <typename Visit>
void ForEachTag(std::string_view html, std::string_view name, Visit visit) {
  // Lowering ASCII letters keeps the length, so a position found in this copy holds in `html` too,
  // and ReadTag reads the tag there with its values in their own case.
  const std::string lower = platform::AsciiLower(html);
  const std::string opening = "<" + std::string(name);
  for (std::size_t at = lower.find(opening); at != std::string::npos; at = lower.find(opening, at + 1)) {
    const std::size_t after = at + opening.size();
    // A longer tag name can begin with the one sought: for "a", "<a href" and "<a>" pass, while
    // "<article" is skipped because an "r" follows.
    if (after < lower.size() && std::isalnum(static_cast<unsigned char>(lower[after]))) continue;
    // The visitor steers the scan: true goes on to the next tag, false ends it.
    if (!visit(ReadTag(html, at), at)) return;
  }
}

// The position of `closing` (lower case, "</textarea>") at or after `from`, without regard to case.
std::size_t FindClosing(std::string_view html, std::string_view closing, std::size_t from) {
  // Guards the iterator sum below, which must not pass the end of `html`.
  if (from > html.size()) return html.size();
  const auto same = [](char a, char b) { return platform::AsciiLower(a) == platform::AsciiLower(b); };
  const auto found =
      std::search(html.begin() + static_cast<std::ptrdiff_t>(from), html.end(), closing.begin(), closing.end(), same);
  // Without a match this is html.size(), so an element that is not closed runs to the end of the
  // text and the callers' substr lengths stay valid.
  return static_cast<std::size_t>(found - html.begin());
}

// The values a select posts: its selected options; a drop-down list (no "multiple", no size
// above 1) without one posts its first.
std::vector<std::string> SelectValues(const HtmlTag& list, std::string_view options) {
  const std::string size = list.Get("size");
  const bool multiple = list.Has("multiple");
  // The size is compared as text: none or "1" is a drop-down list, "4" a list box, and "multiple"
  // makes a list box whatever the size.
  const bool list_box = multiple || (!size.empty() && size != "1");
  std::vector<std::string> values;
  std::string first;
  bool any = false;
  ForEachTag(options, "option", [&](const HtmlTag& option, std::size_t at) {
    // An option without a value attribute posts its text: `<option>A &amp; B</option>` gives "A &
    // B".
    const std::string value =
        option.Has("value")
            ? option.Get("value")
            : Unescaped(options.substr(option.end, FindClosing(options, "</option>", option.end) - option.end));
    (void)at;
    // `any` is a flag of its own because the first option's value may be empty, as in a "please
    // choose" line, and must still count as the first.
    if (!any) first = value;
    any = true;
    if (option.Has("selected")) {
      values.push_back(value);
      if (!multiple) return false;
    }
    return true;
  });
  // A list box with nothing selected posts nothing, so the fallback to the first option is for a
  // drop-down list alone.
  if (values.empty() && any && !list_box) values.push_back(first);
  return values;
}

// The spans of the form's disabled fieldsets: their controls post nothing.
std::vector<std::pair<std::size_t, std::size_t>> DisabledSpans(std::string_view form) {
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  ForEachTag(form, "fieldset", [&](const HtmlTag& fieldset, std::size_t at) {
    // The span is counted from the start of the form's content, as are the tag positions FormAt
    // compares with it.
    if (fieldset.Has("disabled")) spans.emplace_back(at, FindClosing(form, "</fieldset>", at));
    return true;
  });
  return spans;
}

// Collects the controls between the form's start tag and its "</form>" in document order, submit
// buttons apart from fields, so that Body can add just the one pressed.
ServedForm FormAt(std::string_view html, const HtmlTag& form_tag) {
  const std::size_t start = form_tag.end;
  const std::string_view form = html.substr(start, FindClosing(html, "</form>", start) - start);
  const auto disabled_spans = DisabledSpans(form);
  ServedForm served;
  served.method = form_tag.Has("method") ? platform::AsciiLower(form_tag.Get("method")) : "get";
  served.action = form_tag.Get("action");
  const std::string lower = platform::AsciiLower(form);
  for (std::size_t at = lower.find('<'); at != std::string::npos; at = lower.find('<', at + 1)) {
    const HtmlTag tag = ReadTag(form, at);
    if (tag.name != "input" && tag.name != "textarea" && tag.name != "select" && tag.name != "button") continue;
    bool in_disabled = tag.Has("disabled");
    // A control inside a disabled fieldset counts as disabled even when its own tag does not say
    // so.
    for (const auto& [from, to] : disabled_spans) in_disabled = in_disabled || (at > from && at < to);
    const std::string name = tag.Get("name");
    const std::string type = platform::AsciiLower(tag.Get("type"));
    // Buttons come before the check for an empty name: a submit button without a name is still the
    // one Enter presses if it stands first, and must keep its place in the list.
    if (tag.name == "button" || type == "submit") {
      // A button element without a type submits the form; one of type "button" or "reset" does not
      // and is left out.
      if (tag.name == "button" && !type.empty() && type != "submit") continue;
      if (!in_disabled) served.buttons.emplace_back(name, tag.Get("value"));
      continue;
    }
    if (name.empty() || in_disabled) continue;
    if (tag.name == "textarea") {
      std::string text(form.substr(tag.end, FindClosing(form, "</textarea>", tag.end) - tag.end));
      if (!text.empty() && text.front() == '\n') text.erase(0, 1);  // the line break after the tag
      served.fields.emplace_back(name, Unescaped(text));
    } else if (tag.name == "select") {
      const std::size_t close = FindClosing(form, "</select>", tag.end);
      // A list with several selected options gives one field for each, all under the same name.
      for (const std::string& value : SelectValues(tag, form.substr(tag.end, close - tag.end))) {
        served.fields.emplace_back(name, value);
      }
    } else if (type == "checkbox" || type == "radio") {
      // An unchecked box posts no field at all; a checked one without a value attribute posts
      // "on".
      if (tag.Has("checked")) served.fields.emplace_back(name, tag.Has("value") ? tag.Get("value") : "on");
    } else if (type != "button" && type != "reset" && type != "image" && type != "file") {
      // What is left, such as text, hidden and password inputs or an input without a type, is
      // posted even when its value is empty.
      served.fields.emplace_back(name, tag.Get("value"));
    }
  }
  return served;
}

}  // namespace

// A field posted empty and a missing field both give ""; Has tells them apart.
std::string ServedForm::Value(std::string_view name) const {
  for (const auto& [field, value] : fields) {
    if (field == name) return value;
  }
  return "";
}

bool ServedForm::Has(std::string_view name) const {
  for (const auto& [field, value] : fields) {
    if (field == name) return true;
  }
  return false;
}

// Further fields of the same name keep their values, and an added field goes to the end of the
// post.
void ServedForm::Set(std::string_view name, std::string_view value) {
  for (auto& [field, old] : fields) {
    if (field == name) {
      old = value;
      return;
    }
  }
  fields.emplace_back(name, value);
}

std::string ServedForm::Body(std::string_view button) const {
  // Works on a copy, so the same form can be posted again or with another button.
  Fields posted = fields;
  for (const auto& [name, value] : buttons) {
    // Stops at the first match. A name that fits no enabled button adds nothing, and the fields
    // are posted without one.
    if (button.empty() || name == button) {
      posted.emplace_back(name, value);
      break;
    }
  }
  std::string body;
  for (const auto& [name, value] : posted) {
    // Pairs without a name are dropped here, which covers an unnamed button. A field a=1 with the
    // button Save=Go gives "a=1&Save=Go".
    if (!name.empty()) body += (body.empty() ? "" : "&") + vb::URLEncode(name) + "=" + vb::URLEncode(value);
  }
  return body;
}

ServedForm ReadForm(std::string_view html, std::string_view marker) {
  std::optional<ServedForm> found;
  ForEachTag(html, "form", [&](const HtmlTag& tag, std::size_t at) {
    // The marker is compared with the tag's text as written, so case and quotes must match. An
    // empty marker is found at once, which picks the first form.
    if (html.substr(at, tag.end - at).find(marker) == std::string_view::npos) return true;
    found = FormAt(html, tag);
    return false;
  });
  if (!found) throw std::runtime_error("no form whose start tag holds " + std::string(marker));
  return *found;
}

// Anchors without an href are passed over, and repeated targets stay in the list.
std::vector<std::string> LinksOf(std::string_view html) {
  std::vector<std::string> links;
  ForEachTag(html, "a", [&](const HtmlTag& tag, std::size_t) {
    if (tag.Has("href")) links.push_back(tag.Get("href"));
    return true;
  });
  return links;
}

std::string LinkStartingWith(std::string_view html, std::string_view start) {
  for (std::string& link : LinksOf(html)) {
    // The targets have their references undone, so `start` is written with "&", not "&amp;".
    if (link.starts_with(start)) return link;
  }
  return {};
}

// The first tag that holds the mark decides: if it lacks the attribute, later tags are not tried.
// The mark is matched with regard to case, the attribute name without.
std::string TagAttribute(std::string_view html, std::string_view tag_mark, std::string_view attribute) {
  for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
    const std::size_t tag_end = html.find('>', at);
    if (html.substr(at, tag_end - at).find(tag_mark) == std::string_view::npos) continue;
    return ReadTag(html, at).Get(platform::AsciiLower(attribute));
  }
  return {};
}

std::vector<std::string> OptionValues(std::string_view html, std::string_view name) {
  std::vector<std::string> values;
  ForEachTag(html, "select", [&](const HtmlTag& list, std::size_t) {
    if (list.Get("name") != name) return true;
    const std::string_view options = html.substr(list.end, FindClosing(html, "</select>", list.end) - list.end);
    ForEachTag(options, "option", [&](const HtmlTag& option, std::size_t) {
      values.push_back(option.Get("value"));
      return true;
    });
    // Ends at the first list of that name, even if it has no options.
    return false;
  });
  return values;
}

}  // namespace testing_support
