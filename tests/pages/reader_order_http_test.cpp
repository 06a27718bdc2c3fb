// tests/pages/reader_order_http_test.cpp: names, signs and events in five languages on every list
// that orders them, in the order a reader expects, and under the directory's letters.
//
// The whole site is served to an administrator on a club whose members are German, French,
// English, Italian and Spanish (accented initials, ligatures, a name written in small letters);
// each member has a booking on one day, of an item and an event whose names have accents too.
// Each page is checked whole (its doctype and its end) and the texts it lists stand in the
// reader's order: accented letters with their base letter, letter case deciding nothing.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/site_server.h"

namespace {

using testing_support::HttpReply;

struct Member {
  const char* last;
  const char* first;
};

// In the order a reader expects; a tie of the reader's order (Strauß and Strauss) broken alike on
// every page, and a name whose initial has no base letter A to Z (Þ) after them all.
constexpr Member kMembers[] = {{"adams", "Amy"},   {"Ärger", "Ulrich"},  {"Baker", "Bob"},    {"Ecuyer", "Luc"},
                               {"Éluard", "Paul"}, {"Müller", "Hans"},   {"Muñoz", "Ana"},    {"Núñez", "Begoña"},
                               {"Øberg", "Ola"},   {"Œuvray", "Éloïse"}, {"Öztürk", "Deniz"}, {"Rossi", "Niccolò"},
                               {"Ròsso", "Lia"},   {"Strauß", "Sepp"},   {"Strauss", "Sven"}, {"Zeller", "Zoe"},
                               {"Zúñiga", "Inés"}, {"Þórsdóttir", "Sif"}};
constexpr const char* kSigns[] = {"Alpha", "ärtemis", "Delta", "Écho", "Öskar", "Zulu"};
constexpr const char* kEvents[] = {"Ärztetag", "Ballon", "Écolage", "Eis", "Øresund", "Zeltlager"};

std::string Shown(const Member& member) { return std::string(member.last) + ", " + member.first; }

std::vector<std::string> MemberNames() {
  std::vector<std::string> names;
  for (const Member& member : kMembers) names.push_back(Shown(member));
  return names;
}

// The club: the members, the items and events, and one booking of each member on 12 December 2026,
// written in an order of their own (neither the reader's nor the reverse).
void AddClub(const testing_support::FixtureSite& site) {
  constexpr std::size_t kCount = std::size(kMembers);
  for (std::size_t i = 0; i < kCount; ++i) {
    const Member& member = kMembers[(i * 7) % kCount];
    testing_support::NewUser user = testing_support::Person("m" + std::to_string(i), member.last, member.first);
    user.user_type = "realuser";
    testing_support::AddUser(site, user);
  }
  for (std::size_t i = 0; i < std::size(kSigns); ++i) {
    site.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES (?, 'C172', 'boss')", kSigns[(i * 5) % 6]);
    site.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES (?, '#006400', 'boss')", kEvents[(i * 5) % 6]);
  }
  for (std::size_t i = 0; i < kCount; ++i) {
    const std::size_t m = (i * 5) % kCount;
    const std::string hour = std::to_string(6 + i % 12);
    site.Execute(
        "INSERT INTO Reservations (Login_Id, Reservation_Name, Sign, Event, Date_Start, Date_End, QueueNr, QTimer) "
        "SELECT Login_Id, ?, ?, ?, ?, ?, 0, ? FROM Users WHERE Lastname = ? AND Firstname = ?",
        Shown(kMembers[m]), kSigns[m % 6], kEvents[m % 6],
        "2026-12-12 " + std::string(hour.size() == 1 ? "0" : "") + hour + ":00:00",
        "2026-12-12 " + std::string(hour.size() == 1 ? "0" : "") + hour + ":30:00", static_cast<double>(i),
        kMembers[m].last, kMembers[m].first);
  }
}

// "" when the page came whole (200, the doctype first, the document's end) and lists `texts` in
// this order after `from` (each found there, each after the one before); else what is wrong.
std::string ListsInOrder(const HttpReply& reply, const std::vector<std::string>& texts, const std::string& from = "") {
  if (reply.status != 200 || !reply.body.starts_with("<!DOCTYPE html>") ||
      reply.body.find("</html>") == std::string::npos)
    return "not a whole page: " + std::to_string(reply.status) + " " + reply.body.substr(0, 200);
  std::size_t at = from.empty() ? 0 : reply.body.find(from);
  if (at == std::string::npos) return "no " + from;
  std::string faults;
  for (const std::string& text : texts) {
    const std::size_t found = reply.body.find(text, at);
    if (found == std::string::npos) {
      faults += text + (reply.body.find(text) == std::string::npos ? " missing; " : " out of order; ");
      continue;
    }
    at = found + text.size();
  }
  return faults;
}

class ReaderOrderHttp : public ::testing::Test {
 protected:
  static bool Filled(const testing_support::FixtureSite& site) {
    AddClub(site);
    return true;
  }
  // Opens a page as a link of the home page does.
  HttpReply Open(const std::string& target) {
    testing_support::Browser& browser = served_.Client();
    return browser.Get(target, {{"Referer", browser.Address("/home.asp")}});
  }

