// src/frame/group_lists.h: user group names in the lists of the groups an item or event is not offered to.
//
// Aircrafts.Disabled and Events.Disabled hold comma lists of group names stored without blanks.
// One test reads them for every page that offers, lists or edits items and events
// (GroupExcluded); one form writes them (GroupListForm); a group renamed through the value list
// is renamed in them (RenameInGroupLists); and group names that an earlier version stored with the
// stored-text markers ("#:#" for an apostrophe) are turned into their plain names once, as serve
// starts (EnsurePlainGroupNames), as are names stored otherwise than they read
// (EnsureStoredGroupNames); both rename by one cascade (RenameGroup). The standard group is read
// by one function (StandardGroupName).
// Layer: page frame (Pelko).
#pragma once

#include <string>
#include <string_view>

namespace db {
class Connection;
}

namespace pelko {

// The group marked standard (the group a member added through the member form joins), trimmed;
// "" when no group is marked. The one reading of the mark (IsYes) for every page and store: a
// page offers the choice of a standard group with nothing chosen while none is marked, and no
// store turns a missing mark into a group.
std::string StandardGroupName(db::Connection& connection);

// Whether `disabled` names `group`: the group's name without any blank (vb::WithoutBlanks, the
// form the lists are stored in) stands as a whole entry between commas of the trimmed list, in
// which ",," counts as one "," (read once from the left); exact letter case. An empty or blank
// list names no group; a group without a name is named only where the list holds an empty entry
// between two others.
bool GroupExcluded(std::string_view disabled, std::string_view group);

// A posted list of group names (the ticked boxes, joined by commas) in its stored form: every
// blank left out (vb::WithoutBlanks).
std::string GroupListForm(std::string_view posted);

// In every Disabled list of Aircrafts and Events, the entry of the group `from` becomes the entry
// of `to` (both in their list form); an empty `to` drops the entry. Lists that do not name `from`
// are not written.
void RenameInGroupLists(db::Connection& connection, std::string_view from, std::string_view to);

// The group `from` becomes `to` in every table that holds a group name: Group_Rights, Users, the
// user group value list and the Disabled lists. Inside the caller's transaction.
void RenameGroup(db::Connection& connection, const std::string& from, const std::string& to);

// Group names holding the stored-text markers ("#:#", "@:@", "¬:¬", which an earlier version wrote
// for ', < and >) become their plain names in Group_Rights, Users, the user group value list and
// the Disabled lists, in one transaction; a marked name whose plain name another group already
// bears stays as it is. Gives how many groups were renamed. Run once per file by serve
// (server/stored_value_repairs.h).
int EnsurePlainGroupNames(db::Connection& connection);

// Group names stored otherwise than they read take their stored form (vb::VisibleName) by
// RenameGroup, where no other group is then the same name; others are left and logged
// (frame/stored_names.h). Gives how many were renamed. Run once per file by serve
// (server/stored_value_repairs.h), after EnsurePlainGroupNames.
int EnsureStoredGroupNames(db::Connection& connection);

}  // namespace pelko
