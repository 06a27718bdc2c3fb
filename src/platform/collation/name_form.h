// src/platform/collation/name_form.h: the composed form of a text and its case-folded form (ICU).
//
// The two Unicode steps of a name's identity (platform/vb/strings.h `NameKey`): Normalization
// Form C, so that "Mu" + U+0308 + "ller" and "Müller" are one text, and Unicode's full case folding
// (ß as ss, Σ and ς as σ), so that letter case never tells two names apart. Texts are UTF-8; an
// ill-formed byte reads as a replacement character in the folded form. Layer: platform (Tessel).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text in Normalization Form C (composed): the stored form of a name's characters. A text that
// is no well-formed UTF-8 stays as it is.
std::string ComposedForm(std::string_view text);

// The text composed, case-folded fully and composed again: equal for two texts exactly when they
// differ only in letter case or in composition.
std::string FoldedForm(std::string_view text);

}  // namespace platform
