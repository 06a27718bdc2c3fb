// src/users/group_rights_options.cpp: the groups a reader may pick and their options.
#include "users/group_rights_options.h"

#include <memory>
#include <mutex>

#include "frame/administrator.h"
#include "frame/counted_read.h"
#include "frame/frame.h"
#include "frame/menu_items.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "users/user_directory_rows.h"

namespace pelko::users {

bool SeesEveryGroup(const Frame& frame) {
  return frame.RightHolds(menu_items::kUserGroups, "S") ||
         IsAdministrator(Frame::SessionValue(session_names::kAdminId).ToText());
}

namespace {

// Every named group, kept per database file behind the Group_Rights change counter.
struct KeptGroups {
  std::mutex mutex;
  Counted<std::vector<std::string>> names;
};

// The counter, then every named group by name only when the counter differs from the kept one
// (?1; a Null on either side differs).
constexpr std::string_view kEveryGroupSql =
    "SELECT v.Rights, g.UserGroup FROM Change_Counters v LEFT JOIN Group_Rights g "
    "ON (v.Rights = ?1) IS NOT 1 AND g.UserGroup <> '' AND g.UserGroup IS NOT NULL ORDER BY g.UserGroup COLLATE READER";

class GroupNamesReader {
 public:
  void Add(const db::RowView& row) {
    if (!row.IsNull(1)) names_->push_back(TrimBlanks(row.Value(1).ToText()));
  }
  std::shared_ptr<const std::vector<std::string>> Finish() { return std::move(names_); }

 private:
  std::shared_ptr<std::vector<std::string>> names_ = std::make_shared<std::vector<std::string>>();
};

}  // namespace

std::vector<std::string> OfferedGroups(Frame& frame) {
  if (SeesEveryGroup(frame)) {
    KeptGroups& kept = db::SharedWithFile<KeptGroups>(frame.Connection());
    const Kept<std::vector<std::string>> names =
        ReadKept(kept.mutex, kept.names, frame.Connection(), kEveryGroupSql, {}, [] { return GroupNamesReader(); });
    return *names;
  }
  db::Recordset rows = frame.Connection().Execute(
      "SELECT UserGroup FROM Group_Rights WHERE UserGroup = ? AND UserGroup <> '' ORDER BY UserGroup COLLATE READER",
      frame.RequestGroup);
  std::vector<std::string> groups;
  for (; !rows.Eof(); rows.MoveNext()) groups.push_back(TrimBlanks(rows.Field(0).ToText()));
  return groups;
}

void WriteGroupOptions(Frame& frame, std::string_view selected) {
  for (const std::string& group : OfferedGroups(frame)) {
    BlockCursor pass = frame.Blocks.Pass();
    pass.JumpTo(group == selected ? "selected group" : "group");
    frame.Out.Text(group);
    pass.Next();
    frame.Out.Text(group);
    pass.Next();
  }
  frame.Blocks.SkipTo("groups end");
}

}  // namespace pelko::users
