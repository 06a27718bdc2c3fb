// tests/support/served_form.cpp: reading a served form's fields and buttons.
#include "support/served_form.h"

#include <regex>
#include <stdexcept>

#include "platform/vb/encoding.h"

namespace testing_support {
namespace {

// Undoes the character references the page's writer makes (and numeric ones).
std::string Unescaped(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text[at] == '&' ? text.find(';', at) : std::string::npos;
    if (end == std::string::npos || end - at > 8) {
      out += text[at++];
      continue;
    }
    const std::string name = text.substr(at + 1, end - at - 1);
    if (name == "amp") out += '&';
    else if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (name.size() > 1 && name[0] == '#' && name[1] != 'x') out += static_cast<char>(std::stoi(name.substr(1)));
    else out += "&" + name + ";";
    at = end + 1;
  }
  return out;
}

// An attribute of a start tag ("" when absent); `present` tells an empty value from none.
std::string Attribute(const std::string& tag, const std::string& name, bool* present = nullptr) {
  const std::regex pattern("\\s" + name + "(?:=\"([^\"]*)\")?(?=[\\s>/])", std::regex::icase);
  std::smatch match;
  const bool found = std::regex_search(tag, match, pattern);
  if (present != nullptr) *present = found;
  return found ? Unescaped(match[1].str()) : std::string();
}

bool Has(const std::string& tag, const std::string& name) {
  bool present = false;
  Attribute(tag, name, &present);
  return present;
}

// The spans of the form's disabled fieldsets: their controls post nothing.
std::vector<std::pair<std::size_t, std::size_t>> DisabledSpans(const std::string& form) {
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  static const std::regex kFieldset("<fieldset\\b[^>]*>", std::regex::icase);
  for (auto it = std::sregex_iterator(form.begin(), form.end(), kFieldset); it != std::sregex_iterator(); ++it) {
    if (!Has(it->str(), "disabled")) continue;
    const std::size_t start = static_cast<std::size_t>(it->position());
    spans.emplace_back(start, form.find("</fieldset>", start));
  }
  return spans;
}

// The values a select posts: its selected options; a drop-down list (no "multiple", no size
// above 1) without one posts its first.
std::vector<std::string> SelectValues(const std::string& tag, const std::string& options) {
  static const std::regex kOption("<option\\b[^>]*>", std::regex::icase);
  const std::string size = Attribute(tag, "size");
  const bool list_box = Has(tag, "multiple") || (!size.empty() && size != "1");
  std::vector<std::string> values;
  std::string first;
  bool any = false;
  for (auto it = std::sregex_iterator(options.begin(), options.end(), kOption); it != std::sregex_iterator(); ++it) {
    if (!any) first = Attribute(it->str(), "value");
    any = true;
    if (!Has(it->str(), "selected")) continue;
    values.push_back(Attribute(it->str(), "value"));
    if (!Has(tag, "multiple")) break;
  }
  if (values.empty() && any && !list_box) values.push_back(first);
  return values;
}

}  // namespace

std::string ServedForm::Value(std::string_view name) const {
  for (const auto& [field, value] : fields) {
    if (field == name) return value;
  }
  return "";
}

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
  Fields posted = fields;
  for (const auto& [name, value] : buttons) {
    if (button.empty() || name == button) {
      posted.emplace_back(name, value);
      break;
    }
  }
  std::string body;
  for (const auto& [name, value] : posted) {
    if (!name.empty()) body += (body.empty() ? "" : "&") + vb::URLEncode(name) + "=" + vb::URLEncode(value);
  }
  return body;
}

ServedForm ReadForm(const std::string& html, std::string_view marker) {
  static const std::regex kFormTag("<form\\b[^>]*>", std::regex::icase);
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kFormTag); it != std::sregex_iterator(); ++it) {
    if (it->str().find(marker) == std::string::npos) continue;
    const std::size_t start = static_cast<std::size_t>(it->position()) + it->length();
    const std::string form = html.substr(start, html.find("</form>", start) - start);
    const auto disabled_spans = DisabledSpans(form);
    ServedForm served;
    served.action = Attribute(it->str(), "action");
    static const std::regex kControl("<(input|textarea|select|button)\\b[^>]*>", std::regex::icase);
    for (auto c = std::sregex_iterator(form.begin(), form.end(), kControl); c != std::sregex_iterator(); ++c) {
      const std::string tag = c->str();
      const std::string kind = (*c)[1].str();
      const std::string name = Attribute(tag, "name");
      const std::size_t at = static_cast<std::size_t>(c->position());
      const std::size_t after = at + tag.size();
      bool in_disabled = Has(tag, "disabled");
      for (const auto& [from, to] : disabled_spans) in_disabled = in_disabled || (at > from && at < to);
      const std::string type = Attribute(tag, "type");
      if (kind == "button" || type == "submit") {
        if (kind == "button" && !type.empty() && type != "submit") continue;
        if (!in_disabled) served.buttons.emplace_back(name, Attribute(tag, "value"));
        continue;
      }
      if (name.empty() || in_disabled) continue;
      if (kind == "textarea") {
        std::string text = form.substr(after, form.find("</textarea>", after) - after);
        if (!text.empty() && text.front() == '\n') text.erase(0, 1);  // the line break after the tag
        served.fields.emplace_back(name, Unescaped(text));
      } else if (kind == "select") {
        for (const std::string& value : SelectValues(tag, form.substr(after, form.find("</select>", after) - after))) {
          served.fields.emplace_back(name, value);
        }
      } else if (type == "checkbox" || type == "radio") {
        if (Has(tag, "checked")) served.fields.emplace_back(name, Has(tag, "value") ? Attribute(tag, "value") : "on");
      } else if (type != "button" && type != "reset" && type != "image") {
        served.fields.emplace_back(name, Attribute(tag, "value"));
      }
    }
    return served;
  }
  throw std::runtime_error("no form whose start tag holds " + std::string(marker));
}

}  // namespace testing_support
