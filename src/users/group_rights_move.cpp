// src/users/group_rights_move.cpp: the move of users between the standard group and the chosen group.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "mail/notification_point.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "reservations/reservation_ids.h"
#include "users/group_rights_options.h"
#include "users/group_rights_steps.h"

namespace pelko::users {
namespace {

// Moves the posted users into the chosen or the standard group and reports who changed. The posted
// lists are parsed first, then the right to move these users and the existence of the target
// groups are checked, all before anything is written. A snapshot of every user's group is taken
// ahead of the transaction, and the notification compares it with the table after the commit. The
// condition that limits which users a group may move is built here as SQL text with its parameters
// in matching order.
std::string Trimmed(const vb::Variant& value) { return TrimBlanks(value.ToText()); }

// The value passes through a double, so whole numbers are exact up to 2^53 and a fraction would be
// cut off.
long long IdOf(const vb::Variant& value) { return static_cast<long long>(vb::CDbl(value)); }

using GroupSnapshot = std::map<long long, vb::Variant>;

// The IDs of a posted list ("3, 7"); nothing when an element is no whole number.
std::optional<std::vector<long long>> IdList(const vb::Variant& value) {
  std::vector<long long> ids;
  for (const std::optional<long long>& id : reservations::ReadIdList(Trimmed(value))) {
    // One bad element rejects the whole list: "3, x" gives nothing, not the list with 3. Callers
    // must keep that apart from an empty list, which is valid and moves nobody.
    if (!id) return std::nullopt;
    ids.push_back(*id);
  }
  return ids;
}

// Whether the user condition admits every listed user.
bool Admitted(Frame& frame, const std::vector<long long>& ids) {
  const SqlCondition condition = GroupUserCondition(frame);
  for (const long long id : ids) {
    std::vector<vb::Variant> parameters{vb::Variant(id)};
    // The ID comes first because its placeholder stands before those of the condition.
    parameters.insert(parameters.end(), condition.parameters.begin(), condition.parameters.end());
    // An ID that no user has finds no row either and so refuses the whole list, while an empty
    // list is admitted.
    if (frame.Connection().ExecuteWith("SELECT ID FROM Users WHERE ID = ? AND " + condition.text, parameters).Eof()) {
      return false;
    }
  }
  return true;
}

// The users' groups before the move, by ID (trimmed; Null stays Null).
GroupSnapshot UserGroupSnapshot(db::Connection& connection) {
  GroupSnapshot snapshot;
  db::Recordset rows = connection.Execute("SELECT ID, UserGroup FROM Users ORDER BY ID");
  for (; !rows.Eof(); rows.MoveNext()) {
    const vb::Variant group = rows.Field(1);
    snapshot.emplace(IdOf(rows.Field(0)), group.IsNull() ? group : vb::Variant(Trimmed(group)));
  }
  return snapshot;
}

// One line per user whose trimmed group changed from the snapshot (mail::ChangedValue).
std::string MovedUsers(db::Connection& connection, const GroupSnapshot& snapshot) {
  std::string change;
  db::Recordset rows = connection.Execute("SELECT ID, Lastname, Firstname, Middlename, UserGroup FROM Users");
  for (; !rows.Eof(); rows.MoveNext()) {
    const auto old_group = snapshot.find(IdOf(rows.Field(0)));
    const vb::Variant now = rows.Field(4);
    if (old_group == snapshot.end()) continue;  // a row added meanwhile was moved by nobody here
    const vb::Variant& old = old_group->second;
    // Both sides are trimmed, so a group that differs only in outer blanks is not listed. Null is
    // handed on as Null, not as an empty text.
    if (!mail::ChangedValue(old, now.IsNull() ? now : vb::Variant(Trimmed(now)))) continue;
    change += rows.Field(1).ToText() + ", " + rows.Field(2).ToText() + " " + rows.Field(3).ToText() + ": " +
              old.ToText() + " -> " + now.ToText() + "\n";
  }
  return change;
}

void MoveInto(db::Connection& connection, const std::vector<long long>& ids, const std::string& group) {
  for (const long long id : ids) connection.Execute("UPDATE Users SET UserGroup = ? WHERE ID = ?", group, id);
}

}  // namespace

SqlCondition GroupUserCondition(const Frame& frame) {
  if (SeesEveryGroup(frame)) return {"(1 = 1)", {}};
  const std::string admin_id = Frame::SessionValue(session_names::kAdminId).ToText();
  const std::string user_id = Frame::SessionValue(session_names::kUserId).ToText();
  const std::string user_name = Frame::SessionValue(session_names::kUserName).ToText();
  // Starting from a false term lets each test be added with OR, and a session with none of the
  // three values admits nobody. The outer brackets keep the ORs together when a caller puts
  // another test and AND before them.
  SqlCondition condition{"(1 = 0", {}};
  for (const std::string* id : {&admin_id, &user_id}) {
    // An empty session value must add no test, or it would match users whose Login_Id is empty.
    if (id->empty()) continue;
    condition.text += " OR Login_Id = ?";
    condition.parameters.emplace_back(*id);
  }
  if (!user_name.empty()) {
    condition.text += " OR (Lastname || ', ' || Firstname || ' ' || Middlename) = ?";
    condition.parameters.emplace_back(user_name);
  }
  condition.text += ")";
  return condition;
}

void UserGroupAssign(Frame& frame, mail::Notifier& notifier, const ChosenGroups& groups) {
  const std::optional<std::vector<long long>> into_chosen = IdList(PostedValue("UserBox"));
  const std::optional<std::vector<long long>> into_standard = IdList(PostedValue("GroupUserBox"));
  const bool whole = into_chosen && into_standard;
  // The test of whole stands before the lists are dereferenced. A malformed post needs no check of
  // its users, since it moves nobody.
  const bool may = GroupRightHolds(frame, "U") && (SeesEveryGroup(frame) || !whole ||
                                                   (Admitted(frame, *into_chosen) && Admitted(frame, *into_standard)));
  if (!may) frame.ExitRedirect("view_denied.asp");
  db::Connection& connection = frame.Connection();
  // A user in a group without a rights row could open no page: such a move stores nothing.
  const std::optional<std::string> chosen = StoredGroup(connection, groups.chosen);
  const std::optional<std::string> standard = StoredGroup(connection, groups.standard);
  // A missing group matters only when its own list names users: with an empty UserBox, users can
  // still go to the standard group although the chosen one has no row.
  if (whole && ((!into_chosen->empty() && !chosen) || (!into_standard->empty() && !standard))) {
    frame.ExitRedirect("record_not_found.asp?what=group");
  }
  // Must be read before the moves, or old and new groups would be equal and no line would be
  // reported.
  const GroupSnapshot snapshot = UserGroupSnapshot(connection);
  {
    db::Transaction transaction = connection.BeginTransaction();
    // One malformed list holds back both moves: "3, 7" beside "x" stores nothing.
    if (whole) {
      if (chosen) MoveInto(connection, *into_chosen, *chosen);
      // This runs second, so a user named in both lists ends in the standard group when both
      // groups exist.
      if (standard) MoveInto(connection, *into_standard, *standard);
    }
    transaction.Commit();
  }
  frame.Blocks.Next();
  frame.Blocks.Next();
  // The callback holds the snapshot and the connection by reference, so it may run only while this
  // method is active. It stands after the commit so that it reads the groups as stored.
  notifier.UpdatePoint("", [&] { return MovedUsers(connection, snapshot); });
}

}  // namespace pelko::users
