// tests/mail_settings/mail_settings_test.cpp: the mail trigger form and its store.
//
// The grid by MailType against the stored letters, numbered by MenuitemNumber (an item without a
// caption is neither listed nor shifts the others), the heading and submit part by the right on
// the settings item (a group without "U" sees the form disabled and told so), the notes as the
// field shows them; the store's guard, its letters in S I U D order from boxes posted exactly
// "ON", the notes' stored form, an unlisted item's letters kept.
#include <string>

#include "mail_settings_fixture.h"

namespace mail_settings_test {
namespace {

// Blocks of the grid: a row's first block, the first blocks of its letter cells and host cell.
constexpr int kReadOnly = 179;
constexpr int kRowStart = 213;
constexpr int kGridEnd = 267;
constexpr int kSubmit = 277;

class MailTriggers : public MailSettingsSite {
 protected:
  void SetUp() override {
    MailSettingsSite::SetUp();
    site_.Execute("UPDATE Menuitems SET MenuitemUpper_Eng = '', MenuitemLower_Eng = NULL, MailType = 'SIUD'");
    site_.Execute(
        "UPDATE Menuitems SET MenuitemUpper_Eng = 'Book', MenuitemLower_Eng = 'it#:#s', MailType = 'SIUD' WHERE "
        "MenuitemNumber = 1");
    site_.Execute("UPDATE Menuitems SET MenuitemUpper_Eng = '', MailType = 'SIUD' WHERE MenuitemNumber = 3");
    site_.Execute(
        "UPDATE Menuitems SET MenuitemUpper_Eng = 'Items', MenuitemLower_Eng = NULL, MailType = 'SUD' WHERE "
        "MenuitemNumber = 5");
    site_.Execute(
        "UPDATE Mail_Settings SET Menuitem1 = 'SI', Menuitem3 = 'IU', Menuitem5 = 'SDs', MailSettingsNotes = ' it''s "
        "&lt;b&gt; ?:? '");
  }

