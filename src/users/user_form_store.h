// src/users/user_form_store.h: what the two user reply pages share: the posted user, the checks
// and the stores.
//
// `PostedUser` reads the form's fields from the request. `CheckUser` tests a post before it is
// stored: the login id must be no other user's (any letter case) and not a reserved one
// ("administrator"; the public calendar account's "FreeCalendar" for all but administrators), the
// joined name (first, middle and last name run together) no other user's (rows with a Null name
// part or an empty login id never match), and no text longer than its column. The stores also
// refuse a password they would store that is shorter than the installation's least length or a
// common one (session/common_passwords.h), a user without a login id or a name (new or changed:
// `FieldsGiven`), and a change
// of the password or the secret answer of the editor's own row that the current password does not
// back (the forgotten-password dialogue's grant excepted). `UpdateUser` and `InsertUser` store one
// post in one write transaction, the checks repeated inside it so that two posts of the same login
// id or name cannot both pass. Passwords and secret answers are stored only as the sign-in's hashes
// (session/credentials.h); an empty one keeps the stored hash on an update and stores Null on
// creation. Layer: users subsystem (Pelko).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/awaited_hashes.h"
#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko::users {

// The user form's fields (their Users columns), in the order the stores write them.
inline constexpr std::array<std::string_view, 35> kPostedColumns = {"Login_Id",
                                                                    "Password",
                                                                    "Secret_Question",
                                                                    "Secret_Answer",
                                                                    "Firstname",
                                                                    "Middlename",
                                                                    "Lastname",
                                                                    "Title",
                                                                    "Status",
                                                                    "Company",
                                                                    "Occupation",
                                                                    "Address_1",
                                                                    "Address_2",
                                                                    "Zip_Code",
                                                                    "City",
                                                                    "Canton",
                                                                    "Country",
                                                                    "Phone_Business",
                                                                    "Phone_Private",
                                                                    "Fax",
                                                                    "Mobile",
                                                                    "Email_1",
                                                                    "Email_2",
                                                                    "URL_1",
                                                                    "URL_2",
                                                                    "ReminderDate",
                                                                    "ReminderMessage",
                                                                    "InformMeAbout",
                                                                    "InformOthersAbout",
                                                                    "Misc_1",
                                                                    "Misc_2",
                                                                    "Misc_3",
                                                                    "Misc_4",
                                                                    "Misc_5",
                                                                    "Notes"};

// The columns of the update's change list, in the order of its lines.
inline constexpr std::array<std::string_view, 28> kChangeListColumns = {
    "Lastname",       "Middlename",    "Firstname", "Title",  "Status",  "Company", "Occupation",
    "Address_1",      "Address_2",     "Zip_Code",  "City",   "Canton",  "Country", "UserLanguage",
    "Phone_Business", "Phone_Private", "Fax",       "Mobile", "Email_1", "Email_2", "URL_1",
    "URL_2",          "Misc_1",        "Misc_2",    "Misc_3", "Misc_4",  "Misc_5",  "Notes"};

struct PostedUser {
  std::array<std::string, kPostedColumns.size()> values;  // as posted; absent ones empty
  std::array<bool, kPostedColumns.size()> posted{};       // whether the request carries the field
  std::string ut;                                         // the update's user type mark

  static PostedUser FromRequest();
  const std::string& Value(std::string_view column) const;
  bool Posted(std::string_view column) const;
  std::string Trimmed(std::string_view column) const;
};

// The outcome of the checks; the first text found too long names its column.
struct UserCheck {
  bool fields_given = true;  // the user keeps a login id and a first or last name (FieldsGiven)
  bool login_unique = true;  // no other user's, and not reserved
  bool name_unique = true;
  std::string too_long;                 // "" when every text fits
  bool password_short = false;          // the password to be stored is shorter than the least length
  bool password_common = false;         // the password to be stored is a common one
  bool current_password_wrong = false;  // an own row's password or answer change without the current password
  bool Passed() const {
    return fields_given && login_unique && name_unique && too_long.empty() && !password_short && !password_common &&
           !current_password_wrong;
  }
};

