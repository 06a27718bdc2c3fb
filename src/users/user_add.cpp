// src/users/user_add.cpp: the execute method of user_add.asp.
#include "users/user_add.h"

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

// The form's check texts, the token, the empty rows, page text 38 and the submit part (page
// text 39) for groups holding "I".
void cuser_add::Form() {
  users::WriteUserFormTexts(frame_, users::UserFormKind::kAdd);
  frame_.RefererToken("user_add.asp_x");
  users::WriteUserFormRows(frame_, users::UserFormSource{});
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Text(38));
  frame_.Blocks.Next();
  if (frame_.RightHolds(menu_items::kNewUser, "I")) {
    frame_.Blocks.Next("submit");
    frame_.Out.Markup(frame_.Name(39));
    frame_.Blocks.Next();
  }
  frame_.Blocks.JumpTo("actions end");
}

}  // namespace pelko
