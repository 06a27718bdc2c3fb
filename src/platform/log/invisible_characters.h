// src/platform/log/invisible_characters.h: the one rule of which characters a log writes as
// escapes: those that show nothing, or move or break text.
//
// Unicode's format characters (general category Cf: bidirectional controls, zero-width
// characters, the byte order mark, the prepended concatenation marks U+0600-U+0605, the shorthand
// format controls U+1BCA0-U+1BCA3, the tags), its default-ignorable code points (fillers and
// variation selectors a renderer draws nothing of), its separators other than the plain space
// (Zs, the line and paragraph separators Zl and Zp) and the C1 controls. The table is Unicode
// 15.0's, as the ICU the build links holds it; a test compares the two over every code point.
// Read by the event and request logs (log_text.h) and the session log (frame/session_log_entry.h).
// Layer: platform (Tessel).
#pragma once

#include <cstdint>

namespace platform {

// Whether the code point shows nothing, or moves or breaks text (none below U+0080: the ASCII
// controls are each log's own to write).
bool IsInvisible(std::uint32_t code_point);

}  // namespace platform
