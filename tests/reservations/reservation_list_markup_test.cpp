// tests/reservations/reservation_list_markup_test.cpp: the item colours of the reservation list.
//
// An item cell takes its colour from the first value-list entry whose item markup holds the sign
// between the stored text's marks (without regard to letter case; a longer sign is another sign);
// the entries are kept behind their change counter, so a write by this or another program is
// seen by the next page, also while pages on other threads read them.
#include <atomic>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "check_list_fixture.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "reservations/reservation_list_markup.h"
#include "support/other_program.h"

namespace check_list_test {
namespace {

const int kBlocks = testing_support::PageBlockCount("reservation_view");

// A value-list row's item markup as the value-list form stores it.
std::string StoredSign(const std::string& markup) { return pelko::EncodeStoredText(vb::Variant(markup)); }

class ListItemColours : public CheckListSite {
 protected:
  void AddMarkup(const std::string& markup) {
    site_.Execute("INSERT INTO DropDownValues (SIGN) VALUES (?)", StoredSign(markup));
  }
  // Each listed row's sign and colour, "sign=colour", in the list's order.
  std::vector<std::string> Colours() {
    PageRequest request = SignedIn("reservation_view", "member", "Doe, Jane", kBlocks);
    request.query = {{"orderby", "Reservation_Name_Down"}};
    const PageRun run = RunPage(site_, request);
    EXPECT_FALSE(run.failed()) << run.error;
    static const std::regex kCell(
        R"re(\[462\]<font face="FF" size="2" color="(#[0-9A-Fa-f]{6})">([^<]*)</font>\[463\])re");
    std::vector<std::string> cells;
    for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), kCell); it != std::sregex_iterator();
         ++it) {
      cells.push_back((*it)[2].str() + "=" + (*it)[1].str());
    }
    return cells;
  }
  void Book(long long id, const std::string& name, const char* sign) {
    Add({id, name, "member", "", "2026-05-01 08:00:00", "2026-05-01 10:00:00"});
    if (sign == nullptr) {
      site_.Execute("UPDATE Reservations SET Sign = NULL WHERE ID = ?", id);
    } else {
      site_.Execute("UPDATE Reservations SET Sign = ? WHERE ID = ?", std::string(sign), id);
    }
  }
};

TEST_F(ListItemColours, EachSignTakesTheFirstEntryThatHoldsItExactly) {
  AddMarkup("<font color=#FF0000>HB-A</font>");
  AddMarkup("<font color=#00FF00>HB-AB</font>");
  AddMarkup("<font color=#0000FF>HB-A</font>");   // a later entry of the same sign
  AddMarkup("<font color=#123456>hb-c</font>");   // the same sign in other letters
  AddMarkup("<font color=#ABCDEF></font>");       // the entry of the empty sign
  AddMarkup("<b>HB-D</b> <font color=#FEDCBA>");  // holds the sign, the colour after it
  site_.Execute("INSERT INTO DropDownValues (SIGN) VALUES (NULL)");
  struct Row {
    const char* name;
    const char* sign;  // nullptr: Null
  } const rows[] = {{"A", "HB-A"}, {"B", "HB-AB"}, {"C", "HB-C"},  {"D", "HB-D"},
                    {"E", "HB-X"}, {"F", ""},      {"G", nullptr}, {"H", "HB-"}};
  for (std::size_t i = 0; i < std::size(rows); ++i) Book(static_cast<long long>(i + 1), rows[i].name, rows[i].sign);
  EXPECT_EQ(Colours(), (std::vector<std::string>{"HB-A=#FF0000", "HB-AB=#00FF00", "HB-C=#123456", "HB-D=#FEDCBA",
                                                 "HB-X=#000000", "=#ABCDEF", "=#ABCDEF", "HB-=#000000"}));
}

TEST_F(ListItemColours, WritesOfThisAndOtherProgramsAreSeenByTheNextPage) {
  Book(1, "A", "HB-A");
  EXPECT_EQ(Colours(), std::vector<std::string>{"HB-A=#000000"});
  AddMarkup("<font color=#FF0000>HB-A</font>");
  EXPECT_EQ(Colours(), std::vector<std::string>{"HB-A=#FF0000"});
  EXPECT_EQ(Colours(), std::vector<std::string>{"HB-A=#FF0000"});  // kept
  testing_support::OtherProgram other(site_.DatabaseFile());
  other.Run("UPDATE DropDownValues SET SIGN = replace(SIGN, '#FF0000', '#00FF00')");
  EXPECT_EQ(Colours(), std::vector<std::string>{"HB-A=#00FF00"});
  other.Run("DELETE FROM DropDownValues WHERE SIGN LIKE '%HB-A%'");
  EXPECT_EQ(Colours(), std::vector<std::string>{"HB-A=#000000"});
}

// Readers on threads while another changes the entry's colour again and again: each read holds
// either colour (never a torn or empty list), and the read after the last change holds the last.
TEST_F(ListItemColours, ReadersOnThreadsWhileTheValueListChanges) {
  AddMarkup("<font color=#FF0000>HB-A</font>");
  const std::string red = StoredSign("<font color=#FF0000>HB-A</font>");
  const std::string green = StoredSign("<font color=#00FF00>HB-A</font>");
  constexpr int kChanges = 200;
  std::atomic<bool> writing = true;
  std::atomic<int> wrong = 0;
  std::atomic<int> reads = 0;
  std::vector<std::thread> readers;
  for (int thread = 0; thread < 4; ++thread) {
    readers.emplace_back([&] {
      db::Connection connection = site_.Connect();
      while (writing.load()) {
        const pelko::Kept<pelko::reservations::ItemMarkups> markups = pelko::reservations::ReadItemMarkups(connection);
        const std::string* entry = markups->Of(vb::Variant("HB-A"));
        if (entry == nullptr || (*entry != red && *entry != green) || markups->entries.size() != 1) ++wrong;
        ++reads;
      }
      connection.Close();
    });
  }
  {
    db::Connection writer = site_.Connect();
    for (int change = 1; change <= kChanges; ++change) {
      writer.Execute("UPDATE DropDownValues SET SIGN = ? WHERE SIGN IS NOT NULL", change % 2 ? green : red);
    }
    writer.Close();
  }
  writing = false;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(reads, 0);
  db::Connection connection = site_.Connect();
  const pelko::Kept<pelko::reservations::ItemMarkups> last = pelko::reservations::ReadItemMarkups(connection);
  ASSERT_EQ(last->entries.size(), 1U);
  EXPECT_EQ(last->entries.front(), kChanges % 2 ? green : red);
}

}  // namespace
}  // namespace check_list_test
