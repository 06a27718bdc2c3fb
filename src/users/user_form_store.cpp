// src/users/user_form_store.cpp: the posted user, its checks, the update with its rename cascade and the insert.
#include "users/user_form_store.h"

#include <optional>
#include <string>
#include <vector>

#include "frame/administrator.h"
#include "frame/frame.h"
#include "frame/group_lists.h"
#include "frame/session_names.h"
#include "frame/stored_names.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/value/runtime_error.h"
#include "platform/vb/dates.h"
#include "platform/vb/strings.h"
#include "session/common_passwords.h"
#include "session/credentials.h"

namespace pelko::users {
namespace {

constexpr int kTextColumnWidth = 255;
// The public calendar account's login id, lower case: reserved, as the fixed administrator's is.
constexpr std::string_view kPublicAccount = "freecalendar";

std::size_t IndexOf(std::string_view column) {
  for (std::size_t i = 0; i < kPostedColumns.size(); ++i) {
    if (kPostedColumns[i] == column) return i;
  }
  throw vb::RuntimeError(vb::kErrSubscriptOutOfRange, "No user form column " + std::string(column));
}

std::string TextOf(const vb::Variant& value) {
  return value.IsNull() || value.IsEmpty() ? std::string() : value.ToText();
}

// The value a store writes for a plain column of the form (every one but the account secrets,
// the reminder and Notes, which have rules of their own): trimmed, and empty when it shows
// nothing (vb::IsBlank), so that no name or login id holds only a tab or a zero-width space.
std::string PlainValue(const PostedUser& posted, std::string_view column) {
  if (column == "InformMeAbout" || column == "InformOthersAbout") return vb::WithoutBlanks(posted.Value(column));
  // A login id and a name are stored as they read (vb::VisibleName: composed, nothing invisible).
  if (column == "Login_Id" || column == "Firstname" || column == "Middlename" || column == "Lastname")
    return vb::VisibleName(posted.Value(column));
  const std::string value = posted.Trimmed(column);
  return vb::IsBlank(value) ? std::string() : value;
}

bool IsPlainColumn(std::string_view column) {
  return column != "Password" && column != "Secret_Answer" && column != "ReminderDate" && column != "ReminderMessage" &&
         column != "Notes";
}

// The display name under which reservations name a user; a Null part counts as empty text.
std::string ReservationName(std::string_view last, std::string_view first, std::string_view middle) {
  return TrimBlanks(TrimBlanks(last) + ", " + TrimBlanks(first) + " " + TrimBlanks(middle));
}

std::string DisplayName(std::string_view last, std::string_view first, std::string_view middle) {
  return vb::RTrim(std::string(last) + ", " + std::string(first) + " " + std::string(middle));
}

// A posted reminder date that reads as a date, else none (the stored reminder stays).
std::optional<vb::DateTime> ReminderDate(const PostedUser& posted) {
  const vb::Variant text(posted.Trimmed("ReminderDate"));
  if (vb::IsBlank(posted.Value("ReminderDate")) || !vb::IsDate(text)) return std::nullopt;
  return vb::CDate(text);
}

// The compared rows of both checks: a non-empty login id, not the changed row.
db::Recordset ComparedRows(db::Connection& connection, std::string_view select, std::optional<long long> exclude_id) {
  const std::string sql = std::string(select) + " FROM Users WHERE Login_Id <> ''";
  if (exclude_id) return connection.Execute(sql + " AND ID <> ?", *exclude_id);
  return connection.Execute(sql);
}

// A hashed secret: the stored form of a non-empty posted value, else Null.
vb::Variant PasswordValue(const std::string& posted) {
  if (vb::IsBlank(posted)) return vb::Variant::Null();
  return vb::Variant(PasswordStoredForm(posted));
}

vb::Variant AnswerValue(const std::string& posted) {
  const std::string stored = vb::IsBlank(posted) ? std::string() : AnswerStoredForm(posted);
  if (stored.empty()) return vb::Variant::Null();
  return vb::Variant(stored);
}

// An UPDATE or INSERT being put together from fixed column names.
class Assignments {
 public:
  void Set(std::string_view column, vb::Variant value) {
    columns_.emplace_back(column);
    values_.push_back(std::move(value));
  }
  std::string UpdateSql(std::string_view table) const {
    std::string sql = "UPDATE " + std::string(table) + " SET ";
    for (std::size_t i = 0; i < columns_.size(); ++i) sql += (i ? ", " : "") + columns_[i] + " = ?";
    return sql + " WHERE ID = ?";
  }
  std::string InsertSql(std::string_view table) const {
    std::string names;
    std::string marks;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      names += (i ? ", " : "") + columns_[i];
      marks += i ? ", ?" : "?";
    }
    return "INSERT INTO " + std::string(table) + " (" + names + ") VALUES (" + marks + ")";
  }
  std::vector<vb::Variant>& Values() { return values_; }

