// tests/pages/kept_lists_threads_test.cpp: every list kept between requests, read on several
// threads while another thread writes its table.
//
// A kept list is replaced by the first request that finds its counter moved; a reader still
// walking the list it was given must own it until it is done. Six threads run a probe page that
// reads kept lists through the readers the pages use (two of them every list: the frame's
// settings row, rights row, page texts and users' languages, the calendar's periods, month marks
// and heading tables, the group editor's user lists and groups, the reservation list's ordered
// ids, counts and item markup; four the frame's alone, a short request as the sign-in page's) while one writer
// moves each list's counter in turn and another the users'. Run under the sanitizers of the test
// build, a reader that walks a list it does not hold is reported as a use after free. The lists
// are long (hundreds of rows) so that a walk takes long enough for another request to replace it.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calendar/calendar_data.h"
#include "calendar/heading_tables.h"
#include "frame/frame.h"
#include "frame/page.h"
#include "frame/page_rows.h"
#include "platform/vb/dates.h"
#include "reservations/reservation_list_count.h"
#include "reservations/reservation_list_markup.h"
#include "reservations/reservation_list_order.h"
#include "support/loops_together.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "users/group_rights_options.h"
#include "users/group_user_options.h"

namespace pages_test {

// Opens as a page does without a chosen language (so the users' languages are read), then reads
// each kept list of the calendar, the group editor and the reservation list (unless `lists` is
// "frame": the frame's alone), and writes what it walked: "<text>|<language>|<setting><right>|<months marked>|<reservations>|<members>|<items>|
// <values>|<group's users>|<ordered ids>|<count>|<groups>|<item markup>".
class ckept_probe : public pelko::Page {
 public:
  void Execckept_probe() {
    frame_.LoginGuard();
    frame_.DbConnect();
    frame_.SkinSelect();
    frame_.UrlPrefix();
    frame_.RightsLookup();
    frame_.LanguagePick();
    frame_.TextLoad();
    db::Connection& connection = frame_.Connection();
    std::string walked = frame_.PageTexts[1] + "|" + pelko::Frame::SessionValue("UserLanguage").ToText() + "|" +
                         frame_.SettingValue("Menu_Color").ToText() + frame_.RightString(1);
    if (pelko::Frame::RequestValue("lists").ToText() != "frame") walked += "|" + OtherLists(connection);
    frame_.Out.Text(walked);
    frame_.TextClose();
    frame_.RightsClose();
    frame_.SkinClose();
    frame_.DbClose();
  }

 private:
  std::string OtherLists(db::Connection& connection) {
    const pelko::SqlCondition everyone{"1 = 1", {}};
    std::string walked;
    const pelko::calendar::MonthMarks marks = pelko::calendar::ReadMonthMarks(connection, everyone, 2027, 4, 30, 2027);
    walked += std::to_string(marks.months.size()) + "|";
    const pelko::calendar::Period period{vb::DateSerial(2027, 3, 1), vb::DateSerial(2027, 7, 1)};
    const pelko::calendar::ReservationList reservations =
        pelko::calendar::ReadReservations(connection, everyone, period);
    walked += Count(reservations.All(), [](const auto& reservation) { return reservation.name.ToText(); }) + "|";
    pelko::calendar::KeptHeadingTables& headings = pelko::calendar::KeptHeadingTables::Of(connection);
    const auto members = headings.Members(connection);
    walked += Count(members->members, [](const auto& member) { return member.display_name; }) + "|";
    const auto items = headings.Items(connection);
    walked += Count(items->items, [](const auto& item) { return item.login; }) + "|";
    const auto values = headings.ValueLists(connection);
    walked += Count(values->rows, [](const auto& row) { return row.empty() ? "" : row[0].ToText(); }) + "|";
    const auto options = pelko::users::KeptGroupUserOptions(connection, "Member", false, everyone);
    walked += Count(*options, [](const auto& option) { return option.name; }) + "|";
    const pelko::SqlCondition where{" WHERE Login_Id = ?", {vb::Variant("member")}};
    const auto ordered = pelko::reservations::ReadOrderedList(connection, where, " ORDER BY Date_Start, ID");
    walked += std::to_string(ordered->ids.size()) + "|";
    walked += std::to_string(pelko::reservations::CountList(connection, where).records) + "|";
    walked += std::to_string(pelko::users::OfferedGroups(frame_).size());
    const auto markups = pelko::reservations::ReadItemMarkups(connection);
    walked += "|" + Count(markups->entries, [](const std::string& entry) { return entry; });
    return walked;
  }
  // The number of rows walked whose text is not empty.
  template <class Rows, class Text>
  static std::string Count(const Rows& rows, const Text& text) {
    std::size_t count = 0;
    for (const auto& row : rows) count += text(row).empty() ? 0 : 1;
    return std::to_string(count);
  }
  pelko::Frame frame_;
};

namespace {

const pelko::PageEntry kProbePages[] = {PELKO_PAGE(kept_probe, {})};
const pelko::PageRegistry kProbeRegistry{std::span<const pelko::PageEntry>(kProbePages)};

// Rows of each kept table: more of them make a longer walk. Users have languages of their own.
constexpr int kRows = 300;
constexpr int kUsers = 1500;

class KeptListsOnThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::PlainSkin().WriteTo(site_);
    testing_support::AddUser(site_, {.login_id = "member", .language = "_Ger"});
    testing_support::SetGroupRights(site_, "Member", {{1, "V"}, {7, "S"}});  // 7: every group offered
    testing_support::WritePageTexts(site_, "view_denied", {"Verboten"}, "_Ger");
    // Two more users of _Ger make it the most common language; every other user has one of its own.
    site_.Execute(
        "INSERT INTO Users (Login_Id, Lastname, Firstname, Middlename, UserGroup, UserLanguage) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(kUsers) +
        ") SELECT 'u' || i, 'Last' || i, 'First', '', 'Member', CASE WHEN i <= 2 THEN '_Ger' ELSE 'x' || i END "
        "FROM n");
    // Multi-day reservations over March to June 2027 (each one a month-mark row) and items and value
    // lists for the row headings.
    site_.Execute(
        "INSERT INTO Reservations (Login_Id, Reservation_Name, Sign, Date_Start, Date_End, QTimer) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(kRows) +
        ") SELECT 'member', 'Last' || i || ', First', 'S' || (i % 7), "
        "printf('2027-%02d-%02d 10:00:00', 3 + i % 4, 1 + i % 20), "
        "printf('2027-%02d-%02d 12:00:00', 3 + i % 4, 3 + i % 20), i FROM n");
    site_.Execute(
        "INSERT INTO Aircrafts (Sign, Login_Id) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
        "WHERE i < " +
        std::to_string(kRows) + ") SELECT 'S' || i, 'member' FROM n");
    site_.Execute("DELETE FROM DropDownValues");
    site_.Execute(
        "INSERT INTO DropDownValues (Sign) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
        "WHERE i < " +
        std::to_string(kRows) + ") SELECT 'S' || i FROM n");
  }

