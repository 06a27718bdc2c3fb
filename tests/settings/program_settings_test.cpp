// tests/settings/program_settings_test.cpp: program_settings.asp and program_settings_reply.asp, in-process.
//
// The form switches the session's language on request, ticks the languages, switches and the
// offline box from the settings row, selects the stored mail component (each offered under what
// it does) and shows stored texts as typed; the store writes every skin row in one transaction
// (the footer only for the fixed administrator id), lists the changes for a notification that
// names nobody, and the next page sees the stored values.
#include <algorithm>

#include <gtest/gtest.h>

#include "settings_fixture.h"

namespace settings_test {
namespace {

const int kReplyBlocks = testing_support::PageBlockCount("program_settings_reply");
constexpr const char* kForm = "program_settings.asp";

class ProgramSettings : public SettingsSite {
 protected:
  void SetUp() override {
    SettingsSite::SetUp();
    SetUpForm(12, "program_settings", 37, "program_settings_reply", {"R1", "R2", "R3"});
    SetTexts("program_settings", {"G1"}, "_Ger");
  }

  PageRun Form(host::NameValueList query = {}, const std::string& user = "member") {
    PageRequest request = PageRequest::SignedIn("program_settings", user);
    request.query = std::move(query);
    request.headers = {{"User-Agent", "Mozilla/5.0 Gecko"}};
    return RunPage(site_, request);
  }

  // A post of the form as an English session's page writes it (its texts' language named), unless
  // `form` names another language or none (an empty value leaves the field out).
  PageRun Save(host::NameValueList form, const std::string& user = "member", const std::string& admin_id = "") {
    const auto named =
        std::find_if(form.begin(), form.end(), [](const auto& field) { return field.first == "Texts_Language"; });
    if (named == form.end()) {
      form.emplace_back("Texts_Language", "_Eng");
    } else if (named->second.empty()) {
      form.erase(named);
    }
    PageRequest request = Post("program_settings_reply", kForm, std::move(form), user);
    if (!admin_id.empty()) request.session.emplace_back("Admin_ID", vb::Variant(admin_id));
    request.session.emplace_back("InformOthersAbout", vb::Variant("6"));
    return RunPage(site_, request);
  }
};

TEST_F(ProgramSettings, LanguageSwitchTakesOnlyTheFiveSuffixes) {
  struct Row {
    const char* requested;
    const char* language;
  } const rows[] = {{"_Ger", "_Ger"}, {"  _Ger ", "_Ger"}, {"_ger", "_Eng"}, {"Ger", "_Eng"}, {"", "_Eng"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.requested);
    const PageRun run = Form({{"language", row.requested}});
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.session.Get("UserLanguage").ToText(), row.language);
    EXPECT_EQ(Stretch(run.output, 174, 175), Block(174) + (std::string(row.language) == "_Ger" ? "G1" : "T1"));
  }
}

// Ticks by the stored values: languages by their digits, the mail component exactly as set, the
// switches and the offline box when True; stored texts shown as typed, escaped once.
TEST_F(ProgramSettings, FormShowsTheStoredSettings) {
  site_.Execute(
      "UPDATE Program_Settings SET LanguageSupport = ' 531 ', MailComponent = 'Chilkat', English_Date_Format = 1, "
      "Restrict_Reservation = 0, Referential_Integrity = NULL, Single_Login = 1, SetOffline = 1, "
      "OfflineText = 'it#:#s ?:? @:@b¬:¬ ', Delete_Reservations = '30'");
  PageRun run = Form();
  ASSERT_FALSE(run.failed()) << run.error;
  const std::string languages = Stretch(run.output, 204, 219);
  for (const char* flag : {"english", "french", "spanish"}) EXPECT_NE(languages.find(flag), std::string::npos);
  EXPECT_EQ(Stretch(run.output, 201, 205),
            Block(201) + Block(203) + Block(204) + "images/languages/png/english_small.png");
  std::string ticks;
  for (int block : {206, 209, 212, 215, 218, 281, 293, 305, 317, 351}) {
    ticks += run.output.find(Block(block)) == std::string::npos ? "-" : "x";
  }
  EXPECT_EQ(ticks, "x-x-xx--xx");
  // Each stored value is offered under what it does: texts 37 (a Mailqueue row), 36 (the mail
  // queue), 35 (the relay at once).
  EXPECT_EQ(Stretch(run.output, 246, 252), Block(246) + "Chilkat" + Block(247) + "T37" + Block(248) + Block(249) +
                                               "ChilkatSmtpQ" + Block(250) + "T36" + Block(251) + Block(249) +
                                               "MS CDONTS" + Block(250) + "T35" + Block(251));
  EXPECT_EQ(run.output.find(Block(252)), std::string::npos);  // the setting is an entry of the list
  EXPECT_EQ(Stretch(run.output, 330, 331), Block(330) + "30");
  EXPECT_EQ(Stretch(run.output, 349, 350), Block(349) + "it&#39;s &amp;nbsp; &lt;b&gt;");
  EXPECT_EQ(Stretch(run.output, 351, 353), Block(351) + Block(352) + "T23");  // the box's caption
  EXPECT_EQ(Stretch(run.output, 393, 397), Block(393) + Block(394) + "T32" + Block(395) + Block(396));

  // A setting that no entry spells as stored is offered last, chosen, so that posting the form
  // back unchanged keeps it.
  SetRight(12, "V");
  site_.Execute("UPDATE Program_Settings SET MailComponent = ' chilkat ', Single_Login = 0");
  run = Form();
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.output.find(Block(246)), std::string::npos);  // no entry of the list chosen
  EXPECT_EQ(Stretch(run.output, 252, 255), Block(252) + "chilkat" + Block(253) + "chilkat" + Block(254));
  EXPECT_EQ(Stretch(run.output, 393, 397), Block(393) + Block(396));
}