 private:
  std::vector<std::string> columns_;
  std::vector<vb::Variant> values_;
};

std::vector<vb::Variant> ChangeListValues(db::Connection& connection, long long id) {
  std::string select;
  for (std::string_view column : kChangeListColumns) select += (select.empty() ? "" : ", ") + std::string(column);
  db::Recordset row = connection.Execute("SELECT " + select + " FROM Users WHERE ID = ?", id);
  std::vector<vb::Variant> values;
  for (std::size_t i = 0; i < kChangeListColumns.size(); ++i)
    values.push_back(row.Eof() ? vb::Variant() : row.Field(static_cast<int>(i)));
  return values;
}

// The writer stamps of the rows a user added or changed follow a changed login id.
void CarryLoginId(db::Connection& connection, const std::string& old_login_id, const std::string& new_login_id) {
  connection.Execute("UPDATE Aircrafts SET Login_Id = ? WHERE Login_Id = ?", new_login_id, old_login_id);
  connection.Execute("UPDATE Comments SET Login_Id = ? WHERE Login_Id = ?", new_login_id, old_login_id);
  connection.Execute("UPDATE Events SET Login_Id = ? WHERE Login_Id = ?", new_login_id, old_login_id);
  connection.Execute("UPDATE Reservations SET Login_Id = ? WHERE Login_Id = ?", new_login_id, old_login_id);
}

// A name part in its stored form (vb::VisibleName); a Null part stays Null.
vb::Variant StoredPart(const vb::Variant& part) {
  return part.IsNull() ? vb::Variant::Null() : vb::Variant(vb::VisibleName(part.ToText()));
}

}  // namespace

PostedUser PostedUser::FromRequest() {
  PostedUser posted;
  for (std::size_t i = 0; i < kPostedColumns.size(); ++i) {
    const vb::Variant value = Frame::RequestValue(kPostedColumns[i]);
    posted.values[i] = value.ToText();
    posted.posted[i] = !value.IsEmpty();
  }
  posted.ut = Frame::RequestValue("ut").ToText();
  return posted;
}

const std::string& PostedUser::Value(std::string_view column) const { return values[IndexOf(column)]; }

bool PostedUser::Posted(std::string_view column) const { return posted[IndexOf(column)]; }

std::string PostedUser::Trimmed(std::string_view column) const { return TrimBlanks(Value(column)); }

bool PasswordResetGranted(long long id) {
  const vb::Variant granted = Frame::SessionValue(session_names::kPasswordResetId);
  return !granted.IsNull() && !granted.IsEmpty() && TrimBlanks(granted.ToText()) == std::to_string(id);
}

bool Editor::Owns(const vb::Variant& login_id) const {
  if (login_id.IsNull() || login_id.IsEmpty()) return false;
  const std::string stored = login_id.ToText();
  return !stored.empty() && ((!user_id.empty() && stored == user_id) || (!admin_id.empty() && stored == admin_id));
}

