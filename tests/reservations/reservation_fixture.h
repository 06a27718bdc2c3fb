// tests/reservations/reservation_fixture.h: a fixture site for the reservation pages.
//
// ReservationSite: short skin values (so expected outputs stay readable), the members "member"
// (Doe, Jane) and "other" (Roe, Rick) of the group "Member" and "boss" of "Administrator", an item
// and an event, and helpers that add reservations and comments and read a slice of a
// marker-template output. BookingSite: the same for the booking form and its reply, with a
// slightly different cast (below).
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/recordset.h"
#include "support/page_kit.h"
#include "support/page_runner.h"

namespace reservations_test {

using namespace testing_support::page_test;

// The skin of the reservation pages: the plain skin with font colour "Fuchsia", the cell colours
// given, no booking limits, dates day first and no mail component.
inline testing_support::Settings ReservationSkin(const std::string& bright, const std::string& dark) {
  return testing_support::PlainSkin()
      .Set("Font_Color", "Fuchsia")
      .Set("Bright_Cell_Color", bright)
      .Set("Dark_Cell_Color", dark)
      .Set("Restrict_Reservation", 0)
      .Set("English_Date_Format", 0)
      .Set("MailComponent", "");
}

// Every reservation's place in its queue as "ID:QueueNr/QueueRefId " in ID order.
inline std::string QueuePlaces(const testing_support::FixtureSite& site) {
  db::Connection connection = site.Connect();
  db::Recordset rows = connection.Execute("SELECT ID, QueueNr, QueueRefId FROM Reservations ORDER BY ID");
  std::string text;
  for (; !rows.Eof(); rows.MoveNext()) {
    text += rows.Field(0).ToText() + ":" + rows.Field(1).ToText() + "/" + rows.Field(2).ToText() + " ";
  }
  return text;
}

class ReservationSite : public ::testing::Test {
 protected:
  void SetUp() override {
    ReservationSkin("Beige", "DarkKhaki").WriteTo(site_);
    AddUser("member", "Doe", "Jane", "Member");
    AddUser("other", "Roe", "Rick", "Member");
    AddUser("boss", "Boss", "Bea", "Administrator");
    site_.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('D-EABC', 'C172', 'boss')");
    AddFlightEvent();
  }

  // A person the booking forms offer, with the mail address "<login_id>@club.test".
  void AddUser(const std::string& login_id, const std::string& last, const std::string& first,
               const std::string& group) {
    testing_support::NewUser user = testing_support::Person(login_id, last, first, group);
    user.user_type = "realuser";
    user.email_1 = login_id + "@club.test";
    testing_support::AddUser(site_, user);
  }

  void AddFlightEvent() {
    site_.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Flight', '#00FF00', 'boss')");
  }

  // A reservation row; gives its ID. Dates as "YYYY-MM-DD HH:MM:SS".
  long long AddReservation(const std::string& owner, const std::string& name, const std::string& start,
                           const std::string& end, const std::string& sign = "D-EABC", double qtimer = 1.0) {
    site_.Execute(
        "INSERT INTO Reservations (Login_Id, Reservation_Name, Date_Start, Date_End, Sign, Event, QTimer, QueueNr, "
        "QueueRefId) VALUES (?, ?, ?, ?, ?, 'Flight', ?, 1, 0)",
        owner, name, start, end, sign, qtimer);
    return LastId("Reservations");
  }

  long long AddComment(const std::string& owner, const std::string& start, const std::string& end,
                       const vb::Variant& notes) {
    site_.Execute("INSERT INTO Comments (Login_Id, Date_Start, Date_End, Notes) VALUES (?, ?, ?, ?)", owner, start, end,
                  notes);
    return LastId("Comments");
  }

  // Page texts 1.. of a page in Texts_Eng, the next row ending the list.
  void SetTexts(const std::vector<std::string>& texts, const std::string& page = "reservation_edit") {
    testing_support::WritePageTexts(site_, page, texts);
  }

  long long LastId(const std::string& table) {
    db::Connection connection = site_.Connect();
    db::Recordset rows = connection.Execute("SELECT max(ID) AS Last FROM " + table);
    const long long id = rows.Field("Last").IsNull() ? 0 : std::stoll(rows.Field("Last").ToText());
    rows.Close();
    connection.Close();
    return id;
  }

  // The number of rows of a table.
  long long Rows(const std::string& table) {
    db::Connection connection = site_.Connect();
    db::Recordset rows = connection.Execute("SELECT count(*) AS N FROM " + table);
    const long long count = std::stoll(rows.Field("N").ToText());
    rows.Close();
    connection.Close();
    return count;
  }

  // One column of one row, as text ("null" for Null).
  std::string Column(const std::string& table, long long id, const std::string& column) {
    db::Connection connection = site_.Connect();
    db::Recordset rows = connection.Execute("SELECT " + column + " AS V FROM " + table + " WHERE ID = ?", id);
    const std::string value = rows.Eof() ? "missing" : rows.Field("V").IsNull() ? "null" : rows.Field("V").ToText();
    rows.Close();
    connection.Close();
    return value;
  }

  // A signed-in member with the display name the sign-in stores.
  static PageRequest Signed(const std::string& page, const std::string& user, const std::string& name) {
    PageRequest request = PageRequest::SignedIn(page, user);
    request.session.emplace_back("UserName", vb::Variant(name));
    return request;
  }

  FixtureSite site_;
};

// The text from block marker [first] up to (not including) marker [last]; "" when either is missing.
inline std::string Slice(const std::string& output, int first, int last) {
  const std::size_t from = output.find(Block(first));
  const std::size_t to = output.find(Block(last), from == std::string::npos ? 0 : from);
  if (from == std::string::npos || to == std::string::npos) return "";
  return output.substr(from, to - from);
}

// How often `needle` occurs in `text`.
inline int Count(const std::string& text, const std::string& needle) {
  int count = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++count;
  return count;
}

// The site of the booking form and its reply: the reservation pages' skin with the cell colours
// "Beige" and "DarkKhaki", the members "member" (Doe, Jane, group Member) and "boss" (Boss, Big, group
// Administrator) without mail addresses, the aircraft D-EABC and D-EXYZ and the event "Flight".
class BookingSite : public ReservationSite {
 protected:
  void SetUp() override {
    ReservationSkin("Beige", "DarkKhaki").WriteTo(site_);
    using testing_support::Person;
    for (testing_support::NewUser user :
         {Person("member", "Doe", "Jane"), Person("boss", "Boss", "Big", "Administrator")}) {
      user.user_type = "realuser";
      testing_support::AddUser(site_, user);
    }
    site_.Execute(
        "INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('D-EABC', 'C172', 'boss'), ('D-EXYZ', 'PA28', 'boss')");
    AddFlightEvent();
  }

  // Texts "T1" to "T<count>" of a page in Texts_Eng.
  void MarkTexts(const std::string& page, int count) {
    testing_support::WritePageTexts(site_, page, testing_support::MarkerTexts("T", count));
  }
};

}  // namespace reservations_test
