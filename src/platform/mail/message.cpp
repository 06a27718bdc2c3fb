// src/platform/mail/message.cpp: address lists, header encoding and the mail text.
//
// Everything here is pure text work; the SMTP side lives in smtp_client.cpp.
// Layer: platform (Tessel).
#include "platform/mail/message.h"
#include "platform/value/ascii.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>
#include <stdexcept>

namespace platform::mail {
namespace {

// Turns sender, recipient and body data into the text of one mail plus its SMTP envelope. Typed
// lists become Address values through ParseAddressList and ParseAddress. Compose, behind both
// build functions, checks addresses and extra header names first, then writes the header lines in
// a fixed order and the body last. Subject, display names and extra header values are stripped and
// repaired before they are judged plain or encoded, and the encoder relies on that. The body is
// repaired, given CRLF line ends and then written as 7bit or base64. The functions share no
// mutable state.
constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kEncodedWordBytes = 45;  // 60 base64 characters: a word stays under 75
// Plain text beyond this length is encoded too, because only the encoded form gets folded into
// short lines: 201 ASCII characters become five words (four of 45 bytes and one of 21).
constexpr std::size_t kMaxPlainHeaderText = 200;
constexpr std::size_t kMaxBodyLine = 998;

// Packs three bytes into 24 bits and writes them as four 6-bit indexes into kBase64. The reserve
// rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
std::string Base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts to unsigned char matter: a negative char would be sign-extended and overwrite the
    // bits of its neighbours.
    const auto n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                   static_cast<unsigned char>(bytes[i + 2]);
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += kBase64[(n >> 6) & 63];
    out += kBase64[n & 63];
  }
  // One byte is left over: its 8 bits fill two characters and "==" pads the group. "A" is 0x41, so
  // n is 0x410000, both indexes are 16 and the result is "QQ==".
  if (i + 1 == bytes.size()) {
    const auto n = static_cast<unsigned char>(bytes[i]) << 16;
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    const auto n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += kBase64[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

// Returns a view into the caller's text, so the result must not outlive it. Blank text gives an
// empty view.
std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// TAB fails this test as well, so header text that holds a TAB ends up as encoded words.
bool IsPlainAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x7f;
  });
}

// Length of the valid UTF-8 sequence at text[i], or 0 when it is invalid.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  // The caller guarantees i < text.size(); the first byte is read without a check.
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) return 1;
  std::size_t len = 0;
  // The smallest code point that needs this length. It exposes overlong forms: C0 80 decodes to 0,
  // which is below 0x80, so it is refused.
  std::uint32_t min = 0;
  std::uint32_t cp = 0;
  if ((b0 & 0xe0) == 0xc0) {
    len = 2, min = 0x80, cp = b0 & 0x1f;
  } else if ((b0 & 0xf0) == 0xe0) {
    len = 3, min = 0x800, cp = b0 & 0x0f;
  } else if ((b0 & 0xf8) == 0xf0) {
    len = 4, min = 0x10000, cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + len > text.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3f);
  }
  // Besides overlong forms this refuses surrogates (ED A0 80 decodes to 0xD800) and values past
  // the end of Unicode (F4 90 80 80 decodes to 0x110000).
  if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  return len;
}

// Text atoms of a display name that need no quoting.
bool IsAtomText(std::string_view text) {
  // The dot is not in the set, so a name such as "J. Doe" gets quotes in FormatAddress.
  return std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' ||
           std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
  });
}

bool IsAddressChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u > 0x20 && u < 0x7f && c != '<' && c != '>' && c != '(' && c != ')' && c != ',' && c != ';' && c != '"' &&
         c != '\\' && c != '[' && c != ']';
}