bool FieldsGiven(const PostedUser& posted, bool login_written) {
  return (!login_written || !vb::IsBlank(posted.Value("Login_Id"))) &&
         (!vb::IsBlank(posted.Value("Firstname")) || !vb::IsBlank(posted.Value("Lastname")));
}

UserCheck CheckUser(db::Connection& connection, const PostedUser& posted, std::optional<long long> exclude_id,
                    bool by_administrator) {
  UserCheck check;
  // Two ids or names that read the same are the same (vb::SameName).
  const std::string login_id = PlainValue(posted, "Login_Id");
  for (db::Recordset rows = ComparedRows(connection, "SELECT Login_Id", exclude_id); !rows.Eof(); rows.MoveNext()) {
    if (vb::SameName(rows.Field(0).ToText(), login_id)) check.login_unique = false;
  }
  if (vb::SameName(login_id, kAdministrator) || (!by_administrator && vb::SameName(login_id, kPublicAccount)))
    check.login_unique = false;
  const std::string joined =
      PlainValue(posted, "Firstname") + PlainValue(posted, "Middlename") + PlainValue(posted, "Lastname");
  for (db::Recordset rows =
           ComparedRows(connection, "SELECT Firstname || Middlename || Lastname AS RESULT", exclude_id);
       !rows.Eof(); rows.MoveNext()) {
    const vb::Variant result = rows.Field(0);
    if (!result.IsNull() && vb::SameName(result.ToText(), joined)) check.name_unique = false;
  }
  for (std::string_view column : kPostedColumns) {
    if (!IsPlainColumn(column)) continue;
    if (vb::Len(PlainValue(posted, column)) > kTextColumnWidth) {
      check.too_long = column;
      break;
    }
  }
  return check;
}

bool PasswordTooShort(std::string_view password, int least) { return vb::Len(TrimBlanks(password)) < least; }

bool ChangesSecrets(const PostedUser& posted) {
  return !vb::IsBlank(posted.Value("Password")) || !vb::IsBlank(posted.Value("Secret_Answer"));
}

void AddNewSecretHashes(std::vector<platform::HashCheck>& checks, const PostedUser& posted) {
  AddNewPasswordHash(checks, posted.Value("Password"));
  AddNewAnswerHash(checks, posted.Value("Secret_Answer"));
}

