// src/users/user_directory_rows.cpp: the row lookups and row tests of the user directory and the user deletion.
#include "users/user_directory_rows.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "frame/frame.h"
#include "frame/menu_items.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "session/identity.h"

namespace pelko::users {

std::optional<long long> UserIdOf(const vb::Variant& id) {
  const std::string text = TrimBlanks(id.ToText());
  long long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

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
  return !id.empty() && (id == reader.admin_id || id == reader.user_id);
}

bool DirectoryRowShown(const DirectoryReader& reader, const db::Recordset& row) {
  const bool visible =
      reader.sees_all || (!reader.admin_id.empty() && row.Field("Login_Id").ToText() == reader.admin_id) ||
      (!reader.user_name.empty() &&
       UserDisplayName(row.Field("Lastname"), row.Field("Firstname"), row.Field("Middlename")) == reader.user_name);
  if (!visible) return false;
  const vb::Variant type = row.Field("UserType");
  return !reader.admin_id.empty() || (!type.IsNull() && type.ToText() != "dummyuser");
}

bool LinkableAddress(std::string_view address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos) return true;
  const std::string_view before = address.substr(0, colon);
  // A colon after a path, query or fragment mark is no scheme ("a/b:c" is a relative address).
  if (before.find_first_of("/?#") != std::string_view::npos) return true;
  std::string scheme;
  for (const char c : before) {
    if (std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c))) continue;
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return scheme == "http" || scheme == "https" || scheme == "mailto";
}

}  // namespace pelko::users
