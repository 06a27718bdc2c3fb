// tests/mail_settings/mail_config_test.cpp: the mail server form.
//
// Rows, script texts and copy choices by mail component and host number (an unknown component
// takes the "MS CDONTS" form), the authentication list's order and selection, the password field
// always empty, values that round-trip through their fields, the save as the form's first button,
// where the test mail goes, and rows that do not exist.
#include <string>

#include "mail_settings_fixture.h"

namespace mail_settings_test {
namespace {

// First blocks of the parts that depend on the component, the host number and the right.
constexpr int kChilkatScript = 182;
constexpr int kDefaultSave = 192;
constexpr int kAccountRows = 194;
constexpr int kPasswordValue = 220;
constexpr int kOptions = 235;
constexpr int kTestRow = 298;
constexpr int kTestControl = 304;
constexpr int kTestRecipients = 306;
constexpr int kHostTwoRow = 317;
constexpr int kNotesRow = 326;
constexpr int kFieldChoice = 341;
constexpr int kMenuChoice = 351;
constexpr int kSave = 365;

class MailServerForm : public MailSettingsSite {
 protected:
  void SetUp() override {
    MailSettingsSite::SetUp();
    site_.Execute(
        "UPDATE Mail_Configuration SET SMTPHost = ' mx.club.test ', SMTPPassword = ?, SMTPAuthMethod = 'PLAIN', "
        "FromName = ' Club ', Subject = ' it''s \"q\" </textarea> &lt;b ?:? ', NoMailToActor = 1, "
        "ApplyIfPrimaryHostDown = 1, Notes = 'n''1' WHERE MenuItemNumber = 2",
        platform::ProtectSecret("stored-secret", key_));
    site_.Execute("UPDATE Menuitems SET MenuitemUpper_Eng = '', MenuitemLower_Eng = NULL");
    site_.Execute(
        "UPDATE Menuitems SET MenuitemUpper_Eng = 'Book-', MenuitemLower_Eng = 'ings' WHERE MenuitemNumber = 2");
    site_.Execute(
        "UPDATE Menuitems SET MenuitemUpper_Eng = '<b>Items</b>', MenuitemLower_Eng = 'list' WHERE MenuitemNumber = 9");
  }

