// tests/reservations/check_list_fixture.h: a fixture site for the reservation pages' outputs.
//
// The selected skin gets short values (font "FF", size "2", font colour "Fuchsia", menu colour
// "Maroon", cells "Beige"/"DarkKhaki") so that expected outputs stay readable; the pages' texts are "t1", "t2", ...
// The member "member" (Doe, Jane) belongs to "Member" (sees every reservation); "own" (Roe,
// Rick) to "Own", which sees only its own; "boss" to "Administrator". Reservations are added
// with their id, person, item, period and queue values. ListPage runs the reservation list on it.
#pragma once

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/page_kit.h"
#include "support/page_runner.h"

namespace check_list_test {

using namespace testing_support::page_test;

struct Booking {
  long long id;
  std::string name;      // Reservation_Name
  std::string login_id;  // Login_Id
  std::string sign;      // Sign
  std::string start;     // Date_Start, "YYYY-MM-DD HH:MM:SS"
  std::string end;       // Date_End
  std::string event = "Solo";
  long long queue_nr = 1;
  double qtimer = 0;  // booking stamp; 0 gives the id
};

class CheckListSite : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::PlainSkin()
        .Set("Background_Image", "sky.jpg")
        .Set("Title_Color", "Teal")
        .Set("Font_Color", "Fuchsia")
        .Set("Bright_Cell_Color", "Beige")
        .Set("Dark_Cell_Color", "DarkKhaki")
        .Set("Supporter_Eng", "")
        .Set("Copyright", "")
        .Set("Restrict_Reservation", 1)
        .Set("MailComponent", "")
        .WriteTo(site_);
    testing_support::SetGroupRights(site_, "Own", {{2, "V"}});
    AddUser("member", "Doe", "Jane", "Member");
    AddUser("own", "Roe", "Rick", "Own");
    AddUser("boss", "Boss", "Bea", "Administrator");
  }

  void AddUser(const std::string& login_id, const std::string& last, const std::string& first,
               const std::string& group) {
    testing_support::AddUser(site_, testing_support::Person(login_id, last, first, group));
  }

  void Add(const Booking& b) {
    site_.Execute(
        "INSERT INTO Reservations (ID, Reservation_Name, Login_Id, Sign, Date_Start, Date_End, Event, QueueNr, "
        "QueueRefId, QTimer, Update_Date) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '2026-01-02 03:04:05')",
        b.id, b.name, b.login_id, b.sign, b.start, b.end, b.event, b.queue_nr, b.id,
        b.qtimer == 0 ? static_cast<double>(b.id) : b.qtimer);
  }

  // The page's texts "t1" to "t<count>" in Texts_Eng.
  void NumberTexts(const std::string& page, int count) {
    testing_support::WritePageTexts(site_, page, testing_support::MarkerTexts("t", count));
  }

  // A signed-in user with the display name of its Users row.
  static PageRequest SignedIn(const std::string& page, const std::string& user, const std::string& display_name,
                              int blocks) {
    PageRequest request = PageRequest::SignedIn(page, user);
    request.session.emplace_back("UserName", vb::Variant(display_name));
    request.blocks = blocks;
    return request;
  }

  // One text column of the rows a query gives, "|"-joined per row.
  std::vector<std::string> Column(const std::string& sql) {
    db::Connection connection = site_.Connect();
    db::Recordset rows = connection.Execute(sql);
    std::vector<std::string> values;
    for (; !rows.Eof(); rows.MoveNext()) values.push_back(rows.Field(0).IsNull() ? "null" : rows.Field(0).ToText());
    return values;
  }

  FixtureSite site_;
};

// The default order ("") and the list's ten sort keys.
inline const std::string kListOrders[] = {"",
                                          "Reservation_Name_Up",
                                          "Reservation_Name_Down",
                                          "Date_Start_Up",
                                          "Date_Start_Down",
                                          "Date_End_Up",
                                          "Date_End_Down",
                                          "Sign_Up",
                                          "Sign_Down",
                                          "Event_Up",
                                          "Event_Down"};

// The reservation list's page run in-process: the site above with the list's texts numbered, and
// the ids of the rows a run lists.
class ListPage : public CheckListSite {
 protected:
  void SetUp() override {
    CheckListSite::SetUp();
    NumberTexts("reservation_view", 22);
  }
  PageRun List(const std::vector<std::pair<std::string, std::string>>& query, const std::string& user = "member",
               const std::string& name = "Doe, Jane") {
    PageRequest request = SignedIn("reservation_view", user, name, Blocks());
    request.query = query;
    return RunPage(site_, request);
  }
  // The statements one run of the list starts; the run must not fail.
  long long ListStatements(const std::vector<std::pair<std::string, std::string>>& query,
                           const std::string& user = "member", const std::string& name = "Doe, Jane") {
    const long long before = db::StatementsStarted(site_.DatabaseFile());
    const PageRun run = List(query, user, name);
    EXPECT_FALSE(run.failed()) << run.error;
    return db::StatementsStarted(site_.DatabaseFile()) - before;
  }
  static int Blocks() {
    static const int blocks = testing_support::PageBlockCount("reservation_view");
    return blocks;
  }
  // The ids of the listed rows, in order (from the row blocks 339 and 340 or 349).
  static std::vector<std::string> Ids(const std::string& output) {
    static const std::regex kRow(R"(\[341\](?:\[342\]|\[351\])(\d+))");
    std::vector<std::string> ids;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), kRow); it != std::sregex_iterator(); ++it) {
      ids.push_back((*it)[1]);
    }
    return ids;
  }
};

// The text between two markers of an output ("" when either is missing).
inline std::string Between(const std::string& output, const std::string& from, const std::string& to) {
  const std::size_t start = output.find(from);
  if (start == std::string::npos) return "";
  const std::size_t end = output.find(to, start + from.size());
  if (end == std::string::npos) return "";
  return output.substr(start, end + to.size() - start);
}

}  // namespace check_list_test
