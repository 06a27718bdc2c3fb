// tests/reservations/reservation_add_reply_test.cpp: reservation_add_reply.asp in-process and over
// HTTP.
//
// Who may post, what is stored (rows, stamps, marks, series key, queue places), the item limits
// and the hand-off to the check page, calendar comments, bad input, the result section's blocks,
// and twelve members booking one item at the same moment through the real server.
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "reservation_fixture.h"
#include "pages/page_table.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"
#include "platform/vb/encoding.h"
#include "reservations/booking_queue.h"
#include "support/http_client.h"
#include "support/other_program.h"
#include "support/site_server.h"

namespace reservations_test {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// A form post: 3 April 2030, 10:00 to 12:00 on the start day, item D-EABC, event Flight.
Fields FormFields(const Fields& changes) {
  Fields form = testing_support::BookingFormFields("Doe, Jane", 3, 4, 2030, "D-EABC; C172");
  for (const auto& [name, value] : changes) {
    auto found = std::find_if(form.begin(), form.end(), [&](const auto& field) { return field.first == name; });
    if (found != form.end()) {
      found->second = value;
    } else {
      form.emplace_back(name, value);
    }
  }
  return form;
}

class ReservationAddReply : public BookingSite {
 protected:
  PageRun Post(const Fields& changes, const std::string& user = "member",
               const std::string& referer = "http://club.test/reservation_add.asp") {
    PageRequest request = PageRequest::SignedIn("reservation_add_reply", user);
    if (!referer.empty()) request.headers = {{"Referer", referer}};
    for (const auto& [name, value] : FormFields(changes)) request.form.emplace_back(name, value);
    return RunPage(site_, request);
  }
  // "Sign start-end new" per reservation in ID order, dates as "d.m h:mm".
  std::vector<std::string> Stored(const char* table = "Reservations") {
    db::Connection connection = site_.Connect();
    const bool reservations = std::string(table) == "Reservations";
    db::Recordset rows = connection.Execute(std::string("SELECT * FROM ") + table + " ORDER BY ID");
    std::vector<std::string> stored;
    for (; !rows.Eof(); rows.MoveNext()) {
      auto moment = [&](const char* column) {
        const vb::DateFields f = vb::ToFields(rows.Field(column).DateValue());
        return std::to_string(f.day) + "." + std::to_string(f.month) + " " + std::to_string(f.hour) + ":" +
               (f.minute < 10 ? "0" : "") + std::to_string(f.minute);
      };
      std::string row =
          (reservations ? rows.Field("Sign").ToText() + " " : "") + moment("Date_Start") + "-" + moment("Date_End");
      if (rows.Field("rfo1").ToText() == "new") row += " new";
      stored.push_back(row);
    }
    return stored;
  }
  long long Count(const std::string& sql) {
    db::Connection connection = site_.Connect();
    return static_cast<long long>(vb::CDbl(connection.Execute(sql).Field(0)));
  }
  // The post of the items `signs` every week from 3 April 2030 until `end_day` April.
  static Fields WeeklyUntil(const std::string& signs, const std::string& end_day) {
    return {{"Sign", signs},
            {"Repeat_Period", "ww"},
            {"Repeat_Interval", "1"},
            {"Repeat_Date_Day_End", end_day},
            {"Repeat_Date_Month_End", "4"},
            {"Repeat_Date_Year_End", "2030"}};
  }
};

// A sign or type holding a comma: what the form offers, posted as the browser joins several
// chosen items (", "), is booked item by item.
TEST_F(ReservationAddReply, ItemsWithCommasAreBooked) {
  site_.Execute("INSERT INTO Aircrafts (Sign, Type) VALUES ('HB-CMA', 'Cessna, 172'), ('HB,X', 'C152')");
  struct Row {
    const char* name;
    const char* sign;
    std::vector<std::string> stored;
  } const rows[] = {
      {"a type with a comma", "HB-CMA; Cessna, 172", {"HB-CMA 3.4 10:00-3.4 12:00"}},
      {"a sign with a comma", "HB,X; C152", {"HB,X 3.4 10:00-3.4 12:00"}},
      {"three items",
       "HB-CMA; Cessna, 172, HB,X; C152, D-EABC; C172",
       {"HB-CMA 3.4 10:00-3.4 12:00", "HB,X 3.4 10:00-3.4 12:00", "D-EABC 3.4 10:00-3.4 12:00"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    site_.Execute("DELETE FROM Reservations");
    const PageRun run = Post({{"Sign", row.sign}});
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, "");
    EXPECT_EQ(Stored(), row.stored);
  }
}

TEST_F(ReservationAddReply, WhoMayPost) {
  testing_support::AddUser(
      site_, {.login_id = "viewer", .lastname = "V", .firstname = "V", .group = "Viewer", .user_type = "realuser"});
  site_.Execute(
      "INSERT INTO Group_Rights (UserGroup, Menuitem1, Menuitem4, Menuitem9) VALUES ('Viewer', 'V', 'VS', 'VS')");
  site_.Execute("INSERT INTO Aircrafts (Sign, Type, Disabled) VALUES ('D-EOFF', 'C152', 'Member')");
  struct Row {
    const char* name;
    const char* user;
    const char* referer;
    Fields fields;
    bool stored;
  } const rows[] = {
      {"the form's referer", "member", "http://club.test/reservation_add.asp?x=1", {}, true},
      {"no referer, the hidden field", "member", "", {{"http_referer", "reservation_add.asp_x"}}, true},
      {"another page's referer",
       "member",
       "http://club.test/reservation_add_reply.asp",
       {{"http_referer", "reservation_add.asp_x"}},
       false},
      {"no token", "member", "", {}, false},
      {"the right V without I", "viewer", "http://club.test/reservation_add.asp", {}, false},
      {"an item the form does not offer",
       "member",
       "http://club.test/reservation_add.asp",
       {{"Sign", "D-ENONE; X"}},
       false},
      {"an item disabled for the group",
       "member",
       "http://club.test/reservation_add.asp",
       {{"Sign", "D-EOFF; C152"}},
       false},
      {"an item element without type", "member", "http://club.test/reservation_add.asp", {{"Sign", "D-EABC"}}, false},
      {"an unknown event", "member", "http://club.test/reservation_add.asp", {{"Event", "Party"}}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    site_.Execute("DELETE FROM Reservations");
    const PageRun run = Post(row.fields, row.user, row.referer);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.stored ? "" : "view_denied.asp");
    EXPECT_EQ(Stored().size(), row.stored ? 1u : 0u);
  }
  // Under Restrict_Reservation the person must be a real user the requester may choose.
  site_.Execute("UPDATE Program_Settings SET Restrict_Reservation = 1");
  EXPECT_EQ(Post({{"Reservation_Name", "Doe, Jane"}}).redirect, "");
  EXPECT_EQ(Post({{"Reservation_Name", "Somebody, Else"}}).redirect, "view_denied.asp");
}

// Under Restrict_Reservation the posted person is one of the names the form lists, exactly: a
// real user (not a dummy), the own name or, with "S" on item 6, anybody's, letter case and inner
// blanks as listed, a Null middle name as empty; blanks around the posted name do not count.
TEST_F(ReservationAddReply, RestrictedPersonIsExactlyAListedName) {
  site_.Execute("UPDATE Program_Settings SET Restrict_Reservation = 1");
  site_.Execute(
      "INSERT INTO Users (Login_Id, Lastname, Firstname, Middlename, UserGroup, UserType) VALUES "
      "('al', 'Lee', 'Al', NULL, 'Member', 'realuser'), ('dan', 'Dummy', 'Dan', '', 'Member', 'dummyuser'), "
      "('max', 'Moe', 'Max', 'M.', 'Member', 'realuser')");
  struct Row {
    const char* name;
    const char* item_six;  // the Member group's rights on the users
    bool stored;
  } const rows[] = {
      {"Doe, Jane", "V", true},    {" Doe, Jane ", "V", true}, {"doe, jane", "V", false},
      {"Boss, Big", "V", false},   {"Boss, Big", "VS", true},  {"Lee, Al", "VS", true},
      {"Moe, Max M.", "VS", true}, {"Moe, Max", "VS", false},  {"Dummy, Dan", "VS", false},
      {"Doe,  Jane", "VS", false}, {"", "VS", false},          {"Doe, Jane' OR '1'='1", "VS", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " with " + row.item_six);
    site_.Execute("DELETE FROM Reservations");
    site_.Execute("UPDATE Group_Rights SET Menuitem6 = ? WHERE UserGroup = 'Member'", row.item_six);
    const PageRun run = Post({{"Reservation_Name", row.name}});
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.stored ? "" : "view_denied.asp");
    EXPECT_EQ(Stored().size(), row.stored ? 1u : 0u);
  }
}

TEST_F(ReservationAddReply, OneBookingIsStoredAndShown) {
  MarkTexts("reservation_add_reply", 12);
  const PageRun run = Post({{"Notes", "Tom's #:# &lt;note&gt; <b>"}, {"Time_Minute_Start", "5"}});
  ASSERT_FALSE(run.failed()) << run.error;
  db::Connection connection = site_.Connect();
  db::Recordset row = connection.Execute("SELECT * FROM Reservations");
  ASSERT_FALSE(row.Eof());
  EXPECT_EQ(row.Field("Reservation_Name").ToText(), "Doe, Jane");
  EXPECT_EQ(row.Field("Notes").ToText(), "Tom's #:# &lt;note&gt; <b>");
  EXPECT_EQ(row.Field("Event").ToText(), "Flight");
  EXPECT_EQ(row.Field("Login_Id").ToText(), "member");
  EXPECT_TRUE(row.Field("rfo1").IsNull());
  EXPECT_EQ(row.Field("QueueNr").ToText(), "1");
  EXPECT_EQ(row.Field("QueueRefId").ToText(), row.Field("ID").ToText());
  EXPECT_TRUE(row.Field("RecurrRefId").IsNull());
  EXPECT_GT(vb::CDbl(row.Field("QTimer")), 2026.0 * 31622400);
  const std::string insert_date = row.Field("Insert_Date").ToText();
  EXPECT_EQ(Stored(), std::vector<std::string>{"D-EABC 3.4 10:05-3.4 12:00"});
  // The page: the title cell, the accepted caption (T2, T3), the details with the posted times
  // two-digit, the event and item colours, the notes and the number line labelled by T8; no error part.
  const std::string body =
      run.output.substr(run.output.find("[181]"), run.output.find("[272]") - run.output.find("[181]"));
  EXPECT_EQ(body,
            "[181]Maroon[182]FF[183]2[184]T1[185][186]FF[187]2[188]T2[189]FF[190]2[191]T3[192][232][233]FF[234]2[235]"
            "Doe, Jane[236]3[237]April[238]2030[239]10[240]05[241]T4[242]3[243]April[244]2030[245]12[246]00[247]"
            "[260][261]#007000[262]Flight[263][264]#000000[265]D-EABC; C172[266]Tom&#39;s #:# &amp;lt;note&amp;gt; "
            "&lt;b&gt;[267]T8[268]" +
                insert_date + "[269]1[270][271]");
}

// The series line names its unit and weekday in words (page texts 13 to 15, the weekday names),
// never the form's codes "ww" or "4".
TEST_F(ReservationAddReply, SeriesLineShowsUnitAndWeekdayInWords) {
  MarkTexts("reservation_add_reply", 15);
  const Fields until = {{"Repeat_Date_Day_End", "30"},
                        {"Repeat_Date_Month_End", "6"},
                        {"Repeat_Date_Year_End", "2030"}};
  struct Row {
    Fields rule;
    std::string shown, code;
  } const rows[] = {
      {{{"Repeat_Period", "d"}, {"Repeat_Interval", "3"}}, "]3[", "]T13["},
      {{{"Repeat_Period", "ww"}, {"Repeat_Interval", "1"}}, "]1[", "]T14["},
      {{{"Repeat_Period", "m"}, {"Repeat_Interval", "1"}}, "]1[", "]T15["},
      {{{"Weekday_Repeat_Period", "4"}, {"Weekday_Repeat_Interval", "2"}}, "]2[", "]Wednesday["},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    Fields fields = until;
    fields.insert(fields.end(), row.rule.begin(), row.rule.end());
    const PageRun run = Post(fields);
    ASSERT_FALSE(run.failed()) << run.error;
    const std::size_t line = run.output.find(row.shown);
    ASSERT_NE(line, std::string::npos);
    EXPECT_NE(run.output.find(row.code, line), std::string::npos) << run.output.substr(line, 80);
    EXPECT_EQ(run.output.find("]ww["), std::string::npos);
    site_.Execute("DELETE FROM Reservations");
  }
}

TEST_F(ReservationAddReply, SeriesOfTwoItemsInBookingOrder) {
  const PageRun run = Post(WeeklyUntil("D-EABC; C172, D-EXYZ; PA28", "17"));
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.redirect, "");
  EXPECT_EQ(Stored(), (std::vector<std::string>{"D-EABC 3.4 10:00-3.4 12:00", "D-EXYZ 3.4 10:00-3.4 12:00",
                                                "D-EABC 10.4 10:00-10.4 12:00", "D-EXYZ 10.4 10:00-10.4 12:00",
                                                "D-EABC 17.4 10:00-17.4 12:00", "D-EXYZ 17.4 10:00-17.4 12:00"}));
  EXPECT_EQ(Count("SELECT count(*) FROM Reservations WHERE RecurrRefId = (SELECT min(ID) FROM Reservations)"), 6);
  // Stamps rise in the order the rows were stored.
  EXPECT_EQ(Count("SELECT count(*) FROM Reservations a JOIN Reservations b ON b.ID = a.ID + 1 WHERE b.QTimer <= "
                  "a.QTimer"),
            0);
  // One occurrence with two items: no series key.
  site_.Execute("DELETE FROM Reservations");
  Post(WeeklyUntil("D-EABC; C172, D-EXYZ; PA28", "9"));
  EXPECT_EQ(Count("SELECT count(*) FROM Reservations WHERE RecurrRefId IS NULL"), 2);
}

