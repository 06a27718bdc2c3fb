// src/users/user_directory_layouts.h: the user directory's three layouts: cards, list and one user's details.
//
// Each layout writes its part of user_main.asp between the page's layout blocks, from the
// directory's state, the frame's settings row, rights, page texts and session values. The card and
// list layouts read the users of the directory query and show each row that passes the letter
// test and the directory row test; the details layout shows the one user named by ID. Users' values
// are plain data, escaped at output; an e-mail or web address becomes a link only with a safe
// scheme. Layer: users subsystem (Pelko).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/frame.h"
#include "frame/stored_markup.h"
#include "users/user_directory_query.h"

namespace pelko::users {

// Each layout writes its blocks of user_main.asp, from the block at the page's cursor on; the page
// moves on to the block after it ("after cards", "after list", "after details").
void CardLayout(Frame& frame, const DirectoryState& state);
void ListLayout(Frame& frame, const DirectoryState& state);
void DetailsLayout(Frame& frame);

// The settings row's values that a layout writes in every row, each found once per page (the
// frame's look-up folds the name's letter case on every call). Names are the layouts' literals.
class RowSettings {
 public:
  explicit RowSettings(const Frame& frame) : frame_(frame) {}
  const StoredMarkup& Get(std::string_view column) {
    for (const auto& [name, value] : kept_) {
      if (name == column) return value;
    }
    return kept_.emplace_back(column, frame_.Setting(column)).second;
  }

 private:
  const Frame& frame_;
  std::vector<std::pair<std::string_view, StoredMarkup>> kept_;
};

// Writes values and blocks on a cursor of its own (a row's pass) or the page's; with the
// layout's RowSettings when it writes many rows.
class RowPen {
 public:
  RowPen(Frame& frame, BlockCursor& blocks, RowSettings* settings = nullptr)
      : frame_(frame), blocks_(blocks), settings_(settings) {}
  void Block() { blocks_.Next(); }
  void Block(std::string_view name) { blocks_.Next(name); }  // the next block, which carries `name`
  void JumpTo(std::string_view name) { blocks_.JumpTo(name); }
  void SkipTo(std::string_view name) { blocks_.SkipTo(name); }
  // A value of the settings row, written as stored, then the next block.
  void Setting(std::string_view column) {
    SettingOnly(column);
    blocks_.Next();
  }
  // The skin's font face and size, each followed by its block.
  void Font() {
    Setting("Font");
    Setting("Font_Size");
  }
  void Text(const vb::Variant& value) { frame_.Out.Text(value); }
  // A value of the settings row, written as stored, without a block after it.
  void SettingOnly(std::string_view column) {
    if (settings_ != nullptr) {
      frame_.Out.Markup(settings_->Get(column));
    } else {
      frame_.Out.Markup(frame_.Setting(column));
    }
  }
  void Url(const vb::Variant& value) { frame_.Out.Url(value); }
  // A link's target, then the value it shows in the skin's font, each followed by its block.
  void Link(const std::string& target, const vb::Variant& value) {
    Text(vb::Variant(target));
    Block();
    Font();
    Text(value);
    Block();
  }
  void PageText(int n) { frame_.Out.Markup(frame_.Text(n)); }
  // Page text n as the name of a control (Frame::Name): its installed text where it is empty.
  void Name(int n) { frame_.Out.Markup(frame_.Name(n)); }

 private:
  Frame& frame_;
  BlockCursor& blocks_;
  RowSettings* settings_;
};

// A column value that is neither Null nor empty (blanks count as present).
inline bool Present(const vb::Variant& value) { return !value.IsNull() && !value.ToText().empty(); }

}  // namespace pelko::users
