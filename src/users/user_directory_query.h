// src/users/user_directory_query.h: the user directory's request values, its user query and its letter test.
//
// DirectoryState holds the directory's six request values after their normalisation;
// DirectoryQuery the condition of the user query with its bound values and the two order clauses;
// LetterFilter the initial-letter test that the card and list layouts apply to each row read.
// Column names come only from the fixed list of searched columns; the search text and the group
// are always bound values. Layer: users subsystem (Pelko).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko::users {

// The 27 columns a search over "All" looks in, in this order; a single-column search names one of
// them (compared without regard to letter case, as the database compares column names).
inline constexpr std::array<std::string_view, 27> kSearchedColumns = {
    "UserGroup",     "Title",     "Lastname",  "Firstname",  "Status",  "Company",  "City",
    "Canton",        "Address_1", "Address_2", "Middlename", "Country", "Zip_Code", "Phone_Business",
    "Phone_Private", "Fax",       "Mobile",    "Email_1",    "Email_2", "URL_1",    "URL_2",
    "Misc_1",        "Misc_2",    "Misc_3",    "Misc_4",     "Misc_5",  "Notes"};

// The layout of a request without a format (the menu's link).
inline constexpr std::string_view kDefaultFormat = "list";

struct DirectoryState {
  std::string view = "ALLE";                         // the initial letter, "ALLE" for every user
  std::string format = std::string(kDefaultFormat);  // "card", "list", "details" or anything else (no layout)
  std::string orderby = "Name_Down";                 // "Name_Up" (descending) or "Name_Down" (ascending)
  std::string search_where;
  std::string search_for;
  std::string group_box;
};

// The request's values: view (Null or empty: "ALLE", else trimmed), format (trimmed; absent or
// empty: kDefaultFormat; "details" with a letter becomes "card"), orderby (query string only;
// anything but the two keys is "Name_Down"), SearchWhere, SearchFor and GroupBox (trimmed).
DirectoryState ReadDirectoryState();

// The user query's condition: "" (every user) when both the search text and the group are empty;
// else by SearchWhere: "All" any searched column contains the text, "Usergroup" UserGroup contains
// the group, a searched column's name that column contains the text, and any other value
// "(1 = 0)" (nobody).
SqlCondition DirectoryCondition(const DirectoryState& state);

// The members' one order (frame/member_order.h), descending for "Name_Up", else ascending.
std::string DirectoryOrder(const DirectoryState& state);

// The part of LetterFilter that the user query can test first, so that the rows of other letters
// are never read: for a view other than "ALLE" and "", "BeginsWithLetter(Lastname, ?)" with the
// view (the database's test of LetterFilter's rule); else "" (the letter test decides alone).
SqlCondition LetterCondition(const DirectoryState& state);

// Whether any Users row meets `condition` (every row when its text is empty).
bool AnyUser(db::Connection& connection, const SqlCondition& condition);

// Both conditions (either may be empty).
SqlCondition BothConditions(const SqlCondition& first, const SqlCondition& second);

// LetterFilter: view is exactly "ALLE", or the row's Lastname (not Null) is filed under the letter
// view as a reader files names (platform::BeginsWithLetter: the base letter alone counts, so "A"
// and "a" list "Ärger" and "Àlvarez", "O" lists "Œuvray" and "Øberg"); an empty view passes the
// empty last names; a view of two letters passes none.
bool LetterFilter(const DirectoryState& state, const vb::Variant& lastname);

}  // namespace pelko::users
