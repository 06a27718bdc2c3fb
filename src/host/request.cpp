// src/host/request.cpp: request value lookup and server variables (see request.h).
#include "host/request.h"

#include "host/value_map.h"
#include "platform/value/ascii.h"
#include "platform/vb/encoding.h"

namespace host {

namespace {

// Values of `name` joined by ", " in order; Empty when none.
vb::Variant Collect(const NameValueList& pairs, std::string_view name) {
  std::string joined;
  bool found = false;
  for (const auto& [key, value] : pairs) {
    if (!platform::SameIgnoringCase(key, name)) continue;
    if (found) joined += ", ";
    joined += value;
    found = true;
  }
  return found ? vb::Variant(std::move(joined)) : vb::Variant();
}

// "HTTP_USER_AGENT" and "HTTP_User-Agent" both name the header "User-Agent".
bool HeaderMatches(std::string_view header, std::string_view wanted) {
  if (header.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < header.size(); ++i) {
    char h = header[i] == '-' ? '_' : header[i];
    char w = wanted[i] == '-' ? '_' : wanted[i];
    if (!platform::SameIgnoringCase(std::string_view(&h, 1), std::string_view(&w, 1))) return false;
  }
  return true;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at the start of `text` (not overlong, no
// surrogate, at most U+10FFFF), or 0 when it starts with none.
std::size_t SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong form
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// A decoded name or value as the pages may store it: every byte that is not part of a well-formed
// UTF-8 character, and every NUL, becomes U+FFFD.
std::string ValidText(std::string text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] != '\0' && static_cast<unsigned char>(text[at]) < 0x80) ++at;
  if (at == text.size()) return text;  // plain ASCII without NUL, the common case
  std::string valid = text.substr(0, at);
  std::string_view rest = std::string_view(text).substr(at);
  while (!rest.empty()) {
    const std::size_t length = rest.front() == '\0' ? 0 : SequenceLength(rest);
    if (length == 0) {
      valid += kReplacement;
      rest.remove_prefix(1);
    } else {
      valid += rest.substr(0, length);
      rest.remove_prefix(length);
    }
  }
  return valid;
}

}  // namespace

NameValueList ParseUrlEncoded(std::string_view text) {
  NameValueList pairs;
  while (!text.empty()) {
    std::size_t amp = text.find('&');
    std::string_view part = text.substr(0, amp);
    text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
    if (part.empty()) continue;
    std::size_t eq = part.find('=');
    std::string_view name = part.substr(0, eq);
    std::string_view value = eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1);
    pairs.emplace_back(ValidText(vb::URLDecode(name)), ValidText(vb::URLDecode(value)));
  }
  return pairs;
}

vb::Variant Request::Item(std::string_view name) const {
  vb::Variant value = Collect(data_.query, name);
  if (!value.IsEmpty()) return value;
  return Collect(data_.form, name);
}

vb::Variant Request::QueryString(std::string_view name) const { return Collect(data_.query, name); }

vb::Variant Request::Form(std::string_view name) const { return Collect(data_.form, name); }

vb::Variant Request::ServerVariables(std::string_view name) const {
  if (platform::SameIgnoringCase(name, "script_name") || platform::SameIgnoringCase(name, "URL") ||
      platform::SameIgnoringCase(name, "PATH_INFO")) {
    return vb::Variant(data_.script_name);
  }
  if (platform::SameIgnoringCase(name, "path_translated")) return vb::Variant(data_.path_translated);
  if (platform::SameIgnoringCase(name, "REMOTE_ADDR") || platform::SameIgnoringCase(name, "REMOTE_HOST"))
    return vb::Variant(data_.remote_addr);
  if (platform::SameIgnoringCase(name, "SERVER_NAME")) return vb::Variant(data_.server_name);
  if (platform::SameIgnoringCase(name, "SERVER_PORT")) return vb::Variant(std::to_string(data_.server_port));
  if (platform::SameIgnoringCase(name, "REQUEST_METHOD")) return vb::Variant(data_.method);
  if (platform::SameIgnoringCase(name, "QUERY_STRING")) return vb::Variant(data_.query_string);
  if (platform::SameIgnoringCase(name, "HTTPS")) return vb::Variant(data_.https ? "on" : "off");
  if (name.size() > 5 && platform::SameIgnoringCase(name.substr(0, 5), "HTTP_")) {
    std::string_view header = name.substr(5);
    std::string joined;
    bool found = false;
    for (const auto& [key, value] : data_.headers) {
      if (!HeaderMatches(key, header)) continue;
      if (found) joined += ", ";
      joined += value;
      found = true;
    }
    return found ? vb::Variant(std::move(joined)) : vb::Variant();
  }
  return vb::Variant();
}

}  // namespace host