UpdateResult UpdateUser(db::Connection& connection, long long id, const PostedUser& posted, const Editor& editor,
                        bool rename_reservations) {
  UpdateResult result;
  db::Transaction transaction = connection.BeginTransaction();
  result.check = CheckUser(connection, posted, id, editor.IsAdmin());
  db::Recordset row = connection.Execute(
      "SELECT Login_Id, Firstname, Middlename, Lastname, UserType, UserGroup, ReminderDate, Password FROM Users "
      "WHERE ID = ?",
      id);
  if (!result.check.Passed() || row.Eof()) return result;

  const vb::Variant stored_login = row.Field("Login_Id");
  result.old_login_id = TextOf(stored_login);
  result.own_row = editor.Owns(stored_login);
  // The sign-in columns: an administrator's, or the row's own user's (by User_ID).
  const bool sign_in_columns = editor.IsAdmin() || (!editor.user_id.empty() && result.old_login_id == editor.user_id);
  // The type is an administrator's to set; anybody else keeps the stored one.
  const vb::Variant type =
      editor.IsAdmin() ? vb::Variant(posted.ut == "d" ? "dummyuser" : "realuser") : row.Field("UserType");
  // A stored user keeps a login id (where the post writes it) and a name, as a new one needs them.
  result.check.fields_given = FieldsGiven(posted, sign_in_columns && posted.Posted("Login_Id"));
  const bool dummy = TextOf(type) == "dummyuser";
  result.language_written = result.own_row && (!dummy || IsAdministrator(TextOf(row.Field("UserGroup"))));
  // A password is checked only where it is stored: from an editor who may set it.
  const bool sets_password = sign_in_columns && posted.Posted("Password") && !vb::IsBlank(posted.Value("Password"));
  result.check.password_short = sets_password && PasswordTooShort(posted.Value("Password"), editor.min_password_length);
  result.check.password_common = sets_password && IsCommonPassword(posted.Value("Password"));
  // The own row's password and secret answer change only on the strength of the current password
  // (still the stored one) or of the forgotten-password dialogue's grant.
  const bool backed =
      editor.current.granted || (editor.current.matched && *editor.current.matched == TextOf(row.Field("Password")));
  result.check.current_password_wrong = result.own_row && sign_in_columns && ChangesSecrets(posted) && !backed;
  if (!result.check.Passed()) return result;
  result.kept = ChangeListValues(connection, id);

  Assignments set;
  for (std::string_view column : kPostedColumns) {
    const bool sign_in =
        column == "Login_Id" || column == "Password" || column == "Secret_Question" || column == "Secret_Answer";
    // The account columns are an administrator's or the row's own user's; a post that does not
    // carry one (the form hides them from others) keeps it.
    if (sign_in && (!sign_in_columns || !posted.Posted(column))) continue;
    if (column == "Password") {
      if (!vb::IsBlank(posted.Value(column))) set.Set(column, PasswordValue(posted.Value(column)));
    } else if (column == "Secret_Answer") {
      if (!vb::IsBlank(posted.Value(column))) set.Set(column, AnswerValue(posted.Value(column)));
    } else if (column == "ReminderDate") {
      const std::optional<vb::DateTime> date = ReminderDate(posted);
      if (!date) continue;
      set.Set("ReminderDate", vb::Variant(*date));
      set.Set("ReminderMessage", vb::Variant(posted.Trimmed("ReminderMessage")));
      // A new reminder date is reminded of again.
      const vb::Variant stored_date = row.Field("ReminderDate");
      if (stored_date.IsNull() || stored_date.IsEmpty() || vb::CDate(stored_date) != *date) {
        set.Set("remindersent", vb::Variant(0));
      }
    } else if (column == "ReminderMessage") {
      continue;
    } else if (column == "Notes") {
      set.Set(column, vb::Variant(TrimBlanks(posted.Value(column))));
    } else {
      set.Set(column, vb::Variant(PlainValue(posted, column)));
      if (column == "Login_Id") set.Set("Login_Key", vb::Variant(vb::NameKey(PlainValue(posted, column))));
    }
  }
  if (result.language_written) set.Set("UserLanguage", vb::Variant(editor.language));
  set.Set("UserType", type);
  set.Set("Update_Date", vb::Variant(vb::Now()));
  set.Values().emplace_back(id);
  connection.ExecuteWith(set.UpdateSql("Users"), set.Values());

  if (rename_reservations) {
    const std::string old_name =
        ReservationName(TextOf(row.Field("Lastname")), TextOf(row.Field("Firstname")), TextOf(row.Field("Middlename")));
    const std::string new_name = ReservationName(PlainValue(posted, "Lastname"), PlainValue(posted, "Firstname"),
                                                 PlainValue(posted, "Middlename"));
    if (new_name != old_name) CarryIntoReservations(connection, BookedName::kMember, old_name, new_name, vb::Now());
  }
  const bool login_written = sign_in_columns && posted.Posted("Login_Id");
  result.new_login_id = login_written ? PlainValue(posted, "Login_Id") : result.old_login_id;
  if (login_written && !vb::IsBlank(result.old_login_id) && result.new_login_id != TrimBlanks(result.old_login_id)) {
    CarryLoginId(connection, result.old_login_id, result.new_login_id);
  }
  transaction.Commit();
  result.stored = true;
  result.password_changed = sets_password;
  result.new_display_name =
      DisplayName(PlainValue(posted, "Lastname"), PlainValue(posted, "Firstname"), PlainValue(posted, "Middlename"));
  return result;
}

