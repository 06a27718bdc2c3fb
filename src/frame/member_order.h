// src/frame/member_order.h: the one order of members by name on every page that lists them.
//
// The directory, the group editor, the booking chooser and the look-ups of a booking's member
// order members by their display name "Lastname, Firstname Middlename" (trimmed) in the reader's
// order (the database's READER collation, platform::OrderAsReader: "Strauß, Sepp" before
// "Strauss, Sven" on every page alike), then by their row id, through the sort key column
// Users.Name_Order. Layer: frame (Pelko).
#pragma once

#include <string>
#include <string_view>

namespace pelko {

// The display name of a row of Users, Null parts as empty, trimmed; `alias` ("u.") before each column.
inline std::string MemberListName(std::string_view alias = "") {
  const std::string a(alias);
  return "trim(ifnull(" + a + "Lastname, '') || ', ' || ifnull(" + a + "Firstname, '') || ' ' || ifnull(" + a +
         "Middlename, ''))";
}

// " ORDER BY <the display name's sort key>, <id>" (descending both with `descending`): the display
// name in the READER collation's order, along the index of Users.Name_Order, which the page fills
// first (data_model::FillOrderKeysBefore, frame/data_model/order_keys.h).
inline std::string MemberOrder(std::string_view alias = "", bool descending = false) {
  const std::string direction = descending ? " DESC" : "";
  return " ORDER BY " + std::string(alias) + "Name_Order" + direction + ", " + std::string(alias) + "ID" + direction;
}

}  // namespace pelko