// The notice of a stored booking names its first row (%reservation_id), a series' key.
TEST_F(ReservationAddReply, TheNoticeNamesTheBookingsFirstRow) {
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'Chilkat'");
  site_.Execute("UPDATE Mail_Settings SET Menuitem1 = 'I'");
  site_.Execute(
      "UPDATE Mail_Configuration SET FromAdress = 'club@club.test', AddTo = 'office@club.test', Subject = 'Booked "
      "%reservation_id', Body = '{SELECT Sign AS Result1 FROM Reservations WHERE ID = %reservation_id}' WHERE "
      "MenuItemNumber = 1 AND SMTPHostNumber = 1");
  AddReservation("member", "Doe, Jane", "2030-02-01 10:00:00", "2030-02-01 12:00:00");  // an earlier booking
  const PageRun run = Post(WeeklyUntil("D-EXYZ; PA28, D-EABC; C172", "17"));
  ASSERT_FALSE(run.failed()) << run.error;
  const long long first = Count("SELECT min(ID) FROM Reservations WHERE Date_Start > '2030-03-01'");
  EXPECT_EQ(Count("SELECT count(*) FROM Reservations WHERE RecurrRefId = " + std::to_string(first)), 6);
  EXPECT_EQ(Count("SELECT count(*) FROM Mailqueue WHERE Subject = 'Booked " + std::to_string(first) +
                  "' AND Body = 'D-EXYZ'"),
            1);
}

