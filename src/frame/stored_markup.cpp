// src/frame/stored_markup.cpp: the stored-markup type's readers (see stored_markup.h).
#include "frame/stored_markup.h"

#include "frame/frame.h"
#include "frame/frame_cache.h"
#include "frame/markup_allow_list.h"
#include "frame/page_rows.h"
#include "frame/stored_text.h"
#include "platform/vb/strings.h"

namespace pelko {

// Value() gives null when the markup is a literal or a kept text, so only then does text_ decide.
// A value that is neither Null, Empty nor text, such as a number, counts as not empty.
bool StoredMarkup::empty() const {
  const vb::Variant* value = Value();
  if (value == nullptr) return text_.empty();
  return value->IsNull() || value->IsEmpty() || (value->IsText() && value->TextValue().empty());
}

std::string StoredMarkup::ToText() const {
  const vb::Variant* value = Value();
  return value == nullptr ? std::string(text_) : value->ToText();
}

StoredMarkup StoredMarkup::Trimmed() const { return Owned(vb::Variant(TrimBlanks(ToText()))); }

StoredMarkup StoredMarkup::WithoutColons() const { return Owned(vb::Variant(ReplaceAll(ToText(), ":", ""))); }

// The free function returns a view into the temporary string from ToText(), so it is copied into a
// string of its own before the statement ends.
StoredMarkup StoredMarkup::WithoutClosingColon() const {
  return Owned(vb::Variant(std::string(pelko::WithoutClosingColon(ToText()))));
}

// "<b>Sign</b>  in" gives "Sign in". A ">" outside a tag is kept as text.
StoredMarkup StoredMarkup::AsText() const {
  std::string text;
  bool in_tag = false;
  for (const char c : ToText()) {
    if (in_tag) {
      in_tag = c != '>';
    } else if (c == '<') {
      in_tag = true;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      // A blank goes in only after a character that is not one, so leading blanks vanish, runs
      // shrink to one, and at most one is left at the end to cut.
      if (!text.empty() && text.back() != ' ') text += ' ';
    } else {
      text += c;
    }
  }
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return Owned(vb::Variant(std::move(text)));
}

StoredMarkup StoredMarkup::LeadingBold() const {
  const std::string text = ToText();
  const std::string lower = vb::LCase(text);
  // The offset is found in the lower-cased copy but cuts the original, so both must have the same
  // byte length. In "<b>Sign</b> text" end is 7, and substr(3, 4) gives "Sign".
  const std::size_t end = lower.find("</b>");
  if (!lower.starts_with("<b>") || end == std::string::npos) return Owned(vb::Variant(std::string()));
  return Owned(vb::Variant(text.substr(3, end - 3)));
}

StoredMarkup StoredMarkup::NewlinesEscaped() const { return Owned(vb::Variant(EscapeNewlines(ToText()))); }

StoredMarkup StoredMarkup::Replaced(std::string_view placeholder, const StoredMarkup& value) const {
  return Owned(vb::Variant(ReplaceAll(ToText(), placeholder, value.ToText())));
}

StoredMarkup ReadStoredMarkup(Frame& frame, std::string_view source, vb::Variant stored) {
  // Only text that the list could change goes to the cache. `stored` is moved on this path alone,
  // so the reference to its text below stays valid.
  if (!stored.IsText() || PassesUnchanged(stored.TextValue())) return StoredMarkup::Owned(std::move(stored));
  const std::string& text = stored.TextValue();
  return StoredMarkup::Owned(vb::Variant(FrameCache::Of(frame.Connection()).AllowedMarkups().Find(text, [&] {
    return AllowedMarkup(text, source, RunningPages());
  })));
}

}  // namespace pelko
