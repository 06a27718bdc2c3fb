// src/frame/document_start.h: the document's start of every page, and the template check for it.
//
// A page opens with "<!DOCTYPE html>" and nothing before it: a browser reads a page with anything
// before its doctype (a comment, a blank line, a value) in quirks mode. The template's block that
// opens the document ends in the html element's `lang="`, where the frame writes the code of the
// page's language (Frame::DocumentStart). Layer: frame (Pelko).
#pragma once

#include <string>
#include <string_view>

namespace host {
class Template;
}

namespace pelko {

inline constexpr std::string_view kDoctype = "<!DOCTYPE html>";

// Whether a block's static text opens the document: the doctype first, `<html lang="` last.
bool IsDocumentStart(std::string_view block);

// What keeps the template from opening its document as a page must ("" when nothing does):
// text in a block before the one with the doctype, a doctype block that does not end in the html
// element's `lang="`, or a second doctype or html element. A template without a doctype (a page
// that only redirects or answers plain text) passes.
std::string DocumentStartFault(const host::Template& page_template);

}  // namespace pelko
