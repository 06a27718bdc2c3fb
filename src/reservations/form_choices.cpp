// src/reservations/form_choices.cpp: the requester and the choices of the reservation forms.
#include "reservations/form_choices.h"

#include "frame/colours.h"
#include "frame/data_model/order_keys.h"
#include "frame/frame.h"
#include "frame/group_lists.h"
#include "frame/member_order.h"
#include "frame/menu_items.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/strings.h"
#include "reservations/person_names.h"
#include "reservations/reservation_form_rows.h"

namespace pelko::reservations {
namespace {

// Answers who is asking for a reservation and which persons, events and items that requester may
// be offered. The three lists are narrowed in SQL by the condition that OwnerRule returns, whose
// text and parameters have to travel together. A user group does not remove events or items; it
// only clears their offered flag, so callers must look at it. The list of persons and the check of
// a single name share this trim, which lets an offered name be found again exactly.
std::string RightTrimmed(const vb::Variant& value) { return vb::RTrim(value.ToText()); }

}  // namespace

// Both early returns hand back the default Requester with empty texts, so callers have to test
// `found` before they use the name or group.
Requester FindRequester(Frame& frame) {
  Requester requester;
  std::vector<vb::Variant> ids;
  std::string condition;
  // The condition and the list of ids grow together, one placeholder per id: with both ids set the
  // text becomes "Login_Id = ? OR Login_Id = ?".
  for (const std::string_view name : {session_names::kAdminId, session_names::kUserId}) {
    const std::string id = Frame::SessionValue(name).ToText();
    // An empty id would otherwise match a user whose Login_Id is stored as empty text.
    if (id.empty()) continue;
    condition += condition.empty() ? "Login_Id = ?" : " OR Login_Id = ?";
    ids.emplace_back(id);
  }
  // Without an id the statement would end in a bare WHERE and fail.
  if (ids.empty()) return requester;
  db::Recordset rows = frame.Connection().ExecuteWith("SELECT " + std::string(kUserNameExpression) +
                                                          " AS Name, UserGroup FROM Users WHERE " + condition,
                                                      ids);
  if (rows.Eof()) return requester;
  requester.display_name = RightTrimmed(rows.Field("Name"));
  requester.group = TrimBlanks(rows.Field("UserGroup").ToText());
  requester.found = true;
  return requester;
}

std::vector<std::string> ChoosablePersons(Frame& frame) {
  const SqlCondition filter = frame.OwnerRule(menu_items::kUsers, "S", "Login_Id", kUserNameExpression);
  // Has to come before the SELECT, whose MemberOrder clause sorts by these keys.
  data_model::FillMemberKeysBefore(frame.Connection());  // the members' sort keys (member_order.h)
  db::Recordset rows = frame.Connection().ExecuteWith("SELECT " + std::string(kUserNameExpression) +
                                                          " AS Name FROM Users WHERE UserType = 'realuser' AND " +
                                                          filter.text + MemberOrder(),
                                                      filter.parameters);
  std::vector<std::string> names;
  for (; !rows.Eof(); rows.MoveNext()) names.push_back(RightTrimmed(rows.Field("Name")));
  return names;
}

// Uses the same owner rule and the same UserType test as ChoosablePersons. Change them together,
// or the form offers a name that this check refuses.
bool IsChoosablePerson(Frame& frame, std::string_view name) {
  const SqlCondition filter = frame.OwnerRule(menu_items::kUsers, "S", "Login_Id", kUserNameExpression);
  // The name goes first because its placeholder stands before those of the owner rule.
  std::vector<vb::Variant> parameters{vb::Variant(std::string(name))};
  parameters.insert(parameters.end(), filter.parameters.begin(), filter.parameters.end());
  // The index finds the names equal without regard to letter case and blanks around them; the
  // list offers each name as stored, trimmed on the right, so the last test is exact.
  db::Recordset rows =
      frame.Connection().ExecuteWith("SELECT " + std::string(kUserNameExpression) + " AS Name FROM Users WHERE " +
                                         std::string(kIndexedDisplayName) +
                                         " = ? COLLATE NOCASE AND UserType = 'realuser' AND " + filter.text,
                                     parameters);
  // Names that differ only in letter case come back together, so the search goes on after an
  // inexact row: for "Meier, Anna" a stored "MEIER, Anna" is passed over and a later exact one
  // still counts.
  for (; !rows.Eof(); rows.MoveNext()) {
    if (RightTrimmed(rows.Field("Name")) == name) return true;
  }
  return false;
}

std::vector<EventChoice> EventChoices(Frame& frame, std::string_view group) {
  const SqlCondition filter = frame.OwnerRule(menu_items::kEvents, "S", "Login_Id");
  db::Recordset rows = frame.Connection().ExecuteWith("SELECT Event, Color, Disabled FROM Events WHERE " + filter.text +
                                                          " ORDER BY Event COLLATE READER, ID",
                                                      filter.parameters);
  std::vector<EventChoice> events;
  for (; !rows.Eof(); rows.MoveNext()) {
    // The braces fill EventChoice by position: name, colour, offered. The colour is not passed
    // through LegibleInk here, unlike in EventColourLookup.
    events.push_back({TrimBlanks(rows.Field("Event").ToText()), ValidColour(TrimBlanks(rows.Field("Color").ToText())),
                      !GroupExcluded(rows.Field("Disabled").ToText(), group)});
  }
  return events;
}

std::vector<ItemChoice> ItemChoices(Frame& frame, std::string_view group) {
  const SqlCondition filter = frame.OwnerRule(menu_items::kItems, "S", "Login_Id");
  // The test on Sign drops Null signs too, since a comparison with Null is not true in SQL. ID
  // comes last so that otherwise equal rows keep a fixed order.
  db::Recordset rows = frame.Connection().ExecuteWith("SELECT * FROM Aircrafts WHERE Sign <> '' AND " + filter.text +
                                                          " ORDER BY Sign COLLATE READER, Type, Disabled, Notes, ID",
                                                      filter.parameters);
  std::vector<ItemChoice> items;
  for (; !rows.Eof(); rows.MoveNext()) {
    ItemChoice item;
    item.sign = rows.Field("Sign").ToText();
    // Sign "X1" with Type "C172" gives "X1; C172"; ItemSignOf gets the sign back by cutting at the
    // first semicolon.
    item.value = item.sign + "; " + rows.Field("Type").ToText();
    // Values are paired with kDetailColumns by index alone, so each column adds its entry, even
    // when the field is Null.
    for (const DetailColumn& detail : kDetailColumns) item.details.push_back(rows.Field(detail.column));
    item.offered = !GroupExcluded(rows.Field("Disabled").ToText(), group);
    items.push_back(std::move(item));
  }
  return items;
}

bool AnyItemEntered(Frame& frame) {
  return !frame.Connection().Execute("SELECT 1 FROM Aircrafts WHERE Sign <> '' LIMIT 1").Eof();
}

}  // namespace pelko::reservations
