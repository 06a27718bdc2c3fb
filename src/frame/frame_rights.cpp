// src/frame/frame_rights.cpp: the rights lookup, the right tests, the access guard and OwnerRule.
//
// RightsLookup finds the request's group once per request (the group of the session's Users row,
// kept behind the Users counter) and takes its Group_Rights row (kept between requests,
// frame_cache.h) as the rights record; a right test is a case-sensitive substring
// test on one item's right string. A session whose Users row is gone runs as signed out, whatever
// its group; only the fixed administrator id needs no row. So does an administrator's session
// whose row left the group Administrator (single sign-in aside, where every member acts as
// administrator).
// A group without a Group_Rights row holds no letter (guards refuse, the menu shows nothing).
// Layer: frame (Pelko).
#include <optional>
#include <string>

#include "frame/frame.h"
#include "frame/administrator.h"
#include "frame/menu_items.h"
#include "frame/frame_cache.h"
#include "frame/frame_host.h"
#include "frame/page_rows.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "frame/yes_no.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace pelko {
namespace {

constexpr std::string_view kMenuItemColumns[menu_items::kCount] = {
    "Menuitem1", "Menuitem2",  "Menuitem3",  "Menuitem4",  "Menuitem5",  "Menuitem6",  "Menuitem7",  "Menuitem8",
    "Menuitem9", "Menuitem10", "Menuitem11", "Menuitem12", "Menuitem13", "Menuitem14", "Menuitem15", "Menuitem16"};

// The fixed administrator id signs in with the installation's password and may have no Users
// row: its session holds Admin_ID "Administrator" and no row ID (a row's sign-in sets the ID).
bool FixedAdministratorSession(const Frame& frame) {
  return IsAdministrator(frame.SessionText(SessionField::kAdminId)) && frame.SessionText(SessionField::kId).empty();
}

// The trimmed group of the Users row whose Login_Id is `login_id` (blanks trimmed, letter case
// ignored), kept behind the Users counter (frame_cache.h); nothing when the id is empty or names
// no row.
std::optional<std::string> UserRowGroup(db::Connection& connection, std::string_view login_id,
                                        const CounterSnapshot* counters) {
  const std::string id = TrimBlanks(login_id);
  if (id.empty()) return std::nullopt;
  const Kept<KeptUserGroup> row = FrameCache::Of(connection).UserGroup(connection, id, counters);
  if (!row->found) return std::nullopt;
  return TrimBlanks(row->group);
}

}  // namespace

bool Frame::PublicAccount() const { return SessionText(SessionField::kUserId) == "FreeCalendar"; }

int Frame::SignInKind() const {
  const std::string& admin_id = SessionText(SessionField::kAdminId);
  if (admin_id.empty()) return 0;
  return IsAdministrator(admin_id) ? 2 : 1;
}

// "Administrator" for an Admin_ID, a single sign-in or `administrator`, while the session's Users
// row stands (the fixed administrator id needs none); else the UserGroup of the user's Users row;
// nothing when the row is gone.
std::optional<std::string> Frame::GroupOfSession(bool administrator) {
  const bool admin = !SessionText(SessionField::kAdminId).empty();
  const vb::Variant single_login = SettingValue("Single_Login");
  const bool single = IsYes(single_login);
  if (administrator || admin || single) {
    // Every session but the fixed administrator id's acts for a Users row and ends when the row
    // goes, an administrator-group member's as well as a plain member's. A member signed in as
    // an administrator whose row has since left the group Administrator holds its rights no
    // longer: the session ends, and the next sign-in takes the row's group.
    if (FixedAdministratorSession(*this)) return std::string(kAdministrator);
    const std::optional<std::string> row_group = UserRowGroup(Connection(), ActingLoginId(), KeptCounters());
    if (!row_group) return std::nullopt;
    if (admin && !administrator && !single && !IsAdministrator(*row_group)) return std::nullopt;
    return std::string(kAdministrator);
  }
  return UserRowGroup(Connection(), SessionText(SessionField::kUserId), KeptCounters());
}

void Frame::ReadRights() {
  rights_ = FrameCache::Of(Connection()).GroupRights(Connection(), RequestGroup, KeptCounters(), &rights_at_);
  rights_looked_up_ = true;
}

void Frame::RightsLookup() {
  Blocks.Next();
  // The public calendar account: the administrator's rights on the calendar and the day overview;
  // any other page ends its session before it runs anything and leads to the sign-in page.
  if (PublicAccount()) {
    SetPageName();
    if (CurrentPageRow().public_calendar) {
      RequestGroup = kAdministrator;
    } else {
      LogRefusal("public account");
      frame_host::Session().Abandon();
      frame_host::Response().Redirect("default.asp");
    }
  }
  Blocks.Next();

  const std::optional<std::string> group = GroupOfSession(IsAdministrator(RequestGroup));
  if (!group) frame_host::Response().Redirect("default.asp");
  RequestGroup = *group;
  Blocks.Next();
  ReadRights();
}

bool Frame::RightsLookupWithoutBlocks() {
  if (PublicAccount()) return false;
  const std::optional<std::string> group = GroupOfSession(false);
  if (!group) return false;
  RequestGroup = *group;
  ReadRights();
  return true;
}

void Frame::RightsClose() {
  rights_ = {};
  rights_looked_up_ = false;
}

std::string Frame::RightString(int item) const {
  if (item < 1 || item > menu_items::kCount) {
    throw vb::RuntimeError(vb::kErrSubscriptOutOfRange, "Menu item " + std::to_string(item) + " does not exist");
  }
  if (!rights_) return {};
  return rights_->Field(kMenuItemColumns[item - 1]).ToText();
}

bool Frame::RightHolds(int item, std::string_view letters) const {
  return RightString(item).find(letters) != std::string::npos;
}

bool Frame::RightHoldsEach(int item, std::string_view letters) const {
  const std::string rights = RightString(item);
  for (const char letter : letters) {
    if (rights.find(letter) == std::string::npos) return false;
  }
  return true;
}

bool Frame::PageRowRightsHeld() const {
  const PageRow& row = CurrentPageRow();
  return row.guard_item == menu_items::kNoGuard || RightHoldsEach(row.guard_item, row.guard_letters);
}

void Frame::AccessGuard() {
  const bool refuse = !PageRowRightsHeld();
  if (refuse) LogRefusal("no right");
  ExitRedirectWhen(refuse, "view_denied.asp");
}

SqlCondition Frame::OwnerRule(int item, std::string_view letter, std::string_view login_column,
                              std::string_view name_column) const {
  if (RightHolds(item, letter)) return {"(1 = 1)", {}};
  SqlCondition condition;
  std::string parts;
  const auto add = [&](std::string_view column, const std::string& value) {
    if (value.empty()) return;  // an empty session value matches no row
    if (!parts.empty()) parts += " OR ";
    parts += std::string(column) + " = ?";
    condition.parameters.emplace_back(value);
  };
  add(login_column, SessionText(SessionField::kAdminId));
  add(login_column, SessionText(SessionField::kUserId));
  if (!name_column.empty()) add(name_column, SessionText(SessionField::kUserName));
  condition.text = parts.empty() ? "(1 = 0)" : "(" + parts + ")";
  return condition;
}

bool Frame::IsOwnRow(const vb::Variant& login_id, const vb::Variant& second_match) const {
  const std::string login = login_id.ToText();
  if (!login.empty()) {
    if (login == SessionText(SessionField::kAdminId) || login == SessionText(SessionField::kUserId)) return true;
  }
  const std::string second = second_match.ToText();
  return !second.empty() && second == SessionText(SessionField::kUserName);
}

}  // namespace pelko
