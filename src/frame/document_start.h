// src/frame/document_start.h: the template check for the document's start of every page.
//
// A page opens with "<!DOCTYPE html>" and nothing before it: a browser reads a page with anything
// before its doctype (a comment, a blank line, a value) in quirks mode. The frame writes the
// doctype and the html element's start tag with the page's language (Frame::DocumentStart); a
// template's text begins where that start tag goes on (">", or attributes of the page's own).
// Layer: frame (Pelko).
#pragma once

#include <string>
#include <string_view>

namespace host {
class Template;
}

namespace pelko {

inline constexpr std::string_view kDoctype = "<!DOCTYPE html>";

// What keeps the template's page from opening as the frame opens it ("" when nothing does): a
// doctype or html element of its own, or text before the html element's start tag goes on (its
// first text must continue it: ">" or " name=..."). A template without a page head (a page that
// only redirects or answers plain text) passes.
std::string DocumentStartFault(const host::Template& page_template);

}  // namespace pelko
