// src/settings/value_lists.cpp: names, stored forms and cascade targets of the value lists.
#include "settings/value_lists.h"

#include "frame/data_model/schema.h"
#include "frame/stored_text.h"
#include "host/value_map.h"
#include "platform/regex/regexp.h"
#include "platform/value/ascii.h"
#include "platform/vb/strings.h"

namespace pelko::settings {
namespace {

// Table and column names match without regard to letter case; callers test for null, which means
// the model has no such name.
const data_model::Table* ModelTable(std::string_view name) {
  for (const data_model::Table& table : data_model::Tables()) {
    if (platform::SameIgnoringCase(table.name, name)) return &table;
  }
  return nullptr;
}

const data_model::Column* ModelColumn(const data_model::Table& table, std::string_view name) {
  for (const data_model::Column& column : table.columns) {
    if (platform::SameIgnoringCase(column.name, name)) return &column;
  }
  return nullptr;
}

// Columns of the table that can never be edited as a value list. InStr counts from 1, so the last
// test holds only for names that begin with DropDownBox.
bool IsBoxColumn(std::string_view name) {
  return platform::SameIgnoringCase(name, "ID") || platform::SameIgnoringCase(name, "Update_Date") ||
         vb::InStr(name, "DropDownBox", vb::CompareMode::kText) == 1;
}

// The five placeholders, in the order in which both directions replace them.
struct Placeholder {
  std::string_view character;
  std::string_view written;
};
// No written form contains one of the five characters, so encoding never replaces its own output.
// In decoding the order decides where two forms share an underscore: "_pe_pl_" becomes "%pl_".
constexpr Placeholder kPlaceholders[] = {{"%", "_pe_"}, {"+", "_pl_"}, {"?", "_qm_"}, {"#", "_an_"}, {"&", "_am_"}};

}  // namespace

// Returns the model's own spelling, never the caller's text: " mailcomponent " yields the name as
// the model writes it. Blank, unknown and excluded names give nullopt.
std::optional<std::string> ValueColumn(std::string_view column) {
  const std::string name = TrimBlanks(column);
  const data_model::Table* table = ModelTable("DropDownValues");
  if (table == nullptr || name.empty() || IsBoxColumn(name)) return std::nullopt;
  const data_model::Column* found = ModelColumn(*table, name);
  if (found == nullptr) return std::nullopt;
  return found->name;
}

std::string BoxNamePlaceholders(std::string_view name) {
  std::string text(name);
  for (const Placeholder& placeholder : kPlaceholders)
    text = ReplaceAll(text, placeholder.character, placeholder.written);
  return text;
}

// Undoes BoxNamePlaceholders after cutting the outer blanks: "A_pl_B" becomes "A+B".
std::string BoxNameFromRequest(std::string_view requested) {
  std::string text = TrimBlanks(requested);
  for (const Placeholder& placeholder : kPlaceholders)
    text = ReplaceAll(text, placeholder.written, placeholder.character);
  return text;
}

// Brackets escaped once or twice end as the same mark, so both spellings look up the same name.
// Raw brackets and outer blanks stay as they are.
std::string BoxNameLookupForm(std::string_view name) {
  std::string text = ReplaceAll(name, "'", kMarkApostrophe);
  for (std::string_view less : {"&amp;lt;", "&lt;"}) text = ReplaceAll(text, less, kMarkLess);
  for (std::string_view greater : {"&amp;gt;", "&gt;"}) text = ReplaceAll(text, greater, kMarkGreater);
  return text;
}

// A bracket typed raw and one posted as an entity are stored as the same mark; ValueForField turns
// both back into the raw character.
std::string StoredValue(const vb::Variant& posted) {
  std::string text = TrimBlanks(ReplaceAll(posted.ToText(), "'", kMarkApostrophe));
  for (std::string_view less : {"<", "&lt;"}) text = ReplaceAll(text, less, kMarkLess);
  for (std::string_view greater : {">", "&gt;"}) text = ReplaceAll(text, greater, kMarkGreater);
  // ValueColour and OptionToFont both expect the "#" directly after the colon, so a blank there
  // would spoil the colour they read.
  static const platform::RegExp kColourBlank("Color: #");
  return kColourBlank.Replace(text, "Color:#");
}

std::string StoredGroupName(const vb::Variant& posted) { return TrimBlanks(posted.ToText()); }

// Only escaped brackets become marks; raw ones stay, so markup in a box text remains markup.
// BoxTextForField gives the marks back as entities, which keeps the two kinds apart in the form.
std::string StoredBoxText(const vb::Variant& posted) {
  std::string text = TrimBlanks(ReplaceAll(posted.ToText(), "'", kMarkApostrophe));
  text = ReplaceAll(text, "&lt;", kMarkLess);
  return ReplaceAll(text, "&gt;", kMarkGreater);
}

bool IsColumn(std::string_view column, std::string_view name) {
  return platform::SameIgnoringCase(TrimBlanks(column), name);
}

// Turns "@:@option STYLE=Color:#FF0000 value=x¬:¬Red@:@/option¬:¬" into "@:@font
// color=#FF0000¬:¬Red@:@/font¬:¬". Values of the column Color, and values without a coloured
// option, come back unchanged.
std::string OptionToFont(const std::string& value, std::string_view posted_column) {
  if (IsColumn(posted_column, "Color")) return value;
  if (vb::InStr(value, std::string(kMarkLess) + "option STYLE=Color:", vb::CompareMode::kText) == 0) return value;
  // The marks are spelled out here, so this pattern must change together with kMarkLess and
  // kMarkGreater.
  static const platform::RegExp kOption(
      ".*@:@option "
      "STYLE=Color:(#[1234567890abcdefABCDEF]*).*value=.*\xC2\xAC:\xC2\xAC(.*)@:@/option\xC2\xAC:\xC2\xAC.*");
  return kOption.Replace(value, "@:@font color=$1\xC2\xAC:\xC2\xAC$2@:@/font\xC2\xAC:\xC2\xAC");
}

// Takes the text between a closing and the next opening mark: "@:@font
// color=#FF0000¬:¬Red@:@/font¬:¬" gives "Red". A value the pattern does not match stays whole, and
// so does one whose visible text is shorter than two characters.
std::string DropDownValueText(const std::string& value) {
  static const platform::RegExp kVisible(".*\xC2\xAC:\xC2\xAC([^@]*)@:@.*");
  std::string text = kVisible.Replace(value, "$1");
  return vb::Len(text) > 1 ? text : value;
}

// Searches a lowered copy but cuts from the original, so the colour keeps its letter case:
// "STYLE=Color:#FF0000" gives "#FF0000". The font form writes "color=" and yields an empty string,
// so read the colour before OptionToFont.
std::string ValueColour(const std::string& value) {
  const std::string lower = platform::AsciiLower(value);
  const std::size_t at = lower.find("color:");
  if (at == std::string::npos) return "";
  // Skips the six characters of "color:" and takes "#" with six digits; fewer come back when the
  // value ends sooner.
  return value.substr(at + 6, 7);
}

std::string ValueForField(const vb::Variant& stored) {
  std::string text = ReplaceAll(stored.ToText(), kMarkApostrophe, "'");
  text = ReplaceAll(text, kMarkLess, "<");
  return ReplaceAll(text, kMarkGreater, ">");
}

// A name holding kTextListEnd is split at the first one and joined with a dash: "Room" and
// "Floor:" read "Room – Floor". One final colon of the second part is dropped, and an empty part
// leaves the other alone, without a dash.
std::string BoxNameAsRead(std::string_view name) {
  const std::size_t mark = name.find(kTextListEnd);
  if (mark == std::string_view::npos) return TrimBlanks(name);
  const std::string first = TrimBlanks(name.substr(0, mark));
  std::string second = TrimBlanks(name.substr(mark + kTextListEnd.size()));
  if (second.ends_with(':')) second = TrimBlanks(std::string_view(second).substr(0, second.size() - 1));
  if (second.empty()) return first;
  if (first.empty()) return second;
  return first + " \xE2\x80\x93 " + second;
}

std::string BoxTextForField(const vb::Variant& stored) {
  std::string text = ReplaceAll(stored.ToText(), kMarkApostrophe, "'");
  text = ReplaceAll(text, kMarkLess, "&lt;");
  return ReplaceAll(text, kMarkGreater, "&gt;");
}

// Keeps the tables of the list that have the column, in list order and in the model's spelling;
// unknown tables and those without the column are skipped silently. Each target also tells whether
// its table has an Update_Date.
std::vector<CascadeTarget> CascadeTargets(std::string_view table_list, std::string_view column) {
  std::vector<CascadeTarget> targets;
  std::string_view rest = table_list;
  while (!rest.empty()) {
    // Only a comma followed by a blank separates names. At the last name the search gives npos:
    // substr then takes all that is left, and the emptied rest ends the loop.
    const std::size_t comma = rest.find(", ");
    const std::string name = TrimBlanks(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
    if (name.empty()) continue;
    const data_model::Table* table = ModelTable(name);
    if (table == nullptr) continue;
    const data_model::Column* found = ModelColumn(*table, column);
    if (found == nullptr) continue;
    targets.push_back({table->name, found->name, ModelColumn(*table, "Update_Date") != nullptr});
  }
  return targets;
}

}  // namespace pelko::settings
