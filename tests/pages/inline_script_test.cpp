// tests/pages/inline_script_test.cpp: no markup of the site holds script that the content
// security policy would refuse: no template under site/ and no markup written from the C++
// sources holds a handler attribute (onclick=...), a script element with content (a data block
// of type application/json aside) or a javascript: address. Scripts live in site/scripts/.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What a page's markup may not hold, each finding as "what: excerpt".
std::vector<std::string> InlineScript(const std::string& markup) {
  static const std::regex kTag(R"(<[A-Za-z][^>]*>)");
  static const std::regex kHandler(R"(\son[a-z]+\s*=)", std::regex::icase);
  static const std::regex kScript(R"(<script\b([^>]*)>([\s\S]*?)</script)", std::regex::icase);
  static const std::regex kJsonData(R"(\btype\s*=\s*"application/json")", std::regex::icase);
  static const std::regex kBlank(R"(\s*)");
  static const std::regex kJavascriptUrl(R"(javascript\s*:)", std::regex::icase);
  // Block markers (<%'7 title%>, <%%>) stand between values and are no markup of their own.
  const std::string text = std::regex_replace(markup, std::regex(R"(<%[^%]*%>)"), "");
  std::vector<std::string> found;
  for (std::sregex_iterator tag(text.begin(), text.end(), kTag), end; tag != end; ++tag) {
    if (std::regex_search(tag->str(), kHandler)) found.push_back("handler attribute: " + tag->str().substr(0, 80));
  }
  for (std::sregex_iterator script(text.begin(), text.end(), kScript), end; script != end; ++script) {
    if (!std::regex_match((*script)[2].str(), kBlank) && !std::regex_search((*script)[1].str(), kJsonData)) {
      found.push_back("script content: " + (*script)[2].str().substr(0, 80));
    }
  }
  for (std::sregex_iterator url(text.begin(), text.end(), kJavascriptUrl), end; url != end; ++url) {
    found.push_back("javascript: address: " + text.substr(url->position(), 80));
  }
  return found;
}

TEST(InlineScript, TheCheckFindsEachKindAndPassesScriptFiles) {
  const struct {
    const char* markup;
    size_t findings;
  } cases[] = {
      {R"m(<a href="x.asp" onclick="go()">)m", 1},
      {R"m(<form method="post"
             onSubmit = "return check(this)">)m",
       1},
      {R"m(<body onload="<%%>">)m", 1},
      {R"m(<script>var texts = ['<%%>'];</script>)m", 1},
      {R"m(<a href="javascript:history.back()">)m", 1},
      {R"m(<a href="JavaScript : go()">)m", 1},
      {R"m(<script src="scripts/menu.js" defer></script>)m", 0},
      {R"m(<script type="application/json" id="texts">{"a": 1}</script>)m", 0},
      {R"m(<button data-nav-toggle aria-controls="sidenav">Menu on=off</button>)m", 0},
      {R"m(<a href="#back" data-confirm="delete" data-onclick-free="1">)m", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(InlineScript(c.markup).size(), c.findings) << c.markup;
}

TEST(InlineScript, NoTemplateHoldsInlineScript) {
  const fs::path source(SOURCE_DIR);
  size_t templates = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source / "site")) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".asp" && extension != ".inc" && extension != ".htm")) continue;
    const std::string name = entry.path().lexically_relative(source).generic_string();
    ++templates;
    const std::vector<std::string> found = InlineScript(FileText(entry.path()));
    EXPECT_TRUE(found.empty()) << name << ": " << testing::PrintToString(found);
  }
  EXPECT_GT(templates, 0u) << "no template found under " << (source / "site");
}

// Markup the pages write from their code: string literals on code lines (comments aside).
TEST(InlineScript, NoPageWritesInlineScriptFromItsCode) {
  const fs::path source(SOURCE_DIR);
  static const std::regex kCommentLine(R"(^\s*(//|\*))");
  static const std::regex kInCode(R"(javascript\s*:|\son[a-z]+\s*=\s*\\")", std::regex::icase);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source / "src")) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
    std::istringstream lines(FileText(entry.path()));
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      ++number;
      if (std::regex_search(line, kCommentLine)) continue;
      EXPECT_FALSE(std::regex_search(line, kInCode))
          << entry.path().lexically_relative(source).generic_string() << ":" << number << ": " << line;
    }
  }
}

}  // namespace
