// tests/support/served_form.cpp: reading a served page's form and encoding its fields.
#include "support/served_form.h"

#include <regex>
#include <stdexcept>

#include "platform/vb/encoding.h"

namespace testing_support {
namespace {

std::string Unescaped(std::string text) {
  for (const auto& [entity, character] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
           {"&quot;", "\""}, {"&#39;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, entity.size(), character);
    }
  }
  return text;
}

std::string Attribute(const std::string& tag, const std::string& name) {
  const std::regex pattern("\\s" + name + "=\"([^\"]*)\"");
  std::smatch match;
  return std::regex_search(tag, match, pattern) ? Unescaped(match[1].str()) : std::string();
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string ServedForm::Value(std::string_view name) const {
  for (const auto& [field, value] : fields)
    if (field == name) return value;
  return {};
}

void ServedForm::Set(std::string_view name, std::string_view value) {
  for (auto& [field, current] : fields) {
    if (field != name) continue;
    current = value;
    return;
  }
  throw std::runtime_error("the form has no field " + std::string(name));
}

std::string ServedForm::Encoded() const {
  std::string body;
  for (const auto& [name, value] : fields) body += (body.empty() ? "" : "&") + name + "=" + vb::URLEncode(value);
  return body;
}

ServedForm FormOf(std::string_view html_view, std::string_view marker) {
  const std::string html(html_view);
  static const std::regex kFormTag("<form\\b[^>]*>");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kFormTag); it != std::sregex_iterator(); ++it) {
    const std::string tag = it->str();
    if (tag.find(marker) == std::string::npos) continue;
    ServedForm served;
    served.method = Lower(Attribute(tag, "method"));
    if (served.method.empty()) served.method = "get";
    served.action = Attribute(tag, "action");
    const std::size_t start = static_cast<std::size_t>(it->position()) + tag.size();
    const std::string form = html.substr(start, html.find("</form>", start) - start);
    static const std::regex kInput("<input\\b[^>]*>");
    for (auto in = std::sregex_iterator(form.begin(), form.end(), kInput); in != std::sregex_iterator(); ++in) {
      const std::string input = in->str();
      const std::string name = Attribute(input, "name");
      const std::string type = Lower(Attribute(input, "type"));
      if (name.empty() || type == "submit" || type == "button" || type == "reset") continue;
      if ((type == "checkbox" || type == "radio") && input.find(" checked") == std::string::npos) continue;
      served.fields.emplace_back(name, Attribute(input, "value"));
    }
    // A browser drops the one line break that may follow a text area's opening tag.
    static const std::regex kTextarea("<textarea\\b[^>]*name=\"([^\"]+)\"[^>]*>\\n?([\\s\\S]*?)</textarea>");
    for (auto area = std::sregex_iterator(form.begin(), form.end(), kTextarea); area != std::sregex_iterator();
         ++area) {
      served.fields.emplace_back((*area)[1].str(), Unescaped((*area)[2].str()));
    }
    static const std::regex kSelect("<select\\b[^>]*name=\"([^\"]+)\"[^>]*>([\\s\\S]*?)</select>");
    static const std::regex kOption("<option\\b[^>]*>");
    for (auto list = std::sregex_iterator(form.begin(), form.end(), kSelect); list != std::sregex_iterator(); ++list) {
      const std::string options = (*list)[2].str();
      std::string value;
      bool first = true;
      for (auto op = std::sregex_iterator(options.begin(), options.end(), kOption); op != std::sregex_iterator();
           ++op) {
        const bool selected = op->str().find(" selected") != std::string::npos;
        if (first || selected) value = Attribute(op->str(), "value");
        if (selected) break;
        first = false;
      }
      served.fields.emplace_back((*list)[1].str(), value);
    }
    return served;
  }
  throw std::runtime_error("the page has no form with " + std::string(marker));
}

}  // namespace testing_support
