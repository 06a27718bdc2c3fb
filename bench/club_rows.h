// bench/club_rows.h: the club that the calendar and list benchmarks fill with reservations: its
// members, items and events, and the pseudo-random sequence their reservations are drawn from.
//
// Header-only so that each benchmark program stays one file. Measures nothing itself.
#pragma once

#include <string>

#include "platform/db/connection.h"
#include "platform/value/variant.h"

namespace bench {

// The events the club's reservations are of, with their colours.
inline const char* const kClubEvents[] = {"Flight", "Training", "Maintenance"};

// Stores the members m0 .. m<members - 1> ("Member<n>, Pilot", group Member, _Eng, private phone
// `phone`), the items HB-100 .. (type C172) and the three events, through the caller's connection.
inline void AddClubRows(db::Connection& connection, int members, int items, const vb::Variant& phone) {
  for (int m = 0; m < members; ++m) {
    connection.Execute(
        "INSERT INTO Users (Login_Id, Lastname, Firstname, Middlename, UserGroup, UserLanguage, Phone_Private) "
        "VALUES (?, ?, 'Pilot', '', 'Member', '_Eng', ?)",
        "m" + std::to_string(m), "Member" + std::to_string(m), phone);
  }
  for (int i = 0; i < items; ++i) {
    connection.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES (?, 'C172', 'm0')",
                       "HB-" + std::to_string(100 + i));
  }
  const char* colours[] = {"#1F6FD1", "#2E8B57", "#C0392B"};
  for (int e = 0; e < 3; ++e) {
    connection.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES (?, ?, 'm0')", kClubEvents[e], colours[e]);
  }
}

// The same pseudo-random sequence on every run: a number from 0 to range - 1 a call.
class ClubRandom {
 public:
  int operator()(int range) {
    seed_ = seed_ * 1103515245u + 12345u;
    return static_cast<int>((seed_ >> 16) % static_cast<unsigned>(range));
  }

 private:
  unsigned seed_ = 12345;
};

}  // namespace bench
