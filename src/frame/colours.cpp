// src/frame/colours.cpp: the stored-colour check (see colours.h).
#include "frame/colours.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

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

// The cast matters because std::isxdigit is undefined for negative values, which a plain char
// above 127 can have.
bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Accepts "#RGB" and "#RRGGBB" only; the length is tested first, so front() is never called on an
// empty text.
bool IsHexColour(std::string_view text) {
  return (text.size() == 7 || text.size() == 4) && text.front() == '#' &&
         std::all_of(text.begin() + 1, text.end(), IsHexDigit);
}

bool IsColourName(std::string_view text) {
  // The longest name in the table, "lightgoldenrodyellow", has 20 characters, so longer texts need
  // no lowering or search.
  if (text.empty() || text.size() > 20) return false;
  const std::string lower = platform::AsciiLower(text);
  // Binary search relies on the table's sorted order; a name added out of place could be missed,
  // or hide others.
  return std::binary_search(kColourNames.begin(), kColourNames.end(), std::string_view(lower));
}

// The value after `key` (lower case, with its "=" or ":") in `tag`, after blanks and an opening
// quote, up to the closing quote or, unquoted, to a blank, ";", a quote or the tag's end; ""
// without it.
std::string ValueAfter(std::string_view tag, std::string_view key) {
  // Only the search uses the lowered copy. The value is cut from `tag` at the same offsets and so
  // keeps its letter case.
  const std::string lower = platform::AsciiLower(tag);
  std::size_t at = lower.find(key);
  if (at == std::string::npos) return {};
  at += key.size();
  while (at < tag.size() && tag[at] == ' ') ++at;
  // '\0' stands for an unquoted value.
  const char quote = at < tag.size() && (tag[at] == '"' || tag[at] == '\'') ? tag[at] : '\0';
  if (quote != '\0') ++at;
  std::size_t end = at;
  // Quotes end an unquoted value as well, because in style="color:#FF0000" the value has no quote
  // of its own and the attribute's closing quote follows it.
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
  // A "value" not followed by "=" is passed over and the search goes on behind it: in class=values
  // value="#00FF00" the first hit meets an "s", the second succeeds.
  for (std::size_t at = lower.find("value"); at != std::string::npos; at = lower.find("value", at + 5)) {
    std::size_t pos = at + 5;
    while (pos < tag.size() && tag[pos] == ' ') ++pos;
    if (pos < tag.size() && tag[pos] == '=') return ValueAfter(tag.substr(pos), "=");
  }
  return {};
}

}  // namespace

// Reads a list value either as a bare colour or as markup: <option value="#FF0000">Red</option>
// gives the colour #FF0000 and the name Red, while a plain #FF0000 serves as both. Text before the
// tag is ignored.
std::optional<ColourChoice> ColourChoiceOf(std::string_view stored) {
  // The stored marks become characters again before the tag is looked for, and the nbsp mark
  // becomes a blank before trimming, so that it is trimmed too.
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
    // The first source that yields text wins: the value attribute, then "color=", then "color:". A
    // later one is tried only when the earlier gave "".
    choice.colour = ValueAttribute(tag);
    if (choice.colour.empty()) choice.colour = ValueAfter(tag, "color=");
    if (choice.colour.empty()) choice.colour = ValueAfter(tag, "color:");
    // The name ends at the next tag; without one, npos as the count takes the rest of the text.
    const std::size_t end = text.find('<', close);
    choice.name =
        TrimBlanks(std::string_view(text).substr(close + 1, end == std::string::npos ? end : end - close - 1));
  }
  // IsHexColour would also admit the four-character form, so the length is tested separately.
  // Colour names are refused here too, although ValidColour accepts them.
  if (choice.colour.size() != 7 || !IsHexColour(choice.colour)) return std::nullopt;
  if (choice.name.empty()) choice.name = choice.colour;
  return choice;
}

// The check looks at the text without its outer blanks, but the result is the stored text
// unchanged: " red " comes back with its blanks. Anything that is neither a hex colour nor a
// listed name gives "".
std::string ValidColour(std::string_view stored) {
  const std::size_t first = stored.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::string_view colour = stored.substr(first, stored.find_last_not_of(' ') - first + 1);
  if (IsHexColour(colour) || IsColourName(colour)) return std::string(stored);
  return {};
}

}  // namespace pelko

namespace pelko {
namespace {

// Gives 0 to 15, or -1 for any other character, which LegibleInk takes as a sign to leave the
// colour alone.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The relative luminance of one channel (0..255) as the contrast formula of the web's
// accessibility guidelines defines it.
double ChannelLuminance(double channel) {
  const double c = channel / 255.0;
  // Dark channels follow a straight line, the others a power curve: 128 is about 0.502 of full
  // scale but gives a luminance of only about 0.216.
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// White has luminance 1, hence the 1.05 on top; the result runs from 1 for white to 21 for black.
double ContrastWithWhite(const std::array<double, 3>& rgb) {
  const double luminance =
      0.2126 * ChannelLuminance(rgb[0]) + 0.7152 * ChannelLuminance(rgb[1]) + 0.0722 * ChannelLuminance(rgb[2]);
  return 1.05 / (luminance + 0.05);
}

}  // namespace

// Darkens a hex colour until it stands out enough from white. Colour names and malformed texts
// come back unchanged.
std::string LegibleInk(std::string_view colour) {
  if (colour.size() != 7 && colour.size() != 4) return std::string(colour);
  if (colour.front() != '#') return std::string(colour);
  std::array<double, 3> rgb{};
  const bool short_form = colour.size() == 4;
  for (std::size_t i = 0; i < 3; ++i) {
    // The short form uses each digit twice: the A in "#1A2" becomes 10 * 16 + 10 = 170, as "AA"
    // would.
    const int high = HexDigit(colour[short_form ? 1 + i : 1 + 2 * i]);
    const int low = HexDigit(colour[short_form ? 1 + i : 2 + 2 * i]);
    if (high < 0 || low < 0) return std::string(colour);
    rgb[i] = high * 16 + low;
  }
  // 4.5:1 on the skin's light cell colours as well as on white.
  constexpr double kLeast = 6.0;
  // A colour that is dark enough keeps its own spelling, short form included.
  if (ContrastWithWhite(rgb) >= kLeast) return std::string(colour);
  std::array<double, 3> ink = rgb;
  // Each step scales the original channels, not the last result, so rounding does not build up and
  // their proportions nearly hold. "#FF0000" starts at about 4.0, reaches 5.9 at scale 0.80 and
  // passes at 0.78 with red 198, giving "#C60000".
  for (double scale = 0.98; scale > 0 && ContrastWithWhite(ink) < kLeast; scale -= 0.02) {
    for (std::size_t i = 0; i < 3; ++i) ink[i] = std::floor(rgb[i] * scale);
  }
  // Eight characters hold "#", six digits and the terminating zero; this suffices because scaling
  // down keeps each channel within 0 to 255, two digits each.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(ink[0]), static_cast<int>(ink[1]),
                static_cast<int>(ink[2]));
  return text;
}

}  // namespace pelko
