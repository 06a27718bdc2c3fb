// src/frame/stored_text.cpp: the stored-text markers, newline escaping, drop-down
// colours and detail rows shared by every page.
//
// Layer: frame (Pelko).
#include "frame/stored_text.h"

#include <algorithm>

#include "frame/colours.h"
#include "frame/data_model/schema.h"
#include "frame/page_writer.h"
#include "platform/db/connection.h"
#include "platform/regex/regexp.h"
#include "platform/vb/strings.h"
#include "host/value_map.h"
#include "platform/value/ascii.h"

namespace pelko {

// The search goes on behind each match in the source, so inserted text is never searched again:
// "aaa" with "aa" replaced by "b" gives "ba".
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  // An empty `from` would match at every position without moving `start`, and the loop would not
  // end.
  if (from.empty()) return std::string(text);
  result.reserve(text.size());
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(from, start);
    if (at == std::string_view::npos) break;
    result.append(text.substr(start, at - start));
    result.append(to);
    start = at + from.size();
  }
  result.append(text.substr(start));
  return result;
}

bool OnlyDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

namespace {

// No replacement holds a character that the markers are made of, so one pass cannot create a
// marker for the next.
std::string DecodeMarkers(std::string text) {
  text = ReplaceAll(text, kMarkApostrophe, "'");
  text = ReplaceAll(text, kMarkLess, "<");
  text = ReplaceAll(text, kMarkGreater, ">");
  return ReplaceAll(text, kMarkNbsp, "&nbsp;");
}

}  // namespace

// "<b>it's</b>" becomes "@:@b¬:¬it#:#s@:@/b¬:¬".
std::string EncodeStoredText(const vb::Variant& text) {
  const std::string value = text.ToText();
  if (value.empty()) return {};
  std::string result = ReplaceAll(value, "'", kMarkApostrophe);
  result = ReplaceAll(result, "<", kMarkLess);
  result = ReplaceAll(result, ">", kMarkGreater);
  result = ReplaceAll(result, "&nbsp;", kMarkNbsp);
  return TrimBlanks(result);
}

// Unlike EncodeStoredText this turns the entities into markers and leaves a plain "<" or ">"
// alone, which is what DecodePageText expects: "a &lt; b" is kept as "a @:@ b" and comes back as
// "a &lt; b".
std::string EncodeEntityText(const vb::Variant& value) {
  if (value.IsNull() || value.IsEmpty()) return {};
  std::string text = value.ToText();
  if (text.empty()) return {};
  text = ReplaceAll(text, "'", kMarkApostrophe);
  text = ReplaceAll(text, "&lt;", kMarkLess);
  text = ReplaceAll(text, "&gt;", kMarkGreater);
  text = ReplaceAll(text, "&nbsp;", kMarkNbsp);
  return TrimBlanks(text);
}

std::string DecodeStoredText(const vb::Variant& text) {
  const std::string value = text.ToText();
  if (value.empty()) return {};
  // Trimming comes after decoding and cuts spaces only, so a "&nbsp;" at either end stays.
  return TrimBlanks(DecodeMarkers(value));
}

std::string ShownItemValue(std::string_view /*column*/, const vb::Variant& stored) {
  return stored.IsNull() ? std::string() : TrimBlanks(stored.ToText());
}

vb::Variant DecodeStoredTextUntrimmed(const vb::Variant& text) {
  if (text.IsNull()) return vb::Variant::Null();
  const std::string value = text.ToText();
  if (value.empty()) return vb::Variant(std::string());
  return vb::Variant(DecodeMarkers(value));
}

std::string DecodePageText(std::string_view text, std::string_view entity_prefix) {
  std::string result = ReplaceAll(text, kMarkApostrophe, "'");
  // With the prefix "&amp;" a marker becomes "&amp;lt;", which a browser shows as the characters
  // "&lt;" instead of as "<".
  result = ReplaceAll(result, kMarkLess, std::string(entity_prefix) + "lt;");
  result = ReplaceAll(result, kMarkGreater, std::string(entity_prefix) + "gt;");
  return ReplaceAll(result, kMarkNbsp, std::string(entity_prefix) + "nbsp;");
}

std::string LfLineEnds(std::string_view text) {
  std::string lines;
  lines.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\r') {
      lines += text[at];
      continue;
    }
    lines += '\n';
    // The LF of a CR LF pair is skipped because its CR has already written the line end;
    // "a\r\n\rb" gives two line ends, not three.
    if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
  }
  return lines;
}

