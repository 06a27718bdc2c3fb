// tests/frame/colours_test.cpp: a colour value of the value lists read as the colour and name it
// offers, and an event colour made readable as ink.
//
// Option markup (the event colours' stored form), font markup and a plain colour give their
// colour and name; the value attribute wins over the style's colour; a value whose colour is not
// "#RRGGBB", or that names none, offers nothing, whatever markup it carries.
#include <gtest/gtest.h>

#include "frame/colours.h"

namespace frame_test {
namespace {

TEST(ColourChoice, ReadsTheColourAndTheNameOfAListValue) {
  struct Case {
    const char* stored;
    const char* colour;  // "" : no choice
    const char* name;
  } const cases[] = {
      {"@:@option STYLE=Color:#1F5FAD value=\"#1F5FAD\"¬:¬Blue@:@/option¬:¬", "#1F5FAD", "Blue"},
      {"<option value=#FF0000>Red</option>", "#FF0000", "Red"},
      {"<option VALUE = '#ff0000' >  Light red </option>", "#ff0000", "Light red"},
      {"@:@option STYLE=Color:#00FF00 value=\"#FF0000\"¬:¬Mixed@:@/option¬:¬", "#FF0000", "Mixed"},
      {"@:@font color=#C0392B¬:¬Brick#:#s@:@/font¬:¬", "#C0392B", "Brick's"},
      {"<span style=\"color: #123456\">Ink</span>", "#123456", "Ink"},
      {" #2E8B57 ", "#2E8B57", "#2E8B57"},
      {"<option value=#ABCDEF></option>", "#ABCDEF", "#ABCDEF"},
      {"<option style=x value=#FF00001>R</option>", "", ""},
      {"<option value=\"#FF0000\" onmouseover=\"alert(1)\">R</option>", "#FF0000", "R"},
      {"<option value=\"#FF0000\"><img src=x onerror=alert(1)></option>", "#FF0000", "#FF0000"},
      {"<option value=\"red\">Red</option>", "", ""},
      {"<option value=\"#F00\">Short</option>", "", ""},
      {"<b>bold</b>", "", ""},
      {"10 ten", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const std::optional<pelko::ColourChoice> choice = pelko::ColourChoiceOf(c.stored);
    ASSERT_EQ(choice.has_value(), *c.colour != '\0');
    if (!choice) continue;
    EXPECT_EQ(choice->colour, c.colour);
    EXPECT_EQ(choice->name, c.name);
  }
}

}  // namespace
}  // namespace frame_test

// An event colour as ink on the page's white: a colour that reads at 6:1 or better stays as it
// is; a lighter one is darkened with its hue kept until it does; what is no "#RRGGBB" or "#RGB"
// colour is left to the page as it stands.
TEST(LegibleInk, DarkensOnlyColoursTooLightToReadOnWhite) {
  struct Case {
    const char* colour;
    const char* ink;
  } const kCases[] = {
      {"#000000", "#000000"}, {"#123456", "#123456"},
      {"#0000FF", "#0000FF"},  // already readable
      {"#00FF00", "#007000"},  // bright green
      {"#FFCC00", "#755D00"},  // amber
      {"#FC0", "#755D00"},     // the short form
      {"#FFFFFF", "#606060"},  // white becomes grey
      {"Red", "Red"},         {"", ""},
      {"#12345G", "#12345G"},
  };
  for (const Case& c : kCases) EXPECT_EQ(pelko::LegibleInk(c.colour), c.ink) << c.colour;
}
