// src/users/user_directory_layouts.h: the user directory's three layouts: cards, list and one user's details.
//
// Each layout writes its part of user_main.asp between the page's layout blocks, from the
// directory's state, the frame's settings row, rights, page texts and session values. The card and
// list layouts read the users of the directory query and show each row that passes the letter
// test and the directory row test; the details layout shows the one user named by ID. Users' values
// are plain data, escaped at output; an e-mail or web address becomes a link only with a safe
// scheme. Layer: users subsystem (Pelko).
#pragma once

#include "frame/frame.h"
#include "users/user_directory_query.h"

namespace pelko::users {

// Template blocks of each layout, for the branch not taken.
inline constexpr int kCardLayoutBlocks = 152;
inline constexpr int kListLayoutBlocks = 88;
inline constexpr int kDetailsLayoutBlocks = 345;

void CardLayout(Frame& frame, const DirectoryState& state);
void ListLayout(Frame& frame, const DirectoryState& state);
void DetailsLayout(Frame& frame);

// Writes values and blocks on a cursor of its own (a row's pass) or the page's.
class RowPen {
 public:
  RowPen(Frame& frame, BlockCursor& blocks) : frame_(frame), blocks_(blocks) {}
  void Block() { blocks_.Next(); }
  void Skip(int count) { blocks_.Skip(count); }
  // A value of the settings row, written as stored, then the next block.
  void Setting(std::string_view column) {
    frame_.Out.Markup(frame_.Setting(column));
    blocks_.Next();
  }
  // The skin's font face and size, each followed by its block.
  void Font() {
    Setting("Font");
    Setting("Font_Size");
  }
  void Text(const vb::Variant& value) { frame_.Out.Text(value); }
  // A value of the settings row, written as stored, without a block after it.
  void SettingOnly(std::string_view column) { frame_.Out.Markup(frame_.Setting(column)); }
  void Url(const vb::Variant& value) { frame_.Out.Url(value); }
  void PageText(int n) { frame_.Out.Markup(frame_.Text(n)); }

 private:
  Frame& frame_;
  BlockCursor& blocks_;
};

// A column value that is neither Null nor empty (blanks count as present).
inline bool Present(const vb::Variant& value) { return !value.IsNull() && !value.ToText().empty(); }

}  // namespace pelko::users
