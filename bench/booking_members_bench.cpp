// bench/booking_members_bench.cpp: the server time of reservation_add_reply.asp booking a free slot
// under Restrict_Reservation (the posted person must be one the form lists) with 200 and with 2,000
// members, and of the booking form reservation_add.asp, whose person chooser lists every member in
// name order, with as many, in alternated batches, with the ratio of the two in wall-clock and in
// the page thread's processor time, and the machine's load average before and after. Measures and
// prints; never fails. Run it pinned to one processor (taskset -c 2
// build/bench/booking_members_bench), so that both sites meet the same machine; the medians of two
// builds' runs side by side compare the builds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "alternated.h"
#include "machine.h"
#include "booking_post.h"
#include "platform/db/connection.h"
#include "support/page_kit.h"

namespace {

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
  double BookFreeSlot(bench::BatchTimes& processor_times, const std::string& label) {
    const bench::BookingTime time = bench::TimeBooking(site_, "Member7, First7", "D-EONE; C172");
    processor_times.Add(label, time.cpu * 1000);
    site_.Execute("DELETE FROM Reservations");
    return time.wall;
  }

  // The booking form as the member opens it from the menu; the page's time. A form without its
  // chooser's last member is told on stderr.
  double OpenForm(bench::BatchTimes& processor_times, const std::string& label, const std::string& last) {
    const testing_support::PageRequest request = testing_support::PageRequest::SignedIn("reservation_add", "member");
    testing_support::PageRun run;
    const bench::BookingTime time = bench::TimePage(site_, request, run);
    processor_times.Add(label, time.cpu * 1000);
    if (run.failed() || run.output.find(last) == std::string::npos)
      std::fprintf(stderr, "booking form without %s: %s %s\n", last.c_str(), run.error.c_str(), run.redirect.c_str());
    return time.wall;
  }

 private:
  testing_support::FixtureSite site_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("load average before: %s\n", bench::LoadAverage().c_str());
  // Both sites are made before the first batch, so that no batch pays for a site.
  MembersSite small(200);
  MembersSite large(2000);
  bench::BatchTimes times;
  bench::BatchTimes processor_times;  // per booking
  bench::RegisterAlternated(times, "BM_BookInAMembersName",
                            {{"200", [&] { return small.BookFreeSlot(processor_times, "200"); }},
                             {"2000", [&] { return large.BookFreeSlot(processor_times, "2000"); }}},
                            8, 40);
  bench::BatchTimes form_times;
  bench::BatchTimes form_processor_times;
  bench::RegisterAlternated(
      form_times, "BM_BookingForm",
      {{"200", [&] { return small.OpenForm(form_processor_times, "200", "Member199, First199"); }},
       {"2000", [&] { return large.OpenForm(form_processor_times, "2000", "Member1999, First1999"); }}},
      8, 40);
  benchmark::RunSpecifiedBenchmarks();
  times.PrintRatio("A booking in a member's name, 2,000 against 200 members, wall clock", "2000", "200");
  processor_times.PrintRatio("The same bookings' processor time (median of the bookings)", "2000", "200");
  form_times.PrintRatio("The booking form, 2,000 against 200 members, wall clock", "2000", "200");
  form_processor_times.PrintRatio("The same forms' processor time (median of the forms)", "2000", "200");
  std::printf("load average after: %s\n", bench::LoadAverage().c_str());
  benchmark::Shutdown();
  return 0;
}