TEST_F(ReservationAddReply, WaitingBookingIsHandedToTheCheckPage) {
  ASSERT_EQ(Post({}).redirect, "");
  // Back to back with the first (12:00 to 14:00), in a weekly series of three: all three ids go.
  const PageRun run = Post({{"Time_Hour_Start", "12"},
                            {"Time_Hour_End", "14"},
                            {"Repeat_Period", "ww"},
                            {"Repeat_Interval", "1"},
                            {"Repeat_Date_Day_End", "17"},
                            {"Repeat_Date_Month_End", "4"},
                            {"Repeat_Date_Year_End", "2030"}},
                           "boss");
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.redirect, "reservation_check_date.asp?res_id=(2,3,4)&add_or_change=add");
  EXPECT_EQ(Stored(),
            (std::vector<std::string>{"D-EABC 3.4 10:00-3.4 12:00", "D-EABC 3.4 12:00-3.4 14:00 new",
                                      "D-EABC 10.4 12:00-10.4 14:00 new", "D-EABC 17.4 12:00-17.4 14:00 new"}));
  EXPECT_EQ(Count("SELECT QueueNr * 10 + QueueRefId FROM Reservations WHERE ID = 2"), 21);
  // Another item, or a period that does not meet: no hand-off, marks released.
  EXPECT_EQ(Post({{"Sign", "D-EXYZ; PA28"}}).redirect, "");
  EXPECT_EQ(Post({{"Time_Hour_Start", "13"}, {"Time_Hour_End", "14"}}, "boss").redirect,
            "reservation_check_date.asp?res_id=(6)&add_or_change=add");
  // The member's next post releases leftover marks before it stores anything.
  EXPECT_EQ(Post({{"Date_Day_Start", "5"}}, "boss").redirect, "");
  EXPECT_EQ(Count("SELECT count(*) FROM Reservations WHERE rfo1 = 'new'"), 0);
}

