// src/platform/log/log_text.cpp: client text quoted for a log line, invisible characters escaped.
#include "platform/log/log_text.h"

#include <cstdint>
#include <cstdio>

#include "platform/log/invisible_characters.h"

namespace platform {
namespace {

void AppendHex(std::string& out, const char* format, std::uint32_t value) {
  char escape[16];
  std::snprintf(escape, sizeof escape, format, value);
  out += escape;
}

// The length of the UTF-8 sequence at `at` and its code point; 0 for a byte that starts none
// (a stray continuation, an overlong form, a surrogate, past U+10FFFF, cut short).
std::size_t Decode(std::string_view text, std::size_t at, std::uint32_t& c) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (length == 0 || lead >= 0xF5 || at + length > text.size()) return 0;
  c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  const std::uint32_t least = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0x80;
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

// What a writer escapes: a quoted text's `"` and `\` besides; every control and byte that is
// no UTF-8 (a log line); or only the invisible characters past ASCII (ShownInvisible).
enum class Escapes { kQuoted, kLine, kInvisibleOnly };

void AppendEscaped(std::string& out, std::string_view text, Escapes escapes) {
  const bool quoted = escapes == Escapes::kQuoted;
  const bool all = escapes != Escapes::kInvisibleOnly;
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80 && !all) {
      out += static_cast<char>(byte);
      ++at;
    } else if (byte < 0x80) {
      ++at;
      if (quoted && (byte == '"' || byte == '\\')) {
        out += '\\';
        out += static_cast<char>(byte);
      } else if (byte == '\n') {
        out += "\\n";
      } else if (byte == '\r') {
        out += "\\r";
      } else if (byte == '\t') {
        out += "\\t";
      } else if (byte < 0x20 || byte == 0x7F) {
        AppendHex(out, "\\x%02X", byte);
      } else {
        out += static_cast<char>(byte);
      }
    } else if (std::uint32_t c = 0; const std::size_t length = Decode(text, at, c)) {
      if (IsInvisible(c)) {
        AppendHex(out, "\\u{%X}", c);
      } else {
        out.append(text.substr(at, length));
      }
      at += length;
    } else {
      if (all) {
        AppendHex(out, "\\x%02X", byte);  // no UTF-8: the byte as it is
      } else {
        out += static_cast<char>(byte);
      }
      ++at;
    }
  }
}

}  // namespace

std::string LogQuoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  AppendEscaped(out, text, Escapes::kQuoted);
  out += '"';
  return out;
}

std::string LogVisible(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  AppendEscaped(out, line, Escapes::kLine);
  return out;
}

std::string ShownInvisible(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscaped(out, text, Escapes::kInvisibleOnly);
  return out;
}

}  // namespace platform
