// src/users/user_form_reply.cpp: the result box of the user reply pages.
#include "users/user_form_reply.h"

#include <initializer_list>
#include <string>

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

// The field that holds too much, by its label in the form the post came from (without its colon);
// by its column where the form gives it no label.
void TooLongField(Frame& frame, const Outcome& outcome) {
  const std::string& column = outcome.check.too_long;
  const int label = EntryLabelOf(column);
  const StoredMarkup text = label == 0
                                ? StoredMarkup("")
                                : frame
                                      .OtherPageText(outcome.form == UserFormKind::kEdit ? "user_edit" : "user_add",
                                                     FormLabel(outcome.form, label))
                                      .WithoutColons()
                                      .Trimmed();
  if (text.empty()) {
    frame.Out.Text(column);
  } else {
    frame.Out.Markup(text);
  }
}

}  // namespace

void WriteOutcome(Frame& frame, const Outcome& outcome) {
  frame.Blocks.Next();
  frame.ValuesThenBlocks({AsMarkup(frame.Setting("Font")), AsMarkup(frame.Setting("Font_Size")),
                          AsMarkup(frame.Text(1))});
  const UserCheck& check = outcome.check;
  // One refusal is shown: missing fields first, then a taken login id or name, then the rest.
  const bool given = check.fields_given;
  const bool free = given && check.login_unique && check.name_unique;
  if (outcome.stored) {
    Paragraphs(frame, {2, outcome.stored_note});
  } else {
    frame.Blocks.SkipTo("login taken");
  }
  if (given && !check.login_unique) {
    Paragraphs(frame, {4, 5, 6});
  } else {
    frame.Blocks.SkipTo("name taken");
  }
  if (given && !check.name_unique && (check.login_unique || outcome.name_with_login)) {
    Paragraphs(frame, {7, 8, 9});
  } else {
    frame.Blocks.SkipTo("too long");
  }
  const bool too_long = free && !check.too_long.empty();
  const bool too_short = free && check.too_long.empty() && check.password_short;
  if (too_long || too_short) {
    Paragraphs(frame, {too_long ? 10 : kPasswordShortText});
    if (too_long) {
      TooLongField(frame, outcome);
    } else {
      frame.Out.Text(std::to_string(outcome.min_password_length));
    }
    frame.Blocks.Next();
  } else {
    frame.Blocks.SkipTo("refused");
  }
  const bool later = free && check.too_long.empty() && !check.password_short;
  if (!given || (later && check.password_common)) {
    Paragraphs(frame, {given ? 11 : FieldsMissingText(outcome.form)});
  } else if (later && check.current_password_wrong) {
    Paragraphs(frame, {kOwnRefusalText});
  } else {
    frame.Blocks.SkipTo("outcome end");
  }
  frame.Blocks.Next();
}

}  // namespace pelko::users
