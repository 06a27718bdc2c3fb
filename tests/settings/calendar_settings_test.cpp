// tests/settings/calendar_settings_test.cpp: calendar_settings.asp and calendar_settings_reply.asp, in-process.
//
// The form shows the one Calendar_Settings row as stored (values escaped once for their fields),
// the switches ticked when True, the stored first weekday marked among the seven, the header and
// footer of the session language; the save button only with "U". The store needs the form's
// token, "V" and "U", writes every field (check boxes only for exactly "On"), refuses a first
// weekday that is no number without storing anything, and lists the changes for a notification
// that names nobody.
#include <gtest/gtest.h>

#include "settings/calendar_settings_fields.h"
#include "settings_fixture.h"

namespace settings_test {
namespace {

const int kFormBlocks = testing_support::PageBlockCount("calendar_settings");
constexpr const char* kForm = "calendar_settings.asp";

class CalendarSettings : public SettingsSite {
 protected:
  void SetUp() override {
    SettingsSite::SetUp();
    SetUpForm(13, "calendar_settings", 35, "calendar_settings_reply", {"R1", "R2", "R3", "R4", "R5"});
    for (std::string_view field : pelko::settings::kCalendarTextFields) {
      site_.Execute("UPDATE Calendar_Settings SET " + std::string(field) + " = ''");
    }
    site_.Execute(
        "UPDATE Calendar_Settings SET Page_Title = 'Cal #:#x <b>', First_Day = 2, Abbreviate_Days = 1, "
        "Abbreviate_Months = 0, Reservation_Display = NULL, Header_Eng = 'He \"q\"', Header_Ger = 'Kopf', "
        "Footer_Eng = NULL WHERE ID = 1");
  }

  PageRun Form(const std::string& agent = "Mozilla/5.0") {
    PageRequest request = PageRequest::SignedIn("calendar_settings", "member");
    request.headers = {{"User-Agent", agent}};
    return RunPage(site_, request);
  }

  // Every field as the form posts it, with `changes` in place of the values of their names.
  static host::NameValueList Fields(const host::NameValueList& changes) {
    host::NameValueList form = {{"Page_Title", "Cal #:#x <b>"},
                                {"First_Day", "2"},
                                {"Abbreviate_Days", "On"},
                                {"Header", "He \"q\""}};
    for (const auto& change : changes) {
      bool replaced = false;
      for (auto& field : form) {
        if (field.first == change.first) {
          field.second = change.second;
          replaced = true;
        }
      }
      if (!replaced) form.push_back(change);
    }
    return form;
  }

  PageRun Save(const host::NameValueList& form, const std::string& form_page = kForm) {
    PageRequest request = Post("calendar_settings_reply", form_page, form);
    request.session.emplace_back("InformOthersAbout", vb::Variant("2"));
    return RunPage(site_, request);
  }
};

TEST_F(CalendarSettings, FormShowsTheRowAsStored) {
  PageRun run = Form();
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_TRUE(run.output.ends_with(Block(kFormBlocks - 1)));
  EXPECT_EQ(run.session.Get("http_referer").ToText(), "calendar_settings.asp_x");
  std::string ticks;
  for (int block : {193, 204, 220, 249}) ticks += run.output.find(Block(block)) == std::string::npos ? "-" : "x";
  EXPECT_EQ(ticks, "x---");  // Abbreviate_Days only; the browser block of an old Explorer left out
  std::string days = Block(230);
  const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  for (int day = 1; day <= 7; ++day) {
    const int first = day == 2 ? 231 : 234;
    days += Block(first) + std::to_string(day) + Block(first + 1) + names[day - 1] + Block(first + 2);
  }
  EXPECT_EQ(Stretch(run.output, 230, 237), days);
  EXPECT_EQ(Stretch(run.output, 246, 247), Block(246) + "Cal #:#x &lt;b&gt;");
  EXPECT_EQ(Stretch(run.output, 447, 448), Block(447) + "He &quot;q&quot;");
  EXPECT_EQ(Stretch(run.output, 462, 469),
            Block(462) + Block(463) + "T32" + Block(464) + Block(465) + "T33" + Block(466) + Block(467) + Block(468));

  SetRight(13, "Vu");
  run = Form("Mozilla/4.0 (compatible; msie 6.0)");
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Stretch(run.output, 248, 251), Block(248) + Block(249) + "T8");
  EXPECT_EQ(Stretch(run.output, 463, 469), Block(463) + "T32" + Block(464) + Block(467) + Block(468));
}

TEST_F(CalendarSettings, StoreNeedsTheTokenVAndU) {
  struct Row {
    const char* right;
    const char* form_page;
    bool stored;
  } const rows[] = {{"VU", kForm, true}, {"V", kForm, false}, {"U", kForm, false}, {"VU", "home.asp", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.right) + " " + row.form_page);
    site_.Execute("UPDATE Calendar_Settings SET Border_Color = 'old'");
    SetRight(13, row.right);
    const PageRun run = Save(Fields({{"Border_Color", "Navy"}}), row.form_page);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.stored ? "" : "view_denied.asp");
    EXPECT_EQ(Value("SELECT Border_Color FROM Calendar_Settings"), row.stored ? "Navy" : "old");
  }
}

