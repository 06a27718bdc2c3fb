// src/frame/session_log_entry.h: the session log's entry for one page view, as it is written.
//
// "<br>\r\nSession: <id> used at <local time> <offset from UTC> -> User <id> entered page
// <page>\r\n": the time as vb::FormatGeneralDate writes it in the regional settings, followed by
// vb::UtcOffsetText ("+02:00"); the login id and the page name lose control characters (so that
// no value starts a line of its own), are cut to 200 characters (never inside a UTF-8 sequence,
// so one request cannot push the log past its bound) and are written by SessionLogText:
// HTML-escaped (the log is an HTML file), every character that shows nothing or moves or breaks
// text (the event log's one rule, platform/log/invisible_characters.h) written as its escape
// `\u{202E}`, so that an entry reads as it was typed. The time and its offset change once a
// second: each thread keeps the text of the last second it wrote with the regional settings it
// was written in, so the page views of one second write it once per thread (the zone is the
// process's, read once, as vb::UtcOffsetText reads it). Layer: frame (Pelko).
#pragma once

#include <string>
#include <string_view>

#include "platform/value/variant.h"

namespace pelko {

// A text as the session log's entries write it (a value of the entry, the promotion mail's lines).
std::string SessionLogText(std::string_view text);

std::string SessionLogEntry(long long session_id, vb::DateTime when, std::string_view user, std::string_view page);

}  // namespace pelko
