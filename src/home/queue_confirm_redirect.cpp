// src/home/queue_confirm_redirect.cpp: the two id lists of the confirmation hand-over.
//
// Both lists are read on the indexed Confirm_Until as a range ("the hour count from 1 January
// 1900 is greater than 0" is "from 1900-01-01 01:00:00 on"; the off mark is the hour before), so
// a home request reads only the reservations that carry a deadline.
#include "home/queue_confirm_redirect.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"

namespace pelko {
namespace {

// The ids of the member's reservations whose Confirm_Until lies in [from, until) (no upper end
// when `until` is Empty), in the order they were booked, joined by ",". The statement leaves the
// order to this function: asked for ID order, SQLite reads the whole table in that order rather
// than the index range (a few rows) and a sort.
std::string IdList(db::Connection& connection, const std::string& owner, const std::vector<vb::Variant>& owner_values,
                   const vb::Variant& from, const vb::Variant& until) {
  std::string sql = "SELECT ID FROM Reservations WHERE Confirm_Until >= ?";
  std::vector<vb::Variant> values = {from};
  if (!until.IsEmpty()) {
    sql += " AND Confirm_Until < ?";
    values.push_back(until);
  }
  sql += " AND (" + owner + ")";
  values.insert(values.end(), owner_values.begin(), owner_values.end());
  db::Recordset rows = connection.ExecuteWith(sql, values);
  std::vector<long long> ids;
  for (; !rows.Eof(); rows.MoveNext()) ids.push_back(rows.Field("ID").LongValue());
  rows.Close();
  std::sort(ids.begin(), ids.end());
  std::string list;
  for (const long long id : ids) {
    if (!list.empty()) list += ",";
    list += std::to_string(id);
  }
  return list;
}

}  // namespace

std::optional<std::string> ConfirmationTarget(db::Connection& connection, const std::string& login_id,
                                              const std::string& user_name) {
  std::string owner;
  std::vector<vb::Variant> owner_values;
  if (!user_name.empty()) {
    owner = "Reservation_Name = ?";
    owner_values.emplace_back(user_name);
  }
  if (!login_id.empty()) {
    owner += owner.empty() ? "Login_Id = ?" : " OR Login_Id = ?";
    owner_values.emplace_back(login_id);
  }
  if (owner.empty()) return std::nullopt;

  const vb::DateTime first_day = vb::DateSerial(1900, 1, 1);
  const vb::Variant first_hour_end(vb::DateAdd("h", 1, first_day));
  const std::string offers = IdList(connection, owner, owner_values, first_hour_end, vb::Variant());
  const std::string off_marked = IdList(connection, owner, owner_values, vb::Variant(first_day), first_hour_end);
  if (offers.empty() && off_marked.empty()) return std::nullopt;
  return "reservation_check_date.asp?res_id=(" + offers + ")&off_res_id=(" + off_marked + ")&add_or_change=confirm";
}

}  // namespace pelko
