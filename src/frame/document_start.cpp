// src/frame/document_start.cpp: the template check for the document's start of every page.
// Layer: frame (Pelko).
#include "frame/document_start.h"

#include "host/template.h"
#include "platform/value/ascii.h"

namespace pelko {

std::string DocumentStartFault(const host::Template& page_template) {
  std::string text;
  std::size_t first_text = 0;
  bool found_text = false;
  for (std::size_t n = 0; n < page_template.Blocks().size(); ++n) {
    const std::string& block = page_template.Blocks()[n];
    if (!found_text && !block.empty()) {
      found_text = true;
      first_text = n;
    }
    // Joining the blocks lets the searches below find a tag that is split across two of them.
    text += block;
  }
  const std::string lower = platform::AsciiLower(text);
  if (lower.find("<!doctype") != std::string::npos || lower.find("<html") != std::string::npos) {
    return "the template writes a doctype or html element of its own: the frame writes them";
  }
  if (lower.find("<head>") == std::string::npos) return {};
  // A "<head>" was found, so at least one block has text and first_text names it; first[0]
  // therefore exists. With the blocks "" and "\n<head>", block 1 is reported, since a line break
  // is neither ">" nor a space.
  const std::string& first = page_template.Blocks()[first_text];
  if (first[0] != '>' && first[0] != ' ') {
    return "block " + std::to_string(first_text) + " writes text before the document's start";
  }
  return {};
}

}  // namespace pelko
