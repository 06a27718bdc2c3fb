// src/frame/setting_forms.cpp: settings values in their page form (see setting_forms.h).
#include "frame/setting_forms.h"

#include <algorithm>
#include <string>

#include "frame/colours.h"
#include "frame/page_writer.h"
#include "frame/stored_text.h"
#include "platform/value/ascii.h"

namespace pelko {
namespace {

// Nine digits keep every accepted number within the range of std::stoll, which FitsSetting relies
// on.
constexpr std::size_t kLongestNumber = 9;
constexpr std::size_t kLongestName = 200;

bool EndsWith(std::string_view column, std::string_view suffix) {
  return column.size() >= suffix.size() &&
         platform::SameIgnoringCase(column.substr(column.size() - suffix.size()), suffix);
}

bool IsLetterOrDigit(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Bytes from 0x80 up are parts of UTF-8 sequences; they pass without a check of which character
  // they form.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || byte >= 0x80;
}

// Letters (any script), digits, blanks and `extra`: nothing that ends an attribute, a style
// declaration, a quoted address or a style element.
bool HoldsOnly(std::string_view text, std::string_view extra) {
  return std::all_of(text.begin(), text.end(),
                     [&](char c) { return IsLetterOrDigit(c) || c == ' ' || extra.find(c) != std::string_view::npos; });
}

// Digits only, so "-5" and "1.5" give an empty text. Leading zeros stay and count towards the
// length: "007" is kept as it is, while "0000000012" is refused for its ten digits.
std::string NumberForm(std::string_view stored) {
  const std::string number = TrimBlanks(stored);
  if (number.empty() || number.size() > kLongestNumber || !OnlyDigits(number)) return {};
  return number;
}

std::string FontListForm(std::string_view stored) {
  // Double quotes become single ones before the check, which does not admit them: "Times New
  // Roman" in double quotes comes out in single quotes and can stand inside a double-quoted
  // attribute.
  const std::string fonts = ReplaceAll(TrimBlanks(stored), "\"", "'");
  if (fonts.size() > kLongestName || !HoldsOnly(fonts, ",-_.'")) return {};
  return fonts;
}

std::string FileNameForm(std::string_view stored) {
  const std::string name = TrimBlanks(stored);
  // A slash is not among the admitted characters, so "a/b.gif" gives an empty text and a name
  // cannot lead into another folder.
  if (name.size() > kLongestName || !HoldsOnly(name, "-_.")) return {};
  return name;
}

std::string PageForm(SettingKind kind, std::string_view stored) {
  switch (kind) {
    case SettingKind::kColour: return ValidColour(stored);
    case SettingKind::kNumber: return NumberForm(stored);
    case SettingKind::kFontList: return FontListForm(stored);
    case SettingKind::kFileName: return FileNameForm(stored);
    case SettingKind::kText: break;
  }
  return EscapedText(stored);
}

}  // namespace

// The ending decides, in any letter case: "Menu_Font_Size" is a number and not a font list, as its
// last part is "_Size". A column that fits no rule is text, which PageForm escapes.
SettingKind SettingKindOf(std::string_view column) {
  if (EndsWith(column, "_Color")) return SettingKind::kColour;
  if (EndsWith(column, "_Size") || EndsWith(column, "_Width") || EndsWith(column, "_Height")) {
    return SettingKind::kNumber;
  }
  if (platform::SameIgnoringCase(column, "Font") || EndsWith(column, "_Font")) return SettingKind::kFontList;
  if (EndsWith(column, "_Image")) return SettingKind::kFileName;
  return SettingKind::kText;
}

bool IsSettingNumber(std::string_view text) { return !NumberForm(text).empty(); }

SettingRange SettingRangeOf(std::string_view column) {
  // The bare name needs its own test because the suffix begins with an underscore, which
  // "Font_Size" lacks at that place.
  if (platform::SameIgnoringCase(column, "Font_Size") || EndsWith(column, "_Font_Size")) return {1, 7};
  if (EndsWith(column, "_Width") || EndsWith(column, "_Height")) return {1, 1000};
  if (platform::SameIgnoringCase(column, "Border_Size")) return {0, 20};
  return {0, 999999999};
}

bool FitsSetting(std::string_view column, std::string_view posted) {
  const std::string value = TrimBlanks(posted);
  // A blank value fits any column; it must be let through here, since below an empty form means
  // that the value was refused.
  if (value.empty()) return true;
  const SettingKind kind = SettingKindOf(column);
  const std::string form = PageForm(kind, value);
  if (form.empty()) return false;
  if (kind != SettingKind::kNumber) return true;
  // NumberForm has left one to nine digits, so the conversion cannot throw. For "Menu_Font_Size" a
  // posted "8" passes the form but not the range 1 to 7.
  const long long number = std::stoll(form);
  const SettingRange range = SettingRangeOf(column);
  return number >= range.least && number <= range.most;
}

vb::Variant SettingPageForm(std::string_view column, const vb::Variant& stored) {
  // Null and Empty go back unchanged, which keeps a value that was never stored apart from a
  // refused one, whose form is an empty text.
  if (stored.IsNull() || stored.IsEmpty()) return stored;
  return vb::Variant(PageForm(SettingKindOf(column), stored.ToText()));
}

StoredMarkup SettingMarkup(std::string_view column, const vb::Variant& stored) {
  return StoredMarkup::Owned(SettingPageForm(column, stored));
}

void AppendDeclaration(std::string& rules, std::string_view head, std::string_view value) {
  // A setting without a usable value writes no declaration at all. `head` brings the property name
  // and its colon: "color:" with "red" adds "color:red;".
  if (value.empty()) return;
  rules += head;
  rules += value;
  rules += ';';
}

}  // namespace pelko
