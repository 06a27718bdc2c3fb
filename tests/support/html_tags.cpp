// tests/support/html_tags.cpp: reading one start tag and undoing character references.
#include "support/html_tags.h"

#include <cctype>

#include "platform/value/ascii.h"

namespace testing_support {
namespace {

// Scans a start tag by hand in one forward pass. ReadTag takes the name, then loops over the
// attributes, passing each value through Unescaped and storing it beside its lower-cased key;
// Unescaped hands numeric references to Utf8. Has and Get search that list in source order.
// Nothing is kept between calls, and text that ends early ends the scan.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The code point `code` as UTF-8.
std::string Utf8(unsigned long code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    // Two bytes: the lead carries the bits above the low six, the next byte those six, so 0xE9
    // gives C3 A9. The longer forms go on the same way: 0x20AC gives E2 82 AC.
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
  return out;
}

}  // namespace

bool HtmlTag::Has(std::string_view attribute) const {
  for (const auto& [key, value] : attributes) {
    if (key == attribute) return true;
  }
  return false;
}

// The first of repeated attributes wins. An attribute written without a value also gives "", so it
// takes Has to tell it from an absent one.
std::string HtmlTag::Get(std::string_view attribute) const {
  for (const auto& [key, value] : attributes) {
    if (key == attribute) return value;
  }
  return {};
}

// Undoes the character references the page's writer makes (named and numeric).
std::string Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text[at] == '&' ? text.find(';', at) : std::string_view::npos;
    // A '&' with no ';' within the next eight characters is plain text, copied alone so that the
    // scan resumes just after it. "&#128512;" just fits, its ';' being eight past the '&'.
    if (end == std::string_view::npos || end - at > 8) {
      out += text[at++];
      continue;
    }
    const std::string name(text.substr(at + 1, end - at - 1));
    if (name == "amp") out += '&';
    else if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (name == "nbsp") out += "\xC2\xA0";
    else if (name.size() > 2 && name[0] == '#' && (name[1] == 'x' || name[1] == 'X'))
      out += Utf8(std::stoul(name.substr(2), nullptr, 16));
    else if (name.size() > 1 && name[0] == '#') out += Utf8(std::stoul(name.substr(1)));
    else out += "&" + name + ";";
    at = end + 1;
  }
  return out;
}

// The tag that opens at `at` ('<').
HtmlTag ReadTag(std::string_view html, std::size_t at) {
  HtmlTag tag;
  std::size_t i = at + 1;
  while (i < html.size() && !IsSpace(html[i]) && html[i] != '>' && html[i] != '/') tag.name += html[i++];
  tag.name = platform::AsciiLower(tag.name);
  while (i < html.size() && html[i] != '>') {
    if (IsSpace(html[i]) || html[i] == '/') {
      ++i;
      continue;
    }
    std::string key;
    while (i < html.size() && !IsSpace(html[i]) && html[i] != '=' && html[i] != '>' && html[i] != '/') key += html[i++];
    std::string value;
    if (i < html.size() && html[i] == '=') {
      ++i;
      if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
        const char quote = html[i++];
        // Without a closing quote the value runs to the end of the text: substr cuts the oversized
        // length, and the scan stops there.
        const std::size_t close = html.find(quote, i);
        value = Unescaped(html.substr(i, close - i));
        i = close == std::string_view::npos ? html.size() : close + 1;
      } else {
        // Unlike a name, an unquoted value may hold '/', so href=/a/b stays whole.
        const std::size_t start = i;
        while (i < html.size() && !IsSpace(html[i]) && html[i] != '>') ++i;
        value = Unescaped(html.substr(start, i - start));
      }
    }
    tag.attributes.emplace_back(platform::AsciiLower(key), value);
  }
  tag.end = i < html.size() ? i + 1 : html.size();
  return tag;
}

}  // namespace testing_support
