// src/frame/colours.h: the one check of a stored colour before a page writes it.
//
// Events and value-list entries carry a colour that pages write into attributes and font tags.
// Every such colour reaches a page through ValidColour: a colour of a known shape is written as
// stored, any other stored value as no colour, so that a stored value can never leave its
// attribute. Layer: frame (Pelko).
#pragma once

#include <string>
#include <string_view>

namespace pelko {

// `stored` as it stands when, without the spaces around it, it is a colour: "#RRGGBB" or "#RGB"
// (hexadecimal digits of either case) or one of the colour names of the style sheet language
// (letter case free: "Red", "navy"); "" (no colour) for anything else. Callers trim as they did.
std::string ValidColour(std::string_view stored);

}  // namespace pelko
