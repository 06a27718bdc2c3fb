// tests/support/served_form.cpp: the fields a browser sends for a form of a served page (see served_form.h).
#include "support/served_form.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/vb/encoding.h"

namespace testing_support {
namespace {

struct Tag {
  std::string name;  // in small letters; "/form" for a closing tag
  std::vector<std::pair<std::string, std::string>> attributes;
  std::size_t end = 0;  // just after the ">"

  std::optional<std::string> Attribute(std::string_view wanted) const {
    for (const auto& [name, value] : attributes) {
      if (name == wanted) return value;
    }
    return std::nullopt;
  }
  bool Has(std::string_view wanted) const { return Attribute(wanted).has_value(); }
};

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

void AppendUtf8(std::string& out, unsigned long code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The character references a page writes: the five of escaped text, "&nbsp;" and numbered ones.
std::string Decoded(std::string_view text) {
  static const std::pair<std::string_view, std::string_view> kNamed[] = {{"&amp;", "&"},  {"&lt;", "<"},
                                                                         {"&gt;", ">"},   {"&quot;", "\""},
                                                                         {"&apos;", "'"}, {"&nbsp;", "\xC2\xA0"}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    bool done = false;
    for (const auto& [entity, plain] : kNamed) {
      if (text.substr(i, entity.size()) == entity) {
        out += plain;
        i += entity.size();
        done = true;
        break;
      }
    }
    const std::size_t semicolon = text.find(';', i);
    if (!done && text.substr(i, 2) == "&#" && semicolon != std::string_view::npos && semicolon - i <= 10) {
      const bool hex = i + 2 < text.size() && (text[i + 2] == 'x' || text[i + 2] == 'X');
      const std::string digits(text.substr(i + (hex ? 3 : 2), semicolon - i - (hex ? 3 : 2)));
      if (!digits.empty()) {
        AppendUtf8(out, std::stoul(digits, nullptr, hex ? 16 : 10));
        i = semicolon + 1;
        done = true;
      }
    }
    if (!done) out += text[i++];
  }
  return out;
}

// A text area's value as submitted: every line break as CR LF.
std::string SubmittedLines(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The tag that starts at `at` (a "<").
Tag ReadTag(std::string_view html, std::size_t at) {
  Tag tag;
  std::size_t i = at + 1;
  const std::size_t name_start = i;
  while (i < html.size() && !IsSpace(html[i]) && html[i] != '>') ++i;
  tag.name = Lower(html.substr(name_start, i - name_start));
  while (i < html.size() && html[i] != '>') {
    if (IsSpace(html[i]) || html[i] == '/') {
      ++i;
      continue;
    }
    const std::size_t attribute_start = i;
    while (i < html.size() && !IsSpace(html[i]) && html[i] != '=' && html[i] != '>') ++i;
    const std::string name = Lower(html.substr(attribute_start, i - attribute_start));
    std::string value;
    if (i < html.size() && html[i] == '=') {
      ++i;
      if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
        const char quote = html[i];
        const std::size_t close = html.find(quote, i + 1);
        value = Decoded(html.substr(i + 1, close - i - 1));
        i = close == std::string_view::npos ? html.size() : close + 1;
      } else {
        const std::size_t value_start = i;
        while (i < html.size() && !IsSpace(html[i]) && html[i] != '>') ++i;
        value = Decoded(html.substr(value_start, i - value_start));
      }
    }
    tag.attributes.emplace_back(name, std::move(value));
  }
  tag.end = std::min(i + 1, html.size());
  return tag;
}

// The selected option's value of the list whose content is `options`, else the first's.
std::string ListValue(std::string_view options) {
  std::optional<std::string> first;
  for (std::size_t at = options.find("<option"); at != std::string_view::npos; at = options.find("<option", at + 1)) {
    const Tag option = ReadTag(options, at);
    std::string value;
    if (const auto attribute = option.Attribute("value")) {
      value = *attribute;
    } else {
      const std::size_t text_end = options.find('<', option.end);
      value = Decoded(options.substr(option.end, text_end - option.end));
    }
    if (option.Has("selected")) return value;
    if (!first) first = value;
  }
  return first.value_or("");
}

}  // namespace

SubmittedForm SubmittedFields(std::string_view html, std::string_view form_mark) {
  SubmittedForm form;
  std::size_t start = std::string_view::npos;
  for (std::size_t at = html.find("<form"); at != std::string_view::npos; at = html.find("<form", at + 1)) {
    const std::size_t tag_end = html.find('>', at);
    if (html.substr(at, tag_end - at).find(form_mark) != std::string_view::npos) {
      start = tag_end;
      break;
    }
  }
  if (start == std::string_view::npos) return form;
  const std::size_t end = std::min(html.find("</form>", start), html.size());
  for (std::size_t at = html.find('<', start); at < end; at = html.find('<', at + 1)) {
    if (html.substr(at, 4) == "<!--") {
      at = html.find("-->", at);
      continue;
    }
    const Tag tag = ReadTag(html, at);
    const std::optional<std::string> name = tag.Attribute("name");
    if (tag.name == "textarea") {
      const std::size_t close = html.find("</textarea>", tag.end);
      std::string_view content = html.substr(tag.end, close - tag.end);
      if (content.starts_with("\r\n")) {
        content.remove_prefix(2);
      } else if (content.starts_with("\n")) {
        content.remove_prefix(1);
      }
      if (name && !tag.Has("disabled")) form.emplace_back(*name, SubmittedLines(Decoded(content)));
      at = close;
    } else if (tag.name == "select") {
      const std::size_t close = html.find("</select>", tag.end);
      if (name && !tag.Has("disabled")) form.emplace_back(*name, ListValue(html.substr(tag.end, close - tag.end)));
      at = close;
    } else if (tag.name == "input" && name && !tag.Has("disabled")) {
      const std::string type = Lower(tag.Attribute("type").value_or("text"));
      if (type == "submit" || type == "button" || type == "image" || type == "reset" || type == "file") continue;
      if ((type == "checkbox" || type == "radio") && !tag.Has("checked")) continue;
      const std::string fallback = type == "checkbox" || type == "radio" ? "on" : "";
      form.emplace_back(*name, tag.Attribute("value").value_or(fallback));
    }
  }
  return form;
}

std::string FieldValue(const SubmittedForm& form, std::string_view name) {
  for (const auto& [field, value] : form) {
    if (field == name) return value;
  }
  return {};
}

void SetField(SubmittedForm& form, std::string_view name, std::string value) {
  for (auto& [field, stored] : form) {
    if (field == name) {
      stored = std::move(value);
      return;
    }
  }
  form.emplace_back(std::string(name), std::move(value));
}

std::string TagAttribute(std::string_view html, std::string_view tag_mark, std::string_view attribute) {
  for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
    const std::size_t tag_end = html.find('>', at);
    if (html.substr(at, tag_end - at).find(tag_mark) == std::string_view::npos) continue;
    return ReadTag(html, at).Attribute(Lower(attribute)).value_or("");
  }
  return {};
}

std::vector<std::string> OptionValues(std::string_view html, std::string_view name) {
  std::vector<std::string> values;
  const std::string opening = "<select";
  for (std::size_t at = html.find(opening); at != std::string_view::npos; at = html.find(opening, at + 1)) {
    const Tag list = ReadTag(html, at);
    if (list.Attribute("name") != std::string(name)) continue;
    const std::string_view options = html.substr(list.end, html.find("</select>", list.end) - list.end);
    for (std::size_t option = options.find("<option"); option != std::string_view::npos;
         option = options.find("<option", option + 1)) {
      values.push_back(ReadTag(options, option).Attribute("value").value_or(""));
    }
    break;
  }
  return values;
}

std::string FormBody(const SubmittedForm& form) {
  std::string body;
  for (const auto& [name, value] : form) {
    if (!body.empty()) body += '&';
    body += vb::URLEncode(name) + "=" + vb::URLEncode(value);
  }
  return body;
}

}  // namespace testing_support
