// tests/frame/frame_text_load_test.cpp: TextLoad's text lists across the windows it reads them in.
//
// TextLoad fetches a text column in windows of rows (16, then 32, 64, ...) up to its end row; the
// lists here end at and around the window edges, run past the table's 200 rows, lack an end row
// or hold more than 500 texts. A probe page (this test's own registry) writes the texts it loaded.
#include <algorithm>

#include "frame/frame.h"
#include "frame/frame_fixture.h"
#include "frame/page_rows.h"

namespace frame_test {

// Writes "<count of page texts>|<text 1>|<last text>|<number of the last menu text not empty>".
class ctext_load_probe : public pelko::Page {
 public:
  void Exectext_load_probe() {
    frame_.LoginGuard();
    frame_.DbConnect();
    frame_.SkinSelect();
    frame_.LanguagePick();
    frame_.TextLoad();
    const auto last = [](const std::vector<std::string>& slots) {
      int n = static_cast<int>(slots.size()) - 1;
      while (n > 0 && slots[static_cast<std::size_t>(n)].empty()) --n;
      return n;
    };
    const int texts = last(frame_.PageTexts);
    frame_.Out.Markup(pelko::ReadStoredMarkup(frame_, "test text",
                                              vb::Variant(std::to_string(texts) + "|" + frame_.TextValue(1) + "|" +
                                                          frame_.TextValue(texts) + "|" +
                                                          std::to_string(last(frame_.MenuTexts)))));
    frame_.TextClose();
    frame_.SkinClose();
    frame_.DbClose();
  }

 private:
  pelko::Frame frame_;
};

namespace {

const pelko::PageEntry kTextProbePages[] = {
    {"Pelko.ctext_load_probe",
     &pelko::NewPage<ctext_load_probe>,
     "Exectext_load_probe",
     &pelko::RunExec<ctext_load_probe, &ctext_load_probe::Exectext_load_probe>,
     {}},
};
const pelko::PageRegistry kTextProbeRegistry{std::span<const pelko::PageEntry>(kTextProbePages)};

class TextLoadWindows : public FrameSite {
 protected:
  PageRun Run() {
    PageRequest request = Member("text_load_probe");
    request.script_name = "/view_denied.asp";
    request.blocks = 6;
    return RunPage(site_, request, kTextProbeRegistry);
  }
  // view_denied holds "t1".."t<count>" in rows 1..count; every later row (up to row `rows`, added
  // as needed) holds "x" when `end_row` is false, else the row after the texts is the end row.
  void FillViewDenied(int count, int rows, bool end_row) {
    db::Connection connection = site_.Connect();
    for (int id = 201; id <= rows; ++id) connection.Execute("INSERT OR IGNORE INTO Texts_Eng (Id) VALUES (?)", id);
    connection.Execute("UPDATE Texts_Eng SET view_denied = 'x'");
    connection.Execute("UPDATE Texts_Eng SET view_denied = 't' || Id WHERE Id <= ?", count);
    if (end_row) connection.Execute("UPDATE Texts_Eng SET view_denied = ? WHERE Id = ?", "\xC2\xAC", count + 1);
    connection.Close();
  }
};

TEST_F(TextLoadWindows, ListsEndingAroundTheWindowEdgesReadWhole) {
  // Windows: rows 1-16, 17-48, 49-112, 113-240, 241-496, 497-1008.
  for (const int count : {1, 15, 16, 17, 47, 48, 49, 112, 113, 199, 240, 300, 496, 500}) {
    SCOPED_TRACE(count);
    FillViewDenied(count, std::max(200, count + 1), true);
    const PageRun run = Run();
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.output, Blocks(0, 5) + std::to_string(count) + "|t1|t" + std::to_string(count) + "|44");
  }
}

TEST_F(TextLoadWindows, NullEndsTheListInALaterWindow) {
  FillViewDenied(40, 200, false);
  site_.Execute("UPDATE Texts_Eng SET view_denied = NULL WHERE Id = 41");
  const PageRun run = Run();
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.output, Blocks(0, 5) + "40|t1|t40|44");
}

TEST_F(TextLoadWindows, ListWithoutEndRowEndsTheRequest) {
  for (const int rows : {200, 240}) {
    SCOPED_TRACE(rows);
    FillViewDenied(10, rows, false);
    const PageRun run = Run();
    EXPECT_NE(run.error.find("view_denied has no end row"), std::string::npos) << run.error;
  }
}

TEST_F(TextLoadWindows, MoreThan500TextsEndTheRequest) {
  FillViewDenied(501, 600, true);
  const PageRun run = Run();
  EXPECT_NE(run.error.find("holds more than 500 texts"), std::string::npos) << run.error;
}

}  // namespace
}  // namespace frame_test
