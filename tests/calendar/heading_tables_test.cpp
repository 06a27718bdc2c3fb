// tests/calendar/heading_tables_test.cpp: the members, items and value lists of the row headings
// kept between requests: a write by another program or through this process is seen by the next
// request, and a database made before their change counters gets them. The detail rows of the
// headings keep no source that was read anew, and reports run beside bookings leave the kept
// tables as they were.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "calendar/calendar_fixture.h"
#include "calendar/heading_tables.h"
#include "platform/db/connection.h"
#include "platform/db/guarded_query.h"
#include "support/other_program.h"

namespace calendar_test {
namespace {

using testing_support::OtherProgram;

class KeptHeadings : public CalendarSite {
 protected:
  void SetUp() override {
    CalendarSite::SetUp();
    site_.Execute(
        "UPDATE Group_Rights SET Menuitem16 = 'VS', Menuitem6 = 'VS', Menuitem9 = 'VS' "
        "WHERE UserGroup = 'Administrator'");
    // The detail labels of users and items: "L<n>" for text n; the user's private phone and the item's type named.
    for (int n = 1; n <= 40; ++n) {
      site_.Execute("UPDATE Texts_Eng SET user_add = ?, item_add = ? WHERE Id = ?", "L" + std::to_string(n),
                    "L" + std::to_string(n), n);
    }
    site_.Execute("UPDATE Texts_Eng SET user_add = 'Phone' WHERE Id = 19");
    site_.Execute("UPDATE Texts_Eng SET item_add = 'Type' WHERE Id = 4");
    site_.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('HB-ABC', 'C172', 'boss')");
    AddReservation("Doe, Jane", "member", "HB-ABC", "Flight", "2026-03-12 10:00:00", "2026-03-12 12:00:00");
  }
  std::string Members() { return Run(Boss({{"yaxis", "month_reservation_name"}})).output; }
  std::string Items() { return Run(Boss({{"yaxis", "month_sign"}})).output; }
  // The value list of signs that gives HB-ABC its colour.
  static std::string SignColourSql(const std::string& colour) {
    return "INSERT INTO DropDownValues (Sign) VALUES ('@:@option style=color:" + colour +
           "\xC2\xAC:\xC2\xAC"
           "HB-ABC@:@/option\xC2\xAC:\xC2\xAC')";
  }
};

TEST_F(KeptHeadings, WritesOfAnotherProgramAreSeenByTheNextRequest) {
  ASSERT_NE(Members().find("Phone"), std::string::npos);
  ASSERT_NE(Members().find("tel-555"), std::string::npos);
  ASSERT_NE(Items().find("C172"), std::string::npos);
  OtherProgram other(site_.DatabaseFile());

  other.Run("UPDATE Users SET Phone_Private = 'tel-777' WHERE Login_Id = 'member'");
  std::string out = Members();
  EXPECT_EQ(out.find("tel-555"), std::string::npos);
  EXPECT_NE(out.find("tel-777"), std::string::npos);

  // A member removed: the reservation keeps its row, under a heading without details.
  other.Run("DELETE FROM Users WHERE Login_Id = 'member'");
  out = Members();
  EXPECT_EQ(out.find("tel-777"), std::string::npos);
  EXPECT_NE(out.find("Doe, Jane[754]"), std::string::npos);

  other.Run("UPDATE Aircrafts SET Type = 'PA28'");
  out = Items();
  EXPECT_EQ(out.find("C172"), std::string::npos);
  EXPECT_NE(out.find("PA28"), std::string::npos);

  other.Run(SignColourSql("#FF0000"));
  EXPECT_NE(Items().find("#FF0000"), std::string::npos);
  other.Run("UPDATE DropDownValues SET Sign = replace(Sign, '#FF0000', '#00FF00')");
  out = Items();
  EXPECT_EQ(out.find("#FF0000"), std::string::npos);
  EXPECT_NE(out.find("#00FF00"), std::string::npos);

  // The detail labels are page texts, kept with them.
  other.Run("UPDATE Texts_Eng SET user_add = 'Telephone' WHERE Id = 19");
  other.Run(
      "INSERT INTO Users (Login_Id, Lastname, Firstname, Middlename, UserGroup, Phone_Private) "
      "VALUES ('member', 'Doe', 'Jane', '', 'Member', 'tel-888')");
  out = Members();
  EXPECT_NE(out.find("Telephone"), std::string::npos);
  EXPECT_NE(out.find("tel-888"), std::string::npos);
}

// A report run on the pooled handle, then bookings and deletions beside the item view with
// details, round after round: the headings' tables and labels stay the ones kept (the report is
// no change of the schema), so their detail rows are made once and kept once.
TEST_F(KeptHeadings, ReportsBesideBookingsKeepTheHeadingsAsTheyWere) {
  const auto report = [this] {
    db::Connection connection = site_.Connect();
    db::GuardedQuery query(connection, db::QueryPolicy{}, db::StatementAuthor::kMember);
    query.ForEachRow("SELECT count(*) AS A FROM Reservations", [](const db::RowView&) {});
  };
  ASSERT_NE(Items().find("C172"), std::string::npos);
  for (int round = 0; round < 30; ++round) {
    report();
    AddReservation("Doe, Jane", "member", "HB-ABC", "Flight", "2026-03-20 08:00:00", "2026-03-20 09:00:00");
    ASSERT_NE(Items().find("C172"), std::string::npos);
    site_.Execute("DELETE FROM Reservations WHERE Date_Start = '2026-03-20 08:00:00'");
    ASSERT_NE(Items().find("C172"), std::string::npos);
  }
  db::Connection connection = site_.Connect();
  EXPECT_EQ(pelko::calendar::KeptHeadingTables::Of(connection).ItemDetails().KeptCount(), 1U);
}

// Sources read anew (the labels after each change of the page texts) leave none of the old ones
// alive, and the detail rows kept stay bounded however many there were; a current source's rows
// are made once.
TEST(KeptDetailsTest, ASourceReadAnewIsNotKeptAlive) {
  using pelko::calendar::KeptDetails;
  KeptDetails kept;
  const auto table = std::make_shared<const int>(0);
  std::weak_ptr<const void> first_labels;
  for (int change = 0; change < 1000; ++change) {
    const auto labels = std::make_shared<const int>(change);
    if (change == 0) first_labels = labels;
    const KeptDetails::Sources sources{table, nullptr, labels, false};
    int made = 0;
    for (int request = 0; request < 2; ++request) {
      const auto rows = kept.Find(sources, 0, [&] {
        ++made;
        return pelko::calendar::DetailRows{{1, std::to_string(change), ""}};
      });
      ASSERT_EQ(rows->front().value, std::to_string(change));
    }
    EXPECT_EQ(made, 1) << change;
  }
  EXPECT_TRUE(first_labels.expired());
  EXPECT_LE(kept.KeptCount(), 128U);
}

// Requests on threads, each with sources of its own read anew again and again while the others
// read theirs: each is given the rows made from its own sources, never rows of a source that is
// gone, and the kept rows stay bounded.
TEST(KeptDetailsTest, RequestsOnThreadsGetTheRowsOfTheirOwnSources) {
  using pelko::calendar::KeptDetails;
  KeptDetails kept;
  const auto value_lists = std::make_shared<const int>(0);
  std::vector<std::thread> requests;
  std::atomic<int> wrong = 0;
  for (int thread = 0; thread < 4; ++thread) {
    requests.emplace_back([&, thread] {
      for (int change = 0; change < 500; ++change) {
        const std::string mark = std::to_string(thread) + "/" + std::to_string(change);
        const KeptDetails::Sources sources{std::make_shared<const std::string>(mark), value_lists,
                                           std::make_shared<const int>(change), thread % 2 == 0};
        for (std::size_t row = 0; row < 3; ++row) {
          const auto rows = kept.Find(sources, row, [&] {
            return pelko::calendar::DetailRows{{1, mark, std::to_string(row)}};
          });
          if (rows->front().value != mark || rows->front().colour != std::to_string(row)) ++wrong;
        }
      }
    });
  }
  for (std::thread& request : requests) request.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_LE(kept.KeptCount(), 128U);
}

TEST_F(KeptHeadings, WritesThroughThisProcessAreSeenToo) {
  ASSERT_NE(Members().find("tel-555"), std::string::npos);
  ASSERT_EQ(Items().find("#FF0000"), std::string::npos);
  site_.Execute("UPDATE Users SET Phone_Private = 'tel-777'");
  site_.Execute(SignColourSql("#FF0000"));
  EXPECT_NE(Members().find("tel-777"), std::string::npos);
  EXPECT_NE(Items().find("#FF0000"), std::string::npos);
}

TEST_F(KeptHeadings, ADatabaseMadeBeforeTheCountersGetsThem) {
  OtherProgram other(site_.DatabaseFile());
  other.Run("DROP VIEW Table_Changes");
  for (const char* table : {"Users", "Aircrafts", "DropDownValues"}) {
    for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
      other.Run(std::string("DROP TRIGGER Count_") + table + "_" + event);
    }
  }
  db::CloseIdleHandles(site_.DatabaseFile());

