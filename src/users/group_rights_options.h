// src/users/group_rights_options.h: the list of user groups a reader may pick (GroupListFilter).
//
// The user directory's search form and the group rights editor offer the same groups: every named
// group when the reader's group holds "S" on menu item 7 or the session is the fixed
// administrator id, else the reader's own group only. Layer: users subsystem (Pelko).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelko {
class Frame;
}

namespace pelko::users {

// Whether the reader sees every group: "S" on menu item 7, or the fixed administrator id.
bool SeesEveryGroup(const Frame& frame);

// The group names the reader may pick, trimmed, ascending by name (letter case aside): every
// Group_Rights row with a non-empty name, or the request's own group when it has a row.
std::vector<std::string> OfferedGroups(Frame& frame);

// Writes one option per offered group: the selected form (block, name, block, name, block) when
// the name equals `selected` exactly, else the plain form (the three blocks after those); then
// moves the page's cursor past the six blocks.
void WriteGroupOptions(Frame& frame, std::string_view selected);

}  // namespace pelko::users
