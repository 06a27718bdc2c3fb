// src/users/user_add.cpp: the execute method of user_add.asp.
#include "users/user_add.h"

#include "frame/group_lists.h"
#include "frame/menu_items.h"
#include "users/user_form_rows.h"

namespace pelko {
void cuser_add::Execcuser_add() {
  frame_.Opening();
  Heading();
  Form();
  frame_.Closing();
}

// Page text 1 in the skin's font.
void cuser_add::Heading() {
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(frame_.Text(1))});
}

// The form's check texts, the token, the empty rows, the note on the new member's group and the
// submit part (page text 39) for groups holding "I".
void cuser_add::Form() {
  users::WriteUserFormTexts(frame_, users::UserFormKind::kAdd);
  frame_.RefererToken("user_add.asp_x");
  users::WriteUserFormRows(frame_, users::UserFormSource{});
  frame_.Blocks.Next();
  GroupNote();
  frame_.Blocks.Next("after the note");
  if (frame_.RightHolds(menu_items::kNewUser, "I")) {
    frame_.Blocks.Next("submit");
    frame_.Out.Markup(frame_.Name(39));
    frame_.Blocks.Next();
  }
  frame_.Blocks.JumpTo("actions end");
}

// Page text 38: the new member joins the standard group. While no group is marked standard, text
// 54 says that the member will belong to no group (and have no rights) until one is chosen in the
// group editor, linked by text 55 for those who may open it (both read as names: the installed
// texts where a database of an earlier version holds none).
void cuser_add::GroupNote() {
  if (!StandardGroupName(frame_.Connection()).empty()) {
    frame_.Out.Markup(frame_.Text(38));
    frame_.Blocks.SkipTo("after the note");
    return;
  }
  frame_.Out.Markup(frame_.Name(54));
  if (!frame_.RightHolds(menu_items::kUserGroups, "V")) {
    frame_.Blocks.SkipTo("after the note");
    return;
  }
  frame_.Blocks.Next("group editor link");
  frame_.Out.Markup(frame_.Name(55));
  frame_.Blocks.Next();
}

}  // namespace pelko