  testing_support::FixtureSite site_;
  bool filled_ = Filled(site_);
  testing_support::AdministratorSite served_{site_, "reader-order"};
};

TEST_F(ReaderOrderHttp, EveryListOrdersNamesSignsAndEventsAsAReaderDoes) {
  const std::vector<std::string> names = MemberNames();
  std::vector<std::string> descending = names;
  std::reverse(descending.begin(), descending.end());
  const std::vector<std::string> signs(std::begin(kSigns), std::end(kSigns));
  const std::vector<std::string> events(std::begin(kEvents), std::end(kEvents));
  std::vector<std::string> signs_descending = signs, events_descending = events;
  std::reverse(signs_descending.begin(), signs_descending.end());
  std::reverse(events_descending.begin(), events_descending.end());
  struct Case {
    std::string address;
    std::vector<std::string> order;
    std::string from;  // where the list starts on the page ("" its beginning)
  };
  const std::string calendar = "/calendar.asp?calendardate=12/12/2026&yaxis=";
  const Case cases[] = {
      {"/user_main.asp?view=ALLE&format=list", names},
      {"/user_main.asp?view=ALLE&format=list&orderby=Name_Up", descending},
      {"/user_main.asp?view=ALLE&format=card", names},
      {"/reservation_view.asp?orderby=Reservation_Name_Down", names},
      {"/reservation_view.asp?orderby=Reservation_Name_Up", descending},
      {"/reservation_view.asp?orderby=Sign_Down", signs, "<tbody"},
      {"/reservation_view.asp?orderby=Sign_Up", signs_descending, "<tbody"},
      {"/reservation_view.asp?orderby=Event_Down", events, "<tbody"},
      {"/reservation_view.asp?orderby=Event_Up", events_descending, "<tbody"},
      {calendar + "day_reservation_name", names},
      {calendar + "month_reservation_name", names},
      {calendar + "day_sign", signs, "<tbody"},
      {calendar + "day_event", events, "<tbody"},
      {calendar + "month_sign", signs, "<tbody"},
      {calendar + "month_event", events, "<tbody"},
      {"/event_view.asp", events},
      {"/item_view.asp?orderby=Sign_Down", signs},
      {"/item_view.asp?orderby=Sign_Up", signs_descending},
      {"/group_settings.asp?GroupBox=Member", names},
      {"/reservation_add.asp", names},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(ListsInOrder(Open(c.address), c.order, c.from), "");
  }
}

TEST_F(ReaderOrderHttp, TheDirectorysLettersListTheNamesFiledUnderThem) {
  struct Case {
    const char* letter;
    std::vector<std::string> names;  // in order
  };
  const Case cases[] = {
      {"A", {"adams, Amy", "Ärger, Ulrich"}},
      {"a", {"adams, Amy", "Ärger, Ulrich"}},
      {"E", {"Ecuyer, Luc", "Éluard, Paul"}},
      {"M", {"Müller, Hans", "Muñoz, Ana"}},
      {"N", {"Núñez, Begoña"}},
      {"O", {"Øberg, Ola", "Œuvray, Éloïse", "Öztürk, Deniz"}},
      {"R", {"Rossi, Niccolò", "Ròsso, Lia"}},
      {"Z", {"Zeller, Zoe", "Zúñiga, Inés"}},
      {"S", {"Strauß, Sepp", "Strauss, Sven"}},
      {"T", {"Þórsdóttir, Sif"}},
      {"B", {"Baker, Bob"}},
      {"C", {}},
  };
  const std::vector<std::string> all = MemberNames();
  for (const Case& c : cases) {
    for (const char* format : {"list", "card"}) {
      const std::string address = std::string("/user_main.asp?view=") + c.letter + "&format=" + format;
      SCOPED_TRACE(address);
      const HttpReply page = Open(address);
      EXPECT_EQ(ListsInOrder(page, c.names), "");
      for (const std::string& name : all) {
        if (std::find(c.names.begin(), c.names.end(), name) != c.names.end()) continue;
        EXPECT_EQ(page.body.find(name), std::string::npos) << name << " is not filed under " << c.letter;
      }
    }
  }
}

}  // namespace
