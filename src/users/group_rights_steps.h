// src/users/group_rights_steps.h: the steps of the group rights editor (group_settings.asp) beside its spine.
//
// Saves and moves act only on a post and read only the posted form, so that no link can change
// rights or groups. GroupRightsSave stores a posted save (standard group, notes, the 16 right
// strings) in one write transaction and notifies it; UserGroupAssign moves posted users between
// the standard group and the chosen group; RightsGrid writes the chosen group's rights, its notes
// and the save button.
// The rights tests read menu item 7 of the request's own group (or the fixed administrator id).
// Layer: users subsystem (Pelko).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frame/frame.h"

namespace pelko::mail {
class Notifier;
}

namespace pelko::users {

// The groups a display works with.
struct ChosenGroups {
  std::string standard;  // the group whose StandardGroup is true, trimmed ("" when none)
  std::string chosen;    // GroupBox, else the request's own group, as its rights row stores it
};

// Whether the request is a post: only a post of the page's form saves or moves.
bool IsPost();

// A value of the posted form, never of the query string; Empty on any request but a post.
vb::Variant PostedValue(std::string_view name);

// The group that `group` names (letter case ignored) as its Group_Rights row stores it, trimmed;
// nothing for an empty name or a name without a rights row.
std::optional<std::string> StoredGroup(db::Connection& connection, std::string_view group);

// The page's rights tests on menu item 7 of the request's own group: `letter` held, or the session
// is the fixed administrator id.
bool GroupRightHolds(const Frame& frame, std::string_view letter);

// The user condition of the lists and the move: every row with the full view, else the rows whose
// Login_Id equals the session's Admin_ID or User_ID or whose joined name equals UserName, each
// only when that session value is not empty.
SqlCondition GroupUserCondition(const Frame& frame);

// A save, from the posted form, of the group the page showed (RightsGroup, written beside the save
// button; never the group choice): refused without "U" (view_denied.asp) or, without the full
// view, for another group than the own; a RightsGroup naming no group (left out, or a group gone
// meanwhile), or with the full view a StandardGroupBox naming a group that is not there, stores
// nothing (the not-found page). Without the full view, or with a StandardGroupBox that posts
// nothing (none chosen), the standard group stays as it is. Otherwise stores, notifies (blocks from the cursor on) and
// redirects to the confirmation page. Never returns.
[[noreturn]] void GroupRightsSave(Frame& frame, mail::Notifier& notifier);

// A move, from the posted form: refused without "U", or without the full view for users the user
// condition does not admit (view_denied.asp); refused when a group it would move users into has
// no rights row (the not-found page). Writes its blocks and notifies the moved users.
void UserGroupAssign(Frame& frame, mail::Notifier& notifier, const ChosenGroups& groups);

// The grid of the chosen group's rights, its notes and, with "U" and a rights row, the save button
// with the field that names the group.
void RightsGrid(Frame& frame, const ChosenGroups& groups);

}  // namespace pelko::users
