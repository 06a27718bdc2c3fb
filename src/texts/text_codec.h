// src/texts/text_codec.h: the text forms of the text editor and the text store.
//
// The store keeps every text in the stored-text form (EncodeEntityText, frame/stored_text.h: an
// apostrophe as "#:#", the entities "&lt;", "&gt;", "&nbsp;" as "@:@", "¬:¬", "?:?", trimmed), the
// form the initial texts have too; the editor shows a stored text with the markers turned into the
// apostrophe and the entity texts, so that a text posted back unchanged is stored as it was. Box
// labels take a one-line name without markup (StripTagsIfAny, NewlinesToSpace); a text copied into
// another page's column never holds the end mark of a text list alone (CopiedText). Layer: texts subsystem (Pelko).
#pragma once

#include <string>
#include <string_view>

namespace pelko::texts {

// Every CR LF pair to one blank; a lone CR or LF stays. Null and "" give "".
std::string NewlinesToSpace(std::string_view value);

// Every match of "<[^<]*>" removed (a "<" up to the last ">" before the next "<").
std::string StripTagsIfAny(std::string_view value);

// The text the editor's field shows for a stored text: "#:#" to "'", "@:@" to "&lt;", "¬:¬" to
// "&gt;", "?:?" to "&nbsp;" (the page writes it escaped once, so the field shows "&lt;").
std::string EditorFieldText(std::string_view stored);

// A text as written into a text column: the end mark "¬" alone becomes "#", so that no text cuts
// a page's list of texts short.
std::string CopiedText(std::string text);

}  // namespace pelko::texts
