// tests/support/page_kit.h: the rows page tests set up on a fixture site: page texts, users,
// group rights and the skin.
//
// WritePageTexts gives a page its texts in one language (the row after the last holds the end
// mark); AddUser adds a Users row (a password in the clear is stored as the sign-in checks it);
// SetGroupRights gives a group its right letters per menu item (adding the group's row when it
// has none); Settings writes values of the selected skin row, PlainSkin() being the short values
// that keep expected outputs readable. Column and table names come from the data model's fixed
// lists; a name not there raises. Layer: test support. See README.md.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/connection.h"
#include "platform/value/variant.h"
#include "support/page_runner.h"

namespace testing_support {

// The texts 1 to texts.size() of page column `page` in the text table of `language` ("_Eng",
// "_Ger", ...); the row after the last text holds the end mark.
void WritePageTexts(const FixtureSite& site, std::string_view page, const std::vector<std::string>& texts,
                    std::string_view language = "_Eng");
// Text `n` of page column `page` alone (no end mark).
void WritePageText(const FixtureSite& site, std::string_view page, int n, std::string_view text,
                   std::string_view language = "_Eng");
// {"<prefix>1", ..., "<prefix><count>"}: texts that show in an output where each one stands.
std::vector<std::string> MarkerTexts(std::string_view prefix, int count);

// A Users row. A column left unset keeps its default (Null).
struct NewUser {
  std::string login_id;
  std::optional<std::string> lastname = "Doe";
  std::optional<std::string> firstname = "Jane";
  std::optional<std::string> middlename;
  std::optional<std::string> group = "Member";
  std::optional<std::string> language = "_Eng";
  std::optional<std::string> user_type;  // "realuser" for the people the booking forms offer
  std::optional<std::string> password;   // in the clear; stored in the form the sign-in checks
  std::optional<std::string> email_1;
  std::optional<std::string> email_2;
  std::optional<std::string> phone_private;
  std::optional<std::string> inform_me_about;
  std::optional<std::string> inform_others_about;
  std::optional<std::string> secret_question;
  std::optional<std::string> secret_answer;  // in the clear; stored in the form the password reset checks
};

// A user "last, first" of `group` with an empty middle name (as the user form stores one left
// blank); further fields are set on the result.
NewUser Person(std::string login_id, std::string last, std::string first, std::string group = "Member");
// A Person whom the booking forms offer (user type "realuser") with `password` and the mail
// address "<login>@club.test".
NewUser BookingMember(std::string login_id, std::string last, std::string first, std::string password,
                      std::string group = "Member");

// Adds the row; gives its ID. The second form adds it through `connection` (a served copy's).
long long AddUser(const FixtureSite& site, const NewUser& user);
long long AddUser(db::Connection& connection, const NewUser& user);
// The club of the booking load runs: booking members m0 .. m<members - 1>, "rep" (who runs reports)
// and "watcher" (who reads the home page), each with `password`; the aircraft D-EABC, a C172, and
// the event Flight.
void AddBookingClub(const FixtureSite& site, int members, const std::string& password);
void AddBookingClub(db::Connection& connection, int members, const std::string& password);

// The booking form's fields (reservation_add.asp) as it posts a booking of `item` ("<Sign>;
// <Type>") in the name `person`, on `day` `month` `year` from 10:00 to 12:00, of the event Flight,
// with `notes`.
std::vector<std::pair<std::string, std::string>> BookingFormFields(const std::string& person, int day, int month,
                                                                   int year, const std::string& item,
                                                                   const std::string& notes = "");

// The queue's members: the booking queue tells by mail with 24 hours to confirm, and the booking
// members jane ("Doe, Jane") and rick ("Roe, Rick"), both with the password "Cub Pilot".
void AddQueueMembers(const FixtureSite& site);

// Menu item number (1 to 16) to right letters ("VSIUD").
using MenuRights = std::map<int, std::string>;

// Gives `group` the letters of each menu item named (the others stay as they are); the group's
// Group_Rights row is added, with no other rights, when it has none.
void SetGroupRights(const FixtureSite& site, std::string_view group, const MenuRights& rights = {});

// Every group's standard flag, notes and rights (not the date of its last save), and every
// user's group, as one text: what a test compares to see that nobody's rights changed.
std::string RightsAndGroups(db::Connection& connection);

// Values for the selected row of Program_Settings (the skin and the program's settings),
// written in one statement.
class Settings {
 public:
  // Sets a column's value; a later Set of the same column replaces it.
  Settings& Set(std::string_view column, vb::Variant value);
  void WriteTo(const FixtureSite& site) const;

 private:
  std::vector<std::pair<std::string, vb::Variant>> values_;
};

// The plain skin: title "Club", font "FF" of size "2", menu colour "Maroon", no address prefix or
// postfix, single sign-in off. Fixtures add the values their pages show. Colours are colours
// (pages write a skin colour only when it is one), named after what they colour.
Settings PlainSkin();
// The plain skin with the link colours "Lime", "Violet", "Aqua" and "HotPink", title colour "Teal", background
// "sky.jpg" and copyright "Copy": the values of the style element and the footer.
Settings PlainSkinWithLinks();

}  // namespace testing_support
