// tests/pages/stored_colours_test.cpp: an event colour is written only when it is a colour.
//
// On every page that writes the colour of an event (the reservation list, the check page in
// confirmation mode, the calendar's month by week, the event list), a stored colour that would
// leave its attribute is written as no colour, and a colour of a known shape exactly as stored.
#include <gtest/gtest.h>

#include "frame/page_rows.h"
#include "pages/page_table.h"
#include "support/page_kit.h"
#include "support/page_runner.h"

namespace pages_test {
namespace {

using testing_support::FixtureSite;
using testing_support::PageRequest;
using testing_support::PageRun;

class StoredColours : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::NewUser boss = testing_support::Person("boss", "Boss", "Bea", "Administrator");
    boss.user_type = "realuser";
    testing_support::AddUser(site_, boss);
    site_.Execute("INSERT INTO Aircrafts (Sign, Login_Id) VALUES ('HB-A', 'boss')");
    site_.Execute(
        "INSERT INTO Reservations (ID, Reservation_Name, Login_Id, Sign, Date_Start, Date_End, Event, QueueNr, "
        "QueueRefId, QTimer, Update_Date) VALUES (1, 'Boss, Bea', 'boss', 'HB-A', '2026-03-03 10:00:00', "
        "'2026-03-03 12:00:00', 'Solo', 1, 1, 1, '2026-01-02 03:04:05')");
  }

  PageRun Run(const std::string& page, const host::NameValueList& query) {
    PageRequest request = PageRequest::SignedIn(page, "boss");
    request.session.emplace_back("UserName", vb::Variant("Boss, Bea"));
    request.query = query;
    request.blocks = pelko::Pages().Find("Pelko.c" + page)->row.blocks;
    return testing_support::RunPage(site_, request);
  }

  FixtureSite site_;
};

TEST_F(StoredColours, AColourThatIsNoColourIsWrittenAsNone) {
  struct Page {
    const char* name;
    host::NameValueList query;
  };
  const Page pages[] = {
      {"reservation_view", {}},
      {"reservation_check_date", {{"res_id", "(1)"}, {"add_or_change", "confirm"}}},
      {"calendar", {{"month", "3"}, {"year", "2026"}}},
      {"event_view", {}},
  };
  struct Colour {
    const char* stored;
    const char* written;  // "" : nothing of it is written
  };
  const Colour colours[] = {
      {"red\" onmouseover=alert(1) x=\"", ""},
      {"red onmouseover=alert(1)", ""},
      {"#12345\"", ""},
      {"#005500", "#005500"},
      {"NavajoWhite", "NavajoWhite"},
      {"#050", "#050"},
  };
  for (const Colour& colour : colours) {
    site_.Execute("DELETE FROM Events");
    site_.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Solo', ?, 'boss')", colour.stored);
    for (const Page& page : pages) {
      SCOPED_TRACE(std::string(page.name) + " with " + colour.stored);
      const PageRun run = Run(page.name, page.query);
      ASSERT_FALSE(run.failed()) << run.error;
      ASSERT_NE(run.output.find("Solo"), std::string::npos) << run.output;
      EXPECT_EQ(run.output.find("onmouseover"), std::string::npos);
      EXPECT_EQ(run.output.find("#12345"), std::string::npos);
      if (*colour.written != '\0') {
        EXPECT_NE(run.output.find(colour.written), std::string::npos) << run.output;
      }
    }
  }
}

}  // namespace
}  // namespace pages_test
