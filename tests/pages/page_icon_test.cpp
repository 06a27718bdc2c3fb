// tests/pages/page_icon_test.cpp: every template of the site that writes a page head links the
// site's icon, so that no browser asks for /favicon.ico (which the site does not serve) and logs
// a missing file on a fresh visit.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "host/template.h"

namespace {

namespace fs = std::filesystem;

TEST(PageIcon, EveryPageHeadLinksTheSiteIcon) {
  const fs::path site = fs::path(SOURCE_DIR) / "site";
  int heads = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(site)) {
    if (entry.path().extension() != ".asp") continue;
    const host::Template page = host::Template::Load(entry.path(), site);
    std::string text;
    for (const std::string& block : page.Blocks()) text += block;
    const std::size_t head = text.find("<head>");
    if (head == std::string::npos) continue;
    ++heads;
    const std::string inside = text.substr(head, text.find("</head>", head) - head);
    EXPECT_NE(inside.find("<link rel=\"icon\" type=\"image/svg+xml\" href=\""), std::string::npos)
        << entry.path().filename();
  }
  EXPECT_GT(heads, 0);
}

}  // namespace
