// tests/frame/group_lists_test.cpp: the Disabled-list test, group renames in the lists and the plain group names.
//
// GroupExcluded compares both sides without blanks, so a group whose name holds blanks of any
// kind is named by the list stored without them; renames follow the entry; group names that an
// earlier version stored with the stored-text markers become their plain names in every table.
#include "frame/group_lists.h"

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/page_runner.h"

namespace {

using pelko::GroupExcluded;

TEST(GroupLists, ExcludedComparesBothSidesWithoutBlanks) {
  struct Row {
    const char* disabled;
    const char* group;
    bool excluded;
  };
  const Row rows[] = {
      {"FlugSch\xC3\xBCler", "Flug Sch\xC3\xBCler", true},
      {"Pilots,DayGuests", "Day Guests", true},
      {"D'Amico'sCrew", "D'Amico's Crew", true},
      {"NightFlyers",
       "Night\xC2\xA0"
       "Flyers",
       true},  // a no-break space in the name
      {"TowPilots", "Tow\tPilots", true},
      {"TowPilots", "Tow\xE2\x80\x8BPilots", true},  // a zero-width space in the name
      {" Pilots,Guests ", "Guests", true},
      {"Pilots,,Guests", "Guests", true},
      {"Pilots, Member", "Member", false},  // a list written with blanks does not name it
      {"Pilots,Member", "member", false},   // letter case counts
      {"Pilots,Member", "Pilot", false},
      {"FlugSch\xC3\xBCler", "Flug", false},
      {"", "Member", false},
      {"\t", "Member", false},
      {"Pilots,,,Guests", "", true},
      {"Pilots,Guests", "", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(GroupExcluded(row.disabled, row.group), row.excluded) << row.disabled << " / " << row.group;
  }
  EXPECT_EQ(pelko::GroupListForm(" Flug Sch\xC3\xBCler, Day\xC2\xA0Guests "), "FlugSch\xC3\xBCler,DayGuests");
}

class GroupListsStore : public ::testing::Test {
 protected:
  std::string Column(const std::string& sql) {
    db::Connection connection = site_.Connect();
    return connection.Execute("SELECT group_concat(x, '|') FROM (" + sql + ")").Field(0).ToText();
  }
  testing_support::FixtureSite site_;
};

// A renamed group's entry follows it in every list that names it; an emptied name drops it; a
// list naming a group whose name only holds the old one as a part stays.
TEST_F(GroupListsStore, RenameFollowsTheEntry) {
  site_.Execute(
      "INSERT INTO Aircrafts (Sign, Disabled) VALUES ('A', 'Pilots,DayGuests'), ('B', 'DayGuestsPlus'), ('C', "
      "NULL), ('D', 'DayGuests')");
  site_.Execute("INSERT INTO Events (Event, Disabled) VALUES ('E', 'DayGuests,Pilots')");
  db::Connection connection = site_.Connect();
  pelko::RenameInGroupLists(connection, "Day Guests", "D'Amico's Guests");
  EXPECT_EQ(Column("SELECT ifnull(Disabled, 'NULL') AS x FROM Aircrafts ORDER BY Sign"),
            "Pilots,D'Amico'sGuests|DayGuestsPlus|NULL|D'Amico'sGuests");
  EXPECT_EQ(Column("SELECT Disabled AS x FROM Events"), "D'Amico'sGuests,Pilots");
  pelko::RenameInGroupLists(connection, "D'Amico's Guests", "");
  EXPECT_EQ(Column("SELECT ifnull(Disabled, 'NULL') AS x FROM Aircrafts ORDER BY Sign"), "Pilots|DayGuestsPlus|NULL|");
  EXPECT_EQ(Column("SELECT Disabled AS x FROM Events"), "Pilots");
}

// Rows written with the markers read as their plain names after the upgrade, in every table; a
// marked name whose plain name another group bears stays; a second run finds nothing to do.
TEST_F(GroupListsStore, MarkedGroupNamesBecomePlain) {
  site_.Execute(
      "INSERT INTO Group_Rights (UserGroup, Menuitem1, StandardGroup) VALUES ('D#:#Amico#:#s Crew', 'VI', 0), "
      "('Kids @:@12\xC2\xAC:\xC2\xAC', 'V', 0), ('O#:#Neil', 'V', 0), ('O''Neil', 'VS', 0)");
  site_.Execute(
      "INSERT INTO DropDownValues (UserGroup) VALUES ('D#:#Amico#:#s Crew'), ('Kids @:@12\xC2\xAC:\xC2\xAC'), "
      "('O#:#Neil'), ('O''Neil')");
  site_.Execute(
      "INSERT INTO Users (Login_Id, Lastname, UserGroup) VALUES ('dan', 'Dan', 'D#:#Amico#:#s Crew'), ('kim', 'Kim', "
      "'Kids @:@12\xC2\xAC:\xC2\xAC'), ('oli', 'Oli', 'O#:#Neil')");
  site_.Execute(
      "INSERT INTO Aircrafts (Sign, Disabled) VALUES ('A', 'Pilots,D#:#Amico#:#sCrew,Kids@:@12\xC2\xAC:\xC2\xAC')");
  site_.Execute("INSERT INTO Events (Event, Disabled) VALUES ('E', 'D#:#Amico#:#sCrew')");
  db::Connection connection = site_.Connect();
  EXPECT_EQ(pelko::EnsurePlainGroupNames(connection), 2);
  EXPECT_EQ(Column("SELECT UserGroup || ':' || Menuitem1 AS x FROM Group_Rights WHERE UserGroup NOT IN "
                   "('Administrator', 'Member') ORDER BY rowid"),
            "D'Amico's Crew:VI|Kids <12>:V|O#:#Neil:V|O'Neil:VS");
  EXPECT_EQ(Column("SELECT UserGroup AS x FROM DropDownValues WHERE UserGroup NOT IN ('Administrator', 'Member') AND "
                   "UserGroup <> '' ORDER BY ID"),
            "D'Amico's Crew|Kids <12>|O#:#Neil|O'Neil");
  EXPECT_EQ(Column("SELECT Login_Id || ':' || UserGroup AS x FROM Users ORDER BY Login_Id"),
            "dan:D'Amico's Crew|kim:Kids <12>|oli:O#:#Neil");
  EXPECT_EQ(Column("SELECT Disabled AS x FROM Aircrafts"), "Pilots,D'Amico'sCrew,Kids<12>");
  EXPECT_EQ(Column("SELECT Disabled AS x FROM Events"), "D'Amico'sCrew");
  EXPECT_EQ(pelko::EnsurePlainGroupNames(connection), 0);
}

}  // namespace
