// src/users/group_rights_save.cpp: the rights save of the group rights editor, the page's rights
// tests and its posted values.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "frame/session_names.h"
#include "frame/administrator.h"
#include "frame/group_lists.h"
#include "frame/menu_items.h"
#include "frame/page.h"
#include "frame/stored_text.h"
#include "host/request.h"
#include "host/value_map.h"
#include "mail/notification_point.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/value/ascii.h"
#include "platform/vb/dates.h"
#include "users/group_rights_options.h"
#include "users/group_rights_steps.h"
#include "users/user_directory_rows.h"

namespace pelko::users {
namespace {

// The right letters in their stored order and the suffix of their check box.
struct RightBox {
  char letter;
  std::string_view suffix;
};
constexpr std::array<RightBox, 5> kRightBoxes = {
    {{'V', "_Visible"}, {'S', "_View"}, {'I', "_Add"}, {'U', "_Edit"}, {'D', "_Delete"}}};

std::string Trimmed(const vb::Variant& value) { return TrimBlanks(value.ToText()); }

std::string Column(int item) { return "Menuitem" + std::to_string(item); }

// What the group held before the save, for the change list and the rights it may not grant.
struct GroupBefore {
  std::string standard;                                // the old standard group, trimmed
  vb::Variant notes;                                   // UserGroupNotes as stored
  std::array<vb::Variant, menu_items::kCount> rights;  // Menuitem1..16 as stored
};

GroupBefore ReadBefore(db::Connection& connection, std::string_view group) {
  GroupBefore before;
  before.standard = StandardGroupName(connection);
  db::Recordset row = connection.Execute("SELECT * FROM Group_Rights WHERE UserGroup = ?", std::string(group));
  before.notes = row.Field("UserGroupNotes");
  for (int item = 1; item <= menu_items::kCount; ++item) before.rights[item - 1] = row.Field(Column(item));
  return before;
}

// The letters item n offers (Menuitems.RightType of the n-th row in number order).
std::array<std::string, menu_items::kCount> OfferedLetters(db::Connection& connection) {
  std::array<std::string, menu_items::kCount> offered;
  db::Recordset rows = connection.Execute("SELECT RightType FROM Menuitems ORDER BY MenuitemNumber");
  for (int n = 0; n < menu_items::kCount && !rows.Eof(); ++n, rows.MoveNext()) offered[n] = rows.Field(0).ToText();
  return offered;
}

// The new right string of item n, in the letters' stored order: for a letter the item offers, its
// checked box ("ON" exactly), and without the full view only when the group held it (a save may
// remove rights, not grant them); a letter the item does not offer has no box, so it stays as the
// group held it (an unchanged save changes no cell).
std::string NewRightString(int item, std::string_view offered, const vb::Variant& held, bool full_view) {
  const std::string held_letters = held.ToText();
  std::string rights;
  for (const RightBox& box : kRightBoxes) {
    const bool was_held = held_letters.find(box.letter) != std::string::npos;
    if (offered.find(box.letter) == std::string_view::npos) {
      if (was_held) rights += box.letter;
      continue;
    }
    const std::string name = "C" + std::to_string(item) + std::string(box.suffix);
    if (PostedValue(name).ToText() != "ON") continue;
    if (!full_view && !was_held) continue;
    rights += box.letter;
  }
  return rights;
}

// The change list: the standard group line, the notes line, one line per changed item.
std::string ChangeList(db::Connection& connection, std::string_view group, const GroupBefore& before) {
  std::string change;
  if (const std::string standard = StandardGroupName(connection); standard != before.standard) {
    change += "Standardgroup: " + before.standard + " -> " + standard + "\n";
  }
  db::Recordset row = connection.Execute("SELECT * FROM Group_Rights WHERE UserGroup = ?", std::string(group));
  const vb::Variant notes = row.Field("UserGroupNotes");
  const vb::Variant kept_notes = before.notes.IsNull() ? before.notes : vb::Variant(TrimBlanks(before.notes.ToText()));
  if (mail::ChangedValue(kept_notes, notes)) {
    change += std::string(group) + ": " + TrimBlanks(before.notes.ToText()) + " -> " + notes.ToText() + "\n";
  }
  for (int item = 1; item <= menu_items::kCount; ++item) {
    const vb::Variant now = row.Field(Column(item));
    const vb::Variant& old = before.rights[item - 1];
    if (!mail::ChangedValue(old, now)) continue;
    change +=
        std::string(group) + "-Menuitem" + std::to_string(item) + ": " + old.ToText() + " -> " + now.ToText() + "\n";
  }
  return change;
}

}  // namespace

bool IsPost() { return platform::SameIgnoringCase(Frame::ServerVariable("REQUEST_METHOD").ToText(), "POST"); }

vb::Variant PostedValue(std::string_view name) { return IsPost() ? Page::Request().Form(name) : vb::Variant(); }

std::optional<std::string> StoredGroup(db::Connection& connection, std::string_view group) {
  if (group.empty()) return std::nullopt;
  db::Recordset row = connection.Execute("SELECT UserGroup FROM Group_Rights WHERE UserGroup = ?", std::string(group));
  if (row.Eof()) return std::nullopt;
  return Trimmed(row.Field(0));
}

bool GroupRightHolds(const Frame& frame, std::string_view letter) {
  return frame.RightHolds(menu_items::kUserGroups, letter) ||
         IsAdministrator(Frame::SessionValue(session_names::kAdminId).ToText());
}

void GroupRightsSave(Frame& frame, mail::Notifier& notifier) {
  const bool full_view = SeesEveryGroup(frame);
  // The group whose grid the page showed, named by the save's own field: never the choice, which
  // posts its first entry when none is selected.
  const std::string group = Trimmed(PostedValue("RightsGroup"));
  // Without the full view the choice shows the standard group disabled: such a save keeps it. A
  // choice that posts nothing (its empty entry, shown while no group is marked) keeps the mark as
  // it is too: a save marks a standard group only when one was chosen.
  const std::string standard = full_view ? Trimmed(PostedValue("StandardGroupBox")) : std::string();
  const bool marks_standard = !standard.empty();
  const bool may = GroupRightHolds(frame, "U") && (full_view || group == TrimBlanks(frame.RequestGroup));
  if (!may) frame.ExitRedirect("view_denied.asp");
  db::Connection& connection = frame.Connection();
  if (!StoredGroup(connection, group) || (marks_standard && !StoredGroup(connection, standard))) {
    frame.ExitRedirect("record_not_found.asp?what=group");
  }
  frame.Blocks.Next();

  db::Transaction transaction = connection.BeginTransaction();
  const GroupBefore before = ReadBefore(connection, group);
  if (marks_standard) {
    connection.Execute("UPDATE Group_Rights SET StandardGroup = 0");
    connection.Execute("UPDATE Group_Rights SET StandardGroup = 1 WHERE UserGroup = ?", standard);
  }
  frame.Blocks.Next();
  const std::string notes = TrimBlanks(PostedValue("GroupRightNotes").ToText());
  connection.Execute("UPDATE Group_Rights SET UserGroupNotes = ? WHERE UserGroup = ?", notes, group);
  frame.Blocks.Next();
  const std::array<std::string, menu_items::kCount> offered = OfferedLetters(connection);
  std::string assignments;
  std::vector<vb::Variant> values;
  for (int item = 1; item <= menu_items::kCount; ++item) {
    assignments += Column(item) + " = ?, ";
    const vb::Variant& held = before.rights[item - 1];
    std::string rights = NewRightString(item, offered[item - 1], held, full_view);
    // The same letters stay as stored (a Null stays Null).
    values.push_back(rights == held.ToText() ? held : vb::Variant(std::move(rights)));
  }
  values.emplace_back(vb::Now());
  values.emplace_back(group);
  // The column names are the fixed Menuitem1..16.
  connection.ExecuteWith("UPDATE Group_Rights SET " + assignments + "Update_Date = ? WHERE UserGroup = ?", values);
  transaction.Commit();

  notifier.UpdatePoint("", [&] { return ChangeList(connection, group, before); });
  frame.ExitRedirect("group_settings_reply.asp?UserGroup=" + EscapedUrl(group));
}

}  // namespace pelko::users
