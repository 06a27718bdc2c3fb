// src/frame/colours.cpp: the stored-colour check (see colours.h).
#include "frame/colours.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "frame/stored_text.h"
#include "platform/value/ascii.h"

namespace pelko {
namespace {

// The colour names of the style sheet language, in lower case and in order.
constexpr std::array<std::string_view, 148> kColourNames = {
    "aliceblue",
    "antiquewhite",
    "aqua",
    "aquamarine",
    "azure",
    "beige",
    "bisque",
    "black",
    "blanchedalmond",
    "blue",
    "blueviolet",
    "brown",
    "burlywood",
    "cadetblue",
    "chartreuse",
    "chocolate",
    "coral",
    "cornflowerblue",
    "cornsilk",
    "crimson",
    "cyan",
    "darkblue",
    "darkcyan",
    "darkgoldenrod",
    "darkgray",
    "darkgreen",
    "darkgrey",
    "darkkhaki",
    "darkmagenta",
    "darkolivegreen",
    "darkorange",
    "darkorchid",
    "darkred",
    "darksalmon",
    "darkseagreen",
    "darkslateblue",
    "darkslategray",
    "darkslategrey",
    "darkturquoise",
    "darkviolet",
    "deeppink",
    "deepskyblue",
    "dimgray",
    "dimgrey",
    "dodgerblue",
    "firebrick",
    "floralwhite",
    "forestgreen",
    "fuchsia",
    "gainsboro",
    "ghostwhite",
    "gold",
    "goldenrod",
    "gray",
    "green",
    "greenyellow",
    "grey",
    "honeydew",
    "hotpink",
    "indianred",
    "indigo",
    "ivory",
    "khaki",
    "lavender",
    "lavenderblush",
    "lawngreen",
    "lemonchiffon",
    "lightblue",
    "lightcoral",
    "lightcyan",
    "lightgoldenrodyellow",
    "lightgray",
    "lightgreen",
    "lightgrey",
    "lightpink",
    "lightsalmon",
    "lightseagreen",
    "lightskyblue",
    "lightslategray",
    "lightslategrey",
    "lightsteelblue",
    "lightyellow",
    "lime",
    "limegreen",
    "linen",
    "magenta",
    "maroon",
    "mediumaquamarine",
    "mediumblue",
    "mediumorchid",
    "mediumpurple",
    "mediumseagreen",
    "mediumslateblue",
    "mediumspringgreen",
    "mediumturquoise",
    "mediumvioletred",
    "midnightblue",
    "mintcream",
    "mistyrose",
    "moccasin",
    "navajowhite",
    "navy",
    "oldlace",
    "olive",
    "olivedrab",
    "orange",
    "orangered",
    "orchid",
    "palegoldenrod",
    "palegreen",
    "paleturquoise",
    "palevioletred",
    "papayawhip",
    "peachpuff",
    "peru",
    "pink",
    "plum",
    "powderblue",
    "purple",
    "rebeccapurple",
    "red",
    "rosybrown",
    "royalblue",
    "saddlebrown",
    "salmon",
    "sandybrown",
    "seagreen",
    "seashell",
    "sienna",
    "silver",
    "skyblue",
    "slateblue",
    "slategray",
    "slategrey",
    "snow",
    "springgreen",
    "steelblue",
    "tan",
    "teal",
    "thistle",
    "tomato",
    "turquoise",
    "violet",
    "wheat",
    "white",
    "whitesmoke",
    "yellow",
    "yellowgreen",
};

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool IsHexColour(std::string_view text) {
  return (text.size() == 7 || text.size() == 4) && text.front() == '#' &&
         std::all_of(text.begin() + 1, text.end(), IsHexDigit);
}

bool IsColourName(std::string_view text) {
  if (text.empty() || text.size() > 20) return false;
  const std::string lower = platform::AsciiLower(text);
  return std::binary_search(kColourNames.begin(), kColourNames.end(), std::string_view(lower));
}

// The value after `key` (lower case, with its "=" or ":") in `tag`, after blanks and an opening
// quote, up to the closing quote or, unquoted, to a blank, ";", a quote or the tag's end; ""
// without it.
std::string ValueAfter(std::string_view tag, std::string_view key) {
  const std::string lower = platform::AsciiLower(tag);
  std::size_t at = lower.find(key);
  if (at == std::string::npos) return {};
  at += key.size();
  while (at < tag.size() && tag[at] == ' ') ++at;
  const char quote = at < tag.size() && (tag[at] == '"' || tag[at] == '\'') ? tag[at] : '\0';
  if (quote != '\0') ++at;
  std::size_t end = at;
  const std::string_view unquoted_end = " ;\"'";
  while (end < tag.size() &&
         (quote != '\0' ? tag[end] != quote : unquoted_end.find(tag[end]) == std::string_view::npos)) {
    ++end;
  }
  return TrimBlanks(tag.substr(at, end - at));
}

// "value=" with blanks allowed around "=".
std::string ValueAttribute(std::string_view tag) {
  const std::string lower = platform::AsciiLower(tag);
  for (std::size_t at = lower.find("value"); at != std::string::npos; at = lower.find("value", at + 5)) {
    std::size_t pos = at + 5;
    while (pos < tag.size() && tag[pos] == ' ') ++pos;
    if (pos < tag.size() && tag[pos] == '=') return ValueAfter(tag.substr(pos), "=");
  }
  return {};
}

}  // namespace

std::optional<ColourChoice> ColourChoiceOf(std::string_view stored) {
  std::string text = ReplaceAll(stored, kMarkApostrophe, "'");
  text = ReplaceAll(ReplaceAll(text, kMarkLess, "<"), kMarkGreater, ">");
  text = TrimBlanks(ReplaceAll(text, kMarkNbsp, " "));
  const std::size_t open = text.find('<');
  const std::size_t close = open == std::string::npos ? std::string::npos : text.find('>', open);
  ColourChoice choice;
  if (close == std::string::npos) {
    choice.colour = text;
    choice.name = text;
  } else {
    const std::string_view tag = std::string_view(text).substr(open, close - open);
    choice.colour = ValueAttribute(tag);
    if (choice.colour.empty()) choice.colour = ValueAfter(tag, "color=");
    if (choice.colour.empty()) choice.colour = ValueAfter(tag, "color:");
    const std::size_t end = text.find('<', close);
    choice.name =
        TrimBlanks(std::string_view(text).substr(close + 1, end == std::string::npos ? end : end - close - 1));
  }
  if (choice.colour.size() != 7 || !IsHexColour(choice.colour)) return std::nullopt;
  if (choice.name.empty()) choice.name = choice.colour;
  return choice;
}

std::string ValidColour(std::string_view stored) {
  const std::size_t first = stored.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::string_view colour = stored.substr(first, stored.find_last_not_of(' ') - first + 1);
  if (IsHexColour(colour) || IsColourName(colour)) return std::string(stored);
  return {};
}

}  // namespace pelko
