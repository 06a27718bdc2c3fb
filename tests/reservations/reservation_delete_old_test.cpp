// tests/reservations/reservation_delete_old_test.cpp: reservation_delete_old.asp in-process.
//
// The day arithmetic against rows that end around the limit (dates relative to today), the
// admission of administrators only, and the refusal of an age limit that is no whole number of 0
// or more.
#include <cmath>

#include "platform/vb/dates.h"
#include "reservations/reservation_delete_old.h"
#include "check_list_fixture.h"

namespace check_list_test {
namespace {

// "YYYY-MM-DD HH:MM:SS" of today's midnight plus `days` days and `seconds` seconds.
std::string DayText(int days, int seconds) {
  const vb::DateFields f = vb::ToFields(vb::DateTime{std::floor(vb::Now().serial) + days + seconds / 86400.0});
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute, f.second);
  return text;
}

class DeleteOld : public CheckListSite {
 protected:
  // Rows named by when they end: n days before today at the given time; "null" has no end.
  void SetUp() override {
    CheckListSite::SetUp();
    AddRows();
  }
  void AddRows() {
    site_.Execute("DELETE FROM Reservations");
    site_.Execute("DELETE FROM Comments");
    const std::pair<const char*, std::string> ends[] = {
        {"today 00:00", DayText(0, 0)},
        {"yesterday 23:59", DayText(-1, 86340)},
        {"30 days ago 00:00", DayText(-30, 0)},
        {"30 days ago 23:59", DayText(-30, 86340)},
        {"31 days ago 23:59", DayText(-31, 86340)},
        {"later today", DayText(0, 86340)},
    };
    long long id = 1;
    for (const auto& [name, end] : ends) {
      Add({id++, name, "member", "HB-A", end, end});
      site_.Execute("INSERT INTO Comments (Notes, Date_End) VALUES (?, ?)", name, end);
    }
    site_.Execute("INSERT INTO Reservations (Reservation_Name) VALUES ('null')");
    site_.Execute("INSERT INTO Comments (Notes) VALUES ('null')");
  }
  PageRun Purge(const std::string& days, bool admin = true) {
    PageRequest request = PageRequest::SignedIn("reservation_delete_old", "member");
    if (admin) request.session.emplace_back("Admin_ID", vb::Variant("boss"));
    request.query = {{"days", days}};
    request.blocks = 1;
    return RunPage(site_, request);
  }
  std::vector<std::string> Reservations() { return Column("SELECT Reservation_Name FROM Reservations ORDER BY ID"); }
  std::vector<std::string> Comments() { return Column("SELECT Notes FROM Comments ORDER BY ID"); }
};

TEST_F(DeleteOld, CountsCalendarDaysWhateverTheTime) {
  struct Row {
    const char* days;
    std::vector<std::string> kept;
  } const rows[] = {
      {"30", {"today 00:00", "yesterday 23:59", "30 days ago 00:00", "30 days ago 23:59", "later today", "null"}},
      {" 30 ", {"today 00:00", "yesterday 23:59", "30 days ago 00:00", "30 days ago 23:59", "later today", "null"}},
      {"99999",
       {"today 00:00", "yesterday 23:59", "30 days ago 00:00", "30 days ago 23:59", "31 days ago 23:59", "later today",
        "null"}},
      {"0", {"today 00:00", "later today", "null"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.days);
    AddRows();
    const PageRun run = Purge(row.days);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, "home.asp");
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(Reservations(), row.kept);
    EXPECT_EQ(Comments(), row.kept);
  }
}

// A reservation that waited behind a purged one holds its slot after the purge.
TEST_F(DeleteOld, RequeuesWhoWaitedBehindAPurgedReservation) {
  site_.Execute("DELETE FROM Reservations");
  Add({1, "ended", "member", "HB-A", DayText(-1, 72000), DayText(-1, 86340)});
  Add({2, "waiting", "member", "HB-A", DayText(-1, 75600), DayText(0, 86340)});
  site_.Execute("UPDATE Reservations SET QTimer = ID, QueueNr = ID, QueueRefId = 1");
  const PageRun run = Purge("0");
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Reservations(), std::vector<std::string>{"waiting"});
  EXPECT_EQ(Column("SELECT QueueNr FROM Reservations"), std::vector<std::string>{"1"});
}

// Without an administrator nothing is deleted; an age limit that is no whole number of 0 or more
// (a negative one would reach into the future) deletes nothing and shows the page's block.
TEST_F(DeleteOld, RefusesNonAdministratorsAndBadLimits) {
  const PageRun member = Purge("0", false);
  EXPECT_EQ(member.redirect, "view_denied.asp");
  for (const char* days : {"", "-1", "x", "1.5", "3 0"}) {
    SCOPED_TRACE(days);
    const PageRun run = Purge(days);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, "");
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.output, DocumentStart() + "[0]");  // the page is English
  }
  EXPECT_EQ(Reservations().size(), 7u);
  EXPECT_EQ(Comments().size(), 7u);
}

TEST(AgeLimit, WholeNumbersOfZeroOrMore) {
  using pelko::reservations::ReadAgeLimit;
  EXPECT_EQ(ReadAgeLimit(" 30 "), 30);
  EXPECT_EQ(ReadAgeLimit("0"), 0);
  EXPECT_EQ(ReadAgeLimit("-1"), std::nullopt);
  EXPECT_EQ(ReadAgeLimit("99999999999999999999"), std::nullopt);
  EXPECT_EQ(ReadAgeLimit("12abc"), std::nullopt);
}

}  // namespace
}  // namespace check_list_test