// Whether the post gives what every stored user needs: a login id (when `login_written`: the
// store writes the posted one) and a first or last name, each showing more than white space and
// format characters (vb::IsBlank: a tab, a no-break or zero-width space is no login id or name).
bool FieldsGiven(const PostedUser& posted, bool login_written);

// The checks; `exclude_id` is the changed row, left out of the comparisons. `by_administrator`:
// the public calendar account's id is free to take (an administrator sets that account up).
UserCheck CheckUser(db::Connection& connection, const PostedUser& posted, std::optional<long long> exclude_id,
                    bool by_administrator);

// Whether `password` (blanks cut at both ends, as the sign-in compares it) has fewer than
// `least` characters.
bool PasswordTooShort(std::string_view password, int least);

// What backs a change of the password or the secret answer of the editor's own row: the stored
// Password that the posted current password was found to match (the store goes on only while the
// row still holds it), or the grant of the forgotten-password dialogue for the row.
struct CurrentPassword {
  std::optional<std::string> matched;  // the stored Password the current password matched
  bool granted = false;
};

// Whether the forgotten-password dialogue of this session lets the user of row `id` set a new
// password without the current one (session_names::kPasswordResetId).
bool PasswordResetGranted(long long id);

// Who stores, from the session and the installation.
struct Editor {
  std::string user_id;   // User_ID
  std::string admin_id;  // Admin_ID (empty for a user who is not an administrator)
  std::string language;  // UserLanguage
  int min_password_length = 0;
  CurrentPassword current;
  bool IsAdmin() const { return !admin_id.empty(); }
  // The row's stored login id equals the editor's User_ID or Admin_ID (exact, not empty).
  bool Owns(const vb::Variant& login_id) const;
};

struct UpdateResult {
  UserCheck check;
  bool stored = false;
  bool own_row = false;  // the editor's own row (by login id)
  bool language_written = false;
  std::string old_login_id;       // the stored login id before the store
  std::string new_login_id;       // the one stored (unchanged when the editor may not set it)
  std::string new_display_name;   // "Lastname, Firstname Middlename" as stored
  bool password_changed = false;  // a new password was stored
  std::vector<vb::Variant> kept;  // kChangeListColumns before the store
};

// Whether the post changes a password or a secret answer (a field that is not blank, vb::IsBlank).
bool ChangesSecrets(const PostedUser& posted);
// The new hashes that storing the post makes (of its password and its secret answer), added to
// `checks`, for a page that awaits them before it runs (platform::AwaitHashes): the store then
// takes them made, and the page's wait for the hash gate holds no thread.
void AddNewSecretHashes(std::vector<platform::HashCheck>& checks, const PostedUser& posted);

// Checks and, when they pass, stores the post into the row `id` with the rename cascade
// (future reservations by display name with `rename_reservations`, the writer stamps by login id
// from a non-empty old one), all in one transaction.
UpdateResult UpdateUser(db::Connection& connection, long long id, const PostedUser& posted, const Editor& editor,
                        bool rename_reservations);

// Checks and, when they pass, adds the row in the standard group with the editor's language, in
// one transaction.
UserCheck InsertUser(db::Connection& connection, const PostedUser& posted, const Editor& editor);

// Run once per file by `serve` (server/stored_value_repairs.h): a login id an earlier version
// stored otherwise than it reads (decomposed, an invisible character inside or at an end) is stored
// as it reads (vb::VisibleName), with the writer stamps that carry it, where no other user's id is
// the same name (vb::SameName); an id that is is left as it stands and logged
// (frame/stored_names.h). The number of ids rewritten.
int EnsureStoredLoginIds(db::Connection& connection);

// Run once per file by `serve` (server/stored_value_repairs.h), after the login ids: a member's
// name parts stored otherwise than they read take their stored form with the reservations under the
// display name (every one, past ones too), where no other member's name is then the same
// (frame/stored_names.h); others are left and logged. The number of members rewritten.
int EnsureStoredMemberNames(db::Connection& connection);

}  // namespace pelko::users