TEST_F(ReservationAddReply, ItemLimitsRefuseAndStoreNothing) {
  site_.Execute("UPDATE Pages SET item_add = 'Misc_1' WHERE Mark = 'MaxTime'");
  site_.Execute("UPDATE Pages SET item_add = 'Misc_2' WHERE Mark = 'MaxNrRes'");
  site_.Execute("UPDATE Aircrafts SET Misc_1 = '3', Misc_2 = '2' WHERE Sign = 'D-EXYZ'");
  struct Row {
    const char* name;
    Fields fields;
    const char* redirect;
    std::size_t rows_after;
  } const rows[] = {
      {"three hours pass", {{"Sign", "D-EXYZ; PA28"}, {"Time_Hour_End", "13"}}, "", 1},
      {"the second item of a pair breaks MaxTime",
       {{"Sign", "D-EABC; C172, D-EXYZ; PA28"}, {"Time_Hour_End", "14"}, {"Time_Minute_End", "05"}},
       "reservation_check_date.asp?restriction=maxtime&sign=D%2DEXYZ&time=3",
       1},
      {"a weekly series fills the item: its third occurrence is refused",
       {{"Sign", "D-EXYZ; PA28"},
        {"Date_Day_Start", "1"},
        {"Date_Month_Start", "5"},
        {"Repeat_Period", "ww"},
        {"Repeat_Interval", "1"},
        {"Repeat_Date_Day_End", "30"},
        {"Repeat_Date_Month_End", "5"},
        {"Repeat_Date_Year_End", "2030"}},
       "reservation_check_date.asp?restriction=maxres&sign=D%2DEXYZ&resnr=2",
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const PageRun run = Post(row.fields);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.redirect);
    EXPECT_EQ(Stored().size(), row.rows_after);
  }
}

