// src/frame/markup_allow_list.h: the one allow list that stored markup passes before a page
// writes it.
//
// Page and menu texts, the calendar's header and footer, the home page's notice, the welcome and
// footer lines and the other markup that users with a settings right store are written into the
// pages every member opens. AllowedMarkup parses such a text as a browser would
// (platform/html) and writes back only the formatting the texts are for: the elements and
// attributes listed in markup_allow_list.cpp, links and pictures only to addresses of the
// kinds listed there and never to a page that changes data. Dangerous elements go with their
// content (script, style, frames, objects, forms and their controls, meta, link, base, SVG and
// MathML, ...); any other element is left out and its content kept; comments and declarations go.
// What was left out is logged once, naming the text. The stored text itself never changes: the
// sources of stored markup (stored_markup.h) keep the result per text. Layer: frame (Pelko).
#pragma once

#include <string>
#include <string_view>

namespace pelko {

class PageRegistry;

// `markup` as the pages may write it; `source` names the text in the log line of what was left
// out ("Texts_Eng.home row 4"), and `pages` tells which page addresses change data.
std::string AllowedMarkup(std::string_view markup, std::string_view source, const PageRegistry& pages);

// Whether `markup` passes the allow list as it stands because it holds nothing the list reads:
// no tag, reference, quote, no-break space, carriage return or NUL (most stored texts).
bool PassesUnchanged(std::string_view markup);

}  // namespace pelko
