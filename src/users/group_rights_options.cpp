// src/users/group_rights_options.cpp: the groups a reader may pick and their options.
#include "users/group_rights_options.h"

#include "frame/frame.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "users/user_directory_rows.h"

namespace pelko::users {

bool SeesEveryGroup(const Frame& frame) {
  return frame.RightHolds(kGroupsMenuItem, "S") ||
         Frame::SessionValue(session_names::kAdminId).ToText() == "Administrator";
}

std::vector<std::string> OfferedGroups(Frame& frame) {
  db::Recordset rows =
      SeesEveryGroup(frame)
          ? frame.Connection().Execute(
                "SELECT UserGroup FROM Group_Rights WHERE UserGroup <> '' AND UserGroup IS NOT NULL ORDER BY UserGroup")
          : frame.Connection().Execute(
                "SELECT UserGroup FROM Group_Rights WHERE UserGroup = ? AND UserGroup <> '' ORDER BY UserGroup",
                frame.RequestGroup);
  std::vector<std::string> groups;
  for (; !rows.Eof(); rows.MoveNext()) groups.push_back(TrimBlanks(rows.Field(0).ToText()));
  return groups;
}

void WriteGroupOptions(Frame& frame, std::string_view selected) {
  const int first = frame.Blocks.Position();
  for (const std::string& group : OfferedGroups(frame)) {
    BlockCursor pass;
    pass.SkipTo(group == selected ? first : first + 3);
    pass.Next();
    frame.Out.Text(group);
    pass.Next();
    frame.Out.Text(group);
    pass.Next();
  }
  frame.Blocks.Skip(6);
}

}  // namespace pelko::users