TEST_F(ReservationAddReply, CalendarCommentsWithoutItem) {
  MarkTexts("reservation_add_reply", 12);
  const PageRun run = Post({{"Sign", ""},
                            {"Notes", "Fly-in"},
                            {"Repeat_Period", "ww"},
                            {"Repeat_Interval", "1"},
                            {"Repeat_Date_Day_End", "24"},
                            {"Repeat_Date_Month_End", "4"},
                            {"Repeat_Date_Year_End", "2030"}});
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Stored("Comments"), (std::vector<std::string>{"3.4 10:00-3.4 12:00", "10.4 10:00-10.4 12:00",
                                                          "17.4 10:00-17.4 12:00", "24.4 10:00-24.4 12:00"}));
  EXPECT_EQ(Count("SELECT count(*) FROM Comments WHERE RecurrRefId = (SELECT min(ID) FROM Comments)"), 4);
  EXPECT_EQ(Count("SELECT count(*) FROM Reservations"), 0);
  EXPECT_NE(run.output.find("[188]T12[189]"), std::string::npos);  // the comment's caption
  EXPECT_EQ(run.output.find("[264]"), std::string::npos);          // no item line
  EXPECT_EQ(run.output.find("[268]"), std::string::npos);          // no number line
}

TEST_F(ReservationAddReply, BadInputStoresNothingAndSaysWhy) {
  MarkTexts("reservation_add_reply", 12);
  // Bookings reach ten years ahead at most, as series do.
  const std::string beyond = std::to_string(vb::Year(vb::Date()) + 11);
  const std::string within = std::to_string(vb::Year(vb::Date()) + 9);
  struct Row {
    const char* name;
    Fields fields;
    bool period_part, interval_part, end_date_part;
  } const rows[] = {
      {"31 April", {{"Date_Day_Start", "31"}}, true, false, false},
      {"end before start", {{"Time_Hour_End", "9"}}, true, false, false},
      {"an hour outside the day", {{"Time_Hour_Start", "24"}}, true, false, false},
      {"a time that is no number", {{"Time_Minute_Start", "x"}}, true, false, false},
      {"an end beyond ten years",
       {{"Date_Day_End", "3"}, {"Date_Month_End", "4"}, {"Date_Year_End", beyond}},
       true,
       false,
       false},
      {"a start beyond ten years", {{"Date_Year_Start", beyond}}, true, false, false},
      {"a repeat end without a rule",
       {{"Repeat_Date_Day_End", "30"}, {"Repeat_Date_Month_End", "4"}, {"Repeat_Date_Year_End", "2030"}},
       false,
       true,
       false},
      {"a repeat end that is no date",
       {{"Repeat_Period", "ww"},
        {"Repeat_Interval", "1"},
        {"Repeat_Date_Day_End", "31"},
        {"Repeat_Date_Month_End", "4"},
        {"Repeat_Date_Year_End", "2030"}},
       false,
       false,
       true},
      {"a daily series beyond 500 occurrences",
       {{"Repeat_Period", "d"},
        {"Repeat_Interval", "1"},
        {"Repeat_Date_Day_End", "1"},
        {"Repeat_Date_Month_End", "1"},
        {"Repeat_Date_Year_End", "2032"}},
       false,
       true,
       false},
      {"an unknown period code",
       {{"Repeat_Period", "x"},
        {"Repeat_Interval", "1"},
        {"Repeat_Date_Day_End", "30"},
        {"Repeat_Date_Month_End", "4"},
        {"Repeat_Date_Year_End", "2030"}},
       false,
       true,
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const PageRun run = Post(row.fields);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, "");
    EXPECT_EQ(Count("SELECT count(*) FROM Reservations"), 0);
    EXPECT_EQ(run.output.find("[186]FF"), std::string::npos);  // no accepted caption
    EXPECT_EQ(run.output.find("[194][195]") != std::string::npos, row.period_part);
    EXPECT_EQ(run.output.find("[214]FF") != std::string::npos, row.interval_part);
    EXPECT_EQ(run.output.find("[222]FF") != std::string::npos, row.end_date_part);
    EXPECT_EQ(run.output.find("[233]"), std::string::npos);  // no details
  }
  // Nine years ahead is within reach.
  ASSERT_FALSE(Post({{"Date_Day_End", "3"}, {"Date_Month_End", "4"}, {"Date_Year_End", within}}).failed());
  EXPECT_EQ(Count("SELECT count(*) FROM Reservations"), 1);
  site_.Execute("DELETE FROM Reservations");
  // The period part repeats the posted values, the times two-digit.
  const PageRun run = Post({{"Time_Hour_End", "9"}, {"Time_Minute_End", "5"}});
  EXPECT_NE(run.output.find("[195]FF[196]2[197]3[198]April[199]2030[200]10[201]00[202]T4[203]3[204]April[205]2030[206]"
                            "09"
                            "[207]05[208]T5[209]FF[210]2[211]T7[212]"),
            std::string::npos);
}

