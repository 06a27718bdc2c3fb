// src/platform/vb/strings.cpp: the string functions, counting UTF-8 characters.
//
// Case folding maps only between letters whose UTF-8 forms have the same length, so a folded
// copy keeps every byte offset of the original: case-insensitive search folds both sides and
// searches bytes. Layer: platform (Tessel).
#include "platform/vb/strings.h"

#include <algorithm>
#include <cstring>

#include "platform/collation/name_form.h"

namespace vb {
namespace {

[[noreturn]] void RaiseArgument(std::string_view function, std::string_view what) {
  throw RuntimeError(kErrInvalidProcedureCall,
                     "Invalid procedure call or argument: " + std::string(function) + " " + std::string(what));
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte length of the character at i (1 for a byte that does not start a valid sequence).
std::size_t CharLength(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t n = 1;
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) n = 3;
  else if (c >= 0xF0 && c <= 0xF4) n = 4;
  if (i + n > s.size()) return 1;
  for (std::size_t k = 1; k < n; ++k) {
    if (!IsContinuation(static_cast<unsigned char>(s[i + k]))) return 1;
  }
  return n;
}

// Byte offset of the character with 0-based index chars (s.size() when past the end).
std::size_t ByteOffset(std::string_view s, long long chars) {
  std::size_t i = 0;
  while (chars > 0 && i < s.size()) {
    i += CharLength(s, i);
    --chars;
  }
  return i;
}

// Number of characters in the first bytes of s.
int CharsBefore(std::string_view s, std::size_t bytes) {
  int count = 0;
  for (std::size_t i = 0; i < bytes && i < s.size(); i += CharLength(s, i)) ++count;
  return count;
}

char32_t Decode(std::string_view s, std::size_t i, std::size_t n) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (n == 1) return c;
  char32_t cp = n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return cp;
}

void Encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The characters that show nothing, as closed ranges: the categories Zs, Zl, Zp, Cc and Cf
// (Unicode 15.1), the default-ignorable characters that are not of these (the combining grapheme
// joiner U+034F, the Hangul fillers U+115F, U+1160, U+3164 and U+FFA0, the Khmer inherent vowels,
// the variation selectors, the tags), and the Braille blank U+2800.
struct CodeRange {
  char32_t first;
  char32_t last;
};
constexpr CodeRange kBlankRanges[] = {
    {0x0000, 0x0020},   {0x007F, 0x00A0},   {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},
    {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},
    {0x115F, 0x1160},   {0x1680, 0x1680},   {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x2000, 0x200F},
    {0x2028, 0x202F},   {0x205F, 0x2064},   {0x2066, 0x206F},   {0x2800, 0x2800},   {0x3000, 0x3000},
    {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF9, 0xFFFB},
    {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
    {0xE0000, 0xE0FFF},
};

bool IsBlankCharacter(char32_t c) {
  for (const CodeRange& range : kBlankRanges) {
    if (c < range.first) return false;
    if (c <= range.last) return true;
  }
  return false;
}

// Of the blank characters, those that show as a gap between words (white space, the Braille
// blank); the others (format characters, fillers, controls) show nothing at all.
bool IsSpacing(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x2800 ||
         c == 0x3000;
}

// The text's visible characters in order; between two of them a single space where blanks that
// show as a gap stood (`with_gaps`), else nothing.
std::string VisibleCharacters(std::string_view text, bool with_gaps) {
  std::string out;
  out.reserve(text.size());
  bool gap = false;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharLength(text, i);
    const bool stray = n == 1 && static_cast<unsigned char>(text[i]) >= 0x80;
    const char32_t c = Decode(text, i, n);
    if (!stray && IsBlankCharacter(c)) {
      gap = gap || IsSpacing(c);
    } else {
      if (gap && with_gaps && !out.empty()) out += ' ';
      gap = false;
      out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}

// Latin-1, Latin Extended-A, Greek and Cyrillic case pairs (all two-byte forms).
char32_t ToLower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x137 && c % 2 == 0 && c != 0x130) return c + 1;
  if (c >= 0x139 && c <= 0x148 && c % 2 == 1) return c + 1;
  if (c >= 0x14A && c <= 0x177 && c % 2 == 0) return c + 1;
  if (c >= 0x179 && c <= 0x17E && c % 2 == 1) return c + 1;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

char32_t ToUpper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c >= 0x101 && c <= 0x137 && c % 2 == 1 && c != 0x131) return c - 1;
  if (c >= 0x13A && c <= 0x148 && c % 2 == 0) return c - 1;
  if (c >= 0x14B && c <= 0x177 && c % 2 == 1) return c - 1;
  if (c >= 0x17A && c <= 0x17E && c % 2 == 0) return c - 1;
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

// Maps every character; ASCII runs take the quick path without decoding.
std::string MapCase(std::string_view text, bool upper) {
  std::string out(text);
  const char from = upper ? 'a' : 'A';
  const char to = upper ? 'z' : 'Z';
  for (std::size_t i = 0; i < out.size();) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c < 0x80) {
      if (out[i] >= from && out[i] <= to) out[i] = static_cast<char>(upper ? c - 32 : c + 32);
      ++i;
      continue;
    }
    const std::size_t n = CharLength(out, i);
    if (n == 2) {  // every mapped letter has a two-byte form on both sides
      const char32_t cp = Decode(out, i, n);
      const char32_t mapped = upper ? ToUpper(cp) : ToLower(cp);
      if (mapped != cp) {
        std::string encoded;
        Encode(mapped, encoded);
        out[i] = encoded[0];
        out[i + 1] = encoded[1];
      }
    }
    i += n;
  }
  return out;
}

