// tests/support/served_form.cpp: reading a served page's forms and links as a browser does.
#include "support/served_form.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <stdexcept>

namespace testing_support {
namespace {

std::string Unescaped(std::string text) {
  static const std::pair<const char*, const char*> kReferences[] = {{"&quot;", "\""}, {"&#39;", "'"},
                                                                    {"&#34;", "\""},  {"&lt;", "<"},
                                                                    {"&gt;", ">"},    {"&nbsp;", "\xC2\xA0"},
                                                                    {"&amp;", "&"}};
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    bool replaced = false;
    if (text[at] == '&') {
      for (const auto& [reference, character] : kReferences) {
        if (text.compare(at, std::string_view(reference).size(), reference) != 0) continue;
        out += character;
        at += std::string_view(reference).size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[at++];
  }
  return out;
}

// The value of attribute `name` of a start tag, references undone; "" when absent.
std::string Attribute(const std::string& tag, const std::string& name) {
  const std::regex pattern("\\s" + name + "=\"([^\"]*)\"", std::regex::icase);
  std::smatch match;
  return std::regex_search(tag, match, pattern) ? Unescaped(match[1].str()) : std::string();
}

bool HasFlag(const std::string& tag, const std::string& name) {
  const std::regex pattern("\\s" + name + "(\\s|>|=|/)", std::regex::icase);
  return std::regex_search(tag, pattern);
}

std::string Encoded(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

struct Field {
  std::size_t at;
  std::string name;
  std::string value;
};

}  // namespace

std::string ServedForm::Get(std::string_view name) const {
  for (const auto& [field, value] : fields) {
    if (field == name) return value;
  }
  return {};
}

bool ServedForm::Has(std::string_view name) const {
  for (const auto& field : fields) {
    if (field.first == name) return true;
  }
  return false;
}

void ServedForm::Set(std::string_view name, std::string value) {
  for (auto& [field, kept] : fields) {
    if (field != name) continue;
    kept = std::move(value);
    return;
  }
  fields.emplace_back(std::string(name), std::move(value));
}

std::string ServedForm::Body() const {
  std::string body;
  for (const auto& [name, value] : fields) body += (body.empty() ? "" : "&") + Encoded(name) + "=" + Encoded(value);
  return body;
}

ServedForm FormOf(const std::string& html, std::string_view action) {
  static const std::regex kForm("<form\\b[^>]*>", std::regex::icase);
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kForm); it != std::sregex_iterator(); ++it) {
    const std::string tag = it->str();
    if (!action.empty() && Attribute(tag, "action") != action) continue;
    const std::size_t start = static_cast<std::size_t>(it->position()) + tag.size();
    const std::size_t end = html.find("</form>", start);
    const std::string body = html.substr(start, end == std::string::npos ? std::string::npos : end - start);
    ServedForm form;
    form.method = Attribute(tag, "method").empty() ? "get" : Attribute(tag, "method");
    for (char& c : form.method) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    form.action = Attribute(tag, "action");

    // The stretches of disabled field groups, whose fields a browser leaves out.
    std::vector<std::pair<std::size_t, std::size_t>> disabled;
    static const std::regex kFieldset("<fieldset\\b[^>]*>", std::regex::icase);
    for (auto group = std::sregex_iterator(body.begin(), body.end(), kFieldset); group != std::sregex_iterator();
         ++group) {
      if (!HasFlag(group->str(), "disabled")) continue;
      const std::size_t from = static_cast<std::size_t>(group->position());
      disabled.emplace_back(from, body.find("</fieldset>", from));
    }
    auto inside_disabled = [&](std::size_t at) {
      for (const auto& [from, to] : disabled) {
        if (at > from && at < to) return true;
      }
      return false;
    };

    std::vector<Field> found;
    static const std::regex kInput("<input\\b[^>]*>", std::regex::icase);
    for (auto input = std::sregex_iterator(body.begin(), body.end(), kInput); input != std::sregex_iterator();
         ++input) {
      const std::string field = input->str();
      const std::string name = Attribute(field, "name");
      std::string type = Attribute(field, "type");
      for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (name.empty() || HasFlag(field, "disabled")) continue;
      if (type == "submit" || type == "button" || type == "image" || type == "reset" || type == "file") continue;
      if ((type == "checkbox" || type == "radio") && !HasFlag(field, "checked")) continue;
      std::string value = Attribute(field, "value");
      if ((type == "checkbox" || type == "radio") &&
          !std::regex_search(field, std::regex("\\svalue=", std::regex::icase)))
        value = "on";
      found.push_back({static_cast<std::size_t>(input->position()), name, value});
    }
    static const std::regex kArea("<textarea\\b([^>]*)>([\\s\\S]*?)</textarea>", std::regex::icase);
    for (auto area = std::sregex_iterator(body.begin(), body.end(), kArea); area != std::sregex_iterator(); ++area) {
      const std::string tag_part = "<textarea" + (*area)[1].str() + ">";
      const std::string name = Attribute(tag_part, "name");
      if (name.empty() || HasFlag(tag_part, "disabled")) continue;
      std::string text = (*area)[2].str();
      if (!text.empty() && text.front() == '\n') text.erase(0, 1);  // a browser drops the first line break
      found.push_back({static_cast<std::size_t>(area->position()), name, Unescaped(text)});
    }
    static const std::regex kSelect("<select\\b([^>]*)>([\\s\\S]*?)</select>", std::regex::icase);
    static const std::regex kOption("<option\\b([^>]*)>([^<]*)", std::regex::icase);
    for (auto select = std::sregex_iterator(body.begin(), body.end(), kSelect); select != std::sregex_iterator();
         ++select) {
      const std::string tag_part = "<select" + (*select)[1].str() + ">";
      const std::string name = Attribute(tag_part, "name");
      if (name.empty() || HasFlag(tag_part, "disabled")) continue;
      const bool multiple = HasFlag(tag_part, "multiple");
      const bool one_line = !multiple && Attribute(tag_part, "size").empty();
      const std::string options = (*select)[2].str();
      std::vector<std::string> chosen;
      std::string first;
      bool any = false;
      for (auto option = std::sregex_iterator(options.begin(), options.end(), kOption);
           option != std::sregex_iterator(); ++option) {
        const std::string option_tag = "<option" + (*option)[1].str() + ">";
        const std::string value = std::regex_search(option_tag, std::regex("\\svalue=", std::regex::icase))
                                      ? Attribute(option_tag, "value")
                                      : Unescaped((*option)[2].str());
        if (!any) first = value;
        any = true;
        if (HasFlag(option_tag, "selected")) chosen.push_back(value);
      }
      if (chosen.empty() && one_line && any) chosen.push_back(first);
      if (!multiple && chosen.size() > 1) chosen.erase(chosen.begin(), chosen.end() - 1);  // the last one chosen wins
      for (const std::string& value : chosen)
        found.push_back({static_cast<std::size_t>(select->position()), name, value});
    }
    std::stable_sort(found.begin(), found.end(), [](const Field& a, const Field& b) { return a.at < b.at; });
    for (Field& field : found) {
      if (inside_disabled(field.at)) continue;
      form.fields.emplace_back(std::move(field.name), std::move(field.value));
    }
    return form;
  }
  throw std::runtime_error("the page has no form" + (action.empty() ? std::string() : " for " + std::string(action)));
}

std::vector<std::string> LinksOf(const std::string& html) {
  std::vector<std::string> links;
  static const std::regex kLink("<a\\b[^>]*>", std::regex::icase);
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kLink); it != std::sregex_iterator(); ++it) {
    const std::string tag = it->str();
    if (std::regex_search(tag, std::regex("\\shref=", std::regex::icase))) links.push_back(Attribute(tag, "href"));
  }
  return links;
}

}  // namespace testing_support
