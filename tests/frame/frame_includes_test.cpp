// tests/frame/frame_includes_test.cpp: the frame's include files hold exactly the blocks of their steps.
//
// Each include of site/include is parsed inside a minimal template, so its delimiters are counted
// the way the host cuts a page into blocks; the markup that carries each value is checked where
// the value's role matters (a colour in a style, a page name in the text-editor link).
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "host/template.h"

namespace {

const std::filesystem::path kSite = std::filesystem::path(SOURCE_DIR) / "site";

// The blocks of "<object>[A]<%%>" + include + "[Z]": the include's blocks lie between the first
// and the last, which start with [A] and end with [Z].
std::vector<std::string> BlocksOf(const std::string& include) {
  const std::string text =
      "<% Set o = Server.CreateObject(\"Pelko.cinclude_probe\") : o.Execcinclude_probe %>"
      "[A]<%%><!--#include file=\"include/" +
      include + "\"-->[Z]";
  return host::Template::Parse(text, kSite / "include_probe.asp", kSite).Blocks();
}

TEST(FrameIncludes, EachIncludeHoldsTheBlocksOfItsSteps) {
  struct Row {
    const char* file;
    int blocks;  // blocks the include ends (its delimiters)
  } const rows[] = {
      {"head.inc", 1}, {"style.inc", 1}, {"header.inc", 4}, {"menu.inc", 138}, {"main.inc", 0}, {"footer.inc", 15},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    const std::vector<std::string> blocks = BlocksOf(row.file);
    ASSERT_EQ(static_cast<int>(blocks.size()), row.blocks + 2);
    EXPECT_EQ(blocks.front(), "[A]");
    EXPECT_TRUE(blocks.back().ends_with("[Z]"));
  }
}

TEST(FrameIncludes, ValuesStandInTheirRoles) {
  const std::vector<std::string> head = BlocksOf("head.inc");
  // The frame writes the doctype and the html start tag up to its lang attribute (DocumentStart).
  EXPECT_TRUE(head[1].starts_with(">\n<head>"));
  EXPECT_TRUE(head[1].ends_with("<title>"));
  EXPECT_TRUE(head[2].starts_with("</title>"));

  const std::vector<std::string> header = BlocksOf("header.inc");
  EXPECT_TRUE(header[1].starts_with("</head>"));
  EXPECT_TRUE(header[1].ends_with("url('images/background/"));
  EXPECT_TRUE(header[2].ends_with("font-family: "));
  EXPECT_TRUE(header[3].ends_with("color: "));

  const std::vector<std::string> menu = BlocksOf("menu.inc");
  // m+1 is block 2 here: frame colour, frame colour, menu colour, font, size, title.
  EXPECT_TRUE(menu[1].ends_with("border-top-color: "));
  EXPECT_TRUE(menu[3].ends_with("background-color: "));
  EXPECT_TRUE(menu[6].ends_with("<span class=\"nav-title\" id=\"nav-title\">"));
  // Entry of item 1 (m+7 .. m+11) links to the reservation form; the closing line signs out.
  EXPECT_NE(menu[1 + 7].find("href=\"reservation_add.asp\""), std::string::npos);
  EXPECT_NE(menu[1 + 133].find("href=\"logout.asp\""), std::string::npos);
  EXPECT_NE(menu[1 + 137].find("<main class=\"content\">"), std::string::npos);
  // The entries of the items, in menu order, at the first block of each entry.
  struct Entry {
    int offset;
    const char* href;
  } const entries[] = {
      {7, "reservation_add.asp"},
      {14, "reservation_view.asp"},
      {22, "calendar.asp"},
      {32, "event_add.asp"},
      {39, "event_view.asp"},
      {46, "user_add.asp"},
      {53, "user_main.asp"},
      {59, "user_main.asp"},
      {64, "user_main.asp"},
      {71, "group_settings.asp"},
      {78, "item_add.asp"},
      {85, "item_view.asp"},
      {92, "report_gen.asp"},
      {99, "dropdownboxes_add_or_edit.asp"},
      {106, "program_settings.asp"},
      {113, "calendar_settings.asp"},
      {120, "help.asp"},
      {127, "language_selection.asp?ID=Ask_For_Language"},
      {133, "logout.asp"},
  };
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.offset);
    EXPECT_NE(menu[1 + entry.offset].find(std::string("href=\"") + entry.href + "\""), std::string::npos);
    EXPECT_TRUE(menu[1 + entry.offset].ends_with("--cell: ")) << "the menu colour is the entry's cell colour";
  }
  // Group blocks are separators.
  for (int offset : {12, 30, 37, 44, 51, 69, 76, 83, 90, 97, 104, 111, 118, 125, 132}) {
    SCOPED_TRACE(offset);
    EXPECT_NE(menu[1 + offset].find("nav-sep"), std::string::npos);
  }

  const std::vector<std::string> footer = BlocksOf("footer.inc");
  EXPECT_TRUE(footer[1].starts_with("</main>"));
  EXPECT_TRUE(footer[7].ends_with("background-color: "));             // w+6, then Menu_Color
  EXPECT_TRUE(footer[8].ends_with("<span class=\"welcome-text\">"));  // w+7, then the welcome text
  EXPECT_TRUE(footer[11].ends_with("text_edit.asp?ProgramPage="));    // f+2, then the page name
  EXPECT_TRUE(footer[12].ends_with("&amp;language="));                // f+3, then the language
  EXPECT_TRUE(footer[13].ends_with("title=\""));                      // f+4, then the link's name
  EXPECT_TRUE(footer[16].starts_with("</body>"));
}

}  // namespace