  ASSERT_NE(Members().find("tel-555"), std::string::npos);
  ASSERT_NE(Items().find("C172"), std::string::npos);
  other.Run("UPDATE Users SET Phone_Private = 'tel-777'");
  other.Run("UPDATE Aircrafts SET Type = 'PA28'");
  EXPECT_NE(Members().find("tel-777"), std::string::npos);
  EXPECT_NE(Items().find("PA28"), std::string::npos);

  // A trigger lost later (a table made anew by another program) is made again by the next request.
  other.Run("DROP TRIGGER Count_Users_UPDATE");
  EXPECT_NE(Members().find("tel-777"), std::string::npos);
  other.Run("UPDATE Users SET Phone_Private = 'tel-999'");
  EXPECT_NE(Members().find("tel-999"), std::string::npos);
}

// A counter that another program set to Null keeps nothing: the rows are read at each request.
TEST_F(KeptHeadings, ANullCounterKeepsNothing) {
  ASSERT_NE(Members().find("tel-555"), std::string::npos);
  OtherProgram other(site_.DatabaseFile());
  other.Run("UPDATE Table_Changes SET Users = NULL");
  EXPECT_NE(Members().find("tel-555"), std::string::npos);
  other.Run("UPDATE Users SET Phone_Private = 'tel-777'");
  EXPECT_NE(Members().find("tel-777"), std::string::npos);
  other.Run("UPDATE Users SET Phone_Private = 'tel-999'");
  EXPECT_NE(Members().find("tel-999"), std::string::npos);
}

}  // namespace
}  // namespace calendar_test