std::string Fold(std::string_view text, CompareMode mode) {
  return mode == CompareMode::kText ? LCase(text) : std::string(text);
}

// Byte position of find in text at or after byte from; npos when absent.
}  // namespace

// A short `find` is looked for by its first byte (memchr) and compared there: a few times the
// text's length at worst. A longer one by memmem (two-way, linear) over windows a few times its
// length, overlapping by it: each call's work is bounded by its window whatever follows, so a
// caller that looks for every place one after another (replace) stays linear too.
std::size_t FindBytes(std::string_view text, std::string_view find, std::size_t from) {
  constexpr std::size_t kShort = 32;
  if (from > text.size()) return std::string_view::npos;
  if (find.empty()) return from;
  if (find.size() <= kShort) {
    for (std::size_t at = from; text.size() - at >= find.size(); ++at) {
      const void* first = std::memchr(text.data() + at, find[0], text.size() - at - find.size() + 1);
      if (first == nullptr) break;
      at = static_cast<std::size_t>(static_cast<const char*>(first) - text.data());
      if (std::memcmp(text.data() + at, find.data(), find.size()) == 0) return at;
    }
    return std::string_view::npos;
  }
  const std::size_t window = std::max<std::size_t>(4 * find.size(), 1024);
  for (std::size_t start = from; text.size() - start >= find.size(); start += window - find.size() + 1) {
    const std::size_t length = std::min(window, text.size() - start);
    if (const void* at = memmem(text.data() + start, length, find.data(), find.size()))
      return static_cast<std::size_t>(static_cast<const char*>(at) - text.data());
    if (length < window) break;
  }
  return std::string_view::npos;
}

int InStr(std::string_view text, std::string_view find, CompareMode mode) { return InStr(1, text, find, mode); }

int InStr(int start, std::string_view text, std::string_view find, CompareMode mode) {
  if (start < 1) RaiseArgument("InStr", "start " + std::to_string(start) + " is below 1");
  if (text.empty()) return 0;
  const std::size_t from = ByteOffset(text, start - 1);
  if (from >= text.size()) return 0;
  if (find.empty()) return start;
  const std::string hay = Fold(text, mode);
  const std::string needle = Fold(find, mode);
  const std::size_t at = FindBytes(hay, needle, from);
  if (at == std::string::npos) return 0;
  return CharsBefore(text, at) + 1;
}

int InStrRev(std::string_view text, std::string_view find, int start, CompareMode mode) {
  if (start == 0 || start < -1) RaiseArgument("InStrRev", "start " + std::to_string(start) + " is below 1");
  if (text.empty()) return 0;
  const int length = Len(text);
  if (start == -1) start = length;
  if (start > length) return 0;
  if (find.empty()) return start;
  const std::string hay = Fold(text, mode);
  const std::string needle = Fold(find, mode);
  const std::size_t end = ByteOffset(text, start);  // the match must end at or before here
  if (needle.size() > end) return 0;
  const std::size_t at = std::string_view(hay).substr(0, end).rfind(needle);
  if (at == std::string::npos) return 0;
  return CharsBefore(text, at) + 1;
}

int Len(std::string_view text) { return CharsBefore(text, text.size()); }

std::string Mid(std::string_view text, int start) {
  if (start < 1) RaiseArgument("Mid", "start " + std::to_string(start) + " is below 1");
  return std::string(text.substr(ByteOffset(text, start - 1)));
}

std::string Mid(std::string_view text, int start, int length) {
  if (start < 1) RaiseArgument("Mid", "start " + std::to_string(start) + " is below 1");
  if (length < 0) RaiseArgument("Mid", "length " + std::to_string(length) + " is negative");
  const std::size_t from = ByteOffset(text, start - 1);
  const std::string_view rest = text.substr(from);
  return std::string(rest.substr(0, ByteOffset(rest, length)));
}