  PageRun Form(const std::string& user) {
    PageRequest request = PageRequest::SignedIn("mail_settings", user);
    return RunPage(site_, request);
  }
  PageRun Store(const std::string& user, const host::NameValueList& form, bool token = true) {
    PageRequest request = PageRequest::SignedIn("mail_settings_reply", user);
    request.form = form;
    if (token) request.headers = {{"Referer", "http://club.test/mail_settings.asp"}};
    return RunPage(site_, request);
  }
  std::string Letters(int item) { return Value("SELECT Menuitem" + std::to_string(item) + " FROM Mail_Settings"); }
  static bool Has(const PageRun& run, const std::string& piece) { return run.output.find(piece) != std::string::npos; }
};

// One grid row as the marker template writes it: caption, then each letter cell (a box with the
// item's number, ticked or not, or the cell without a box), then the host cell.
std::string Row(const std::string& colour, int number, const std::string& upper, const std::string& lower,
                const std::string& boxes, const std::string& ticked, const std::string& hosts) {
  const std::string n = std::to_string(number);
  std::string row = Block(kRowStart) + colour + Block(214) + n + Block(215) + "FF" + Block(216) + "2" + Block(217) +
                    upper + Block(218) + lower;
  int cell = 219;
  for (const char letter : std::string("SIUD")) {
    row += Block(cell);
    if (boxes.find(letter) == std::string::npos) {
      row += Block(cell + 6);
    } else {
      // The box's name and its aria-labelledby (the row header's id) carry the item's number.
      row += Block(cell + 1) + n + Block(cell + 2) + n + Block(cell + 3);
      if (ticked.find(letter) != std::string::npos) row += Block(cell + 4);
      row += Block(cell + 5);
    }
    cell += 7;
  }
  return row + Block(247) + hosts + Block(266);
}

std::string HostLinks(int number) {
  const std::string n = std::to_string(number);
  return Block(248) + n + Block(249) + "T11" + Block(250) + "FF" + Block(251) + "2" + Block(252) + "T10" + Block(253) +
         n + Block(254) + "T13" + Block(255) + "FF" + Block(256) + "2" + Block(257) + "T12" + Block(258);
}
const std::string kPlainHosts = Block(259) + "FF" + Block(260) + "2" + Block(261) + "T10" + Block(262) + "FF" +
                                Block(263) + "2" + Block(264) + "T12" + Block(265);

TEST_F(MailTriggers, GridByMailTypeAndStoredLettersNumberedByMenuItem) {
  for (const char* component : {"", "MS CDONTS"}) {
    SCOPED_TRACE(component);
    site_.Execute("UPDATE Program_Settings SET MailComponent = ?", component);
    const PageRun run = Form("keeper");
    ASSERT_FALSE(run.failed()) << run.error;
    const bool links = std::string(component) != "";
    // Item 3 has no caption: not listed, and item 5 keeps its own number. Lower-case "s" ticks nothing.
    const std::string grid =
        Block(212) + Row("DarkKhaki", 1, "Book", "it's", "SIUD", "SI", links ? HostLinks(1) : kPlainHosts) +
        Row("Beige", 5, "Items", "", "SUD", "SD", links ? HostLinks(5) : kPlainHosts) + Block(kGridEnd);
    EXPECT_NE(run.output.find(grid), std::string::npos) << run.output.substr(run.output.find(Block(212)), 1500);
  }
  // An item that offers no letter shows the plain host cell even with a mail component.
  site_.Execute("UPDATE Menuitems SET MailType = NULL WHERE MenuitemNumber = 5");
  const PageRun run = Form("keeper");
  EXPECT_NE(run.output.find(Row("Beige", 5, "Items", "", "", "", kPlainHosts)), std::string::npos);
}

TEST_F(MailTriggers, HeadingSubmitPartAndNotesByRight) {
  struct Case {
    const char* letters;
    const char* heading;
    bool submit;
  };
  for (const Case& c :
       {Case{"VU", "T2", true}, Case{"VD", "T2", false}, Case{"VSI", "T3", false}, Case{"Vud", "T3", false}}) {
    SCOPED_TRACE(c.letters);
    SetRight("Viewer", c.letters);
    const PageRun run = Form("viewer");
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_NE(run.output.find(Block(175) + "T1" + Block(176) + c.heading + Block(177) + "mail_settings.asp_x" +
                              Block(178)),
              std::string::npos);
    EXPECT_EQ(run.output.find(Block(kSubmit) + "T16"), c.submit ? run.output.find(Block(kSubmit)) : std::string::npos);
    // Without "U" the boxes and the notes are disabled, and the page says the form is to look at.
    EXPECT_EQ(Has(run, Block(kReadOnly) + Block(kReadOnly + 1)), !c.submit);
    EXPECT_EQ(Has(run, Block(kSubmit + 2) + "T17" + Block(kSubmit + 3)), !c.submit);
    EXPECT_NE(run.output.find(Block(272) + "it&#39;s &amp;lt;b&amp;gt; ?:?" + Block(273)), std::string::npos);
    EXPECT_EQ(run.session.Get("http_referer").ToText(), "mail_settings.asp_x");
  }
  SetRight("Viewer", "SIUD");
  EXPECT_EQ(Form("viewer").redirect, "view_denied.asp");
}

TEST_F(MailTriggers, NoCaptionInTheLanguageGivesAnEmptyGrid) {
  site_.Execute("UPDATE Menuitems SET MenuitemUpper_Eng = NULL");
  const PageRun run = Form("keeper");
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_NE(run.output.find(Block(212) + Block(kGridEnd) + "DarkKhaki"), std::string::npos);
}

TEST_F(MailTriggers, StoreWritesLettersInOrderAndKeepsUnlistedItems) {
  const host::NameValueList post = {
      {"C1_Delete", "ON"}, {"C1_Add", "ON"},    {"C5_View", "on"},
      {"C5_Edit", " ON"},  {"C5_Delete", "ON"}, {"C3_View", "ON"},
      {"C17_View", "ON"},  {"C05_Add", "ON"},   {"MailSettingsNotes", " it's &lt;b&gt; <i> "}};
  // Refused: no token, a group without "U" (it sees the form without its submit part).
  EXPECT_EQ(Store("keeper", post, false).redirect, "view_denied.asp");
  EXPECT_EQ(Store("viewer", post).redirect, "view_denied.asp");
  EXPECT_EQ(Letters(1), "SI");

  const PageRun run = Store("keeper", post);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.redirect, "");
  EXPECT_NE(run.output.find("T1" + Block(156) + "FF" + Block(157) + "2" + Block(158) + "T2" + Block(159) + "FF" +
                            Block(160) + "2" + Block(161) + "T3" + Block(162)),
            std::string::npos);
  EXPECT_EQ(Letters(1), "ID");  // I before D, whatever the order posted
  EXPECT_EQ(Letters(5), "D");   // "on" and " ON" count for nothing
  EXPECT_EQ(Letters(3), "IU");  // not listed in English: its letters stay
  EXPECT_EQ(Value("SELECT MailSettingsNotes FROM Mail_Settings"), " it's &lt;b&gt; <i> ");

  // A listed item with no box posted loses its letters; absent notes are stored empty.
  site_.Execute("UPDATE Mail_Settings SET Menuitem5 = 'SUD'");
  Store("keeper", {{"C3_Add", "ON"}});
  EXPECT_EQ(Letters(5), "");
  EXPECT_EQ(Letters(1), "");
  EXPECT_EQ(Value("SELECT MailSettingsNotes FROM Mail_Settings"), "");
}

TEST_F(MailTriggers, StoreMakesTheMissingRow) {
  site_.Execute("DELETE FROM Mail_Settings");
  const PageRun run = Store("keeper", {{"C1_View", "ON"}, {"MailSettingsNotes", "n"}});
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Letters(1), "S");
  EXPECT_EQ(Value("SELECT count(*) FROM Mail_Settings"), "1");
  EXPECT_NE(Form("keeper").output.find(Block(272) + "n" + Block(273)), std::string::npos);
}

}  // namespace
}  // namespace mail_settings_test