// Rows another program wrote on other items, however it wrote them, are placed by the next
// booking: another program's writes have every item placed whole, even one whose record of
// changes it emptied.
TEST_F(ReservationAddReply, TheNextBookingPlacesWhatOtherProgramsWrote) {
  auto add = [&](long long id, const char* sign, const char* start, const char* end, double stamp) {
    site_.Execute("INSERT INTO Reservations (ID, Sign, Date_Start, Date_End, QTimer) VALUES (?, ?, ?, ?, ?)", id, sign,
                  std::string("2030-05-01 ") + start, std::string("2030-05-01 ") + end, stamp);
  };
  add(1, "D-EONE", "10:00:00", "12:00:00", 1);  // 2 waits behind it
  add(2, "D-EONE", "11:00:00", "13:00:00", 2);
  add(3, "D-ETWO", "10:00:00", "12:00:00", 3);  // 4 waits behind it
  add(4, "D-ETWO", "11:00:00", "12:00:00", 4);
  add(5, "D-ETRI", "10:00:00", "12:00:00", 5);
  add(6, "D-EFOR", "10:00:00", "12:00:00", 6);
  add(7, "D-EFOR", "14:00:00", "15:00:00", 7);
  add(8, "D-EFIV", "10:00:00", "12:00:00", 8);  // nobody touches it
  {
    db::Connection connection = site_.Connect();
    pelko::reservations::QueueRecompute(connection);
  }
  auto places = [&] { return QueuePlaces(site_); };
  ASSERT_EQ(places(), "1:1/1 2:2/1 3:1/3 4:2/3 5:1/5 6:1/6 7:1/7 8:1/8 ");

  {
    testing_support::OtherProgram other(site_.DatabaseFile());
    // A row booked earlier than the head, inserted without places: it takes the slot.
    other.Run(
        "INSERT INTO Reservations (ID, Sign, Date_Start, Date_End, QTimer, QueueNr, QueueRefId) VALUES "
        "(9, 'D-EONE', '2030-05-01 09:00:00', '2030-05-01 10:30:00', 0.5, 0, 0)");
    // The head deleted: the one behind it moves up.
    other.Run("DELETE FROM Reservations WHERE ID = 3");
    // Places written wrong, by a statement with a conflict clause of its own.
    other.Run("UPDATE OR FAIL Reservations SET QueueNr = 7, QueueRefId = 99 WHERE Sign = 'D-ETRI'");
    // A row moved into its neighbour's period, rewritten whole.
    other.Run(
        "INSERT OR REPLACE INTO Reservations (ID, Sign, Date_Start, Date_End, QTimer, QueueNr, QueueRefId) VALUES "
        "(7, 'D-EFOR', '2030-05-01 11:00:00', '2030-05-01 15:00:00', 7, 1, 7)");
    // A wrong place on an item, its record emptied: placed all the same.
    other.Run("UPDATE Reservations SET QueueNr = 3 WHERE ID = 8");
    other.Run("DELETE FROM Queue_Changes WHERE Sign = 'D-EFIV'");
  }
  const PageRun run = Post({});
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.redirect, "");
  EXPECT_EQ(places(), "1:2/9 2:2/1 4:1/4 5:1/5 6:1/6 7:2/6 8:1/8 9:1/9 10:1/10 ");
}

