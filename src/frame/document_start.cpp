// src/frame/document_start.cpp: the document's start of every page, and the template check for it.
// Layer: frame (Pelko).
#include "frame/document_start.h"

#include "host/template.h"

namespace pelko {
namespace {

constexpr std::string_view kHtmlLang = "<html lang=\"";

}  // namespace

bool IsDocumentStart(std::string_view block) { return block.starts_with(kDoctype) && block.ends_with(kHtmlLang); }

std::string DocumentStartFault(const host::Template& page_template) {
  const std::vector<std::string>& blocks = page_template.Blocks();
  std::size_t start = 0;
  while (start < blocks.size() && blocks[start].empty()) ++start;
  std::size_t doctypes = 0;
  std::size_t html_elements = 0;
  for (const std::string& block : blocks) {
    for (std::size_t at = block.find("<!DOCTYPE"); at != std::string::npos; at = block.find("<!DOCTYPE", at + 1)) {
      ++doctypes;
    }
    for (std::size_t at = block.find("<html"); at != std::string::npos; at = block.find("<html", at + 1)) {
      ++html_elements;
    }
  }
  if (doctypes == 0 && html_elements == 0) return {};
  if (start == blocks.size() || !blocks[start].starts_with(kDoctype)) {
    return "block " + std::to_string(start) + " stands before the doctype with text of its own";
  }
  if (!IsDocumentStart(blocks[start])) {
    return "block " + std::to_string(start) + " opens the document without ending in the html element's lang=\"";
  }
  if (doctypes != 1 || html_elements != 1) return "the template holds more than one doctype or html element";
  return {};
}

}  // namespace pelko
