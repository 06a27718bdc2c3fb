// src/users/group_settings.cpp: the execute method of group_settings.asp: flow, heading, group
// choice and selection lists.
#include "users/group_settings.h"

#include <optional>

#include "frame/group_lists.h"
#include "frame/menu_items.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "frame/yes_no.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/strings.h"
#include "session/identity.h"
#include "settings/value_lists.h"
#include "users/group_rights_options.h"
#include "users/group_user_options.h"
#include "users/user_directory_layouts.h"
#include "users/user_directory_rows.h"

namespace pelko {
namespace {

// Template blocks: the save's run (its notification and exit) lies between the block after the
// cache headers and the title ("page"), the move's run between the group choice and the "lists".

std::string Trimmed(const vb::Variant& value) { return TrimBlanks(value.ToText()); }

// The standard group choice's entry while no group is marked standard.
constexpr int kNoStandardGroupText = 23;

}  // namespace

void cgroup_settings::Execcgroup_settings() {
  frame_.OpeningBeforeGuard();
  frame_.ExitRedirectWhen(!users::GroupRightHolds(frame_, "V"), "view_denied.asp");
  frame_.NoCacheHeaders();
  frame_.Blocks.Next();
  if (!users::PostedValue("BenutzergruppeAnpassen").ToText().empty()) users::GroupRightsSave(frame_, notifier_);
  frame_.Blocks.SkipTo("page");
  frame_.HeadAndMenu();
  Heading();
  ChooseGroups();
  if (!vb::IsBlank(users::PostedValue("Assign").ToText())) {
    users::UserGroupAssign(frame_, notifier_, groups_);
  } else {
    frame_.Blocks.SkipTo("lists");
  }
  GroupSelectionLists();
  users::RightsGrid(frame_, groups_);
  NewGroupLink();
  notifier_.PageViewMailOnce();
  frame_.Closing();
}

// Page text 1 and text 2 when the request may change rights ("U" or "D"), else text 3.
void cgroup_settings::Heading() {
  const bool changes = users::GroupRightHolds(frame_, "U") || users::GroupRightHolds(frame_, "D");
  users::RowPen pen(frame_, frame_.Blocks);
  pen.Block();
  pen.Setting("Menu_Color");
  pen.Font();
  pen.PageText(1);
  pen.Block();
  pen.PageText(changes ? 2 : 3);
  pen.Block();
  pen.Font();
}

// Groups are made in the value list of the user group column: a link to it, captioned with page
// text 17 and the list's name as read in the session's language, for a reader who may add values
// ("I" on menu item 11); none without that right or that list.
void cgroup_settings::NewGroupLink() {
  std::string name;
  if (frame_.RightHolds(menu_items::kDropDownBoxes, "I")) {
    db::Recordset row = frame_.Connection().Execute("SELECT DropDownBoxName" + frame_.Language() +
                                                    " FROM DropDownValues WHERE DropDownBoxColumn = 'UserGroup' "
                                                    "ORDER BY ID LIMIT 1");
    if (!row.Eof()) name = settings::BoxTextForField(row.Field(0));
  }
  if (!name.empty()) {
    frame_.Blocks.Next("new group");
    frame_.Out.Url(settings::BoxNamePlaceholders(name));
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Text(17));
    frame_.Out.Text(" " + settings::BoxNameAsRead(name));
    frame_.Blocks.Next();
  }
  frame_.Blocks.JumpTo("after new group");
}

// The standard group, and the chosen group: GroupBox (on a post the posted one, which a move
// fills), else the own group; without the full view only the own group may be chosen.
void cgroup_settings::ChooseGroups() {
  groups_.standard = StandardGroupName(frame_.Connection());
  frame_.Blocks.Next();
  groups_.chosen = Trimmed(users::IsPost() ? users::PostedValue("GroupBox") : Frame::RequestValue("GroupBox"));
  if (groups_.chosen.empty()) groups_.chosen = TrimBlanks(frame_.RequestGroup);
  if (!users::SeesEveryGroup(frame_) && groups_.chosen != TrimBlanks(frame_.RequestGroup)) {
    frame_.ExitRedirect("view_denied.asp");
  }
  // A group without a rights row (a stale link, a group renamed meanwhile) has nothing to edit:
  // the not-found page says so. A group found is shown as stored, so the choice marks it.
  const std::optional<std::string> stored = users::StoredGroup(frame_.Connection(), groups_.chosen);
  if (!stored) frame_.ExitRedirect("record_not_found.asp?what=group");
  groups_.chosen = *stored;
  frame_.Blocks.Next();
}

