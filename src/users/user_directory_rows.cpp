// src/users/user_directory_rows.cpp: the row lookups and row tests of the user directory and the user deletion.
#include "users/user_directory_rows.h"

#include <cctype>
#include <charconv>

#include "frame/frame.h"
#include "frame/menu_items.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "host/value_map.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/value/ascii.h"
#include "session/identity.h"

namespace pelko::users {

// Parsing must use up the whole trimmed text: " 12 " gives 12 and "-3" gives -3, while "12a",
// "1.5", "+5", empty text and a number too large for long long give nothing.
std::optional<long long> UserIdOf(const vb::Variant& id) {
  const std::string text = TrimBlanks(id.ToText());
  long long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

// Text that is no whole number returns before the database is asked, and the number goes in as a
// bound value.
std::optional<long long> FindUserRow(db::Connection& connection, const vb::Variant& id) {
  const std::optional<long long> number = UserIdOf(id);
  if (!number) return std::nullopt;
  db::Recordset row = connection.Execute("SELECT ID FROM Users WHERE ID = ?", *number);
  if (row.Eof()) return std::nullopt;
  return number;
}

std::string DisplayNameOfRow(db::Connection& connection, long long id) {
  db::Recordset row = connection.Execute("SELECT Lastname, Firstname, Middlename FROM Users WHERE ID = ?", id);
  if (row.Eof()) return {};
  // Fields are read by position, so these indexes must follow the column order of the SELECT.
  const vb::Variant last = row.Field(0), first = row.Field(1), middle = row.Field(2);
  if (last.ToText().empty() && first.ToText().empty() && middle.ToText().empty()) return {};
  return UserDisplayName(last, first, middle);
}

DirectoryReader ReaderOf(const Frame& frame) {
  return {.admin_id = Frame::SessionValue(session_names::kAdminId).ToText(),
          .user_id = Frame::SessionValue(session_names::kUserId).ToText(),
          .user_name = Frame::SessionValue(session_names::kUserName).ToText(),
          .sees_all = frame.RightHolds(menu_items::kUsers, "S"),
          .changes = frame.RightHolds(menu_items::kUsers, "U"),
          .deletes = frame.RightHolds(menu_items::kUsers, "D")};
}

bool OwnRow(const DirectoryReader& reader, const vb::Variant& login_id) {
  const std::string id = login_id.ToText();
  // Without the empty test, a row with no login id would count as own for a session in which
  // either id is empty.
  return !id.empty() && (id == reader.admin_id || id == reader.user_id);
}

bool DirectoryRowShown(const DirectoryReader& reader, const db::Recordset& row) {
  // Unlike OwnRow, this compares the login id with admin_id only; a row matching just user_id
  // needs sees_all or the display name to be shown.
  const bool visible =
      reader.sees_all || (!reader.admin_id.empty() && row.Field("Login_Id").ToText() == reader.admin_id) ||
      (!reader.user_name.empty() &&
       UserDisplayName(row.Field("Lastname"), row.Field("Firstname"), row.Field("Middlename")) == reader.user_name);
  if (!visible) return false;
  const vb::Variant type = row.Field("UserType");
  // This second test also binds readers with sees_all: without an admin_id they get no "dummyuser"
  // rows.
  return !reader.admin_id.empty() || (!type.IsNull() && type.ToText() != "dummyuser");
}

std::optional<std::string> WebLinkTarget(std::string_view address) {
  const std::string text = TrimBlanks(address);
  for (const std::string_view scheme : {"http://", "https://"}) {
    if (text.size() <= scheme.size() ||
        !platform::SameIgnoringCase(std::string_view(text).substr(0, scheme.size()), scheme))
      continue;
    const char first = text[scheme.size()];
    if (first == '/' || first == '\\' || std::isspace(static_cast<unsigned char>(first))) return std::nullopt;
    return text;
  }
  return std::nullopt;
}

std::optional<std::string> MailLinkTarget(std::string_view address) {
  constexpr std::string_view kScheme = "mailto:";
  std::string text = TrimBlanks(address);
  // The prefix comes off once, before the colon test: "MAILTO: a@b" gives "a@b", but a doubled
  // "mailto:" leaves a colon and is refused.
  if (text.size() >= kScheme.size() &&
      platform::SameIgnoringCase(std::string_view(text).substr(0, kScheme.size()), kScheme))
    text = TrimBlanks(text.substr(kScheme.size()));
  const std::size_t at = text.find('@');
  if (at == std::string::npos || at == 0 || text.find_first_of(":/\\") != std::string::npos) return std::nullopt;
  return text;
}

}  // namespace pelko::users
