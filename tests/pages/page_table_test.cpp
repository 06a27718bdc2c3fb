// tests/pages/page_table_test.cpp: every page row's block count agrees with its template, and the
// check that serve runs at start-up names a page whose template disagrees (a page without
// template is passed over: it answers "not found").
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "pages/page_table.h"
#include "support/smtp_sink.h"

namespace {

TEST(PageTable, EveryTemplateHoldsTheBlocksOfItsRow) {
  const std::filesystem::path site = std::filesystem::path(SOURCE_DIR) / "site";
  for (const pelko::PageEntry& entry : pelko::Pages().Entries()) {
    // Checked separately because TemplateMismatches passes over a row that has no template, so a
    // missing file would not show up in the second check.
    EXPECT_TRUE(std::filesystem::exists(site / (std::string(entry.Name()) + ".asp"))) << entry.Name();
  }
  const std::vector<std::string> mismatches = pelko::TemplateMismatches(pelko::Pages(), site);
  EXPECT_TRUE(mismatches.empty()) << testing::PrintToString(mismatches);
}

// The probe classes have empty bodies because the check compares templates with rows and no page
// is run here.
class cshort_probe : public pelko::Page {
 public:
  void Execcshort_probe() {}
};
class cbroken_probe : public pelko::Page {
 public:
  void Execcbroken_probe() {}
};
class cmissing_probe : public pelko::Page {
 public:
  void Execcmissing_probe() {}
};

TEST(PageTable, CheckNamesEveryPageWhoseTemplateDisagrees) {
  testing_support::TempDir dir("page_table");
  // The two empty <%%> marks split the text after the object line into a, b and c, so 3 blocks
  // stand against the row's 4. The temporary stream closes at the end of the statement, so the
  // file is complete before it is read.
  std::ofstream(dir.Path() / "short_probe.asp")
      << "<% Set obj = Server.CreateObject(\"Pelko.cshort_probe\") : obj.Execcshort_probe %>a<%%>b<%%>c";
  std::ofstream(dir.Path() / "broken_probe.asp") << "no object line";
  static const pelko::PageEntry kRows[] = {PELKO_PAGE(short_probe, {.blocks = 4}),
                                           PELKO_PAGE(broken_probe, {.blocks = 1}),
                                           PELKO_PAGE(missing_probe, {.blocks = 1})};
  // The span does not own the rows, so kRows must outlive the registry.
  const pelko::PageRegistry registry{std::span<const pelko::PageEntry>(kRows)};
  const std::vector<std::string> mismatches = pelko::TemplateMismatches(registry, dir.Path());
  // Three rows give two entries, as missing_probe has no file. ASSERT stops the test before the
  // indexing below could run past the end.
  ASSERT_EQ(mismatches.size(), 2u) << testing::PrintToString(mismatches);
  EXPECT_NE(mismatches[0].find("short_probe: the template"), std::string::npos) << mismatches[0];
  EXPECT_NE(mismatches[0].find("holds 3 blocks, the page row says 4"), std::string::npos) << mismatches[0];
  // rfind from position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(mismatches[1].rfind("broken_probe: ", 0), 0u) << mismatches[1];
}

}  // namespace
