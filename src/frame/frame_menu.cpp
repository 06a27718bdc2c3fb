// src/frame/frame_menu.cpp: the navigation menu of the pages with a rights lookup, and the row of
// links between the settings pages.
//
// NavMenu draws the menu from the settings row's menu colours and font, the group's right strings
// and the menu texts: a frame head with the title, one entry per menu item whose right string
// holds "V" (item 7 also for the fixed administrator id), group blocks, joints and a closing line,
// in 138 template blocks whose markup and links stand in site/include/menu.inc. SettingsNav
// writes the settings pages' row of links (site/include/settings_nav.inc). A part that is not
// shown skips its blocks so that the page's later blocks keep their numbers. They only write.
// Layer: frame (Pelko).
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "frame/administrator.h"
#include "frame/menu_items.h"
#include "frame/session_names.h"

namespace pelko {
namespace {

class MenuWriter {
 public:
  explicit MenuWriter(Frame& frame) : frame_(frame) {}

  bool Carries(int item) const { return frame_.RightHolds(item, "V"); }

  // Menu text slot n; "" beyond the loaded rows.
  StoredMarkup Slot(int n) const {
    if (n < 0 || static_cast<std::size_t>(n) >= frame_.MenuTexts.size()) return "";
    return frame_.MenuTexts.Markup(static_cast<std::size_t>(n));
  }

  // One block, then one value.
  void Block() { frame_.Blocks.Next(); }
  void Setting(std::string_view column) { frame_.Out.Markup(frame_.Setting(column)); }
  void Text(int slot) { frame_.Out.Markup(Slot(slot)); }

  // The two caption lines, joined by "<br>&nbsp;" only when both hold text.
  void Caption(int upper, int lower) {
    const StoredMarkup upper_line = Slot(upper);
    const StoredMarkup lower_line = Slot(lower);
    frame_.Out.Markup(upper_line);
    if (!upper_line.empty() && !lower_line.empty()) frame_.Out.Markup("<br>&nbsp;");
    frame_.Out.Markup(lower_line);
  }

  // Block, Menu_Color, block, Font, block, Font_Size: the opening of every entry.
  void CellOpening() {
    Block();
    Setting("Menu_Color");
    Block();
    Setting("Font");
    Block();
    Setting("Font_Size");
  }

  // A two-line entry (5 blocks).
  void Entry(bool shown, int upper, int lower) {
    if (!shown) return frame_.Blocks.Skip(5);
    CellOpening();
    Block();
    Caption(upper, lower);
    Block();
  }

  // A one-line entry (5 blocks).
  void SingleLineEntry(bool shown, int slot) {
    if (!shown) return frame_.Blocks.Skip(5);
    CellOpening();
    Block();
    Text(slot);
    Block();
  }

  // A link of the settings pages' row (2 blocks): its aria-current value, "page" when the block
  // that follows it is named after the running page and "false" otherwise, then its caption,
  // menu text `caption`.
  void SettingsLink(int caption) {
    Block();
    frame_.Out.Text(frame_.Blocks.NextName() == frame_.PageName ? "page" : "false");
    Block();
    Text(caption);
  }

  // A block with no value of its own: a group block (written when `shown`) or a joint.
  void Single(bool shown) {
    if (shown) return Block();
    frame_.Blocks.Skip(1);
  }