std::string Left(std::string_view text, int length) {
  if (length < 0) RaiseArgument("Left", "length " + std::to_string(length) + " is negative");
  return std::string(text.substr(0, ByteOffset(text, length)));
}

std::string Right(std::string_view text, int length) {
  if (length < 0) RaiseArgument("Right", "length " + std::to_string(length) + " is negative");
  const int total = Len(text);
  if (length >= total) return std::string(text);
  return std::string(text.substr(ByteOffset(text, total - length)));
}

std::string Trim(std::string_view text) { return LTrim(RTrim(text)); }

std::string LTrim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string RTrim(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

bool IsBlank(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharLength(text, i);
    if (n == 1 && static_cast<unsigned char>(text[i]) >= 0x80) return false;
    if (!IsBlankCharacter(Decode(text, i, n))) return false;
    i += n;
  }
  return true;
}

std::string VisibleName(std::string_view text) { return platform::ComposedForm(VisibleCharacters(text, true)); }

std::string NameKey(std::string_view text) { return platform::FoldedForm(VisibleCharacters(text, true)); }

bool SameName(std::string_view a, std::string_view b) { return NameKey(a) == NameKey(b); }

std::string WithoutBlanks(std::string_view text) { return VisibleCharacters(text, false); }

std::string WithoutSpaces(std::string_view text) {
  std::string out(text);
  std::erase(out, ' ');
  return out;
}

std::string UCase(std::string_view text) { return MapCase(text, true); }

std::string LCase(std::string_view text) { return MapCase(text, false); }

std::string Replace(std::string_view text, std::string_view find, std::string_view with, int start, int count,
                    CompareMode mode) {
  if (start < 1) RaiseArgument("Replace", "start " + std::to_string(start) + " is below 1");
  if (count < -1) RaiseArgument("Replace", "count " + std::to_string(count) + " is below -1");
  const std::string_view rest = text.substr(ByteOffset(text, start - 1));
  if (find.empty() || count == 0) return std::string(rest);
  const std::string hay = Fold(rest, mode);
  const std::string needle = Fold(find, mode);
  std::string out;
  out.reserve(rest.size());
  std::size_t pos = 0;
  int done = 0;
  while (count == -1 || done < count) {
    const std::size_t at = hay.find(needle, pos);
    if (at == std::string::npos) break;
    out.append(rest.substr(pos, at - pos));
    out.append(with);
    pos = at + needle.size();
    ++done;
  }
  out.append(rest.substr(pos));
  return out;
}

std::vector<std::string> Split(std::string_view text, std::string_view delimiter, int count, CompareMode mode) {
  if (count < -1) RaiseArgument("Split", "count " + std::to_string(count) + " is below -1");
  std::vector<std::string> parts;
  if (text.empty() || count == 0) return parts;
  if (delimiter.empty()) {
    parts.emplace_back(text);
    return parts;
  }
  const std::string hay = Fold(text, mode);
  const std::string needle = Fold(delimiter, mode);
  std::size_t pos = 0;
  while (count == -1 || static_cast<int>(parts.size()) < count - 1) {
    const std::size_t at = hay.find(needle, pos);
    if (at == std::string::npos) break;
    parts.emplace_back(text.substr(pos, at - pos));
    pos = at + needle.size();
  }
  parts.emplace_back(text.substr(pos));
  return parts;
}

std::string Join(const std::vector<std::string>& parts, std::string_view delimiter) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out.append(delimiter);
    out.append(parts[i]);
  }
  return out;
}

std::string Space(int count) {
  if (count < 0) RaiseArgument("Space", "count " + std::to_string(count) + " is negative");
  return std::string(static_cast<std::size_t>(count), ' ');
}

std::string String(int count, std::string_view character) {
  if (count < 0) RaiseArgument("String", "count " + std::to_string(count) + " is negative");
  if (character.empty()) RaiseArgument("String", "character is empty");
  const std::string_view one = character.substr(0, CharLength(character, 0));
  std::string out;
  out.reserve(one.size() * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) out.append(one);
  return out;
}

int StrComp(std::string_view a, std::string_view b, CompareMode mode) {
  const int result = Fold(a, mode).compare(Fold(b, mode));
  return result < 0 ? -1 : result > 0 ? 1 : 0;
}

std::string ChrW(int code_point) {
  if (code_point < 0 || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    RaiseArgument("ChrW", "code " + std::to_string(code_point) + " is no character");
  }
  std::string out;
  Encode(static_cast<char32_t>(code_point), out);
  return out;
}

int AscW(std::string_view text) {
  if (text.empty()) RaiseArgument("AscW", "text is empty");
  return static_cast<int>(Decode(text, 0, CharLength(text, 0)));
}

}  // namespace vb