bool IsValidAddress(std::string_view address) {
  // The last "@" separates local part and domain, the same split that Compose uses to get the
  // Message-ID domain.
  const auto at = address.rfind('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == address.size()) return false;
  if (address.size() > 254) return false;
  return std::all_of(address.begin(), address.end(), IsAddressChar);
}

// Maps CRLF, a lone CR and a lone LF to CRLF alike: "a\rb\nc" becomes "a\r\nb\r\nc". The extra
// fortieth in the reserve is room for added CRs, not a limit.
std::string NormalizeLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 40);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      // Skips the LF of an existing CRLF, which would otherwise yield a second line end.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

// Expects text from NormalizeLineEnds. NUL and bytes from 0x80 up rule out 7bit, as does an
// overlong line. The CR counts towards the length, so a line that ends in CRLF may hold 997
// characters before it.
bool BodyFitsSevenBit(std::string_view crlf_text) {
  std::size_t line = 0;
  for (const char c : crlf_text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80 || u == 0) return false;
    if (c == '\n') {
      line = 0;
    } else if (++line > kMaxBodyLine) {
      return false;
    }
  }
  return true;
}

// Breaks the encoded text into lines of at most 76 characters, each holding 57 source bytes when
// full. Empty input gives no line at all.
std::string Base64Lines(std::string_view bytes) {
  const std::string encoded = Base64(bytes);
  std::string out;
  for (std::size_t i = 0; i < encoded.size(); i += 76) {
    out += encoded.substr(i, 76);
    out += "\r\n";
  }
  return out;
}

std::string FormatAddressList(const std::vector<Address>& list) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Folds after each comma: the space that starts the next line marks it as a continuation of
    // the same header field.
    if (i > 0) out += ",\r\n ";
    out += FormatAddress(list[i]);
  }
  return out;
}

}  // namespace

std::string SanitizeUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = Utf8SequenceLength(text, i);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      // Advances a single byte, so a broken sequence gives one U+FFFD per bad byte: a cut-off E2
      // 82 becomes two. The output can thus grow to three times the input.
      ++i;
    } else {
      out.append(text.substr(i, len));
      i += len;
    }
  }
  return out;
}

std::string StripLineBreaks(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    const auto u = static_cast<unsigned char>(c);
    // Control characters are dropped, not replaced by a blank, so "a\r\nb" becomes "ab". Bytes
    // from 0x80 up stay, since they may belong to UTF-8 sequences.
    if ((u < 0x20 && c != '\t') || u == 0x7f) continue;
    out += c;
  }
  return out;
}

std::optional<Address> ParseAddress(std::string_view entry) {
  entry = Trim(entry);
  Address result;
  // The last "<" opens the address, so an earlier one may be part of the display name. Text after
  // the closing ">" is ignored.
  const auto open = entry.rfind('<');
  if (open != std::string_view::npos) {
    const auto close = entry.find('>', open);
    if (close == std::string_view::npos) return std::nullopt;
    result.address = std::string(Trim(entry.substr(open + 1, close - open - 1)));
    std::string_view name = Trim(entry.substr(0, open));
    // The size test keeps a name that is one lone quote from being taken as both opening and
    // closing quote.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    std::string unescaped;
    for (std::size_t i = 0; i < name.size(); ++i) {
      // A backslash is dropped and the character after it is taken literally, which reverses the
      // quoting in FormatAddress. A backslash at the very end stays.
      if (name[i] == '\\' && i + 1 < name.size()) ++i;
      unescaped += name[i];
    }
    result.name = StripLineBreaks(std::string(Trim(unescaped)));
  } else {
    result.address = std::string(entry);
  }
  if (!IsValidAddress(result.address)) return std::nullopt;
  return result;
}

std::vector<Address> ParseAddressList(std::string_view list) {
  std::vector<Address> out;
  bool quoted = false;
  bool angled = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= list.size(); ++i) {
    // Runs one step past the end with an imagined comma, so the last entry is closed by the same
    // code as the others.
    const char c = i < list.size() ? list[i] : ',';
    if (c == '"' && !angled) quoted = !quoted;
    if (c == '<' && !quoted) angled = true;
    if (c == '>' && !quoted) angled = false;
    // At the end of the list the entry is closed even when a quote or angle bracket is still open;
    // ParseAddress then decides whether it is usable.
    if ((c == ',' || c == ';') && ((!quoted && !angled) || i == list.size())) {
      if (auto address = ParseAddress(list.substr(start, i - start))) out.push_back(std::move(*address));
      start = i + 1;
    }
  }
  return out;
}

