// src/platform/vb/encoding.h: encodings for writing values into pages and addresses.
//
// HTMLEncode as the host's server object does it (plus the apostrophe, so values are safe in
// either kind of attribute quote), URLEncode/URLDecode of query values, and ScriptStringEscape
// for a value written inside a script string literal. The Append forms write the escaped text
// at the end of a string (the page body) without a string of their own. Layer: platform (Tessel).
#pragma once

#include <string>
#include <string_view>

namespace vb {

// & < > " ' as character references.
std::string HTMLEncode(std::string_view text);
// The same, added at the end of `out` (a page's body): runs that need no escape go in one piece.
void AppendHTMLEncoded(std::string& out, std::string_view text);

// Spaces as "+", ASCII letters and digits as they stand, every other byte of the UTF-8 text
// as %XX (upper-case hex).
std::string URLEncode(std::string_view text);
void AppendURLEncoded(std::string& out, std::string_view text);

// "+" as a space and %XX as its byte; a "%" not followed by two hex digits stays as it stands.
std::string URLDecode(std::string_view text);

// For a value inside a '...' or "..." script string in an HTML page: backslash, both quotes,
// line breaks, "<", ">", "&" and the line/paragraph separators are written as escapes, so the
// value can neither end the string nor the script block.
std::string ScriptStringEscape(std::string_view text);
void AppendScriptStringEscaped(std::string& out, std::string_view text);

}  // namespace vb
