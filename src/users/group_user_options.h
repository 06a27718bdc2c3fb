// src/users/group_user_options.h: the group editor's user lists, kept between requests behind the
// Users change counter and never stale.
//
// The editor lists every user of a group (thousands in a large club) on each request, twice. The
// rows of a list (the user's ID and display name, in the list's order) are read in one counted
// statement (frame/counted_read.h) with the counter of Table_Changes.Users: a request costs one
// statement per list whether its rows were kept or not, and a write by any program to the Users
// table is seen by the next request. Kept per database file, per group and user condition (a few
// lists; bounded). Layer: users subsystem (Pelko).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.h"
#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko::users {

struct GroupUserOption {
  std::string id;    // as text
  std::string name;  // the display name ("Lastname, Firstname Middlename")
};
using GroupUserOptions = std::vector<GroupUserOption>;

// The users of `group` that `condition` admits (its text names only Users columns), ordered by
// last, first and middle name; without_empty_lastname leaves out the users whose last name is
// empty. The list comes as a handle for its reader to hold (frame/counted_read.h).
Kept<GroupUserOptions> KeptGroupUserOptions(db::Connection& connection, std::string_view group,
                                            bool without_empty_lastname, const SqlCondition& condition);

}  // namespace pelko::users
