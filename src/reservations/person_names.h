// src/reservations/person_names.h: finding the user a reservation is made out to.
//
// Reservations name their person by display name ("Lastname, Firstname Middlename") and by the
// login id of whoever stored them; the lists link both to the user's record. A Null name part
// counts as empty text, so a user without a middle name is found too. Layer: reservations
// subsystem (Pelko).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace db {
class Connection;
}

namespace pelko::reservations {

// A user's display name trimmed, Null parts as empty: the expression of the index
// Users_List_Name (seed/sql/12_list_user_names.sql), which a comparison "= ? COLLATE NOCASE" uses.
inline constexpr std::string_view kIndexedDisplayName =
    "trim(ifnull(Lastname, '') || ', ' || ifnull(Firstname, '') || ' ' || ifnull(Middlename, ''))";

struct UserRecord {
  long long id = 0;
  std::string full_name;  // "Lastname, Firstname Middlename", each part trimmed, trimmed as a whole
};

// The ID of the first user whose display name, trimmed, equals `display_name` (letter case
// ignored); nothing for an empty name or when none matches.
std::optional<long long> UserIdByDisplayName(db::Connection& connection, std::string_view display_name);

// The first user whose Login_Id equals `login_id`; nothing for an empty id or when none matches.
std::optional<UserRecord> UserByLoginId(db::Connection& connection, std::string_view login_id);

}  // namespace pelko::reservations