UserCheck InsertUser(db::Connection& connection, const PostedUser& posted, const Editor& editor) {
  db::Transaction transaction = connection.BeginTransaction();
  UserCheck check = CheckUser(connection, posted, std::nullopt, editor.IsAdmin());
  check.fields_given = FieldsGiven(posted, true);
  const bool sets_password = !vb::IsBlank(posted.Value("Password"));
  check.password_short = sets_password && PasswordTooShort(posted.Value("Password"), editor.min_password_length);
  check.password_common = IsCommonPassword(posted.Value("Password"));
  // The member joins the standard group; while none is marked, no group (the empty text: no
  // rights, and the group editor lists the member beside the choice of none) rather than any
  // group chosen in its place.
  const vb::Variant group(StandardGroupName(connection));
  if (!check.Passed()) return check;
  Assignments set;
  for (std::string_view column : kPostedColumns) {
    if (column == "Password") {
      set.Set(column, PasswordValue(posted.Value(column)));
    } else if (column == "Secret_Answer") {
      set.Set(column, AnswerValue(posted.Value(column)));
    } else if (column == "ReminderDate") {
      const std::optional<vb::DateTime> date = ReminderDate(posted);
      if (!date) continue;
      set.Set("ReminderDate", vb::Variant(*date));
      set.Set("ReminderMessage", vb::Variant(posted.Trimmed("ReminderMessage")));
    } else if (column == "ReminderMessage") {
      continue;
    } else if (column == "Notes") {
      set.Set(column, vb::Variant(TrimBlanks(posted.Value(column))));
    } else {
      set.Set(column, vb::Variant(PlainValue(posted, column)));
      if (column == "Login_Id") set.Set("Login_Key", vb::Variant(vb::NameKey(PlainValue(posted, column))));
    }
    if (column == "Country") set.Set("UserLanguage", vb::Variant(editor.language));
  }
  set.Set("UserGroup", group);
  set.Set("UserType", vb::Variant("realuser"));
  connection.ExecuteWith(set.InsertSql("Users"), set.Values());
  transaction.Commit();
  return check;
}

int EnsureStoredLoginIds(db::Connection& connection) {
  return RewriteStoredNames(connection, "login id",
                            StoredNames(connection, "SELECT ID, Login_Id FROM Users WHERE Login_Id IS NOT NULL"),
                            [&connection](const StoredName& id) {
                              connection.Execute("UPDATE Users SET Login_Id = ?, Login_Key = ? WHERE ID = ?", id.plain,
                                                 vb::NameKey(id.plain), id.id);
                              CarryLoginId(connection, id.stored, id.plain);
                            });
}

int EnsureStoredMemberNames(db::Connection& connection) {
  // A member's name is its parts together, as the check of a posted one compares them.
  std::vector<StoredName> names;
  for (db::Recordset rows = connection.Execute("SELECT ID, Firstname, Middlename, Lastname FROM Users"); !rows.Eof();
       rows.MoveNext()) {
    std::string stored;
    std::string plain;
    for (int part = 1; part <= 3; ++part) {
      stored += TextOf(rows.Field(part));
      plain += TextOf(StoredPart(rows.Field(part)));
    }
    names.push_back({rows.Field(0).LongValue(), stored, plain});
  }
  return RewriteStoredNames(connection, "member name", names, [&connection](const StoredName& member) {
    db::Recordset row = connection.Execute("SELECT Firstname, Middlename, Lastname FROM Users WHERE ID = ?", member.id);
    const vb::Variant first = row.Field(0), middle = row.Field(1), last = row.Field(2);
    row.Close();
    const vb::Variant new_first = StoredPart(first), new_middle = StoredPart(middle), new_last = StoredPart(last);
    connection.Execute("UPDATE Users SET Firstname = ?, Middlename = ?, Lastname = ? WHERE ID = ?", new_first,
                       new_middle, new_last, member.id);
    CarryIntoReservations(connection, BookedName::kMember, ReservationName(TextOf(last), TextOf(first), TextOf(middle)),
                          ReservationName(TextOf(new_last), TextOf(new_first), TextOf(new_middle)));
  });
}

}  // namespace pelko::users
