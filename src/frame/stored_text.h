// src/frame/stored_text.h: the shared text and colour procedures of every page.
//
// The stored-text markers ("#:#" ', "@:@" <, "¬:¬" >, "?:?" &nbsp;) of stored markup in both
// directions (typed text holds none: frame/typed_text.h), newline escaping for script strings, the colour of a drop-down value and the rows of
// an entry's detail table. Layer: frame (Pelko); uses the database and regex wrappers of platform.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko {

// The markers (¬ is U+00AC, stored as UTF-8).
inline constexpr std::string_view kMarkApostrophe = "#:#";
inline constexpr std::string_view kMarkLess = "@:@";
inline constexpr std::string_view kMarkGreater = "\xC2\xAC:\xC2\xAC";
inline constexpr std::string_view kMarkNbsp = "?:?";
inline constexpr std::string_view kTextListEnd = "\xC2\xAC";  // a text list's end row

// Replaces every occurrence of `from` by `to`, left to right, exact.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// Cuts blanks (the space character only) at both ends.
std::string TrimBlanks(std::string_view text);
// Whether every character is an ASCII digit 0-9 (true for the empty text: callers bound the length).
bool OnlyDigits(std::string_view text);

// ' < > &nbsp; to their markers, then trimmed; Null and "" give "".
std::string EncodeStoredText(const vb::Variant& text);
// The form of the page texts as the text store keeps them: "'" to "#:#", the entities "&lt;",
// "&gt;", "&nbsp;" to "@:@", "¬:¬", "?:?" (exact case, in this order; markup written with "<" and
// ">" stays as it is), then blanks trimmed at both ends; Null and "" give "".
std::string EncodeEntityText(const vb::Variant& value);
// Markers to ' < > &nbsp;, then trimmed; Null and "" give "".
std::string DecodeStoredText(const vb::Variant& text);
// An item's stored value as every page shows it: every column (sign, type, every field, the notes)
// as stored, which is what was typed (a "#:#" typed stays "#:#": the markers belong to stored
// markup alone; the notes an earlier build wrote with markers are made plain once by serve,
// items::EnsurePlainItemNotes), trimmed. Null gives "".
std::string ShownItemValue(std::string_view column, const vb::Variant& stored);
// The form of the welcome and footer texts: markers to ' < > &nbsp; without trimming; Null stays
// Null, "" stays "".
vb::Variant DecodeStoredTextUntrimmed(const vb::Variant& text);
// The form of the page and menu texts: "#:#" to ', the others to entities written with
// `entity_prefix` ("&" gives "&lt;", "&gt;", "&nbsp;"; "&amp;" gives "&amp;lt;" ...). No trim.
std::string DecodePageText(std::string_view text, std::string_view entity_prefix = "&");

// A text area's text with LF line ends: a browser posts every line end of a text area as CR LF,
// and the stores keep a text as the person wrote it, with LF as the seed and the mail templates
// have it. CR LF and a lone CR become LF.
std::string LfLineEnds(std::string_view text);
// A posted text area's value to store in place of `stored`: the stored value itself when the two
// differ only in their line ends (an unchanged save changes nothing), else LfLineEnds(posted).
std::string PostedLines(std::string_view posted, const vb::Variant& stored);
// CR LF to the four characters \r\n (for a script string literal); Null and "" give "".
std::string EscapeNewlines(const vb::Variant& text);

// The colour "#xxxxxx" of a shown drop-down value: the markup stored in `column` of
// DropDownValues that holds "¬:¬" + value + "@:@", its last color= / color: value; `fallback`
// when there is none. `column` must be a value column of DropDownValues (checked).
std::string DropDownColour(db::Connection& connection, std::string_view column, const vb::Variant& value,
                           std::string_view fallback = "#000000");
// The colour "#xxxxxx" in a drop-down value's stored markup (its last color= / color: value),
// "" when those seven characters are no colour (ValidColour); `fallback` when it has none.
// DropDownColour's reading of the row it finds.
std::string DropDownColourOfMarkup(std::string_view markup, std::string_view fallback = "#000000");
// True when `column` names a value column of DropDownValues.
bool IsDropDownValueColumn(std::string_view column);

// An entry's detail table (the reservation forms and the calendar): 100 detail texts and the
// three texts that frame a row.
struct DetailTable {
  static constexpr int kEntries = 100;
  std::array<std::string, kEntries> texts;
  int entry = 0;  // the current entry's number (0..99)
  std::string row_start = "<tr><td Class=Comment>";
  std::string label_end = ":</td><td Class=Comment>";
  std::string row_end = "</td></tr>";
};
// A detail row's label without a closing colon of its own and the blanks before it ("Sign:",
// "Indicatif :"), since the row adds its own; any other label as it stands.
std::string_view WithoutClosingColon(std::string_view label);
// Appends one label/value row to the current entry's detail text, the value in `colour` ("" for
// none). An empty label adds nothing. The label is a page text (markup, written as stored) whose
// own closing colon is dropped; the value is plain data, written HTML-escaped. An entry outside
// 0..99 adds nothing.
void AddDetailRowColoured(DetailTable& table, std::string_view label, std::string_view value, std::string_view colour);

}  // namespace pelko
