// src/users/user_form_reply.cpp: the result box of the user reply pages.
#include "users/user_form_reply.h"

#include <initializer_list>

#include "frame/frame.h"

namespace pelko::users {
namespace {

// One paragraph per text, each in the skin's font (3 blocks each), and the block that ends them.
void Paragraphs(Frame& frame, std::initializer_list<int> texts) {
  for (int text : texts) {
    frame.Blocks.Next();
    frame.ValuesThenBlocks({AsMarkup(frame.Setting("Font")), AsMarkup(frame.Setting("Font_Size"))});
    frame.Out.Markup(frame.Text(text));
  }
  frame.Blocks.Next();
}

}  // namespace

void WriteOutcome(Frame& frame, const Outcome& outcome) {
  frame.Blocks.Next();
  frame.ValuesThenBlocks({AsMarkup(frame.Setting("Font")), AsMarkup(frame.Setting("Font_Size")),
                          AsMarkup(frame.Text(1))});
  const UserCheck& check = outcome.check;
  if (outcome.stored) {
    Paragraphs(frame, {2, 3});
  } else {
    frame.Blocks.Skip(7);
  }
  if (!check.login_unique) {
    Paragraphs(frame, {4, 5, 6});
  } else {
    frame.Blocks.Skip(10);
  }
  if (!check.name_unique && (check.login_unique || outcome.name_with_login)) {
    Paragraphs(frame, {7, 8, 9});
  } else {
    frame.Blocks.Skip(10);
  }
  if (!check.too_long.empty() && check.login_unique && check.name_unique) {
    Paragraphs(frame, {10});
    frame.Out.Text(check.too_long);
    frame.Blocks.Next();
  } else {
    frame.Blocks.Skip(5);
  }
  if (check.password_common && check.login_unique && check.name_unique && check.too_long.empty()) {
    Paragraphs(frame, {11});
  } else {
    frame.Blocks.Skip(4);
  }
  frame.Blocks.Next();
}

}  // namespace pelko::users
