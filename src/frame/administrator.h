// src/frame/administrator.h: the administrator's name, one constant, and the one rule that tests it.
//
// "Administrator" is both the fixed administrator id (the sign-in that needs no Users row, kept
// as the session's Admin_ID) and the name of the administrator group (the Group_Rights row and a
// Users row's UserGroup): every session of that group is an administrator's. A name is the
// administrator's when it equals the constant as the database compares the names it holds:
// without regard to letter case, every blank counting. So "ADMINISTRATOR" finds the group's own
// rights row and is refused as a new group, while "Admin istrator" is an ordinary group. The one
// comparison kept exact is the sign-in's typed id, a credential (session/login.cpp).
// Layer: frame.
#pragma once

#include <string_view>

#include "platform/value/ascii.h"

namespace pelko {

inline constexpr std::string_view kAdministrator = "Administrator";

// Whether `name` is the administrator's: the fixed id, or the administrator group's name.
constexpr bool IsAdministrator(std::string_view name) { return platform::SameIgnoringCase(name, kAdministrator); }

}  // namespace pelko
