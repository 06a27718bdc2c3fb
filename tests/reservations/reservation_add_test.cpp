// tests/reservations/reservation_add_test.cpp: reservation_add.asp in-process.
//
// The exits, the defaults of the period lists (link, re-post, 12 hours later), the latest
// reservation's item and event, the recurrence rows on request, the person list, the hidden items
// and the submit part, read from the marker template's block numbers.
#include <string>
#include <vector>

#include "reservation_fixture.h"
#include "platform/vb/dates.h"

namespace reservations_test {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The block that opens the selected form of each period list.
constexpr int kStartDay = 207, kStartMonth = 217, kStartYear = 227, kStartHour = 239, kStartMinute = 249;
constexpr int kEndDay = 273, kEndMonth = 283, kEndYear = 293, kEndHour = 307, kEndMinute = 317;

// The value written after block n, up to block n + 1 ("" when block n is not followed by a value).
std::string After(const PageRun& run, int n) {
  const std::string open = Block(n);
  const std::size_t at = run.output.find(open);
  if (at == std::string::npos) return "-";
  const std::size_t from = at + open.size();
  return run.output.substr(from, run.output.find('[', from) - from);
}

std::size_t run_count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::string Period(const PageRun& run) {
  return After(run, kStartDay) + "." + After(run, kStartMonth) + "." + After(run, kStartYear) + " " +
         After(run, kStartHour) + ":" + After(run, kStartMinute) + " - " + After(run, kEndDay) + "." +
         After(run, kEndMonth) + "." + After(run, kEndYear) + " " + After(run, kEndHour) + ":" + After(run, kEndMinute);
}

class ReservationAdd : public BookingSite {
 protected:
  PageRun Open(const Fields& query = {}, const std::string& user = "member") {
    PageRequest request = PageRequest::SignedIn("reservation_add", user);
    for (const auto& [name, value] : query) request.query.emplace_back(name, value);
    return RunPage(site_, request);
  }
};

TEST_F(ReservationAdd, Exits) {
  testing_support::AddUser(site_, {.login_id = "guest", .group = "Guests"});
  site_.Execute("INSERT INTO Group_Rights (UserGroup, Menuitem1) VALUES ('Guests', 'SIUD')");
  PageRequest signed_out = PageRequest::SignedIn("reservation_add", "member");
  signed_out.session.clear();
  EXPECT_EQ(RunPage(site_, signed_out).redirect, "loggedout.asp");
  EXPECT_EQ(Open({}, "guest").redirect, "view_denied.asp");
  EXPECT_EQ(Open({}, "nobody").redirect, "default.asp");
  EXPECT_EQ(Open({}, "member").redirect, "");
}

TEST_F(ReservationAdd, PeriodDefaults) {
  const int year = vb::Year(vb::Date());
  const std::string next = std::to_string(year + 1);
  // A re-post of the form starting 5.6. next year at 09:00, with `more` fields.
  const auto reposted = [&next](const Fields& more) {
    Fields fields = {{"repeat", "x"},           {"Date_Day_Start", "5"},  {"Date_Month_Start", "6"},
                     {"Date_Year_Start", next}, {"Time_Hour_Start", "9"}, {"Time_Minute_Start", "0"}};
    fields.insert(fields.end(), more.begin(), more.end());
    return fields;
  };
  struct Row {
    const char* name;
    Fields query;
    std::string period;
  } const rows[] = {
      {"a link with day and time",
       {{"date", "3/4/" + next}, {"day_time", "14:30"}},
       "3.4." + next + " 14:30 - 4.4." + next + " 02:30"},
      {"across the year's end",
       {{"date", "31/12/" + next}, {"day_time", "18:00"}},
       "31.12." + next + " 18:00 - 1.1." + std::to_string(year + 2) + " 06:00"},
      {"29 February", {{"date", "28/2/2028"}, {"day_time", "14:00"}}, "28.2.2028 14:00 - 29.2.2028 02:00"},
      {"a minute that is no option",
       {{"date", "3/4/" + next}, {"day_time", "10:07"}},
       "3.4." + next + " 10:- - 3.4." + next + " 22:-"},
      {"a re-post with its own end day",
       reposted({{"Date_Day_End", "15"},
                 {"Date_Month_End", "Monat"},
                 {"Date_Year_End", "Jahr"},
                 {"Time_Hour_End", "11"},
                 {"Time_Minute_End", "30"}}),
       "5.6." + next + " 09:00 - 15.-.- 11:30"},
      {"a re-post with the end placeholders: 12 hours later",
       reposted({{"Date_Day_End", "Tag"},
                 {"Date_Month_End", "Monat"},
                 {"Date_Year_End", "Jahr"},
                 {"Time_Hour_End", "11"},
                 {"Time_Minute_End", "30"}}),
       "5.6." + next + " 09:00 - 5.6." + next + " 21:00"},
      {"the link's time wins over a re-posted one", reposted({{"Date_Day_End", "Tag"}, {"day_time", "13:00"}}),
       "5.6." + next + " 13:00 - 6.6." + next + " 01:00"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const PageRun run = Open(row.query);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Period(run), row.period);
  }
  // Without link or re-post: today 08:00 to 20:00.
  const vb::DateTime today = vb::Date();
  const std::string day =
      std::to_string(vb::Day(today)) + "." + std::to_string(vb::Month(today)) + "." + std::to_string(vb::Year(today));
  EXPECT_EQ(Period(Open()), day + " 08:00 - " + day + " 20:00");
}

// The calendar's day links are written in the settings row's date order and read back in it; a
// past day keeps its year, offered among the years so that the form posts it.
TEST_F(ReservationAdd, LinkDayReadInTheSettingsOrder) {
  const std::string next = std::to_string(vb::Year(vb::Date()) + 1);
  const std::string past = std::to_string(vb::Year(vb::Date()) - 2);
  struct Row {
    const char* name;
    bool english;
    std::string date;
    std::string day;
  } const rows[] = {
      {"day first", false, "12/5/" + next, "12.5." + next},
      {"month first", true, "12/5/" + next, "5.12." + next},
      {"month first, a day past the twelfth", true, "12/20/" + next, "20.12." + next},
      {"a past year, day first", false, "3/4/" + past, "3.4." + past},
      {"a past year, month first", true, "4/3/" + past, "3.4." + past},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    site_.Execute("UPDATE Program_Settings SET English_Date_Format = ?", row.english ? 1 : 0);
    const PageRun run = Open({{"date", row.date}, {"day_time", "10:00"}});
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(After(run, kStartDay) + "." + After(run, kStartMonth) + "." + After(run, kStartYear), row.day);
    EXPECT_EQ(After(run, kEndYear), row.day.substr(row.day.rfind('.') + 1));
  }
}

TEST_F(ReservationAdd, LatestReservationGivesItemAndEvent) {
  site_.Execute("INSERT INTO Events (Event, Color) VALUES ('Training', '#0000FF')");
  site_.Execute(
      "INSERT INTO Reservations (Reservation_Name, Sign, Event, Date_Start, Date_End) VALUES "
      "('Doe, Jane', 'D-EXYZ', 'Training', '2031-05-01 10:00:00', '2031-05-01 12:00:00'), "
      "('Doe, Jane', 'D-EABC', 'Flight', '2031-04-01 10:00:00', '2031-04-01 12:00:00'), "
      "('Doe, Jane', 'D-EGONE', 'Flight', '2032-01-01 10:00:00', '2032-01-01 12:00:00')");
  site_.Execute("UPDATE Group_Rights SET Menuitem4 = 'VS' WHERE UserGroup = 'Member'");
  const PageRun run = Open();
  ASSERT_FALSE(run.failed()) << run.error;
  // The selected forms: the event's (434: name) and the item's (453: value).
  EXPECT_EQ(After(run, 437), "Training");
  EXPECT_EQ(After(run, 456), "D-EXYZ; PA28");
  // A re-post with empty event and item selects neither.
  const PageRun repost = Open({{"repeat", "true"}, {"event", ""}, {"sign", ""}});
  EXPECT_EQ(After(repost, 437), "-");
  EXPECT_EQ(After(repost, 456), "-");
}

TEST_F(ReservationAdd, RecurrenceRowsOnRequest) {
  MarkTexts("reservation_add", 33);
  struct Row {
    const char* repeat;
    bool lines;
  } const rows[] = {{"", false}, {"true", true}, {" true ", true}, {"TRUE", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.repeat);
    const PageRun run = Open({{"repeat", row.repeat}});
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.output.find("[19]T31[20]") != std::string::npos, row.lines);  // head script texts 31, 32
    EXPECT_EQ(run.output.find("[335]Beige[336]FF") != std::string::npos, row.lines);
    EXPECT_EQ(run.output.find("[329]FF[330]2[331]") == std::string::npos, row.lines);  // the switch
    // The event row takes the dark colour under the lines, the bright one otherwise.
    EXPECT_NE(run.output.find(std::string("[420]") + (row.lines ? "DarkKhaki" : "Beige") + "[421]FF"),
              std::string::npos);
  }
}

