// tests/items/item_signs_http_test.cpp: an aircraft whose sign and type hold ', &, < and a quote,
// or the stored-text markers typed as they are ("#:#", "@:@", "¬:¬", "?:?"), end to end through the
// served forms: added, booked, saved unchanged, shown and renamed.
//
// The sign is the key its bookings carry: it is stored as typed on every path, the booking form's
// chooser posts it back as stored, and every page that shows it shows what was typed, escaped
// once (no marker read or written, no raw markup).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/html_tags.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/served_form.h"
#include "support/served_site_test.h"
#include "support/site_server.h"

namespace {

using namespace testing_support::served_test;

// A sign and a type as typed, and the sign as a page would show it if it read the markers ("" when
// it has none); the sign's rename puts "2" for its last character.
struct TypedItem {
  const char* what;
  const char* sign;
  const char* type;
  const char* misread;
  const char* searched;  // a part of the sign, as the list's search link sends it
};
constexpr TypedItem kTypedItems[] = {
    {"quote, apostrophe, ampersand, less", "D-O'K&M<\"1", "Piper & Co's <\"x\">", "", "O%27K"},
    {"markers typed", "D-A#:#B@:@\xC2\xAC:\xC2\xAC?:?1", "Typed #:# too @:@x\xC2\xAC:\xC2\xAC ?:?", "D-A'B",
     "A%23%3A%23B"},
};
constexpr const char* kBookingForm = "/reservation_add.asp?date=3/4/2030&day_time=10:00";

class ItemSignsHttp : public ServedSiteTest, public ::testing::WithParamInterface<TypedItem> {
 protected:
  void SetUp() override {
    testing_support::AddUser(site_,
                             testing_support::BookingMember("boss", "Boss", "Bea", "Chief Pilot", "Administrator"));
    site_.Execute("INSERT INTO Events (Event, Color) VALUES ('Flight', '#00FF00')");
    Serve("item-signs", {"default.asp", "login.asp", "home.asp", "view_denied.asp", "record_not_found.asp",
                         "item_add.asp", "item_add_reply.asp", "item_edit.asp", "item_edit_reply.asp", "item_view.asp",
                         "reservation_add.asp", "reservation_add_reply.asp", "reservation_check_date.asp",
                         "reservation_view.asp", "calendar.asp", "date_selection.asp"});
    boss_ = std::make_unique<Browser>(Port());
    SignInHome(*boss_, "boss", "Chief Pilot");
  }

  // The form marked `marker` of the page at `address` as served, `fields` set, posted as the
  // browser posts it; the reply.
  HttpReply Post(const std::string& address, const std::string& marker,
                 const std::vector<std::pair<std::string, std::string>>& fields) {
    const HttpReply page = boss_->Get(address);
    EXPECT_EQ(page.status, 200) << address;
    ServedForm form = ReadForm(page.body, marker);
    for (const auto& [name, value] : fields) form.Set(name, value);
    return testing_support::PostFrom(*boss_, form, address);
  }

  std::string ItemId() { return Stored("SELECT ID FROM Aircrafts"); }