std::string PostedLines(std::string_view posted, const vb::Variant& stored) {
  std::string lines = LfLineEnds(posted);
  // Both sides are compared with LF line ends, but the stored text is returned untouched: stored
  // "a\rb" posted back as "a\r\nb" stays "a\rb".
  if (!stored.IsNull() && LfLineEnds(stored.ToText()) == lines) return stored.ToText();
  return lines;
}

std::string EscapeNewlines(const vb::Variant& text) {
  const std::string value = text.ToText();
  if (value.empty()) return {};
  static const platform::RegExp kLineBreak("[\\r][\\n]");
  // Only the pair CR LF is matched; a lone CR or LF stays as it is.
  return kLineBreak.Replace(value, "\\r\\n");
}

// The names come from the data model, so a column added to the table there is accepted here too.
// ID is left out because it holds no shown value.
bool IsDropDownValueColumn(std::string_view column) {
  for (const data_model::Table& table : data_model::Tables()) {
    if (!platform::SameIgnoringCase(table.name, "DropDownValues")) continue;
    for (const data_model::Column& candidate : table.columns) {
      if (platform::SameIgnoringCase(candidate.name, column) && !platform::SameIgnoringCase(candidate.name, "ID"))
        return true;
    }
  }
  return false;
}

std::string DropDownColour(db::Connection& connection, std::string_view column, const vb::Variant& value,
                           std::string_view fallback) {
  // The column name becomes part of the SQL text, where it cannot be bound as a parameter, so it
  // must pass this check before the statement is built.
  if (!IsDropDownValueColumn(column)) {
    throw vb::RuntimeError(vb::kErrInvalidProcedureCall,
                           "DropDownColour: " + std::string(column) + " is no value column of DropDownValues");
  }
  const std::string name(column);
  // The column name comes from the fixed list above; the value is bound.
  db::Recordset rows =
      connection.Execute("SELECT " + name + " AS \"column\" FROM DropDownValues WHERE instr(" + name + ", ?) > 0",
                         std::string(kMarkGreater) + value.ToText() + std::string(kMarkLess));
  if (rows.Eof()) return std::string(fallback);
  return DropDownColourOfMarkup(rows.Field(0).ToText(), fallback);
}

// The pattern spans the text around the colour, so a match leaves just the seven characters of
// "$1", and the greedy ".*" in front picks the last colour. The "#" must directly follow "=" or
// ":"; a quote or blank between them is no match.
std::string DropDownColourOfMarkup(std::string_view markup, std::string_view fallback) {
  static const platform::RegExp kColour(".*color[=:](#......).*");
  const std::string colour = kColour.Replace(TrimBlanks(markup), "$1");
  // Without a match Replace returns the text unchanged, and its length normally differs from 7. An
  // unmatched text of exactly seven characters still goes through ValidColour.
  if (vb::Len(colour) == 7) return ValidColour(colour);
  return std::string(fallback);
}

// The row writes its own colon after the label: a page text that ends in one already ("Sign:",
// "Indicatif :", as the item form shows it) gives it up, with the blanks before it.
std::string_view WithoutClosingColon(std::string_view label) {
  const auto trimmed = [](std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
  };
  // The result is a view into `label` and must not outlive the caller's string. "Indicatif :"
  // gives "Indicatif", "a::" loses one colon only, and a label without a closing colon keeps its
  // trailing blanks.
  const std::string_view text = trimmed(label);
  if (text.ends_with(':')) return trimmed(text.substr(0, text.size() - 1));
  return label;
}

void AddDetailRowColoured(DetailTable& table, std::string_view label, std::string_view value, std::string_view colour) {
  if (label.empty()) return;
  // This check must come before the cast and the array access below, since a negative entry would
  // turn into a huge index.
  if (table.entry < 0 || table.entry >= DetailTable::kEntries) return;
  // The value is escaped before the font tag is put around it, so the tag stays markup. `colour`
  // and `label` are written as they are, so the caller must pass a checked colour and a label that
  // is already markup.
  std::string shown = EscapedText(value);
  if (!colour.empty()) shown = "<font color=" + std::string(colour) + ">" + shown + "</font>";
  std::string& text = table.texts[static_cast<std::size_t>(table.entry)];
  // Rows are appended, so they appear in the order of the calls. The label "Sign:" loses its colon
  // here and gets the one that the default label_end starts with.
  text += table.row_start;
  text += WithoutClosingColon(label);
  text += table.label_end;
  text += shown;
  text += table.row_end;
}

}  // namespace pelko