  PageRun Form(const std::string& user, const std::string& item, const std::string& host) {
    PageRequest request = PageRequest::SignedIn("mail_config", user);
    request.query = {{"menuitem", item}, {"hostnumber", host}};
    return RunPage(site_, request);
  }
  static bool Has(const PageRun& run, const std::string& piece) { return run.output.find(piece) != std::string::npos; }
};

std::string Choices(int first, const std::vector<std::pair<int, std::string>>& choices) {
  std::string text;
  for (const auto& [number, label] : choices)
    text += Block(first) + std::to_string(number) + Block(first + 1) + label + Block(first + 2);
  return text;
}

TEST_F(MailServerForm, RowsAndCopyChoicesByComponentAndHost) {
  struct Case {
    const char* component;
    const char* host;
    bool chilkat;
    bool sends;  // a component that sends: the test mail is offered
  };
  for (const Case& c :
       {Case{"MS CDONTS", "1", false, true}, Case{"", "1", false, false}, Case{"Other", " 2 ", false, false},
        Case{" chilkatsmtpq ", "2", true, true}, Case{"Chilkat", "", true, true}}) {
    SCOPED_TRACE(std::string(c.component) + "/" + c.host);
    site_.Execute("UPDATE Program_Settings SET MailComponent = ?", c.component);
    const PageRun run = Form("keeper", "2", c.host);
    ASSERT_FALSE(run.failed()) << run.error;
    ASSERT_EQ(run.redirect, "");
    const bool host2 = std::string(c.host) == " 2 " || std::string(c.host) == "2";
    EXPECT_TRUE(Has(run, Block(176) + (host2 ? "T2" : "T1") + Block(177) + "T3" + Block(178)));
    EXPECT_TRUE(Has(run, Block(188) + "mail_config.asp_x" + Block(189) + (host2 ? "2" : "1") + Block(190) + "2" +
                             Block(191)));
    EXPECT_EQ(Has(run, Block(kChilkatScript) + "T30"), c.chilkat);
    // The SMTP server under every component (the queued SMTP way needs it); the rest of the
    // account, from the port on, under a Chilkat component.
    EXPECT_TRUE(Has(run, Block(kAccountRows) + "Beige"));
    EXPECT_EQ(Has(run, Block(kAccountRows + 7) + "DarkKhaki"), c.chilkat);
    EXPECT_EQ(Has(run, Block(kTestRow) + "Beige"), c.sends);
    EXPECT_EQ(Has(run, Block(kTestControl) + "T20"), c.sends);
    EXPECT_EQ(Has(run, Block(kHostTwoRow) + "Beige"), host2);
    EXPECT_TRUE(Has(run, Block(kNotesRow) + (host2 ? "DarkKhaki" : "Beige")));
    EXPECT_TRUE(Has(run, Block(333) + (host2 ? "Beige" : "DarkKhaki") + Block(334)));  // the copy choices' colour
    std::vector<std::pair<int, std::string>> fields = {{5, "T5"}};
    if (c.chilkat) {
      for (const int n : {6, 7, 8, 9, 10, 11}) fields.push_back({n, "T" + std::to_string(n)});
    }
    for (const int n : {12, 13, 14, 15, 16, 17, 18, 21}) fields.push_back({n, "T" + std::to_string(n)});
    if (host2) fields.push_back({22, "T22"});
    fields.push_back({23, "T23"});
    EXPECT_TRUE(Has(run, Block(340) + Choices(kFieldChoice, fields) + Block(344)));
    EXPECT_TRUE(Has(run, Block(350) + Choices(kMenuChoice, {{2, "Book-ings"}, {9, "Items\xC2\xA0list"}}) + Block(354)));
    EXPECT_TRUE(Has(run, Block(kSave) + "T29"));
    EXPECT_FALSE(Has(run, "stored-secret"));
    EXPECT_FALSE(Has(run, "enc:v1:"));
  }
}

TEST_F(MailServerForm, FieldValuesAndTheEmptyPasswordField) {
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'Chilkat'");
  site_.Execute("INSERT INTO DropDownValues (SMTPAuthMethod) VALUES ('10 ten'), ('2 two'), ('plain')");
  const PageRun run = Form("keeper", "2", "1");
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_TRUE(Has(run, Block(199) + " mx.club.test " + Block(200)));         // as stored
  EXPECT_TRUE(Has(run, Block(kPasswordValue) + Block(kPasswordValue + 1)));  // never the stored password
  EXPECT_TRUE(Has(run, Block(247) + " Club " + Block(248)));
  // Subject as stored in its field and escaped once: an unchanged post stores the same text again.
  EXPECT_TRUE(Has(run, Block(289) + "it&#39;s &quot;q&quot; &lt;/textarea&gt; &amp;lt;b ?:?" + Block(290)));
  EXPECT_TRUE(Has(run, Block(331) + "n&#39;1" + Block(332)));
  EXPECT_TRUE(Has(run, Block(314) + Block(315) + Block(316)));  // NoMailToActor ticked
  // Options by the number each starts with (letters count as 0), each value once, PLAIN selected.
  const auto option = [](const std::string& v, bool selected) {
    return selected ? Block(kOptions) + v + Block(236) + v + Block(237) : Block(238) + v + Block(239) + v + Block(240);
  };
  EXPECT_TRUE(Has(run, Block(234) + option("CRAM-MD5", false) + option("LOGIN", false) + option("NONE", false) +
                           option("NTLM", false) + option("PLAIN", true) + option("2 two", false) +
                           option("10 ten", false) + Block(241)))
      << run.output.substr(run.output.find(Block(234)), 600);
}

TEST_F(MailServerForm, RightsChooseHeadingSaveAndTestControl) {
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'Chilkat'");
  for (const auto& [letters, heading, changes] : {std::tuple{"VD", "T3", false}, std::tuple{"V", "T4", false},
                                                  std::tuple{"Vu", "T4", false}, std::tuple{"VSU", "T3", true}}) {
    SCOPED_TRACE(letters);
    SetRight("Viewer", letters);
    const PageRun run = Form("viewer", "2", "1");
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_TRUE(Has(run, Block(177) + heading + Block(178)));
    EXPECT_EQ(Has(run, Block(kSave) + "T29"), changes);
    EXPECT_EQ(Has(run, Block(kTestControl) + "T20"), changes);
    // The form's first button saves, so that Enter in a field saves (never a test mail).
    EXPECT_EQ(Has(run, Block(kDefaultSave - 1) + Block(kDefaultSave) + Block(kDefaultSave + 1)), changes);
    EXPECT_EQ(run.session.Get("http_referer").ToText(), "mail_config.asp_x");
  }
  SetRight("Viewer", "SIUD");
  EXPECT_EQ(Form("viewer", "2", "1").redirect, "view_denied.asp");
}

// The test-mail row says where the test goes: the form's lists, or with "Also to" empty the
// user's own address (the first of the two that holds an "@"), or that the user has none.
TEST_F(MailServerForm, SaysWhereTheTestMailGoes) {
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'ChilkatSmtpQ'");
  for (const auto& [email_1, email_2, said] :
       {std::tuple{"keeper@club.test", "", "keeper@club.test"},
        std::tuple{"0791234567", " b@club.test ", "b@club.test"}, std::tuple{"", "", "T36"},
        std::tuple{"a<b>@club.test", "", "a&lt;b&gt;@club.test"}}) {
    SCOPED_TRACE(said);
    site_.Execute("UPDATE Users SET Email_1 = ?, Email_2 = ? WHERE Login_Id = 'keeper'", email_1, email_2);
    const PageRun run = Form("keeper", "2", "1");
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_TRUE(Has(run, Block(kTestRecipients) + "T35 " + said + Block(kTestRecipients + 1)));
  }
}

TEST_F(MailServerForm, RowsThatDoNotExistAreNotFound) {
  for (const auto& [item, host] : {std::pair{"2", "3"}, std::pair{"17", "1"}, std::pair{"x", "1"},
                                   std::pair{"2", "1.5"}, std::pair{"2", "-1"}, std::pair{"2", "1;DROP"}}) {
    SCOPED_TRACE(std::string(item) + "/" + host);
    const PageRun run = Form("keeper", item, host);
    EXPECT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, "record_not_found.asp?what=mailconfig");
  }
  // Without values: host 1 of menu item 1.
  PageRequest request = PageRequest::SignedIn("mail_config", "keeper");
  const PageRun run = RunPage(site_, request);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_TRUE(Has(run, Block(189) + "1" + Block(190) + "1" + Block(191)));
  EXPECT_TRUE(Has(run, Block(176) + "T1" + Block(177)));
}

TEST_F(MailServerForm, CaptionOfTheHeading) {
  for (const auto& [upper, lower, caption] :
       {std::tuple{"Book-", "ings", Block(178) + "Book-" + Block(180) + "ings"},
        std::tuple{"Book", "-ings", Block(178) + "Book" + Block(180) + "-ings"},
        std::tuple{"Book", "ings", Block(178) + "Book" + Block(179) + Block(180) + "ings"},
        std::tuple{"", "", Block(178) + Block(179) + Block(180)}}) {
    SCOPED_TRACE(caption);
    site_.Execute("UPDATE Menuitems SET MenuitemUpper_Eng = ?, MenuitemLower_Eng = ? WHERE MenuitemNumber = 2", upper,
                  lower);
    const PageRun run = Form("keeper", "2", "1");
    EXPECT_TRUE(Has(run, caption + Block(181))) << run.output.substr(run.output.find(Block(178)), 100);
  }
}

}  // namespace
}  // namespace mail_settings_test