TEST_F(ProgramSettings, StoreNeedsTheTokenAndBothLetters) {
  struct Row {
    const char* right;
    const char* form_page;
    bool stored;
  } const rows[] = {{"VU", kForm, true},
                    {"V", kForm, false},
                    {"U", kForm, false},
                    {"VU", "home.asp", false},
                    {"VU", "Program_Settings.asp", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.right) + " " + row.form_page);
    site_.Execute("UPDATE Program_Settings SET Delete_Reservations = 'old'");
    SetRight(12, row.right);
    PageRequest request = Post("program_settings_reply", row.form_page,
                               {{"Delete_Reservations", "9"}, {"English", "On"}, {"Texts_Language", "_Eng"}});
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.stored ? "" : "view_denied.asp");
    EXPECT_EQ(Value("SELECT Delete_Reservations FROM Program_Settings"), row.stored ? "9" : "old");
  }
}

// Every skin row gets the same program-wide values; the skin's own columns and the other
// languages' texts stay; "on" is no tick; the footer only from the fixed administrator id.
TEST_F(ProgramSettings, StoreWritesEverySkin) {
  site_.Execute(
      "INSERT INTO Program_Settings (Skin_Name, Skin_Selected, Menu_Color, Copyright, Supporter_Eng) "
      "VALUES ('Second', 0, 'M2', 'Copy', 'x'), ('Third', 0, 'M3', 'Copy', 'y')");
  // The promotion mail's row has its sender, so the Chilkat way may be chosen.
  site_.Execute("UPDATE Mail_Configuration SET FromAdress = 'club@club.test'");
  const host::NameValueList form = {{"German", "On"},          {"Italian", "On"},
                                    {"English", "on"},         {"Single_Login", "On"},
                                    {"SetOffline", "ON"},      {"Supporter", "  it's <b>us</b>  "},
                                    {"Copyright", "(c) club"}, {"MailComponent", " Chilkat "}};
  PageRun run = Save(form);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Value("SELECT group_concat(LanguageSupport || '|' || Single_Login || SetOffline || '|' || Supporter_Eng || "
                  "'|' || Copyright || '|' || MailComponent || '|' || Menu_Color, ' / ') FROM Program_Settings"),
            "24|10|it#:#s @:@b¬:¬us@:@/b¬:¬|Copy|Chilkat|Maroon / 24|10|it#:#s @:@b¬:¬us@:@/b¬:¬|Copy|Chilkat|M2 / "
            "24|10|it#:#s @:@b¬:¬us@:@/b¬:¬|Copy|Chilkat|M3");
  EXPECT_EQ(Value("SELECT Supporter_Ger FROM Program_Settings WHERE Skin_Selected = 1"), "Hallo %username");

  run = Save(form, "boss", "Administrator");
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Value("SELECT group_concat(DISTINCT Copyright) FROM Program_Settings"), "(c) club");
  EXPECT_TRUE(run.output.ends_with(Block(kReplyBlocks - 1))) << run.output.substr(run.output.size() - 200);
}

