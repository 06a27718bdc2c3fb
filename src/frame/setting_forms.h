// src/frame/setting_forms.h: the form in which a settings value reaches a page.
//
// The skin (Program_Settings) and the calendar settings (Calendar_Settings) hold values that the
// pages write into style attributes, style rules, picture addresses and text on every page, the
// sign-in page included. None of them goes out as stored: by its column's name a value is a
// colour (written only when ValidColour takes it), a size (only as a number), a font (only as a
// list of font names), a picture (only as a plain file name) or text (HTML-escaped). A value that
// is not what its column holds writes nothing. `Frame::Setting` gives the skin's values in this
// form; the calendar pages read theirs through `SettingMarkup`. Layer: frame (Pelko).
#pragma once

#include <string_view>

#include "frame/stored_markup.h"
#include "platform/value/variant.h"

namespace pelko {

enum class SettingKind { kColour, kNumber, kFontList, kFileName, kText };

// The kind of a settings column, by its name (letter case free): "..._Color" a colour;
// "..._Size", "..._Width", "..._Height" a number; "Font" and "..._Font" a font list;
// "..._Image" a picture file name; any other text.
SettingKind SettingKindOf(std::string_view column);

// Whether the pages take `text` as a number (SettingKind::kNumber): at most nine digits and
// nothing else, blanks around them cut.
bool IsSettingNumber(std::string_view text);

// The numbers a page can show in a number column: a font size ("Font_Size", "..._Font_Size")
// 1 to 7, the steps of the pages' size scale; a cell's width or height 1 to 1000 pixels; a
// border 0 to 20 pixels; any other number column 0 to 999999999.
struct SettingRange {
  long long least;
  long long most;
};
SettingRange SettingRangeOf(std::string_view column);

// Whether a settings store may keep `posted` in `column`: empty (a page writes nothing for it or
// its default), or of the column's kind as the pages read it (the same rule as SettingPageForm:
// a colour, a number within SettingRangeOf, a font list, a file name; text always fits).
bool FitsSetting(std::string_view column, std::string_view posted);

// `stored` in the form its column's kind is written in: a colour as ValidColour gives it; a
// number's digits (blanks around them cut); a font list with its double quotes as single ones;
// a file name as it stands; text HTML-escaped. "" when the value is not of its kind. Null stays
// Null and Empty stays Empty.
vb::Variant SettingPageForm(std::string_view column, const vb::Variant& stored);

// The same, as the markup the page writer takes: the one source of settings markup.
StoredMarkup SettingMarkup(std::string_view column, const vb::Variant& stored);

// Adds the declaration `head` `value` ";" of a style rule built in code to `rules` (`head` the
// property with its colon as the rule spells it: "color: ", "--accent:"), nothing when `value` (a
// value in its page form) is empty: a setting left empty writes no declaration, and the site's
// style sheet gives the property. A template's declarations are left out so by the response
// (host/style_slots.h).
void AppendDeclaration(std::string& rules, std::string_view head, std::string_view value);

}  // namespace pelko
