// src/mail/mail_rule.h: `mail_settings_select`, the notification rule lookup of a page.
//
// Finds the menu item the requesting page belongs to (the first Menuitems row, in table order,
// whose ReplyProgramPages lists the page name exactly) and that item's trigger letters
// (Mail_Settings.Menuitem<n> of the first row). Every notification point runs it just before its
// trigger check; the sender repeats the menu-item half. Layer: mail subsystem (Pelko).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko {
class Frame;
}

namespace pelko::mail {

// What the lookup leaves for the trigger check and the sender.
struct MailRule {
  std::string page_name;    // script name after its last "/", every ".asp" removed, case kept
  std::string menu_item;    // MenuitemNumber of the matching row as text; "" when none lists the page
  vb::Variant MailTrigger;  // Mail_Settings.Menuitem<n>; Null when the column holds none
};

// The menu item of a page: the MenuitemNumber of the first Menuitems row (table order) whose
// ReplyProgramPages, split at ", ", holds a piece equal to the page name (both trimmed, exact
// case). "" when no row lists it. `trim_number` trims the stored number (the sender's lookup).
std::string MenuItemOfPage(db::Connection& connection, std::string_view page_name, bool trim_number);

// The trigger letters of a menu item number (the text from MenuItemOfPage, trimmed). Raises like
// the database does when the number is empty (no column "Menuitem") or Mail_Settings has no row.
vb::Variant TriggerLettersOf(db::Connection& connection, std::string_view menu_item);

// A page's menu item (MenuItemOfPage's text, untrimmed) and its trigger letters, read in one
// statement (every page that checks its mail rule asks this). `letters` is empty where the tables
// are not as usual (no row lists the page, a number that is not plain digits or names no column,
// no Mail_Settings row): TriggerLettersOf then gives the answer or raises as it always has.
struct PageTrigger {
  std::string menu_item;
  std::optional<vb::Variant> letters;
};
PageTrigger MenuItemAndTrigger(db::Connection& connection, std::string_view page_name);

// The lookup as a step of a page: three template blocks (before the page name, after it, after
// the Menuitems walk) from the frame's block cursor. Raises (request ends) when no row lists the
// page or Mail_Settings has no row. The page's MenuItemAndTrigger is kept with the file behind the
// counters of Mail_Settings and Menuitems (data_model/change_counters.h): while the request's
// counters confirm it, the lookup runs no statement for it.
MailRule mail_settings_select(Frame& frame);

}  // namespace pelko::mail
