// tests/items/items_fixture.h: a fixture site for the item pages.
//
// The frame fixture's plain skin with short cell colours ("DarkKhaki" dark, "Beige" bright), the members
// "member" and "other" of the group "Member" and the administrator-group member "boss"; helpers to
// set the rights of menu items 8 and 9, to add items, to cut one stretch of blocks out of an
// output and to count rows. Shared by the item tests.
#pragma once

#include <regex>
#include <string>

#include "frame/frame_fixture.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace items_test {

using frame_test::FrameSite;
using namespace testing_support::page_test;

class ItemSite : public FrameSite {
 protected:
  void SetUp() override {
    FrameSite::SetUp();
    UseShortCellColours();
    AddUser("other", "Member", "_Eng");
  }

  // The Member group's right strings on menu items 8 (new item) and 9 (items).
  void SetRights(const std::string& item8, const std::string& item9) {
    testing_support::SetGroupRights(site_, "Member", {{8, item8}, {9, item9}});
  }

  // A new item; returns its ID.
  long long AddItem(const std::string& sign, const std::string& owner, const std::string& type = "",
                    const std::string& item_class = "", const std::string& in_duty = "") {
    db::Connection connection = site_.Connect();
    connection.Execute("INSERT INTO Aircrafts (Sign, Login_Id, Type, Class, In_Duty) VALUES (?, ?, ?, ?, ?)", sign,
                       owner, type, item_class, in_duty);
    return connection.Execute("SELECT max(ID) FROM Aircrafts").Field(0).LongValue();
  }

  // The way of a promotion mail: mail through Chilkat, referential integrity on, a confirmation
  // wait of 48 hours with the subject "Now first", and the member "waiter" (Roe, Rick) who waits.
  void PreparePromotion() {
    testing_support::Settings().Set("MailComponent", "Chilkat").Set("Referential_Integrity", 1).WriteTo(site_);
    site_.Execute("UPDATE Reservation_Queue_Settings SET Confir_Waiting_Time = 48, Subject = 'Now first', Email = 1");
    // The promotion mail's sender: the mail server row of the reservation list.
    site_.Execute("UPDATE Mail_Configuration SET FromAdress = 'club@club.test' WHERE MenuItemNumber = 2");
    testing_support::AddUser(site_, {.login_id = "waiter",
                                     .lastname = "Roe",
                                     .firstname = "Rick",
                                     .user_type = "realuser",
                                     .email_1 = "waiter@club.test"});
  }

  // The reservation `id` as a promotion leaves it: "<Sign> <QueueNr> <QueueRefId>", " deadline"
  // when it has a confirmation deadline, then the rows of the mail queue ("none" without the row).
  std::string Promoted(long long id) {
    db::Connection connection = site_.Connect();
    db::Recordset row =
        connection.Execute("SELECT Sign, QueueNr, QueueRefId, Confirm_Until FROM Reservations WHERE ID = ?", id);
    if (row.Eof()) return "none";
    return row.Field("Sign").ToText() + " " + row.Field("QueueNr").ToText() + " " + row.Field("QueueRefId").ToText() +
           (row.Field("Confirm_Until").IsNull() ? "" : " deadline") + ", " +
           std::to_string(connection.Execute("SELECT count(*) FROM Mailqueue").Field(0).LongValue()) + " mail(s)";
  }

  // One column of an item, as stored ("null" for Null).
  std::string Stored(long long id, const std::string& column) { return Column("Aircrafts", id, column); }
};

// The output from block `first` up to the first block numbered `next` or higher.
inline std::string Stretch(const std::string& output, int first, int next) {
  const std::size_t from = output.find(Block(first));
  if (from == std::string::npos) return "<no block " + std::to_string(first) + ">";
  static const std::regex kMarker("\\[(\\d+)\\]");
  auto begin = std::sregex_iterator(output.begin() + static_cast<std::ptrdiff_t>(from) + 1, output.end(), kMarker);
  for (auto it = begin; it != std::sregex_iterator(); ++it) {
    if (std::stoi((*it)[1].str()) >= next) {
      return output.substr(from, static_cast<std::size_t>(it->position()) + 1);
    }
  }
  return output.substr(from);
}

}  // namespace items_test