  std::unique_ptr<Browser> boss_;
};

TEST_P(ItemSignsHttp, ASignIsStoredAndShownAsTypedOnEveryPath) {
  const std::string kSign = GetParam().sign;
  const std::string kType = GetParam().type;
  const HttpReply added = Post("/item_add.asp", "action=\"item_add_reply.asp\"", {{"Sign", kSign}, {"Type", kType}});
  ASSERT_EQ(added.status, 200) << added.body;
  EXPECT_EQ(Stored("SELECT Sign FROM Aircrafts"), kSign);
  EXPECT_EQ(Stored("SELECT Type FROM Aircrafts"), kType);

  // The booking form's chooser offers the aircraft; its value posted back books it.
  const HttpReply booking_page = boss_->Get(kBookingForm);
  const std::vector<std::string> offered = OptionValues(booking_page.body, "Sign");
  const auto option =
      std::find_if(offered.begin(), offered.end(), [&](const std::string& value) { return value.starts_with(kSign); });
  ASSERT_NE(option, offered.end()) << booking_page.body;
  const HttpReply booked =
      testing_support::PostFrom(*boss_, testing_support::BookingForm(*boss_, kBookingForm, *option, "Flight"),
                                kBookingForm);
  ASSERT_LT(booked.status, 400) << booked.body;
  ASSERT_EQ(Stored("SELECT Sign FROM Reservations"), kSign);

  // The edit form saved as served stores every field as it stood, the booking's key with it.
  const std::string edit = "/item_edit.asp?ID=" + ItemId();
  const HttpReply unchanged = Post(edit, "action=\"item_edit_reply.asp\"", {});
  ASSERT_EQ(unchanged.status, 200) << unchanged.body;
  EXPECT_EQ(Stored("SELECT Sign FROM Aircrafts"), kSign);
  EXPECT_EQ(Stored("SELECT Type FROM Aircrafts"), kType);
  EXPECT_EQ(Stored("SELECT Sign FROM Reservations"), kSign);

  // Every page that shows the aircraft shows what was typed, escaped once.
  const std::string day = Stored("SELECT substr(Date_Start, 1, 10) FROM Reservations");
  const std::string month = "month=" + std::to_string(std::stoi(day.substr(5, 2))) + "&year=" + day.substr(0, 4);
  const std::string calendar_day = std::to_string(std::stoi(day.substr(8, 2))) + "/" +
                                   std::to_string(std::stoi(day.substr(5, 2))) + "/" + day.substr(0, 4);
  const struct {
    const char* name;
    std::string address;
  } pages[] = {
      {"booking form", kBookingForm},
      {"calendar, month by aircraft", "/calendar.asp?yaxis=month_sign&" + month},
      {"calendar, month", "/calendar.asp?" + month},
      {"calendar, day by aircraft", "/calendar.asp?yaxis=day_sign&calendardate=" + calendar_day},
      {"reservation list", "/reservation_view.asp"},
      {"day overview", "/date_selection.asp?date=" + day},
      {"aircraft list", "/item_view.asp"},
      {"aircraft list searched", std::string("/item_view.asp?SearchFor=") + GetParam().searched + "&SearchWhere=Sign"},
      {"edit form", edit},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    const HttpReply shown = boss_->Get(page.address);
    ASSERT_EQ(shown.status, 200) << shown.body;
    EXPECT_TRUE(shown.body.starts_with("<!DOCTYPE html>"));
    const std::string unescaped = testing_support::Unescaped(shown.body);
    if (kSign.find('#') == std::string::npos) {
      EXPECT_EQ(shown.body.find("#:#"), std::string::npos);
    }
    if (kSign.find('<') != std::string::npos) {
      EXPECT_EQ(shown.body.find(kSign), std::string::npos) << "unescaped";
    }
    EXPECT_NE(unescaped.find(kSign), std::string::npos) << shown.body;
    if (*GetParam().misread != '\0') {
      EXPECT_EQ(unescaped.find(GetParam().misread), std::string::npos) << "a marker read";
    }
  }

  // A rename through the edit form carries the booking with it.
  const std::string renamed = kSign.substr(0, kSign.size() - 1) + "2";
  const HttpReply saved = Post(edit, "action=\"item_edit_reply.asp\"", {{"Sign", renamed}});
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_EQ(Stored("SELECT Sign FROM Aircrafts"), renamed);
  EXPECT_EQ(Stored("SELECT Sign FROM Reservations"), renamed);
}

INSTANTIATE_TEST_SUITE_P(Typed, ItemSignsHttp, ::testing::ValuesIn(kTypedItems),
                         [](const ::testing::TestParamInfo<TypedItem>& info) { return std::to_string(info.index); });

}  // namespace
