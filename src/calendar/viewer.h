// src/calendar/viewer.h: who looks at the calendar and what of a reservation that viewer sees.
//
// The viewer's identity (session User_ID, Admin_ID, UserName), the right strings the calendar
// tests (menu items 1, 2, 4, 6, 9, 16) and the detail-visibility lists of names, items and
// events the viewer created. From them: the visibility of a reservation's name, item and event,
// whether a reservation is open to the viewer (its times, notes, marks and queue number), and the
// change and delete letters of reservations and comments. An empty identity value matches no row.
// Layer: calendar pages (Pelko).
#pragma once

#include <string>
#include <string_view>

#include "platform/value/variant.h"

namespace pelko::calendar {

inline constexpr std::string_view kPublicAccount = "FreeCalendar";

// One of the three parts of a reservation whose visibility depends on the viewer.
enum class Part { kName, kItem, kEvent };

struct Viewer {
  std::string user_id;
  std::string admin_id;
  std::string user_name;
  // Right strings of menu items 1 (add), 2 (change/delete others'), 4 (events), 6 (users),
  // 9 (items), 16 (calendar).
  std::string rights1, rights2, rights4, rights6, rights9, rights16;
  // ",<value>,<value>," or "" when every row passes.
  std::string users_list, items_list, events_list;
  // The viewer's own entries are marked apart (own_entries.h): ReservationRights and
  // CommentRights give them the letters of anyone else's.
  bool marks_apart = false;

  bool IsPublic() const { return user_id == kPublicAccount; }
  // Whether what the viewer sees depends on who he is only through the letters of his own
  // entries: he sees every name, item, event and reservation (the letters "S" of menu items 4, 6,
  // 9 and 16), so every member of his group sees the same view with his own entries marked apart.
  bool SharesPage() const;
  bool CanAdd() const { return !IsPublic() && rights1.find('I') != std::string::npos; }
  // The users, items or events filter of the row views and the lists applies (no "S", no
  // Admin_ID): only rows that the viewer created.
  bool Filters(Part part) const;

  // The reservation's name equals the viewer's UserName (both not empty).
  bool IsOwnName(const vb::Variant& reservation_name) const;
  // DetailVisibility: `value` is the reservation's column of that part.
  bool Sees(Part part, const vb::Variant& value, const vb::Variant& reservation_name) const;
  // OpenReservationRule.
  bool IsOpen(const vb::Variant& reservation_name) const;
  // "", "U", "D" or "UD" (always "" for the public account).
  std::string ReservationRights(const vb::Variant& login_id, const vb::Variant& reservation_name) const;
  std::string CommentRights(const vb::Variant& login_id) const;

 private:
  bool IsOwnLogin(const vb::Variant& login_id) const;
  const std::string& RightsOf(Part part) const;
  const std::string& ListOf(Part part) const;
};

}  // namespace pelko::calendar