// Twelve members book the same item for the same period at the same moment through the real
// server: every booking is stored, and the queue is the one the rule gives.
TEST(ReservationAddReplyHttp, TwelveMembersBookOneItemAtOnce) {
  FixtureSite site;
  site.Execute("INSERT INTO Aircrafts (Sign, Type) VALUES ('D-EABC', 'C172')");
  site.Execute("UPDATE Program_Settings SET Restrict_Reservation = 0, MailComponent = ''");
  for (int i = 0; i < 12; ++i) {
    testing_support::AddUser(site, {.login_id = "m" + std::to_string(i),
                                    .lastname = "Member" + std::to_string(i),
                                    .firstname = "M",
                                    .user_type = "realuser"});
  }
  testing_support::CopySiteFiles(site.Root(), {"reservation_add.asp", "reservation_add_reply.asp"});
  testing_support::AddSignInHook(site.Root());
  std::vector<pelko::PageEntry> entries(pelko::Pages().Entries().begin(), pelko::Pages().Entries().end());
  entries.push_back(testing_support::kSignInHookPage);
  const pelko::PageRegistry registry{std::span<const pelko::PageEntry>(entries)};
  testing_support::SiteServer server(site.Root(), registry);

  std::vector<std::unique_ptr<testing_support::Browser>> browsers;
  for (int i = 0; i < 12; ++i) {
    browsers.push_back(std::make_unique<testing_support::Browser>(server.Port()));
    ASSERT_EQ(testing_support::SignInThroughHook(*browsers.back(), "m" + std::to_string(i)).status, 200);
    const auto form = browsers.back()->Get("/reservation_add.asp?date=3/4/2030&day_time=10:00");
    ASSERT_EQ(form.status, 200);
    ASSERT_NE(form.body.find("name=\"http_referer\" value=\"reservation_add.asp_x\""), std::string::npos);
  }
  std::string body;
  for (const auto& [name, value] : FormFields({{"Reservation_Name", "M"}, {"Event", ""}})) {
    body += (body.empty() ? "" : "&") + name + "=" + vb::URLEncode(value);
  }
  std::vector<int> statuses(12);
  std::vector<std::thread> posts;
  for (int i = 0; i < 12; ++i) {
    posts.emplace_back([&, i] {
      statuses[i] = browsers[i]
                        ->Post("/reservation_add_reply.asp", body,
                               {{"Referer", browsers[i]->Address("/reservation_add.asp?date=3/4/2030")}})
                        .status;
    });
  }
  for (std::thread& post : posts) post.join();
  for (int status : statuses) EXPECT_TRUE(status == 200 || status == 302) << status;

  db::Connection connection = site.Connect();
  std::vector<pelko::reservations::QueueRow> rows;
  std::vector<pelko::reservations::QueuePlace> stored;
  db::Recordset all = connection.Execute("SELECT ID, QTimer, QueueNr, QueueRefId FROM Reservations ORDER BY ID");
  for (; !all.Eof(); all.MoveNext()) {
    rows.push_back({vb::CLng(all.Field("ID")), 1, 0, 7200, vb::CDbl(all.Field("QTimer"))});
    stored.push_back({vb::CLng(all.Field("QueueNr")), vb::CLng(all.Field("QueueRefId"))});
  }
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(stored, pelko::reservations::ComputeQueue(rows));
  std::vector<long long> places;
  for (const auto& place : stored) places.push_back(place.queue_nr);
  std::sort(places.begin(), places.end());
  EXPECT_EQ(places, (std::vector<long long>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

}  // namespace
}  // namespace reservations_test