std::string EncodeHeaderText(std::string_view text) {
  const std::string clean = SanitizeUtf8(StripLineBreaks(text));
  // Plain text that contains "=?" is encoded as well, since a mail reader could take it for an
  // encoded word and decode it.
  if (IsPlainAscii(clean) && clean.find("=?") == std::string::npos && clean.size() <= kMaxPlainHeaderText) {
    return clean;
  }
  std::string out;
  for (std::size_t i = 0; i < clean.size();) {
    std::size_t end = i;
    while (end < clean.size()) {
      // The length cannot be 0 here because `clean` came out of SanitizeUtf8. With an invalid
      // byte, `end` would stand still and the loop would not finish.
      const std::size_t len = Utf8SequenceLength(clean, end);
      // Breaks between whole characters, so each word decodes on its own. A character has at most
      // 4 bytes, so every word takes at least one and the outer loop moves on.
      if (end + len - i > kEncodedWordBytes) break;
      end += len;
    }
    if (!out.empty()) out += "\r\n ";
    // A full word is 10 + 60 + 2 = 72 characters long.
    out += "=?UTF-8?B?" + Base64(std::string_view(clean).substr(i, end - i)) + "?=";
    i = end;
  }
  return out;
}

std::string FormatAddress(const Address& address) {
  const std::string name = SanitizeUtf8(StripLineBreaks(address.name));
  if (name.empty()) return address.address;
  // This case comes before quoting because encoded words are not decoded inside a quoted string.
  if (!IsPlainAscii(name) || name.find("=?") != std::string::npos) {
    return EncodeHeaderText(name) + " <" + address.address + ">";
  }
  if (IsAtomText(name)) return name + " <" + address.address + ">";
  std::string quoted = "\"";
  for (const char c : name) {
    // Escapes quotes and backslashes so that they cannot end the quoted name early: A "B" becomes
    // "A \"B\"".
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\" <" + address.address + ">";
}

std::string FormatMailDate(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  // Fixed English names, indexed by tm_wday and tm_mon, keep the header independent of the process
  // locale.
  static constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const long offset_minutes = local.tm_gmtoff / 60;
  // The sign is printed apart from the digits, since an offset of -30 minutes would lose it in the
  // division by 60. An offset of -12600 seconds is -210 minutes and prints as "-0330".
  const long abs_offset = offset_minutes < 0 ? -offset_minutes : offset_minutes;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s, %d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDays[local.tm_wday],
                local.tm_mday, kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                offset_minutes < 0 ? '-' : '+', abs_offset / 60, abs_offset % 60);
  return buffer;
}

std::string MakeMessageId(std::string_view domain) {
  std::random_device device;
  std::string random;
  // Four draws of eight hex digits make 32 random digits; the time in microseconds follows after a
  // dot.
  for (int i = 0; i < 4; ++i) {
    char part[16];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
    random += part;
  }
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  std::string host(domain);
  // A domain that is empty or would break the "<left@right>" form is replaced instead of raising
  // an error.
  if (host.empty() || !std::all_of(host.begin(), host.end(), IsAddressChar) || host.find('@') != std::string::npos) {
    host = "localhost";
  }
  return "<" + random + "." + std::to_string(micros) + "@" + host + ">";
}