// Unchanged values store no line; changed ones list in the table's order (title first, the first
// weekday last), yes/no as True/False; "on" is no tick; only the session language's header.
TEST_F(CalendarSettings, StoreAndChangeList) {
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'Chilkat'");
  site_.Execute("UPDATE Mail_Settings SET Menuitem13 = 'SU'");
  PageRun run = Save(Fields({{"Page_Title", "  Cal #:#x <b>  "}}));
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.session.Get("Change").ToText(), "");
  EXPECT_EQ(run.session.Get("TypeOfChange").ToText(), "$3");
  EXPECT_EQ(run.session.Get("InformOthersAbout").ToText(), "nobody");
  EXPECT_EQ(Stretch(run.output, 186, 187), Block(186) + "R2");

  run = Save(Fields({{"Page_Title", "Bookings"},
                     {"First_Day", "3"},
                     {"Abbreviate_Days", "on"},
                     {"Abbreviate_Months", "On"},
                     {"Header", "Neu"}}));
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.session.Get("Change").ToText(),
            "Cal #:#x <b> -> Bookings\nHe \"q\" -> Neu\nTrue -> False\nFalse -> True\n2 -> 3\n");
  EXPECT_EQ(Value("SELECT Header_Eng || '|' || Header_Ger || '|' || First_Day FROM Calendar_Settings"), "Neu|Kopf|3");
}

TEST_F(CalendarSettings, FirstDayThatIsNoNumberStoresNothing) {
  for (const char* day : {"Monday", "", "2x"}) {
    SCOPED_TRACE(day);
    const PageRun run = Save(Fields({{"First_Day", day}, {"Page_Title", "Changed"}}));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Stretch(run.output, 186, 187), Block(186) + "R4");
    EXPECT_EQ(Value("SELECT Page_Title || '|' || First_Day FROM Calendar_Settings"), "Cal #:#x <b>|2");
  }
}

// Without its row nothing can be stored: the page says so, claims nothing and notifies nobody.
TEST_F(CalendarSettings, MissingRowIsReportedNotSaved) {
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'Chilkat'");
  site_.Execute("UPDATE Mail_Settings SET Menuitem13 = 'SU'");
  for (const char* rows : {"UPDATE Calendar_Settings SET ID = 2", "DELETE FROM Calendar_Settings"}) {
    SCOPED_TRACE(rows);
    site_.Execute(rows);
    const PageRun run = Save(Fields({{"Page_Title", "Changed"}}));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Stretch(run.output, 186, 187), Block(186) + "R5");
    EXPECT_EQ(run.output.find("R2"), std::string::npos);
    EXPECT_EQ(run.output.find("R3"), std::string::npos);
    EXPECT_EQ(run.session.Get("TypeOfChange").ToText(), "");
    EXPECT_EQ(Value("SELECT count(*) FROM Calendar_Settings WHERE Page_Title = 'Changed'"), "0");
  }
}

// A stored calendar setting shows on the very next view of the form.
TEST_F(CalendarSettings, NextPageShowsTheStoredValues) {
  ASSERT_FALSE(Form().failed());
  ASSERT_FALSE(Save(Fields({{"Cell_Width", "99"}})).failed());
  const PageRun next = Form();
  ASSERT_FALSE(next.failed()) << next.error;
  EXPECT_EQ(Stretch(next.output, 402, 403), Block(402) + "99");
}

}  // namespace
}  // namespace settings_test
