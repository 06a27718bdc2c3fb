// src/frame/administrator.h: the administrator's name, one constant, and the rule that tests it.
//
// "Administrator" is both the fixed administrator id (the sign-in that needs no Users row, kept
// as the session's Admin_ID) and the name of the administrator group (the Group_Rights row and a
// Users row's UserGroup): every session of that group is an administrator's. The pages ask
// whether a name is it exactly, letter case and blanks counting: "administrator" is an ordinary
// id and an ordinary group. Where the database compares a name with it (a statement's
// UserGroup = ?, under the text columns' NOCASE), letter case does not count, and a store that
// rewrites rows by such a comparison keeps the group's rows by that comparison
// (settings/dropdownboxes_add_or_edit_reply.cpp). Layer: frame.
#pragma once

#include <string_view>

namespace pelko {

inline constexpr std::string_view kAdministrator = "Administrator";

// Whether `name` is the administrator's: the fixed id, or the administrator group's name.
constexpr bool IsAdministrator(std::string_view name) { return name == kAdministrator; }

}  // namespace pelko
