// src/frame/menu_items.h: the numbers of the menu items, each a group of pages with one right.
//
// A group's right string per item (Frame::RightString) decides what the pages of that item show
// and accept; a page's row names the item of its guard (.guard_item = menu_items::kItems), and
// the notification rules are kept per item. Layer: frame (Pelko).
#pragma once

namespace pelko::menu_items {

inline constexpr int kNoGuard = 0;  // a page row's guard_item for a page without access guard

inline constexpr int kNewReservation = 1;
inline constexpr int kReservations = 2;
inline constexpr int kNewEvent = 3;
inline constexpr int kEvents = 4;
inline constexpr int kNewUser = 5;
inline constexpr int kUsers = 6;
inline constexpr int kUserGroups = 7;
inline constexpr int kNewItem = 8;
inline constexpr int kItems = 9;
inline constexpr int kReports = 10;
inline constexpr int kDropDownBoxes = 11;
inline constexpr int kSettings = 12;
inline constexpr int kCalendarSettings = 13;
inline constexpr int kHelp = 14;               // a menu entry only: no page guards it
inline constexpr int kLanguageSelection = 15;  // a menu entry only: no page guards it
inline constexpr int kCalendar = 16;

inline constexpr int kCount = 16;  // items 1..kCount

}  // namespace pelko::menu_items
