// src/session/common_passwords.h: whether a password is one of the commonly used ones.
//
// The list is `seed/passwords/common.txt` (one password a line, "#!comment:" lines aside), built
// into the program with the seed and read once, on first use. A password counts as common, without
// regard to letter case and to blanks at either end, when it is on the list, when it is a listed
// one followed only by digits ("password1234", "qwertyuiop123"), or when it is one character
// repeated. Called by `pelko admin-password` and by every page that stores a password.
// Layer: session pages (Pelko).
#pragma once

#include <string_view>

namespace pelko {

// Whether `password` is common as above; an empty password is not (the callers treat it apart).
bool IsCommonPassword(std::string_view password);

}  // namespace pelko