 private:
  Frame& frame_;
};

}  // namespace

void Frame::NavMenu() {
  MenuWriter menu(*this);
  auto v = [&menu](int item) { return menu.Carries(item); };
  const bool fixed_admin = IsAdministrator(SessionText(SessionField::kAdminId));

  // Frame head: m .. m+6.
  menu.Block();
  menu.Setting("Menuframe_Color");
  menu.Block();
  menu.Setting("Menuframe_Color");
  menu.CellOpening();
  menu.Block();
  menu.Text(1);
  menu.Block();

  // Group (1, 2, 16).
  menu.Entry(v(1), 2, 3);     // m+7 .. m+11
  menu.Single(v(1) || v(2));  // m+12
  menu.Single(true);          // m+13
  if (v(2)) {                 // m+14 .. m+20
    menu.CellOpening();
    menu.Block();
    menu.Caption(4, 5);
    menu.Block();
    menu.Setting("Font");
    menu.Block();
    menu.Text(34);
    menu.Block();
  } else {
    Blocks.Skip(7);
  }
  menu.Single(true);  // m+21
  if (v(16)) {        // m+22 .. m+29
    menu.CellOpening();
    menu.Block();
    menu.Setting("Font_Color");
    menu.Block();
    menu.Text(33);
    menu.Block();
    menu.Setting("Font");
    menu.Block();
    menu.Text(35);
    menu.Block();
  } else {
    Blocks.Skip(8);
  }
  menu.Single(v(1) || v(2) || v(16));  // m+30
  menu.Single(true);                   // m+31

  // Group (3, 4).
  menu.Entry(v(3), 6, 7);     // m+32 .. m+36
  menu.Single(v(3) || v(4));  // m+37
  menu.Single(true);          // m+38
  menu.Entry(v(4), 8, 9);     // m+39 .. m+43
  menu.Single(v(3) || v(4));  // m+44
  menu.Single(true);          // m+45

  // Group (5, 6, 7).
  menu.Entry(v(5), 10, 11);   // m+46 .. m+50
  menu.Single(v(5) || v(6));  // m+51
  menu.Single(true);          // m+52
  if (v(6)) {                 // m+53 .. m+58
    menu.CellOpening();
    menu.Block();
    menu.Setting("Font_Color");
    menu.Block();
    menu.Caption(12, 13);
    menu.Block();
  } else {
    Blocks.Skip(6);
  }
  menu.SingleLineEntry(v(6) && !menu.Slot(14).empty(), 14);  // m+59 .. m+63
  menu.SingleLineEntry(v(6) && !menu.Slot(15).empty(), 15);  // m+64 .. m+68
  menu.Single(v(6) || (v(7) && !v(5)));                      // m+69
  menu.Single(true);                                         // m+70
  menu.Entry(v(7) || fixed_admin, 16, 17);                   // m+71 .. m+75
  menu.Single(v(5) || v(6) || v(7) || fixed_admin);          // m+76
  menu.Single(true);                                         // m+77

  // Groups (8, 9), (10, 11), (12, 13): two two-line entries each.
  for (int first = 8; first <= 12; first += 2) {
    const bool group = v(first) || v(first + 1);
    const int slot = 2 * first + 2;
    menu.Entry(v(first), slot, slot + 1);
    menu.Single(group);
    menu.Single(true);
    menu.Entry(v(first + 1), slot + 2, slot + 3);
    menu.Single(group);
    menu.Single(true);
  }

  // Group (14, 15): single-line entries.
  menu.SingleLineEntry(v(14), 30);  // m+120 .. m+124
  menu.Single(v(14) || v(15));      // m+125
  menu.Single(true);                // m+126
  menu.SingleLineEntry(v(15), 31);  // m+127 .. m+131
  menu.Single(v(14) || v(15));      // m+132

  // Closing line: m+133 .. m+137.
  menu.SingleLineEntry(true, 32);
}

// The row's name and its links' captions among the menu texts: the six pages of item 12 in the
// include's order, then the calendar settings of item 13.
constexpr int kSettingsNavName = 36;
constexpr int kFirstSettingsLink = 37;
constexpr int kSettingsLinks = 6;
constexpr int kCalendarSettingsLink = 43;

void Frame::SettingsNav() {
  MenuWriter nav(*this);
  if (!nav.Carries(menu_items::kSettings)) return Blocks.Skip(kSettingsNavBlocks);
  nav.Block();
  nav.Text(kSettingsNavName);
  for (int link = 0; link < kSettingsLinks; ++link) nav.SettingsLink(kFirstSettingsLink + link);
  nav.Block();
  if (nav.Carries(menu_items::kCalendarSettings)) {
    nav.SettingsLink(kCalendarSettingsLink);
    nav.Block();
  }
  Blocks.JumpTo("settings row end");
}

}  // namespace pelko