TEST_F(ReservationAdd, NameFieldAndItems) {
  site_.Execute("INSERT INTO Aircrafts (Sign, Type, Disabled) VALUES ('D-EOFF', 'C152', 'Guest,Member')");
  // Free text: the name as typed, escaped.
  const PageRun free_text = Open({{"repeat", "x"}, {"Reservation_Name", "O'Neil <b>"}});
  EXPECT_EQ(After(free_text, 185), "O&#39;Neil &lt;b&gt;");
  // The list of real users under Restrict_Reservation, the requester's name selected.
  site_.Execute("UPDATE Program_Settings SET Restrict_Reservation = 1");
  const PageRun list = Open();
  EXPECT_EQ(After(list, 188), "Doe, Jane");
  EXPECT_EQ(After(list, 191), "Boss, Big");  // with "S" on menu item 6 every real user, not selected
  // Three items read, one hidden from the member's group: three row blocks, two options.
  EXPECT_EQ(run_count(list.output, "[454]"), 3u);
  EXPECT_EQ(run_count(list.output, "[459]"), 2u);
  // The submit part only with "I" on menu item 1.
  EXPECT_NE(list.output.find("[489]"), std::string::npos);
  site_.Execute("UPDATE Group_Rights SET Menuitem1 = 'V' WHERE UserGroup = 'Member'");
  EXPECT_EQ(Open().output.find("[489]"), std::string::npos);
}

}  // namespace
}  // namespace reservations_test
