// src/pages/page_table.cpp: the page library's table of pages, one row per page.
//
// A page's issue adds its row (and its header include). The row declares what the frame needs to
// know of the page (frame/page_rows.h): its cross-site mark (which requests change data), the menu
// item and letters of its guard, whether TextLoad loads month or weekday names, the template's
// block count (checked at start-up), whether it may wait long (users' statements, mail, a
// password check: it runs on the host's worker pool), and the heading its title names where it is
// not the page's first text.
#include "pages/page_table.h"

#include <array>

#include "calendar/calendar.h"
#include "events/event_add.h"
#include "events/event_add_reply.h"
#include "events/event_delete_reply.h"
#include "events/event_edit.h"
#include "events/event_edit_reply.h"
#include "events/event_view.h"
#include "frame/menu_items.h"
#include "frame/pages/delete_denied.h"
#include "frame/pages/missing_row.h"
#include "frame/pages/record_not_found.h"
#include "frame/pages/view_denied.h"
#include "help/help.h"
#include "help/language_selection.h"
#include "home/date_selection.h"
#include "home/home.h"
#include "items/item_add.h"
#include "items/item_add_reply.h"
#include "items/item_delete_reply.h"
#include "items/item_edit.h"
#include "items/item_edit_reply.h"
#include "items/item_view.h"
#include "mail_settings/mail_settings_select.h"
#include "mail_settings/mail_config.h"
#include "mail_settings/mail_config_reply.h"
#include "mail_settings/mail_settings.h"
#include "mail_settings/mail_settings_reply.h"
#include "reports/report_file.h"
#include "reports/report_gen.h"
#include "reports/report_gen_result.h"
#include "reservations/reservation_add.h"
#include "reservations/reservation_add_reply.h"
#include "reservations/reservation_check_date.h"
#include "reservations/reservation_delete_old.h"
#include "reservations/reservation_delete_reply.h"
#include "reservations/reservation_edit.h"
#include "reservations/reservation_edit_reply.h"
#include "reservations/reservation_queue_settings.h"
#include "reservations/reservation_queue_settings_reply.h"
#include "reservations/reservation_view.h"
#include "session/default.h"
#include "session/loggedin.h"
#include "session/loggedout.h"
#include "session/login.h"
#include "session/logout.h"
#include "session/pw_reset.h"
#include "session/sign_in_throttle.h"
#include "settings/calendar_settings.h"
#include "settings/calendar_settings_reply.h"
#include "settings/dropdownboxes_add_or_edit.h"
#include "settings/dropdownboxes_add_or_edit_reply.h"
#include "settings/layout_settings.h"
#include "settings/layout_settings_reply.h"
#include "settings/program_settings.h"
#include "settings/program_settings_reply.h"
#include "texts/text_edit.h"
#include "texts/text_edit_reply.h"
#include "users/group_settings.h"
#include "users/group_settings_reply.h"
#include "users/user_add.h"
#include "users/user_add_reply.h"
#include "users/user_delete_reply.h"
#include "users/user_edit.h"
#include "users/user_edit_reply.h"
#include "users/user_main.h"

