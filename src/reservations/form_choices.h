// src/reservations/form_choices.h: who asks, and the persons, events and items a reservation
// form offers.
//
// The reservation form offers them and its reply page accepts only what the form offers: the
// requester (display name and user group), the persons of the name list (real users, OwnerRule on
// menu item 6), the events (OwnerRule on menu item 4) and the items (OwnerRule on menu item 9),
// events and items hidden from the groups named in their Disabled list (GroupExcluded).
// Layer: reservations subsystem (Pelko).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko {
class Frame;
}

namespace pelko::reservations {

// The requester: the first Users row whose Login_Id is the session's Admin_ID or User_ID (an
// empty id matches no row). The display name "Lastname, Firstname Middlename" takes a Null part
// as empty text and is trimmed on the right.
struct Requester {
  std::string display_name;
  std::string group;  // UserGroup, trimmed
  bool found = false;
};
Requester FindRequester(Frame& frame);

// The SQL expression of a user's display name, Null parts as empty (before the right trim).
inline constexpr std::string_view kUserNameExpression =
    "(ifnull(Lastname, '') || ', ' || ifnull(Firstname, '') || ' ' || ifnull(Middlename, ''))";

// The names of the real users the requester may choose (Restrict_Reservation), in name order,
// each trimmed on the right.
std::vector<std::string> ChoosablePersons(Frame& frame);

// Whether `name` is one of ChoosablePersons, exactly: found through the display name's index, so
// that a check costs the same whatever the number of users.
bool IsChoosablePerson(Frame& frame, std::string_view name);

struct EventChoice {
  std::string name;     // Event, trimmed
  std::string colour;   // Color, trimmed, as a valid colour ("" when it is none)
  bool offered = true;  // not hidden from the requester's group
};
// Every event the requester may see, in name order, hidden ones marked.
std::vector<EventChoice> EventChoices(Frame& frame, std::string_view group);

// The item columns that the item details show, in their order, with the drop-down box of each
// ("" none) and the number of the item text that labels it.
struct DetailColumn {
  std::string_view column;
  std::string_view box;
  int text;
};
inline constexpr std::array<DetailColumn, 17> kDetailColumns = {{
    {"Immatriculation", "", 2},
    {"Sign", "SIGN", 3},
    {"Type", "TYPE", 4},
    {"Seats", "SEATS", 5},
    {"Class", "CLASS", 6},
    {"Oxygen", "OXYGEN", 7},
    {"GPS", "GPS", 8},
    {"Engine", "ENGINE", 9},
    {"Insurance", "Insurance", 10},
    {"In_Duty", "IN_DUTY", 11},
    {"Misc_1", "Misc_1", 13},
    {"Misc_2", "Misc_2", 14},
    {"Misc_3", "Misc_3", 15},
    {"Misc_4", "Misc_4", 16},
    {"Misc_5", "Misc_5", 17},
    {"Notes", "", 18},
    {"Login_Id", "", 0},
}};

struct ItemChoice {
  std::string value;                 // "<Sign>; <Type>" as stored (a Null Type joins as empty)
  std::string sign;                  // Sign as stored
  std::vector<vb::Variant> details;  // the values of kDetailColumns, in that order
  bool offered = true;               // not hidden from the requester's group
};
// Every item with a Sign that the requester may see, ordered by Sign, Type, Disabled, Notes,
// hidden ones marked.
std::vector<ItemChoice> ItemChoices(Frame& frame, std::string_view group);
// Whether any item with a Sign is entered, whoever may see it: a member who sees none of them
// is told that the rights hide them, not that there are none.
bool AnyItemEntered(Frame& frame);

}  // namespace pelko::reservations
