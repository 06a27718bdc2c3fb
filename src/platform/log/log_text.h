// src/platform/log/log_text.h: the one writer of client text in log lines.
//
// A log line says what happened and nothing else: a text that came from a client (a typed id, a
// path, a mail's subject, a sign's text) is written by LogQuoted, in double quotes with `"` and
// `\` escaped, so that no text ends its quotes early and no reader of the log (a ban script, a
// search) takes part of it for the line's own words. Characters that show nothing or move or
// break text (C0 controls, DEL, bytes that are no UTF-8, and every character of the one rule of
// invisible_characters.h: format characters, line and paragraph separators, C1 controls, spaces
// other than the plain one) are written as escapes (`\n`, `\x1B`, `\u{200B}`), so that a line
// reads as it is stored and `vic`U+200B`tim` is never read as "victim". Every line of the event
// and request logs also passes LogVisible (the same escapes, no quotes), whatever its parts; the
// session log, an HTML file, writes its values through ShownInvisible. Layer: platform (Tessel).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `text` in double quotes, `"` and `\` escaped, and every character that shows nothing or moves
// or breaks text written as an escape.
std::string LogQuoted(std::string_view text);
// `line` with every character that shows nothing or moves or breaks text written as an escape
// (a backslash as it is: the quoted parts hold theirs escaped already).
std::string LogVisible(std::string_view line);
// `text` with every invisible character (IsInvisible) written as its escape `\u{202E}`, as the
// other writers write it, and every other byte as it is.
std::string ShownInvisible(std::string_view text);

}  // namespace platform
