// src/users/user_main.cpp: the execute method of user_main.asp: heading, letter bar, search form and layout dispatch.
#include "users/user_main.h"

#include <array>
#include <utility>

#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "users/group_rights_options.h"
#include "users/user_directory_layouts.h"
#include "users/user_directory_rows.h"

namespace pelko {
namespace {

constexpr int kLetters = 26;
constexpr int kDeleteQuestionText = 62;
constexpr int kSearchText = 5;  // the search field's label and the search button's name
constexpr int kGroupText = 63;  // the group chooser's label

// The column choices of the search form and their captions (page texts; ":" removed but for "All").
constexpr std::array<std::pair<std::string_view, int>, 7> kSearchChoices = {{
    {"All", 7},
    {"Lastname", 29},
    {"Firstname", 27},
    {"City", 42},
    {"Status", 31},
    {"Canton", 43},
    {"Usergroup", 63},
}};

}  // namespace

void cuser_main::Execcuser_main() {
  // Page text 62 for the page's link script: the question before a deletion link is followed.
  frame_.OpeningWithHeadTexts([this] { frame_.HeadText(kDeleteQuestionText); });
  frame_.NoCacheHeaders();
  Heading();
  state_ = users::ReadDirectoryState();
  LetterBar();
  DirectorySearchForm();
  Layouts();
  notifier_.PageViewMailOnce();
  frame_.Closing();
}

// Page text 1 and the action text: text 2 when the group may change or delete users, else text 3.
void cuser_main::Heading() {
  const bool changes = frame_.RightHolds(menu_items::kUsers, "U") || frame_.RightHolds(menu_items::kUsers, "D");
  users::RowPen pen(frame_, frame_.Blocks);
  pen.Block();
  pen.Setting("Menu_Color");
  pen.Font();
  pen.PageText(1);
  pen.Block();
  pen.PageText(changes ? 2 : 3);
  pen.Block();
}

// "All" and the 26 letters, each link carrying its letter and the current format only.
void cuser_main::LetterBar() {
  users::RowPen pen(frame_, frame_.Blocks);
  for (int link = 0; link <= kLetters; ++link) {
    pen.Url(state_.format);
    pen.Block();
    pen.Font();
    if (link == 0) pen.Name(4);
    pen.Block();
  }
}

// The layout value, the group list, the search text and the column choice.
void cuser_main::DirectorySearchForm() {
  users::RowPen pen(frame_, frame_.Blocks);
  if (state_.format == "details") {
    pen.Block("default format");
  } else {
    pen.Text(state_.format);
  }
  pen.JumpTo("search box");
  pen.Setting("Bright_Cell_Color");
  pen.Font();
  pen.Setting("Font_Color");
  pen.Name(kGroupText);
  pen.Block();
  users::WriteGroupOptions(frame_, state_.group_box);
  pen.Block();
  pen.Name(kSearchText);
  pen.Block();
  pen.Text(state_.search_for);
  pen.Block();
  pen.Name(6);
  for (const auto& [value, caption] : kSearchChoices) {
    pen.Block();
    if (state_.search_where == value) pen.Block("selected");
    pen.JumpTo("choice text");
    frame_.Out.Markup(value == "All" ? frame_.Text(caption) : frame_.Text(caption).WithoutColons());
  }
  pen.Block();
  frame_.Out.Markup(frame_.Name(kSearchText).AsText());  // the search button's name
  pen.Block();
}

// The layout the format names exactly; any other format shows none.
void cuser_main::Layouts() {
  if (state_.format == "card") users::CardLayout(frame_, state_);
  frame_.Blocks.JumpTo("after cards");
  if (state_.format == "list") users::ListLayout(frame_, state_);
  frame_.Blocks.JumpTo("after list");
  if (state_.format == "details") users::DetailsLayout(frame_);
  frame_.Blocks.JumpTo("after details");
}

}  // namespace pelko
