// src/users/group_user_options.cpp: the group editor's user lists kept behind the Users change counter.
#include "users/group_user_options.h"

#include "frame/counted_read.h"
#include "frame/data_model/order_keys.h"
#include "frame/member_order.h"
#include "platform/db/connection.h"
#include "session/identity.h"

namespace pelko::users {
namespace {

// Lists kept at most per database file; when full, the kept lists start anew.
constexpr std::size_t kKeptLists = 64;

struct KeptLists {
  CountedSlots<GroupUserOptions> lists{kKeptLists};
};

// The counter, then the group's users only when the counter differs from the kept one (?1; a Null
// on either side differs): a current counter looks the group up as Null in the index, which finds
// no row at once. A Null ID: no user (the join found none or the rows were kept).
std::string ListSql(bool without_empty_lastname, const SqlCondition& condition) {
  return "SELECT v.Users, u.ID, u.Lastname, u.Firstname, u.Middlename FROM Table_Changes v LEFT JOIN Users u "
         "ON u.UserGroup = CASE WHEN v.Users = ?1 THEN NULL ELSE ?2 END" +
         std::string(without_empty_lastname ? " AND u.Lastname <> ''" : "") + " AND " + condition.text +
         MemberOrder("u.");
}

class OptionsReader {
 public:
  void Add(const db::RowView& row) {
    if (row.IsNull(1)) return;
    options_->push_back({row.Value(1).ToText(), UserDisplayName(row.Value(2), row.Value(3), row.Value(4))});
  }
  std::shared_ptr<const GroupUserOptions> Finish() { return std::move(options_); }

 private:
  std::shared_ptr<GroupUserOptions> options_ = std::make_shared<GroupUserOptions>();
};

// What a kept list is found by: every value that the statement depends on, each ended by a Nul.
std::string ListKey(std::string_view group, bool without_empty_lastname, const SqlCondition& condition) {
  std::string key(group);
  key += '\0';
  key += without_empty_lastname ? "1" : "0";
  key += '\0';
  key += condition.text;
  key += '\0';
  for (const vb::Variant& value : condition.parameters) {
    key += value.IsNull() ? "N" : "T" + value.ToText();
    key += '\0';
  }
  return key;
}

}  // namespace

Kept<GroupUserOptions> KeptGroupUserOptions(db::Connection& connection, std::string_view group,
                                            bool without_empty_lastname, const SqlCondition& condition) {
  data_model::FillMemberKeysBefore(connection);  // the members' sort keys (frame/member_order.h)
  std::vector<vb::Variant> parameters{vb::Variant(std::string(group))};
  parameters.insert(parameters.end(), condition.parameters.begin(), condition.parameters.end());
  return db::SharedWithFile<KeptLists>(connection)
      .lists.Read(ListKey(group, without_empty_lastname, condition), connection,
                  ListSql(without_empty_lastname, condition), parameters, [] { return OptionsReader(); });
}

}  // namespace pelko::users