// The texts of one language go into the language the form names, the one its page showed them in,
// whatever the session's language is by the time it is posted (another tab may have switched it);
// a post naming no language of the five stores nothing.
TEST_F(ProgramSettings, TextsGoIntoTheLanguageTheFormNames) {
  const std::string english = Value("SELECT Supporter_Eng FROM Program_Settings WHERE Skin_Selected = 1");
  const struct {
    const char* named;
    const char* redirect;
    const char* german;  // Supporter_Ger afterwards
  } rows[] = {
      {"_Ger", "", "Hallo neu"},
      {"", "view_denied.asp", "Hallo %username"},
      {"_Xyz", "view_denied.asp", "Hallo %username"},
      {"_ger", "view_denied.asp", "Hallo %username"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.named);
    site_.Execute("UPDATE Program_Settings SET Supporter_Ger = 'Hallo %username'");
    const PageRun run = Save({{"English", "On"}, {"Supporter", "Hallo neu"}, {"Texts_Language", row.named}});
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.redirect);
    EXPECT_EQ(Value("SELECT Supporter_Ger FROM Program_Settings WHERE Skin_Selected = 1"), row.german);
    EXPECT_EQ(Value("SELECT Supporter_Eng FROM Program_Settings WHERE Skin_Selected = 1"), english);
  }
}

// With "U" among the item's trigger letters the change list holds one line per changed setting in
// the fixed order, yes/no as True/False, and the notification names nobody; the next page shows
// the stored welcome text.
TEST_F(ProgramSettings, ChangeListAndTheNextPage) {
  site_.Execute(
      "UPDATE Program_Settings SET MailComponent = 'Chilkat', Single_Login = 0, Delete_Reservations = '30', "
      "LanguageSupport = '12', Notifications_Eng = '', OfflineText = '', English_Date_Format = 0, "
      "Referential_Integrity = 0, Restrict_Reservation = 0, SetOffline = 0");
  site_.Execute("UPDATE Mail_Settings SET Menuitem12 = 'SU'");
  const PageRun run = Save({{"English", "On"},
                            {"German", "On"},
                            {"MailComponent", "Chilkat"},
                            {"Single_Login", "On"},
                            {"Delete_Reservations", "60"},
                            {"Supporter", "Welcome back %username"},
                            {"Copyright", "Copy"}});
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.session.Get("Change").ToText(), "30 -> 60\nFalse -> True\nHi %username -> Welcome back %username\n");
  EXPECT_EQ(run.session.Get("TypeOfChange").ToText(), "abandon");  // the sender ran
  EXPECT_EQ(run.session.Get("InformOthersAbout").ToText(), "nobody");

  const PageRun next = Form();
  ASSERT_FALSE(next.failed()) << next.error;
  EXPECT_NE(next.output.find("Maroon" + Block(431) + "Welcome back "), std::string::npos);
  EXPECT_EQ(Stretch(next.output, 330, 331), Block(330) + "60");
}

}  // namespace
}  // namespace settings_test
