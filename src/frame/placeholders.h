// src/frame/placeholders.h: `FillPlaceholders`, the one pass that puts values into a mail's text.
//
// Every text that names values fills them in here (the mails: the notices, the promotion mail,
// the test mail, the notice of a hosted folder; the welcome line of the pages), in one pass from
// left to right: where several names match at a place the longest takes it, and a value put in is
// never read again, so a login id, a name or a note that holds a placeholder's name or a "$"
// shows as typed. Layer: frame (Pelko).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace pelko {

// One placeholder of a mail text and what takes its place.
struct Placeholder {
  std::string_view name;  // as the texts write it ("%login_id"), matched in any letter case
  std::string value;
  // A placeholder followed by four words in parentheses ("%typeofchange(a,b,c,d)": the words up
  // to a comma each, the last up to the ")"): `value` chooses among them, "$1".."$4" standing for
  // a word (a higher number for none); without its words the name is text.
  bool takes_words = false;
};

// `text` with each placeholder of `placeholders` filled in, in one pass.
std::string FillPlaceholders(std::string_view text, std::span<const Placeholder> placeholders);

}  // namespace pelko
