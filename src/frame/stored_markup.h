// src/frame/stored_markup.h: StoredMarkup, the one type the raw write takes.
//
// PageWriter::Markup and AsMarkup write their value unescaped, so they take only a StoredMarkup,
// and only the sources of stored markup make one: the settings values in their page form
// (Frame::Setting, SettingMarkup: checked colours, numbers, font lists, file names, escaped
// text; frame/setting_forms.h), the page and menu texts and the month and weekday names
// (Frame::Text, TextSlots::Markup), the stored markup of a database row (ReadStoredMarkup: menu
// captions, the calendar's header and footer, the home page's notice, the sign-in page's texts,
// a stored report page), the frame's own composed parts, and text fixed at compile time (a string
// literal: the constructor is consteval). A string computed at run time does not convert, so it
// cannot be written raw by mistake; `grep -rn StoredMarkup src` lists every source. Markup that
// users store reaches a StoredMarkup only through the allow list (markup_allow_list.h): the text
// lists keep each text's allow-listed form beside it (frame_cache.h), ReadStoredMarkup keeps its
// results per text, and the frame's welcome and footer lines pass it before their memo keeps them.
// A validated colour (frame/colours.h) is plain data, written with Out.Text: its shapes hold no
// character that escaping changes, so the escape costs nothing and guards the attribute.
// Layer: frame (Pelko).
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/value/variant.h"

namespace pelko {

class Frame;
class TextSlots;
class PageWriter;
class StoredMarkup;
StoredMarkup ReadStoredMarkup(Frame& frame, std::string_view source, vb::Variant stored);
StoredMarkup SettingMarkup(std::string_view column, const vb::Variant& stored);
class StoredMarkup {
 public:
  // Markup fixed at compile time: Out.Markup("<br>"). Only a constant expression converts.
  consteval StoredMarkup(const char* literal) : text_(literal) {}  // NOLINT: a literal reads as markup

  // Whether it writes nothing (Null, Empty or "").
  bool empty() const;
  // The markup read as data (a caption tested, a flag compared): a string, never written raw.
  std::string ToText() const;
  bool IsNull() const { return Value() != nullptr && Value()->IsNull(); }
  // The same markup with the blanks at both ends cut, or with every ":" taken out (a caption
  // shown without its colon).
  StoredMarkup Trimmed() const;
  StoredMarkup WithoutColons() const;
  // The same markup without a closing colon of its own (frame/stored_text.h WithoutClosingColon):
  // a label written before a colon of the page's.
  StoredMarkup WithoutClosingColon() const;
  // The run between the markup's opening "<b>" and its "</b>" (any letter case): a help text's
  // title. Empty when the markup opens otherwise.
  StoredMarkup LeadingBold() const;
  // The markup as the text it shows, for a title or an attribute that names a control: its tags
  // (and an unclosed one's rest) dropped, its entities kept, each run of white space one space,
  // trimmed. A name carries text, never markup (a reader would read the tags aloud).
  StoredMarkup AsText() const;
  // The same markup with CR LF written as the four characters \r\n, for a script string.
  StoredMarkup NewlinesEscaped() const;
  // The same markup with every `placeholder` replaced by `value` (a page text naming a field).
  StoredMarkup Replaced(std::string_view placeholder, const StoredMarkup& value) const;

 private:
  friend class Frame;
  friend class TextSlots;
  friend class PageWriter;
  friend StoredMarkup ReadStoredMarkup(Frame& frame, std::string_view source, vb::Variant stored);
  friend StoredMarkup SettingMarkup(std::string_view column, const vb::Variant& stored);

  // A value kept as long as the page runs (a settings value's page form, a text list).
  static StoredMarkup Kept(const vb::Variant& value) {
    StoredMarkup markup;
    markup.kept_ = &value;
    return markup;
  }
  static StoredMarkup Kept(std::string_view text) {
    StoredMarkup markup;
    markup.text_ = text;
    return markup;
  }
  // A value read for this write (a record set's field, a part the frame composed).
  static StoredMarkup Owned(vb::Variant value) {
    StoredMarkup markup;
    markup.owned_ = std::move(value);
    markup.owns_ = true;
    return markup;
  }
  StoredMarkup() = default;

  // The value as the writer takes it: a kept or owned value, or the text.
  const vb::Variant* Value() const { return owns_ ? &owned_ : kept_; }
  std::string_view Text() const { return text_; }

  const vb::Variant* kept_ = nullptr;
  vb::Variant owned_;
  bool owns_ = false;
  std::string_view text_;
};

// A stored markup value its caller read from the database or from a file the system wrote (a
// record copied out of its row, a report page), decoded from its stored form where it has one,
// as it passes the allow list (markup_allow_list.h); `source` names it in the log line of what
// the list left out ("Calendar_Settings.Header_Eng"). The result is kept per text with the
// database file (FrameCache::AllowedMarkups), so a page that shows the same text again parses
// nothing. Every caller is a reader of stored markup: grep lists them.
StoredMarkup ReadStoredMarkup(Frame& frame, std::string_view source, vb::Variant stored);

}  // namespace pelko
