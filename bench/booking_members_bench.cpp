// bench/booking_members_bench.cpp: the server time of reservation_add_reply.asp booking a free slot
// under Restrict_Reservation (the posted person must be one the form lists) with 200 and with 2,000
// members, in alternated batches, with the ratio of the two and the machine's load average before
// and after. Measures and prints; never fails. Run it pinned to one processor
// (taskset -c 2 build/bench/booking_members_bench), so that both sites meet the same machine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "alternated.h"
#include "platform/db/connection.h"
#include "support/page_kit.h"
#include "support/page_runner.h"

namespace {

std::string LoadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// A fixture site with `members` real users besides the booking member "member" (Doe, Jane), who
// may book in anybody's name (S on the users), one item and the event Flight.
class MembersSite {
 public:
  explicit MembersSite(int members) {
    testing_support::NewUser member = testing_support::Person("member", "Doe", "Jane");
    member.user_type = "realuser";
    testing_support::AddUser(site_, member);
    site_.Execute("UPDATE Program_Settings SET Restrict_Reservation = 1, MailComponent = ''");
    site_.Execute("UPDATE Group_Rights SET Menuitem6 = 'VS' WHERE UserGroup = 'Member'");
    site_.Execute("INSERT INTO Events (Event, Color) VALUES ('Flight', '#00FF00')");
    site_.Execute("INSERT INTO Aircrafts (Sign, Type) VALUES ('D-EONE', 'C172')");
    db::Connection connection = site_.Connect();
    db::Transaction transaction = connection.BeginTransaction();
    for (int i = 0; i < members; ++i) {
      const std::string n = std::to_string(i);
      connection.Execute(
          "INSERT INTO Users (Login_Id, Lastname, Firstname, Middlename, UserGroup, UserLanguage, UserType) "
          "VALUES (?, ?, ?, '', 'Member', '_Eng', 'realuser')",
          "m" + n, "Member" + n, "First" + n);
    }
    transaction.Commit();
  }

  // One booking of D-EONE on 3 April 2029, 10:00 to 12:00 in a member's name; the page's time. The
  // booking is deleted afterwards, untimed.
  double BookFreeSlot() {
    testing_support::PageRequest request = testing_support::PageRequest::SignedIn("reservation_add_reply", "member");
    request.blocks = 287;
    request.headers = {{"Referer", "http://club.test/reservation_add.asp"}};
    request.form = {{"Reservation_Name", "Member7, First7"},
                    {"Date_Day_Start", "3"},
                    {"Date_Month_Start", "4"},
                    {"Date_Year_Start", "2029"},
                    {"Time_Hour_Start", "10"},
                    {"Time_Minute_Start", "00"},
                    {"Date_Day_End", "Tag"},
                    {"Date_Month_End", "Monat"},
                    {"Date_Year_End", "Jahr"},
                    {"Time_Hour_End", "12"},
                    {"Time_Minute_End", "00"},
                    {"Event", "Flight"},
                    {"Sign", "D-EONE; C172"},
                    {"Notes", ""}};
    testing_support::PageRun run;
    const double seconds = bench::SecondsOf([&] { run = testing_support::RunPage(site_, request); });
    if (run.failed() || !run.redirect.empty()) {
      std::fprintf(stderr, "booking failed: %s %s\n", run.error.c_str(), run.redirect.c_str());
    }
    site_.Execute("DELETE FROM Reservations");
    return seconds;
  }

 private:
  testing_support::FixtureSite site_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("load average before: %s\n", LoadAverage().c_str());
  // Both sites are made before the first batch, so that no batch pays for a site.
  MembersSite small(200);
  MembersSite large(2000);
  bench::BatchTimes times;
  bench::RegisterAlternated(times, "BM_BookInAMembersName",
                            {{"200", [&small] { return small.BookFreeSlot(); }},
                             {"2000", [&large] { return large.BookFreeSlot(); }}},
                            8, 40);
  benchmark::RunSpecifiedBenchmarks();
  times.PrintRatio("A booking in a member's name, 2,000 against 200 members", "2000", "200");
  std::printf("load average after: %s\n", LoadAverage().c_str());
  benchmark::Shutdown();
  return 0;
}