bool IsAllowedExtraHeader(std::string_view name) {
  if (name.empty() || name.size() > 76) return false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f || c == ':') return false;
  }
  static constexpr std::array<std::string_view, 14> kOwn = {"from",
                                                            "to",
                                                            "cc",
                                                            "bcc",
                                                            "subject",
                                                            "reply-to",
                                                            "date",
                                                            "message-id",
                                                            "mime-version",
                                                            "content-type",
                                                            "content-transfer-encoding",
                                                            "importance",
                                                            "sender",
                                                            "return-path"};
  // Field names are compared without regard to case, so "BCC" is refused like "bcc". "importance"
  // is refused even when the mail sets none.
  const std::string lower = platform::AsciiLower(name);
  return std::find(kOwn.begin(), kOwn.end(), lower) == kOwn.end();
}

namespace {

// The mail to send (`sendable`: a valid sender and a recipient are required) or to keep.
BuiltMessage Compose(const Message& message, bool sendable) {
  const bool has_sender = IsValidAddress(message.from.address);
  if (sendable && !has_sender) throw std::invalid_argument("the mail has no valid sender address");
  BuiltMessage built;
  if (has_sender) built.envelope_from = message.from.address;
  // Invalid addresses are left out of the envelope, and duplicates stay. This loop is the one
  // place where bcc is read.
  for (const auto* list : {&message.to, &message.cc, &message.bcc}) {
    for (const Address& a : *list) {
      if (IsValidAddress(a.address)) built.recipients.push_back(a.address);
    }
  }
  if (sendable && built.recipients.empty()) throw std::invalid_argument("the mail has no valid recipient address");
  // Names are checked before any text is written, for kept mails too.
  for (const auto& [name, value] : message.extra_headers) {
    if (!IsAllowedExtraHeader(name))
      throw std::invalid_argument("header field \"" + StripLineBreaks(name) + "\" cannot be set");
  }

  const std::string domain =
      has_sender ? message.from.address.substr(message.from.address.rfind('@') + 1) : std::string("localhost");
  built.message_id = MakeMessageId(domain);

  std::string& out = built.data;
  out += "Date: " + FormatMailDate(message.date) + "\r\n";
  if (has_sender) out += "From: " + FormatAddress(message.from) + "\r\n";
  if (!message.to.empty()) out += "To: " + FormatAddressList(message.to) + "\r\n";
  if (!message.cc.empty()) out += "Cc: " + FormatAddressList(message.cc) + "\r\n";
  if (!message.reply_to.empty()) out += "Reply-To: " + FormatAddressList(message.reply_to) + "\r\n";
  out += "Subject: " + EncodeHeaderText(message.subject) + "\r\n";
  out += "Message-ID: " + built.message_id + "\r\n";
  if (message.importance) {
    // Indexed by the enum's value, so the order must match kLow = 0, kNormal = 1 and kHigh = 2.
    static constexpr std::array<const char*, 3> kImportance = {"low", "normal", "high"};
    out += std::string("Importance: ") + kImportance[static_cast<int>(*message.importance)] + "\r\n";
  }
  for (const auto& [name, value] : message.extra_headers) out += name + ": " + EncodeHeaderText(value) + "\r\n";
  out += "MIME-Version: 1.0\r\n";
  out += std::string("Content-Type: ") + (message.body_kind == BodyKind::kHtml ? "text/html" : "text/plain") +
         "; charset=UTF-8\r\n";

  // Line ends must be normalized before BodyFitsSevenBit measures the lines.
  const std::string body = NormalizeLineEnds(SanitizeUtf8(message.body));
  if (BodyFitsSevenBit(body)) {
    // The empty line after this field ends the headers, so no header may be added below.
    out += "Content-Transfer-Encoding: 7bit\r\n\r\n";
    out += body;
    if (!body.empty() && !body.ends_with("\r\n")) out += "\r\n";
  } else {
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    out += Base64Lines(body);
  }
  return built;
}

}  // namespace

BuiltMessage BuildMessage(const Message& message) { return Compose(message, true); }

// Extra header names are still checked, so this too can raise std::invalid_argument.
BuiltMessage BuildKeptMessage(const Message& message) { return Compose(message, false); }

}  // namespace platform::mail
