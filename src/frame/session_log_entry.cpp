// src/frame/session_log_entry.cpp: the session log's entry (see session_log_entry.h).
#include "frame/session_log_entry.h"

#include "platform/log/log_text.h"
#include "platform/vb/dates.h"
#include "platform/vb/encoding.h"
#include "platform/vb/regional.h"
#include "platform/vb/strings.h"
#include "platform/vb/utc_offset.h"

namespace pelko {
namespace {

constexpr int kLogValueCharacters = 200;

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// A value as the entry holds it: control characters dropped, cut to kLogValueCharacters
// characters, escaped (SessionLogText). A value that is short and plain ASCII without a control
// character (nearly every one) is HTML-escaped as it stands.
void AppendLogValue(std::string& entry, std::string_view value) {
  bool plain = value.size() <= static_cast<std::size_t>(kLogValueCharacters);
  for (std::size_t at = 0; plain && at < value.size(); ++at)
    plain = !IsControl(value[at]) && static_cast<unsigned char>(value[at]) < 0x80;
  if (plain) return vb::AppendHTMLEncoded(entry, value);
  std::string kept;
  for (const char c : value)
    if (!IsControl(c)) kept += c;
  entry += SessionLogText(vb::Left(kept, kLogValueCharacters));
}

bool SameRegional(const vb::Regional& a, const vb::Regional& b) {
  return a.date_order == b.date_order && a.hours_24 == b.hours_24 && a.date_separator == b.date_separator &&
         a.time_separator == b.time_separator && a.decimal_separator == b.decimal_separator;
}

bool SameSecond(const vb::DateFields& a, const vb::DateFields& b) {
  return a.second == b.second && a.minute == b.minute && a.hour == b.hour && a.day == b.day && a.month == b.month &&
         a.year == b.year;
}

// The time and offset of the last second this thread wrote: both texts depend only on the
// time's fields (to the second) and the regional settings.
struct KeptTime {
  bool set = false;
  vb::DateFields second;
  vb::Regional regional;
  std::string text;  // "<general date> <offset>"
};

KeptTime& ThisThreadsTime() {
  thread_local KeptTime kept;
  return kept;
}

void AppendLogTime(std::string& entry, vb::DateTime when) {
  KeptTime& kept = ThisThreadsTime();
  const vb::DateFields second = vb::ToFields(when);
  const vb::Regional& regional = vb::CurrentRegional();
  if (!kept.set || !SameSecond(kept.second, second) || !SameRegional(kept.regional, regional)) {
    kept.text = vb::FormatGeneralDate(when, regional);
    kept.text += ' ';
    kept.text += vb::UtcOffsetText(when);
    kept.second = second;
    kept.regional = regional;
    kept.set = true;
  }
  entry += kept.text;
}

}  // namespace

std::string SessionLogText(std::string_view text) { return vb::HTMLEncode(platform::ShownInvisible(text)); }

std::string SessionLogEntry(long long session_id, vb::DateTime when, std::string_view user, std::string_view page) {
  std::string entry;
  entry.reserve(160);
  entry += "<br>\r\nSession: ";
  entry += std::to_string(session_id);
  entry += " used at ";
  AppendLogTime(entry, when);
  entry += " -> User ";
  AppendLogValue(entry, user);
  entry += " entered page ";
  AppendLogValue(entry, page);
  entry += "\r\n";
  return entry;
}

}  // namespace pelko
