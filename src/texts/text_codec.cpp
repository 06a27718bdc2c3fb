// src/texts/text_codec.cpp: the text forms of the text editor and the text store.
#include "texts/text_codec.h"

#include "frame/stored_text.h"
#include "platform/regex/regexp.h"

namespace pelko::texts {

// Small text conversions with no shared state, each returning a new string, so callers can chain
// them: a box label passes through StripTagsIfAny, then NewlinesToSpace.
std::string NewlinesToSpace(std::string_view value) {
  if (value.empty()) return {};
  return ReplaceAll(value, "\r\n", " ");
}

std::string StripTagsIfAny(std::string_view value) {
  if (value.empty()) return {};
  // The class excludes only "<", so a match runs past inner ">" characters: "<b>a > b" leaves "
  // b", while "<b>x</b>" leaves "x".
  static const platform::RegExp kTags("<[^<]*>");
  return kTags.Replace(value, "");
}

std::string EditorFieldText(std::string_view stored) {
  std::string text = ReplaceAll(stored, kMarkApostrophe, "'");
  text = ReplaceAll(text, kMarkLess, "&lt;");
  text = ReplaceAll(text, kMarkGreater, "&gt;");
  return ReplaceAll(text, kMarkNbsp, "&nbsp;");
}

std::string CopiedText(std::string text) {
  if (text == kTextListEnd) return "#";
  return text;
}

}  // namespace pelko::texts
