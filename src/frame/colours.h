// src/frame/colours.h: the one check of a stored colour before a page writes it.
//
// Events and value-list entries carry a colour that pages write into attributes and font tags.
// Every such colour reaches a page through ValidColour: a colour of a known shape is written as
// stored, any other stored value as no colour, so that a stored value can never leave its
// attribute. The event colours' value list holds option markup ("<option STYLE=Color:#RRGGBB
// value="#RRGGBB">Name</option>" in its stored form); ColourChoiceOf reads such a value as the
// colour and the name it offers, so that pages build their own options from the data.
// Layer: frame (Pelko).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelko {

// `stored` as it stands when, without the spaces around it, it is a colour: "#RRGGBB" or "#RGB"
// (hexadecimal digits of either case) or one of the colour names of the style sheet language
// (letter case free: "Red", "navy"); "" (no colour) for anything else. Callers trim as they did.
std::string ValidColour(std::string_view stored);

// An event's colour as the ink of text on the page's light background: a valid "#RRGGBB" or
// "#RGB" colour (ValidColour's result) whose contrast with white is below 6:1 is darkened, its hue
// kept, until it reaches that: 4.5:1 on the skin's light cells too (light greens and yellows
// stay readable); any other value,
// a colour name or "" as it stands. The stored colour never changes.
std::string LegibleInk(std::string_view colour);

// What a colour value of the value lists offers: a colour "#RRGGBB" (the form the events keep)
// and the name shown for it.
struct ColourChoice {
  std::string colour;
  std::string name;
};
// A value of the value lists in its stored form (markers "#:#", "@:@", "¬:¬", "?:?") read as a
// colour choice: the colour is the value of its value= attribute, else the one after its first
// color= or color: (any letter case), else the whole value; the name is the text between its
// first ">" and the "<" after it, else the whole value, else the colour. Nothing when the colour
// is not of the form "#RRGGBB".
std::optional<ColourChoice> ColourChoiceOf(std::string_view stored);

}  // namespace pelko
