// src/reservations/person_names.cpp: the user look-ups by display name and by login id.
#include "reservations/person_names.h"

#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace pelko::reservations {

// Each look-up takes the lowest ID among its matches, so a duplicate name or login id gives a
// repeatable answer, and both report no match as an empty optional.
std::optional<long long> UserIdByDisplayName(db::Connection& connection, std::string_view display_name) {
  if (display_name.empty()) return std::nullopt;
  // The name is bound untrimmed while the stored side is trimmed, so a name passed with outer
  // blanks finds nobody.
  db::Recordset users = connection.Execute("SELECT ID FROM Users WHERE " + std::string(kIndexedDisplayName) +
                                               " = ? COLLATE NOCASE ORDER BY ID LIMIT 1",
                                           std::string(display_name));
  if (users.Eof()) return std::nullopt;
  return static_cast<long long>(vb::CDbl(users.Field("ID")));
}

std::optional<UserRecord> UserByLoginId(db::Connection& connection, std::string_view login_id) {
  if (login_id.empty()) return std::nullopt;
  db::Recordset users =
      connection.Execute("SELECT ID, Lastname, Firstname, Middlename FROM Users WHERE Login_Id = ? ORDER BY ID LIMIT 1",
                         std::string(login_id));
  if (users.Eof()) return std::nullopt;
  UserRecord user;
  user.id = static_cast<long long>(vb::CDbl(users.Field("ID")));
  // Without a middle name "Berg" and "Ada" first give "Berg, Ada ", hence the outer trim. The
  // index expression trims only the whole: a stored "Berg " gives "Berg , Ada" there.
  user.full_name =
      TrimBlanks(TrimBlanks(users.Field("Lastname").ToText()) + ", " + TrimBlanks(users.Field("Firstname").ToText()) +
                 " " + TrimBlanks(users.Field("Middlename").ToText()));
  return user;
}

}  // namespace pelko::reservations
