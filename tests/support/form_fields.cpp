// tests/support/form_fields.cpp: reading a form's fields from a page and encoding them.
#include "support/form_fields.h"

#include <cctype>
#include <initializer_list>
#include <regex>
#include <stdexcept>

namespace testing_support {
namespace {

// Replaces each entity by its character, one kind at a time. "&amp;" has to come last: "&amp;lt;"
// then ends as "&lt;", where an earlier turn would leave a "&lt;" for the "<" pass to decode a
// second time.
std::string Unescaped(std::string text) {
  for (const auto& [entity, character] : std::initializer_list<std::pair<const char*, const char*>>{
           {"&quot;", "\""}, {"&#39;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
    // The search resumes one past the character just written, so a "&" that came from "&amp;" is
    // not read again: "&amp;amp;" gives "&amp;".
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, std::string(entity).size(), character);
    }
  }
  return text;
}

std::string Attribute(const std::string& tag, const std::string& name) {
  // The leading white space keeps "id" from matching within "data-id". `name` goes into the
  // pattern as it is, so it must hold no regex characters. An absent attribute and an empty one
  // both give "".
  const std::regex pattern("\\s" + name + "=\"([^\"]*)\"");
  std::smatch match;
  return std::regex_search(tag, match, pattern) ? Unescaped(match[1].str()) : std::string();
}

// The text of the first form whose id or class is `name`, from its opening tag to its end.
std::string FormText(const std::string& html, std::string_view name) {
  static const std::regex kForm("<form\\b[^>]*>");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kForm); it != std::sregex_iterator(); ++it) {
    const std::string tag = it->str();
    // The class is compared whole, so a form of class "a b" is not found by "a".
    if (Attribute(tag, "id") != name && Attribute(tag, "class") != name) continue;
    const std::size_t start = static_cast<std::size_t>(it->position());
    // Without a closing tag, find gives npos and the count exceeds what is left, so the text runs
    // to the end of the page.
    return html.substr(start, html.find("</form>", start) - start);
  }
  throw std::runtime_error("the page has no form " + std::string(name));
}

}  // namespace

// Goes over the form's text three times, which is why inputs come first, then text areas, then
// lists, whatever their order on the page.
FormFieldList FormFields(const std::string& html, std::string_view form_name) {
  const std::string form = FormText(html, form_name);
  FormFieldList fields;
  static const std::regex kInput("<input\\b[^>]*>");
  for (auto it = std::sregex_iterator(form.begin(), form.end(), kInput); it != std::sregex_iterator(); ++it) {
    const std::string tag = it->str();
    const std::string name = Attribute(tag, "name");
    if (name.empty()) continue;
    // A browser posts nothing for an unchecked box, so it is left out rather than added with an
    // empty value.
    if (Attribute(tag, "type") == "checkbox" && tag.find(" checked") == std::string::npos) continue;
    fields.emplace_back(name, Attribute(tag, "value"));
  }
  // [\s\S] also matches line breaks, which "." does not, and the lazy *? stops at the first
  // closing tag, so two text areas are not read as one.
  static const std::regex kTextarea("<textarea\\b[^>]*name=\"([^\"]+)\"[^>]*>([\\s\\S]*?)</textarea>");
  for (auto it = std::sregex_iterator(form.begin(), form.end(), kTextarea); it != std::sregex_iterator(); ++it) {
    fields.emplace_back((*it)[1].str(), Unescaped((*it)[2].str()));
  }
  static const std::regex kSelect("<select\\b[^>]*name=\"([^\"]+)\"[^>]*>([\\s\\S]*?)</select>");
  static const std::regex kOption("<option\\b[^>]*>");
  for (auto it = std::sregex_iterator(form.begin(), form.end(), kSelect); it != std::sregex_iterator(); ++it) {
    const std::string options = (*it)[2].str();
    std::string value;
    bool first = true;
    for (auto op = std::sregex_iterator(options.begin(), options.end(), kOption); op != std::sregex_iterator(); ++op) {
      // The first option stands until a selected one replaces it: for options 1, 2 (selected) and
      // 3 the value is "1", then "2", and the loop ends.
      if (first || op->str().find(" selected") != std::string::npos) value = Attribute(op->str(), "value");
      if (op->str().find(" selected") != std::string::npos) break;
      first = false;
    }
    // A list without a size attribute is kept even when its value is empty; one with a size is
    // dropped then.
    if ((*it)[0].str().find(" size=") == std::string::npos || !value.empty())
      fields.emplace_back((*it)[1].str(), value);
  }
  return fields;
}

// Only the first field of that name changes; later ones of the same name keep their values.
void SetField(FormFieldList& fields, std::string_view name, std::string value) {
  for (auto& [field, current] : fields) {
    if (field != name) continue;
    current = std::move(value);
    return;
  }
  throw std::runtime_error("the form has no field " + std::string(name));
}

std::string FormBody(const FormFieldList& fields) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string body;
  for (const auto& [name, value] : fields) {
    // Each pair writes at least its "=", so the body is empty only before the first pair, even if
    // a name is "".
    body += body.empty() ? "" : "&";
    for (const std::string* part : {&name, &value}) {
      // Read as unsigned, a byte from 0x80 up stays a valid argument for isalnum and a valid index
      // into kHex.
      for (const unsigned char c : *part) {
        if (std::isalnum(c)) {
          body += static_cast<char>(c);
        } else {
          // High half first: "/" is 0x2F, so 2 and 15 give "%2F"; a space becomes "%20", not "+".
          body += '%';
          body += kHex[c >> 4];
          body += kHex[c & 15];
        }
      }
      if (part == &name) body += "=";
    }
  }
  return body;
}

}  // namespace testing_support
