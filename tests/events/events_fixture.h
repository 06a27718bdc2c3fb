// tests/events/events_fixture.h: a fixture site for the event pages.
//
// The item fixture's plain skin (cell colours "DarkKhaki" and "Beige", members "member" and "other" of the
// group "Member", the administrator-group member "boss"), no colour values but the ones a test
// adds, and helpers to set the Member group's rights on menu items 3 and 4 and to add events.
#pragma once

#include <string>

#include "items/items_fixture.h"

namespace events_test {

using items_test::Block;
using items_test::Blocks;
using items_test::PageRequest;
using items_test::PageRun;
using items_test::RunPage;
using items_test::Stretch;

class EventSite : public items_test::ItemSite {
 protected:
  void SetUp() override {
    ItemSite::SetUp();
    site_.Execute("DELETE FROM DropDownValues WHERE COLOR <> ''");
  }

  // The Member group's right strings on menu items 3 (new event) and 4 (events).
  void SetEventRights(const std::string& item3, const std::string& item4) {
    testing_support::SetGroupRights(site_, "Member", {{3, item3}, {4, item4}});
  }

  // A new event; returns its ID.
  long long AddEvent(const std::string& name, const std::string& owner, const std::string& colour = "",
                     const std::string& disabled = "") {
    db::Connection connection = site_.Connect();
    connection.Execute("INSERT INTO Events (Event, Login_Id, Color, Disabled) VALUES (?, ?, ?, ?)", name, owner, colour,
                       disabled);
    return connection.Execute("SELECT max(ID) FROM Events").Field(0).LongValue();
  }

  std::string StoredEvent(long long id, const std::string& column) {
    db::Connection connection = site_.Connect();
    const vb::Variant value = connection.Execute("SELECT " + column + " FROM Events WHERE ID = ?", id).Field(0);
    return value.IsNull() ? "null" : value.ToText();
  }
};

}  // namespace events_test
