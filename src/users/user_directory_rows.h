// src/users/user_directory_rows.h: what the user directory and the user deletion share about one Users row.
//
// FindUserRow reads the ID a link names (a whole number naming a row, else nothing), and
// DisplayNameOfRow the row's display name as the deletion cascade compares it. DirectoryRowShown is
// the test by which the directory shows a row to the reader; WebLinkTarget and MailLinkTarget tell
// whether a stored address becomes a link, and its target. kHandedBackState names the directory
// values the deletion result hands back. Layer: users subsystem (Pelko).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value/variant.h"

namespace db {
class Connection;
class Recordset;
}  // namespace db

namespace pelko {
class Frame;
}

namespace pelko::users {

// The directory values that the deletion result hands back to the directory, in link order
// (the group choice is not handed back).
inline constexpr std::array<std::string_view, 5> kHandedBackState = {"format", "orderby", "SearchFor", "SearchWhere",
                                                                     "view"};

// The ID of the Users row that `id` names: the value trimmed, a whole number, and a row with that
// ID exists; otherwise nothing.
std::optional<long long> FindUserRow(db::Connection& connection, const vb::Variant& id);
// The whole number that `id` is (trimmed), without looking for its row.
std::optional<long long> UserIdOf(const vb::Variant& id);

// The display name of user `id` ("Lastname, Firstname Middlename", a Null part as empty text,
// blanks on the right cut); "" when no row has that ID or every name part is empty.
std::string DisplayNameOfRow(db::Connection& connection, long long id);

// Who reads the directory: the session's ids and name and the group's letters on menu item 6,
// read once per page rather than once per row.
struct DirectoryReader {
  std::string admin_id;
  std::string user_id;
  std::string user_name;
  bool sees_all = false;  // "S"
  bool changes = false;   // "U"
  bool deletes = false;   // "D"
};
DirectoryReader ReaderOf(const Frame& frame);

// A row is the reader's own when its login id is not empty and equals Admin_ID or User_ID exactly.
bool OwnRow(const DirectoryReader& reader, const vb::Variant& login_id);

// The directory row test: the reader's group holds "S" on menu item 6, or the row's Login_Id
// equals the session's Admin_ID, or its display name equals the session's UserName (letter case
// counts, an empty session value equals no row); and the row's UserType is neither Null nor
// "dummyuser" unless the session's Admin_ID is not empty.
bool DirectoryRowShown(const DirectoryReader& reader, const db::Recordset& row);

// The target of a stored web address written as a link: the address (blanks cut) when it is an
// absolute http: or https: address (letter case aside) naming a host; else nothing, and the
// address is written as text. A relative address would act on this site for whoever follows it.
std::optional<std::string> WebLinkTarget(std::string_view address);

// What follows "mailto:" in the link of a stored e-mail address: the address (blanks cut, a
// leading "mailto:" in any letter case taken off) when it holds an "@" after its first character
// and no ":", "/" or "\\" (no other scheme, no path); else nothing, and it is written as text.
std::optional<std::string> MailLinkTarget(std::string_view address);

}  // namespace pelko::users