  // What the probe walked (after the blocks the frame wrote), or its error.
  std::string Probe(const char* lists = "all") {
    testing_support::PageRequest request = testing_support::PageRequest::SignedIn("kept_probe", "member");
    request.session = {{"isLoggedIn", vb::Variant(true)}, {"User_ID", vb::Variant("member")}};  // no language
    request.script_name = "/view_denied.asp";
    request.query = {{"lists", lists}};
    const testing_support::PageRun run = testing_support::RunPage(site_, request, kProbeRegistry);
    return run.error.empty() ? run.output.substr(run.output.rfind(']') + 1) : "error: " + run.error;
  }

  testing_support::FixtureSite site_;
};

// Each write moves the counter of one kept list and leaves what the probe walks as it was (the
// reservation written and deleted again lies outside every period, window and owner it reads).
const char* const kWrites[] = {
    "INSERT INTO Reservations (Login_Id, Reservation_Name, Sign, Date_Start, Date_End, QTimer) VALUES ('gone', "
    "'Gone', 'G', '2031-04-10 10:00:00', '2031-04-12 10:00:00', 0)",
    "DELETE FROM Reservations WHERE Login_Id = 'gone'",
    "UPDATE Users SET UserLanguage = UserLanguage WHERE Login_Id = 'u9'",
    "UPDATE Aircrafts SET Sign = Sign WHERE Sign = 'S1'",
    "UPDATE DropDownValues SET Sign = Sign WHERE Sign = 'S1'",
    "UPDATE Program_Settings SET Menu_Color = Menu_Color WHERE Skin_Selected = 1",
    "UPDATE Group_Rights SET UserGroup = UserGroup WHERE UserGroup = 'Member'",
    "UPDATE Texts_Ger SET view_denied = view_denied WHERE Id = 1",
};

TEST_F(KeptListsOnThreads, ReadersWalkWholeListsWhileTheirCountersMove) {
  const std::string frame = "Verboten|_Ger|MaroonV";
  const std::string all = frame + "|4|" + std::to_string(kRows) + "|" + std::to_string(kUsers + 1) + "|" +
                          std::to_string(kRows) + "|" + std::to_string(kRows) + "|" + std::to_string(kUsers + 1) + "|" +
                          std::to_string(kRows) + "|" + std::to_string(kRows) + "|2|" + std::to_string(kRows);
  ASSERT_EQ(Probe(), all);
  ASSERT_EQ(Probe("frame"), frame);

  // Six readers probe, four of them the frame's lists alone (a short request, as the sign-in
  // page's), while one writer moves every counter again and again and another the users'.
  db::Connection writer = site_.Connect();
  std::vector<std::function<std::string()>> loops;
  for (const std::string* expected : {&all, &all, &frame, &frame, &frame, &frame}) {
    loops.push_back([&, expected] {
      const std::string walked = Probe(expected == &all ? "all" : "frame");
      return walked == *expected ? std::string() : walked;
    });
  }
  loops.push_back([&] {
    for (const char* write : kWrites) writer.Execute(write);
    return std::string();
  });
  db::Connection users_writer = site_.Connect();
  loops.push_back([&] {
    users_writer.Execute(kWrites[2]);
    return std::string();
  });
  for (const std::string& failure : testing_support::RunLoopsTogether(std::chrono::milliseconds(1500), 5, loops))
    EXPECT_EQ(failure, "");
}

}  // namespace
}  // namespace pages_test