namespace pelko {

namespace {

// Ties page names to what the frame must know before and while it runs them, and hands the result
// out as one registry. PELKO_PAGE makes an entry from a page's name and its declared settings,
// kPages holds the entries, and Pages() wraps the array on its first call. Page code leans on
// these rows: the trigger form calls AccessGuard() without arguments, so the menu item of its
// guard is taken from its row and not from the call. A change to a page's template, guard or way
// of changing data therefore has its counterpart here.
const std::array kPages = {
    PELKO_PAGE(delete_denied, {.blocks = 38}),
    PELKO_PAGE(event_add, {.guard_item = menu_items::kNewEvent, .blocks = 222}),
    PELKO_PAGE(event_edit, {.guard_item = menu_items::kEvents, .blocks = 225}),
    PELKO_PAGE(event_edit_reply, {.cross_site = {CrossSiteRule::kChangesOnPost},
                                  .guard_item = menu_items::kEvents,
                                  .blocks = 218,
                                  .post_only = true,
                                  .may_wait = true,
                                  .heading = {"event_edit"}}),
    PELKO_PAGE(event_delete_reply, {.cross_site = {CrossSiteRule::kChangesOnGet},
                                    .guard_item = menu_items::kEvents,
                                    .blocks = 207,
                                    .may_wait = true}),
    PELKO_PAGE(event_view, {.guard_item = menu_items::kEvents, .blocks = 240, .may_wait = true}),
    PELKO_PAGE(event_add_reply, {.cross_site = {CrossSiteRule::kChangesOnPost},
                                 .guard_item = menu_items::kNewEvent,
                                 .guard_letters = "VI",
                                 .blocks = 214,
                                 .post_only = true,
                                 .may_wait = true,
                                 .heading = {"event_add"}}),
    PELKO_PAGE(mail_settings_select, {.blocks = 3}),
    PELKO_PAGE(missing_row, {.blocks = 8}),
    PELKO_PAGE(record_not_found, {.blocks = 40}),
    PELKO_PAGE(view_denied, {.blocks = 38}),
    PELKO_PAGE(home, {.month_names = true, .weekday_names = true, .blocks = 221, .may_wait = true}),
    PELKO_PAGE(help, {.blocks = 41, .heading = {.text = 118}}),
    PELKO_PAGE(language_selection, {.cross_site = {CrossSiteRule::kChangesOnGet, "language"}, .blocks = 33}),
    PELKO_PAGE(date_selection, {.month_names = true, .blocks = 99, .public_calendar = true, .heading = {"calendar"}}),
    PELKO_PAGE(default, {.blocks = 49, .takes_password = true, .heading = {.text = 5}}),
    PELKO_PAGE(login, {.blocks = 13, .post_only = true, .may_wait = true}),
    PELKO_PAGE(logout, {.blocks = 23}),
    PELKO_PAGE(loggedout, {.blocks = 19}),
    PELKO_PAGE(loggedin, {.blocks = 1}),
    PELKO_PAGE(pw_reset, {.blocks = 93, .takes_password = true}),
    // The calendar runs on the thread that read it, though its page-view notice may hand mail to
    // the relay: it is sent once a session, and its wait steps aside for a stand-in like any other
    // wait there; the kept answer that nearly every view is takes a few tens of microseconds,
    // which a hand-over to a worker and back would double.
    PELKO_PAGE(calendar, {.guard_item = menu_items::kCalendar,
                          .month_names = true,
                          .blocks = 1098,
                          .calendar_styles = true,
                          .public_calendar = true}),
    PELKO_PAGE(item_add, {.guard_item = menu_items::kNewItem, .blocks = 526}),
    PELKO_PAGE(item_add_reply, {.cross_site = {CrossSiteRule::kChangesOnPost},
                                .guard_item = menu_items::kNewItem,
                                .guard_letters = "VI",
                                .blocks = 206,
                                .post_only = true,
                                .may_wait = true}),
    PELKO_PAGE(item_edit, {.guard_item = menu_items::kItems, .blocks = 529}),
    PELKO_PAGE(item_edit_reply, {.cross_site = {CrossSiteRule::kChangesOnPost},
                                 .guard_item = menu_items::kItems,
                                 .blocks = 209,
                                 .post_only = true,
                                 .may_wait = true}),
    PELKO_PAGE(item_delete_reply, {.cross_site = {CrossSiteRule::kChangesOnGet},
                                   .guard_item = menu_items::kItems,
                                   .blocks = 210,
                                   .may_wait = true}),
    PELKO_PAGE(item_view, {.guard_item = menu_items::kItems, .blocks = 334, .may_wait = true}),
    PELKO_PAGE(reservation_edit, {.guard_item = menu_items::kReservations, .month_names = true, .blocks = 632}),
    PELKO_PAGE(reservation_delete_reply, {.cross_site = {CrossSiteRule::kChangesOnGet},
                                          .guard_item = menu_items::kReservations,
                                          .blocks = 233,
                                          .may_wait = true}),
    PELKO_PAGE(reservation_edit_reply, {.cross_site = {CrossSiteRule::kChangesOnPost},
                                        .guard_item = menu_items::kReservations,
                                        .month_names = true,
                                        .blocks = 279,
                                        .post_only = true,
                                        .may_wait = true,
                                        .heading = {"reservation_edit"}}),
    PELKO_PAGE(reservation_add,
               {.guard_item = menu_items::kNewReservation, .month_names = true, .weekday_names = true, .blocks = 507}),
    PELKO_PAGE(reservation_add_reply, {.cross_site = {CrossSiteRule::kChangesOnPost},
                                       .guard_item = menu_items::kNewReservation,
                                       .guard_letters = "VI",
                                       .month_names = true,
                                       .weekday_names = true,
                                       .blocks = 288,
                                       .post_only = true,
                                       .may_wait = true}),
    PELKO_PAGE(user_delete_reply, {.cross_site = {CrossSiteRule::kChangesOnGet},
                                   .guard_item = menu_items::kUsers,
                                   .blocks = 231,
                                   .may_wait = true}),
    PELKO_PAGE(user_main, {.guard_item = menu_items::kUsers, .blocks = 941, .may_wait = true}),
    PELKO_PAGE(group_settings, {.cross_site = {CrossSiteRule::kChangesOnPost},
                                .guard_item = menu_items::kUserGroups,
                                .blocks = 419,
                                .may_wait = true}),
    PELKO_PAGE(group_settings_reply, {.guard_item = menu_items::kUserGroups, .blocks = 183}),
    PELKO_PAGE(reservation_check_date, {.blocks = 160, .heading = {.text = 2}}),
    PELKO_PAGE(reservation_delete_old,
               {.cross_site = {CrossSiteRule::kChangesOnGet, "days"}, .blocks = 1, .may_wait = true}),
    PELKO_PAGE(reservation_view, {.guard_item = menu_items::kReservations, .blocks = 540, .may_wait = true}),
    PELKO_PAGE(reservation_queue_settings,
               {.guard_item = menu_items::kSettings, .blocks = 321, .takes_password = true}),
    PELKO_PAGE(reservation_queue_settings_reply,
               {.cross_site = {CrossSiteRule::kChangesOnPost}, .guard_item = menu_items::kSettings, .blocks = 182}),
    PELKO_PAGE(dropdownboxes_add_or_edit, {.guard_item = menu_items::kDropDownBoxes, .blocks = 251}),
    PELKO_PAGE(dropdownboxes_add_or_edit_reply, {.cross_site = {CrossSiteRule::kChangesOnPost},
                                                 .guard_item = menu_items::kDropDownBoxes,
                                                 .blocks = 190,
                                                 .post_only = true}),
    PELKO_PAGE(calendar_settings,
               {.guard_item = menu_items::kCalendarSettings, .weekday_names = true, .blocks = 512, .may_wait = true}),
    PELKO_PAGE(calendar_settings_reply, {.cross_site = {CrossSiteRule::kChangesOnPost},
                                         .guard_item = menu_items::kCalendarSettings,
                                         .guard_letters = "VU",
                                         .blocks = 206,
                                         .post_only = true,
                                         .may_wait = true}),
    PELKO_PAGE(layout_settings, {.guard_item = menu_items::kSettings, .blocks = 406}),
    PELKO_PAGE(layout_settings_reply, {.cross_site = {CrossSiteRule::kChangesOnPost},
                                       .guard_item = menu_items::kSettings,
                                       .blocks = 186,
                                       .post_only = true}),
    PELKO_PAGE(program_settings, {.guard_item = menu_items::kSettings, .blocks = 440, .may_wait = true}),
    PELKO_PAGE(program_settings_reply, {.cross_site = {CrossSiteRule::kChangesOnPost},
                                        .guard_item = menu_items::kSettings,
                                        .guard_letters = "VU",
                                        .blocks = 206,
                                        .post_only = true,
                                        .may_wait = true}),
    PELKO_PAGE(report_gen, {.guard_item = menu_items::kReports, .blocks = 193}),
    PELKO_PAGE(report_gen_result, {.cross_site = {CrossSiteRule::kChangesOnPost},
                                   .guard_item = menu_items::kReports,
                                   .blocks = 232,
                                   .may_wait = true}),
    PELKO_PAGE(report_file, {.blocks = 20}),
    PELKO_PAGE(mail_settings, {.guard_item = menu_items::kSettings, .blocks = 300}),
    PELKO_PAGE(mail_settings_reply, {.cross_site = {CrossSiteRule::kChangesOnPost},
                                     .guard_item = menu_items::kSettings,
                                     .guard_letters = "VU",
                                     .blocks = 178,
                                     .post_only = true}),
    PELKO_PAGE(mail_config,
               {.guard_item = menu_items::kSettings, .blocks = 386, .takes_password = true, .heading = {"Menu", 39}}),
    PELKO_PAGE(mail_config_reply, {.cross_site = {CrossSiteRule::kChangesOnPost},
                                   .guard_item = menu_items::kSettings,
                                   .guard_letters = "VU",
                                   .blocks = 202,
                                   .post_only = true,
                                   .may_wait = true,
                                   .heading = {.text = 2}}),
    PELKO_PAGE(user_edit, {.cross_site = {CrossSiteRule::kChangesOnGet, "language"},
                           .guard_item = menu_items::kUsers,
                           .blocks = 255,
                           .takes_password = true}),
    PELKO_PAGE(user_add, {.guard_item = menu_items::kNewUser, .blocks = 249, .takes_password = true}),
    PELKO_PAGE(user_edit_reply, {.cross_site = {CrossSiteRule::kChangesOnPost},
                                 .guard_item = menu_items::kUsers,
                                 .blocks = 240,
                                 .post_only = true,
                                 .may_wait = true}),
    PELKO_PAGE(user_add_reply, {.cross_site = {CrossSiteRule::kChangesOnPost},
                                .guard_item = menu_items::kNewUser,
                                .guard_letters = "VI",
                                .blocks = 238,
                                .post_only = true,
                                .may_wait = true}),
    PELKO_PAGE(text_edit, {.guard_item = menu_items::kSettings, .blocks = 291, .texts_as_source = true}),
    PELKO_PAGE(text_edit_reply, {.cross_site = {CrossSiteRule::kChangesOnPost},
                                 .guard_item = menu_items::kSettings,
                                 .guard_letters = "VU",
                                 .blocks = 180,
                                 .post_only = true}),
};

}  // namespace

// The one way to the table from outside, since kPages is local to this source file. Each call
// returns the same registry, so callers may keep the reference while the program runs. Call it
// once main has begun: the order in which source files set up their globals is not fixed, and a
// call from another file's global initializer could come before kPages is filled.
const PageRegistry& Pages() {
  // Built on the first call and only once, even when several threads arrive together, as C++
  // guarantees for a local static. The span refers to the rows and does not hold them, which works
  // because kPages lives as long as the program; an array local to this function would need to be
  // static too. SweepSignInLimits is handed over by address and is not run here.
  static const PageRegistry registry{std::span<const PageEntry>(kPages), &SweepSignInLimits};
  return registry;
}

}  // namespace pelko
