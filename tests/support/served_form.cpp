// tests/support/served_form.cpp: the fields a browser posts for a form of a served page.
#include "support/served_form.h"

#include <cctype>
#include <optional>
#include <regex>
#include <stdexcept>

namespace testing_support {
namespace {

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

// Text with the character references the site writes (named ones for markup, numeric ones) read.
std::string Unescaped(const std::string& text) {
  static const std::pair<std::string_view, char> kNamed[] = {{"&amp;", '&'},  {"&lt;", '<'},   {"&gt;", '>'},
                                                             {"&quot;", '"'}, {"&#39;", '\''}, {"&apos;", '\''}};
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] != '&') {
      out += text[at++];
      continue;
    }
    bool done = false;
    for (const auto& [entity, character] : kNamed) {
      if (text.compare(at, entity.size(), entity) == 0) {
        out += character;
        at += entity.size();
        done = true;
        break;
      }
    }
    if (done) continue;
    const std::size_t end = text.find(';', at);
    if (text.compare(at, 2, "&#") == 0 && end != std::string::npos && end - at <= 10) {
      const bool hex = at + 2 < text.size() && (text[at + 2] == 'x' || text[at + 2] == 'X');
      const std::string digits = text.substr(at + (hex ? 3 : 2), end - at - (hex ? 3 : 2));
      AppendUtf8(out, std::stoul(digits, nullptr, hex ? 16 : 10));
      at = end + 1;
      continue;
    }
    out += text[at++];
  }
  return out;
}

// The tag with its quoted values emptied, so that a flag is not found inside a value.
std::string WithoutValues(const std::string& tag) {
  static const std::regex kQuoted("\"[^\"]*\"|'[^']*'");
  return std::regex_replace(tag, kQuoted, "\"\"");
}

bool HasFlag(const std::string& tag, const std::string& flag) {
  const std::regex pattern("\\s" + flag + "(?=[\\s>/=])", std::regex::icase);
  return std::regex_search(WithoutValues(tag), pattern);
}

// An attribute's value, read; nothing when the tag does not carry it.
std::optional<std::string> Attribute(const std::string& tag, const std::string& name) {
  const std::regex pattern("\\s" + name + "\\s*=\\s*(\"([^\"]*)\"|'([^']*)')", std::regex::icase);
  std::smatch match;
  if (!std::regex_search(tag, match, pattern)) return std::nullopt;
  return Unescaped(match[2].matched ? match[2].str() : match[3].str());
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Collapsed(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The options a choice sends: every selected one of a multiple choice; the selected one, else the
// first, of a single choice.
void AddChoice(FormFields& fields, const std::string& name, const std::string& tag, const std::string& options) {
  static const std::regex kOption("<option\\b([^>]*)>([^<]*)", std::regex::icase);
  const bool multiple = HasFlag(tag, "multiple");
  std::vector<std::pair<std::string, bool>> offered;
  for (auto it = std::sregex_iterator(options.begin(), options.end(), kOption); it != std::sregex_iterator(); ++it) {
    const std::string option_tag = "<option" + (*it)[1].str() + ">";
    if (HasFlag(option_tag, "disabled")) continue;
    const std::string value = Attribute(option_tag, "value").value_or(Collapsed(Unescaped((*it)[2].str())));
    offered.emplace_back(value, HasFlag(option_tag, "selected"));
  }
  bool sent = false;
  for (const auto& [value, selected] : offered) {
    if (!selected || (sent && !multiple)) continue;
    fields.emplace_back(name, value);
    sent = true;
  }
  if (!sent && !multiple && !offered.empty()) fields.emplace_back(name, offered.front().first);
}

}  // namespace

FormFields ServedForm(const std::string& html, std::string_view form_marker, std::string_view button) {
  static const std::regex kFormTag("<form\\b[^>]*>", std::regex::icase);
  std::string form;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kFormTag); it != std::sregex_iterator(); ++it) {
    if (it->str().find(form_marker) == std::string::npos) continue;
    const std::size_t start = static_cast<std::size_t>(it->position());
    form = html.substr(start, html.find("</form>", start) - start);
    break;
  }
  if (form.empty()) throw std::runtime_error("the page has no form marked " + std::string(form_marker));

  FormFields fields;
  static const std::regex kControl("<(input|select|textarea|button)\\b[^>]*>", std::regex::icase);
  for (auto it = std::sregex_iterator(form.begin(), form.end(), kControl); it != std::sregex_iterator(); ++it) {
    const std::string tag = it->str();
    const std::string kind = Lower((*it)[1].str());
    const std::string name = Attribute(tag, "name").value_or("");
    const std::size_t after = static_cast<std::size_t>(it->position() + it->length());
    if (name.empty() || HasFlag(tag, "disabled")) continue;
    if (kind == "select") {
      AddChoice(fields, name, tag, form.substr(after, form.find("</select>", after) - after));
    } else if (kind == "textarea") {
      std::string text = form.substr(after, form.find("</textarea>", after) - after);
      if (text.starts_with("\n")) text.erase(0, 1);  // the parser drops the newline after the tag
      fields.emplace_back(name, Unescaped(text));
    } else {
      const std::string type = Lower(Attribute(tag, "type").value_or(kind == "button" ? "submit" : "text"));
      if (type == "submit" || type == "image") {
        if (name == button) fields.emplace_back(name, Attribute(tag, "value").value_or(""));
      } else if (type == "checkbox" || type == "radio") {
        if (HasFlag(tag, "checked")) fields.emplace_back(name, Attribute(tag, "value").value_or("on"));
      } else if (type != "button" && type != "reset" && type != "file") {
        fields.emplace_back(name, Attribute(tag, "value").value_or(""));
      }
    }
  }
  return fields;
}

std::string FieldValue(const FormFields& fields, std::string_view name) {
  for (const auto& [field, value] : fields) {
    if (field == name) return value;
  }
  return {};
}

std::string FormBody(const FormFields& fields) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    for (const std::string* part : {&name, &value}) {
      for (const unsigned char c : *part) {
        if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
          body += static_cast<char>(c);
        } else if (c == ' ') {
          body += '+';
        } else {
          body += '%';
          body += kHex[c >> 4];
          body += kHex[c & 15];
        }
      }
      if (part == &name) body += '=';
    }
  }
  return body;
}

}  // namespace testing_support
