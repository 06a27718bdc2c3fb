// tests/calendar/calendar_page_test.cpp: the calendar page around its views: the opening, the
// access guard, the header and details switch, the view chooser, the page-view notice, the
// closing, and a constant number of statements per view whatever the number of rows.
#include <gtest/gtest.h>

#include "calendar/calendar_fixture.h"
#include "platform/db/connection.h"

namespace calendar_test {
namespace {

class CalendarPage : public CalendarSite {};

TEST_F(CalendarPage, AGroupWithoutTheViewRightIsSentAway) {
  site_.Execute("UPDATE Group_Rights SET Menuitem16 = 'v' WHERE UserGroup = 'Member'");
  const PageRun run = Run(Member());
  EXPECT_EQ(run.redirect, "view_denied.asp");
}

TEST_F(CalendarPage, OpeningHeadAndHeading) {
  site_.Execute("UPDATE Texts_Eng SET Calendar = ? WHERE Id = 34", "Don#:#t\r\nchange");
  const PageRun run = Run(Member());
  EXPECT_EQ(run.output.substr(0, run.output.find("[17]")),
            Blocks(0, 8) + DocumentStart() +
                "[10]Don&#39;t\r\nchange[11]Delete[12]Delete series[13]RF[14]5[15]RoyalBlue[16]" +
                // The title follows the session's language: the month and view shown, then the
                // calendar settings' own page title.
                "March 2026 by week \u2013 PT");
  EXPECT_NE(run.output.find("[160][161]Maroon[162]FF[163]2[164]Reservation calendar[165]"), std::string::npos);
  bool no_cache = false;
  for (const auto& [name, value] : run.headers) no_cache |= name == "cache-control" && value == "no-cache";
  EXPECT_TRUE(no_cache);
}

TEST_F(CalendarPage, HeaderDetailsSwitchAndChooser) {
  PageRun run = Run(Member({{"month", "05"}, {"year", "2026"}, {"yaxis", "month_event"}}));
  EXPECT_NE(run.output.find("[192]FF[193]2[194]Head[195][196]05[197]2026[198]10%2F3%2F2026[199]month%5Fevent[200]FF"
                            "[201]2[202]Hide details[203][212]"),
            std::string::npos);
  EXPECT_NE(run.output.find("[1000][1001][1002]by[1003]event"), std::string::npos);  // the chosen option is marked
  EXPECT_NE(run.output.find("[1020]true[1021]10/3/"
                            "2026[1022]05[1023]2026[1024]05;2026[1025]3[1026]FF[1027]2[1028]Foot"),
            std::string::npos);
  // A leading zero marks no month option.
  EXPECT_EQ(run.output.find("[653]"), std::string::npos);

  run = Run(Member({{"Details", "TRUE"}, {"yaxis", "no such view"}}));
  EXPECT_NE(run.output.find("[204]3[205]2026"), std::string::npos);
  EXPECT_NE(run.output.find("[210]Show details[211][212]"), std::string::npos);
  EXPECT_NE(run.output.find("[993][994][995]by week"), std::string::npos);  // an unknown view shows the default
}

TEST_F(CalendarPage, ThePageViewNoticeGoesOutOncePerSession) {
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'Chilkat' WHERE Skin_Selected = 1");
  site_.Execute("UPDATE Mail_Settings SET Menuitem16 = 'S'");
  PageRequest request = Member();
  PageRun run = Run(request);
  EXPECT_EQ(run.session.Get("calendar_s").ToText(), "mailsent");
  EXPECT_EQ(run.session.Get("TypeOfChange").ToText(), "abandon");
  EXPECT_NE(run.output.find("[1036][1037][1038]"), std::string::npos);

  request.session.emplace_back("calendar_s", vb::Variant("mailsent"));
  run = Run(request);
  EXPECT_NE(run.output.find("[1028]Foot[1029]Previous month[1030]Next "
                            "month[1031]Month[1032]Date[1096][1097][1033][1060]"),
            std::string::npos);

  site_.Execute("UPDATE Mail_Settings SET Menuitem16 = 's'");
  run = Run(Member());
  EXPECT_EQ(run.session.Get("calendar_s").ToText(), "");
  EXPECT_NE(run.output.find("[1036][1060]"), std::string::npos);
}

TEST_F(CalendarPage, TheClosingBlocksAndThePostfix) {
  PageRun run = Run(Member());
  EXPECT_EQ(run.output.substr(run.output.find("[1074]")), "[1074][1075][1076][1077]");
  site_.Execute("UPDATE Program_Settings SET URL_Postfix = NULL WHERE Skin_Selected = 1");
  run = Run(Member());
  EXPECT_EQ(run.output.substr(run.output.find("[1074]")), "[1074][1076][1077]");
}

// Every view runs the same statements for a small and a large month: the lists are read once.
TEST_F(CalendarPage, EnglishDateFormatWritesTheMonthBeforeTheDay) {
  // The day 12 March 2026 in each view that writes a day's date: its add link's date value
  // (and the month by half-hour view's heading) between the blocks around it.
  struct Case {
    const char* view;
    const char* before;
    const char* after;
    const char* day_first;
    const char* month_first;
  };
  const Case cases[] = {
      {"month_week", "[578]", "[579]", "12%2F3%2F2026", "3%2F12%2F2026"},
      {"month_event", "[689]", "[690]", "12%2F3%2F2026", "3%2F12%2F2026"},
      {"month_time", "[374]", "[375]", "12%2F3%2F2026", "3%2F12%2F2026"},
      {"month_time", "[381]", "[382]", "12/3/2026", "3/12/2026"},
      {"month_time_compact", "[473]", "[474]", "12%2F3%2F2026", "3%2F12%2F2026"},
  };
  for (const int english : {0, 1}) {
    site_.Execute("UPDATE Program_Settings SET English_Date_Format = ?", english);
    for (const Case& c : cases) {
      const PageRun run = Run(Member({{"yaxis", c.view}}));
      const std::string date = english ? c.month_first : c.day_first;
      EXPECT_NE(run.output.find(c.before + date + c.after), std::string::npos)
          << c.view << " " << c.before << " " << english;
      // and never in the other order.
      const std::string other = english ? c.day_first : c.month_first;
      EXPECT_EQ(run.output.find(c.before + other + c.after), std::string::npos)
          << c.view << " " << c.before << " " << english;
    }
  }
}

TEST_F(CalendarPage, StatementsPerViewDoNotGrowWithTheRows) {
  const char* views[] = {
      "month_week",  "month_time", "month_time_compact", "day_time_left",        "month_reservation_name",
      "month_event", "month_sign", "month_queuenr",      "day_reservation_name", "day_event",
      "day_sign",    "day_queuenr"};
  site_.Execute("INSERT INTO Events (Event, Color) VALUES ('Flight', '#123456')");
  site_.Execute("INSERT INTO Aircrafts (Sign, Type) VALUES ('HB-ABC', 'C172')");
  const auto statements = [&](const char* view) {
    const long long before = db::StatementsStarted(site_.DatabaseFile());
    Run(Boss({{"yaxis", view}, {"calendardate", "12/3/2026"}}));
    return db::StatementsStarted(site_.DatabaseFile()) - before;
  };
  const auto add_rows = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const std::string day = std::to_string(1 + i % 28);
      const std::string start =
          "2026-03-" + std::string(day.size() == 1 ? "0" : "") + day + " 0" + std::to_string(6 + i % 4) + ":00:00";
      AddReservation(i % 2 ? "Doe, Jane" : "Boss, Bob", i % 2 ? "member" : "boss", i % 3 ? "HB-ABC" : "HB-XYZ",
                     i % 2 ? "Flight" : "Gone", start, "2026-03-12 20:00:00", 1 + i % 3, i);
      if (i % 4 == 0) AddComment("member", start, "2026-03-12 21:00:00", "note");
    }
  };
  // Each view's first request after reservations were written, with every other kept row
  // (frame rows, heading tables) kept from before.
  add_rows(3);
  for (const char* view : views) statements(view);
  add_rows(3);
  statements(views[0]);  // the first request after the writes reads the frame's counters again
  std::vector<long long> small;
  for (const char* view : views) small.push_back(statements(view));
  add_rows(40);
  statements(views[0]);
  for (std::size_t i = 0; i < std::size(views); ++i) EXPECT_EQ(statements(views[i]), small[i]) << views[i];
}

}  // namespace
}  // namespace calendar_test