// The group choice, the standard group choice, the two user lists with the move control, and the
// grid's heading.
void cgroup_settings::GroupSelectionLists() {
  users::RowPen pen(frame_, frame_.Blocks);
  const auto cell = [&](std::string_view colour) {
    pen.Block();
    pen.Setting(colour);
    pen.Font();
    pen.Setting("Font_Color");
  };
  cell("Dark_Cell_Color");
  pen.PageText(4);
  cell("Bright_Cell_Color");
  pen.Name(5);
  pen.Block();
  users::WriteGroupOptions(frame_, groups_.chosen);
  pen.Block();
  pen.Name(6);
  pen.Block();
  StandardOptions();
  cell("Bright_Cell_Color");
  pen.Name(20);  // the caption of the standard group's users
  pen.Block();
  UserOptions(groups_.standard, false);
  pen.Block();
  if (users::GroupRightHolds(frame_, "U")) {
    pen.Block("move control");
    pen.JumpTo(groups_.chosen == groups_.standard ? "same" : "arrows");
    pen.JumpTo("move button");
    pen.Font();
    // What the button says when pressed with nobody chosen in either list (the page's script).
    pen.Text(frame_.TextValue(18));
    pen.Block();
    pen.Name(22);  // the button's word beside its arrows
    pen.Block();
  }
  pen.JumpTo("group users");
  pen.Name(21);  // the caption of the chosen group's users
  pen.Block();
  UserOptions(groups_.chosen, true);
  cell("Dark_Cell_Color");
  pen.PageText(7);
  pen.Block();
  pen.Text(groups_.chosen);
  for (int text = 8; text <= 13; ++text) {
    cell("Bright_Cell_Color");
    pen.PageText(text);
  }
  pen.Block();
}

// The standard group choice: with the full view every named group, the standard group selected;
// without it the standard group alone in a disabled choice, since that reader's save never moves
// the standard group. While no group is marked standard the choice opens with an empty entry,
// selected, that says so (page text 23): a save as served then posts nothing and keeps it so,
// rather than the first group (which may hold every right).
void cgroup_settings::StandardOptions() {
  const bool full_view = users::SeesEveryGroup(frame_);
  if (!full_view) frame_.Blocks.Next("disabled");
  frame_.Blocks.JumpTo("standard options");
  if (groups_.standard.empty()) {
    BlockCursor pass = frame_.Blocks.Pass();
    pass.JumpTo("selected group");
    pass.Next();
    frame_.Out.Markup(frame_.Name(kNoStandardGroupText));
    pass.Next();
  }
  db::Recordset rows = frame_.Connection().Execute(
      full_view ? "SELECT UserGroup, StandardGroup FROM Group_Rights WHERE UserGroup <> '' AND UserGroup IS NOT NULL "
                  "ORDER BY UserGroup COLLATE READER"
                : "SELECT UserGroup, StandardGroup FROM Group_Rights WHERE StandardGroup = 1 AND UserGroup <> '' "
                  "ORDER BY UserGroup COLLATE READER");
  for (; !rows.Eof(); rows.MoveNext()) {
    BlockCursor pass = frame_.Blocks.Pass();
    const vb::Variant flag = rows.Field(1);
    pass.JumpTo(IsYes(flag) ? "selected group" : "group");
    const std::string name = Trimmed(rows.Field(0));
    frame_.Out.Text(name);
    pass.Next();
    frame_.Out.Text(name);
    pass.Next();
  }
  frame_.Blocks.SkipTo("groups end");
}

// The users of `group` that the user condition admits, by name; the chosen group's list leaves
// out users without a last name.
void cgroup_settings::UserOptions(std::string_view group, bool without_empty_lastname) {
  const SqlCondition condition = users::GroupUserCondition(frame_);
  // A group may hold thousands of users: its rows are kept between requests while no user changes.
  const Kept<users::GroupUserOptions> options =
      users::KeptGroupUserOptions(frame_.Connection(), group, without_empty_lastname, condition);
  for (const users::GroupUserOption& option : *options) {
    BlockCursor pass = frame_.Blocks.Pass();
    pass.Next("user");
    frame_.Out.Text(option.id);
    pass.Next();
    frame_.Out.Text(option.name);
    pass.Next();
  }
  frame_.Blocks.SkipTo("users end");
}

}  // namespace pelko
