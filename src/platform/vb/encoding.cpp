// src/platform/vb/encoding.cpp: HTML, URL and script-string encoding of values.
//
// Byte-wise over UTF-8 text; multi-byte characters pass through HTMLEncode and
// ScriptStringEscape unchanged (but for the line and paragraph separators in script strings).
// Each encoder looks for the next byte that needs an escape and adds the run before it in one
// piece, so plain text costs one append. Layer: platform (Tessel).
#include "platform/vb/encoding.h"

#include <array>

namespace vb {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsAlnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void AppendHexEscape(std::string& out, unsigned char c) {
  const char escape[] = {'\\', 'x', kHex[c >> 4], kHex[c & 0x0F]};
  out.append(escape, sizeof escape);
}

// Which bytes an encoder escapes (true) and which it passes as they stand.
using ByteSet = std::array<bool, 256>;

constexpr ByteSet HtmlSpecial() {
  ByteSet set{};
  for (unsigned char c : {'&', '<', '>', '"', '\''}) set[c] = true;
  return set;
}

constexpr ByteSet ScriptSpecial() {
  ByteSet set{};
  for (int c = 0; c < 0x20; ++c) set[static_cast<std::size_t>(c)] = true;
  for (unsigned char c : {'\\', '\'', '"', '<', '>', '&', '\x7F', '\xE2'}) set[c] = true;
  return set;
}

constexpr ByteSet kHtmlSpecial = HtmlSpecial();
constexpr ByteSet kScriptSpecial = ScriptSpecial();

// The index of the first byte of `text` at or after `from` in `special` (text.size() when none).
std::size_t NextSpecial(std::string_view text, std::size_t from, const ByteSet& special) {
  while (from < text.size() && !special[static_cast<unsigned char>(text[from])]) ++from;
  return from;
}

// Whether the bytes at `i` are U+2028 or U+2029 (E2 80 A8/A9).
bool IsLineSeparatorAt(std::string_view text, std::size_t i) {
  return i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
         (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9);
}

}  // namespace

void AppendHTMLEncoded(std::string& out, std::string_view text) {
  std::size_t done = 0;
  for (std::size_t i = NextSpecial(text, 0, kHtmlSpecial); i < text.size(); i = NextSpecial(text, done, kHtmlSpecial)) {
    out.append(text.data() + done, i - done);
    switch (text[i]) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += "&#39;"; break;
    }
    done = i + 1;
  }
  out.append(text.data() + done, text.size() - done);
}

std::string HTMLEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  AppendHTMLEncoded(out, text);
  return out;
}

void AppendURLEncoded(std::string& out, std::string_view text) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsAlnum(c)) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      const char escape[] = {'%', kHex[c >> 4], kHex[c & 0x0F]};
      out.append(escape, sizeof escape);
    }
  }
}

std::string URLEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  AppendURLEncoded(out, text);
  return out;
}

std::string URLDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

void AppendScriptStringEscaped(std::string& out, std::string_view text) {
  std::size_t done = 0;
  for (std::size_t i = NextSpecial(text, 0, kScriptSpecial); i < text.size();
       i = NextSpecial(text, done, kScriptSpecial)) {
    out.append(text.data() + done, i - done);
    const auto c = static_cast<unsigned char>(text[i]);
    done = i + 1;
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\'': out += "\\'"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case 0xE2:
        if (IsLineSeparatorAt(text, i)) {
          out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
          done = i + 3;
        } else {
          out += text[i];
        }
        break;
      default: AppendHexEscape(out, c);
    }
  }
  out.append(text.data() + done, text.size() - done);
}

std::string ScriptStringEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  AppendScriptStringEscaped(out, text);
  return out;
}

}  // namespace vb
