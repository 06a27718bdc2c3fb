// tests/host/template_test.cpp: template parsing: the page object line, block cutting, numbered
// delimiters, includes, errors with file and line, and reloading on change.
#include "host/template.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;

// Gives each test a page folder of its own on disk. Templates can be parsed from a string, with
// only the includes written as files, or written out as pages for TemplateCache to read.
class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep runs going on at the same time out of each other's
    // folders.
    root_ = fs::temp_directory_path() / ("template_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left; a folder that isn't there
    // is no error.
    fs::remove_all(root_);
    fs::create_directories(root_ / "inc");
  }
  void TearDown() override { fs::remove_all(root_); }
  // An existing file is emptied and rewritten in place, so its hard links show the new text too.
  // Binary mode keeps each \n as written, and the temporary stream closes at the end of the
  // statement, so the text can be read as soon as Write returns. The folder must exist already: a
  // failed open goes unreported.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(root_ / name, std::ios::binary) << text;
  }
  // page.asp need not exist here: the text is passed in, and the path gives error messages their
  // file name and includes their starting folder.
  host::Template Parse(const std::string& text) { return host::Template::Parse(text, root_ / "page.asp", root_); }
  // Only a TemplateError becomes text; any other exception goes on to fail the test. The text for
  // no error matches none of the expected messages, so a template that wrongly parses fails as
  // well.
  std::string ErrorOf(const std::string& text) {
    try {
      Parse(text);
    } catch (const host::TemplateError& error) {
      return error.what();
    }
    return "(no error)";
  }
  fs::path root_;
};

constexpr const char* kHead = R"(<% Set obj = Server.CreateObject("Pelko.cpage") : obj.Execcpage %>)";

TEST_F(TemplateTest, RecognisedObjectLines) {
  const char* forms[] = {
      R"(<% Set obj = Server.CreateObject("Pelko.cpage") : obj.Execcpage %>)",
      R"(<%Set o=Server.CreateObject("Pelko.cpage"):o.Execcpage%>)",
      "<%\n  Set obj = Server.CreateObject(\"Pelko.cpage\")\n  obj.Execcpage\n%>",
      R"(<% set OBJ = server.createobject("Pelko.cpage") : obj.execcpage %>)",
  };
  for (const char* form : forms) {
    // The leading line break shows that blank space before the section is accepted, while other
    // text there is an error.
    host::Template parsed = Parse(std::string("\n") + form + "X");
    EXPECT_EQ(parsed.ProgId(), "Pelko.cpage") << form;
    // The method name keeps the spelling of the page, so the all-lower-case form gives execcpage.
    EXPECT_TRUE(parsed.ExecMethod() == "Execcpage" || parsed.ExecMethod() == "execcpage") << form;
    EXPECT_EQ(parsed.Blocks(), std::vector<std::string>{"X"}) << form;
  }
}

TEST_F(TemplateTest, BlocksAreCutAtEachDelimiterInFileOrder) {
  // The third and fourth delimiters stand side by side, so block 3 is empty but still counted;
  // that is why the number 4 after it is right.
  host::Template parsed = Parse(std::string(kHead) + "<html>\n<%'1%><title>\n<%%>T<% %><%' 4 footer %></html>");
  EXPECT_EQ(parsed.Blocks(), (std::vector<std::string>{"<html>\n", "<title>\n", "T", "", "</html>"}));
  // Nothing after the object line still makes one empty block, not none.
  EXPECT_EQ(Parse(std::string(kHead)).Blocks(), std::vector<std::string>{""});
}

TEST_F(TemplateTest, TheTextAfterABlocksNumberNamesIt) {
  Write("inc/menu.inc", "<%' menu %>M<%%>");
  // The include's last delimiter opens block 4, which stays empty, so the page goes on at 5.
  // Blocks 2 and 4 have no name.
  host::Template parsed =
      Parse(std::string(kHead) +
            "A<%'1 title%>T<%'2%>B<!--#include file=\"inc/menu.inc\"--><%'5 signed in %>S<%'6 title%>");
  EXPECT_EQ(parsed.BlockNames(), (std::vector<std::string>{"", "title", "", "menu", "", "signed in", "title"}));
  EXPECT_EQ(parsed.BlockName(5), "signed in");
  // A number past the last block reads like a block without a name.
  EXPECT_EQ(parsed.BlockName(99), "");
  EXPECT_EQ(parsed.FindBlock("title"), 1);
  // The second argument is the block to start from: title at 1 is passed over and 6 found. Below,
  // menu is block 3, so a search from 4 finds nothing.
  EXPECT_EQ(parsed.FindBlock("title", 2), 6);
  EXPECT_EQ(parsed.FindBlock("menu", 4), -1);
  EXPECT_EQ(parsed.FindBlock("missing"), -1);
}

TEST_F(TemplateTest, IncludesAreExpandedBeforeNumbering) {
  // nested.inc is named without a folder and found beside head.inc, not beside the page.
  Write("inc/head.inc", "<head><%%>H1<!--#include file=\"nested.inc\"-->");
  Write("inc/nested.inc", "<%%>N");
  // An include starts no block by itself: A and <head> join into block 0. H1 is 1 and the nested N
  // is 2, so the page's next delimiter must say 3.
  host::Template parsed =
      Parse(std::string(kHead) +
            "A<!--#include file=\"inc/head.inc\"--><%'3%>B<!-- #include file=\"inc\\nested.inc\" -->");
  EXPECT_EQ(parsed.Blocks(), (std::vector<std::string>{"A<head>", "H1", "N", "B", "N"}));
  // Sources lists the include files once per inclusion.
  EXPECT_EQ(parsed.Sources().size(), 3u);
}

TEST_F(TemplateTest, ErrorsNameFileAndLine) {
  Write("outside.inc", "x");
  struct Case {
    std::string text;
    std::string expected;  // part of the message
  } cases[] = {
      {std::string(kHead) + "a\n<%'1%>b\n\n<%'3%>c",
       "page.asp:4: block number 3 marked here, but the block that starts here is block 2"},
      {std::string(kHead) + "a\n<% Response.Write 1 %>", "page.asp:2: unrecognised script section"},
      {"hello " + std::string(kHead), "page.asp:1: text before the page object's script section"},
      {"<html>no script</html>", "page.asp:1: text before"},
      {"", "no script section naming the page object"},
      {R"(<% Set obj = Server.CreateObject("Other.cpage") : obj.Execcpage %>)",
       "page.asp:1: the first script section must read"},
      {R"(<% Set obj = Server.CreateObject("Pelko.cpage") : other.Execcpage %>)", "the first script section must read"},
      {R"(<% Set obj = Server.CreateObject("Pelko.cpage") : obj.Execcother %>)", "the first script section must read"},
      {std::string(kHead) + "\n\n<% unclosed", "page.asp:3: script section without its closing %>"},
      {std::string(kHead) + "\n<!--#include file=\"missing.inc\"-->",
       "page.asp:2: cannot read include file missing.inc"},
      {std::string(kHead) + "<!--#include file=\"../etc/passwd\"-->", "include file outside the page folder"},
      {std::string(kHead) + "<!--#include virtual=\"/x.inc\"-->", "unrecognised include directive"},
  };
  for (const Case& c : cases) {
    std::string message = ErrorOf(c.text);
    EXPECT_NE(message.find(c.expected), std::string::npos) << "template: " << c.text << "\nmessage: " << message;
  }
}

TEST_F(TemplateTest, ErrorInsideAnIncludeNamesTheIncludeFile) {
  // Numbers inside an include are checked against the whole page's count: this delimiter starts
  // block 1, not 9. The line is counted within the include.
  Write("bad.inc", "line one\n<%'9%>");
  std::string message = ErrorOf(std::string(kHead) + "<!--#include file=\"bad.inc\"-->");
  EXPECT_NE(message.find("bad.inc:2: block number 9"), std::string::npos) << message;
}

TEST_F(TemplateTest, IncludeCycleIsRefused) {
  Write("loop.inc", "<!--#include file=\"loop.inc\"-->");
  EXPECT_NE(ErrorOf(std::string(kHead) + "<!--#include file=\"loop.inc\"-->").find("nested too deeply"),
            std::string::npos);
}

TEST_F(TemplateTest, CacheParsesOnceAndReloadsWhenTheFileOrAnIncludeChanges) {
  Write("page.asp", std::string(kHead) + "one<!--#include file=\"part.inc\"-->");
  Write("part.inc", "<%%>P");
  host::TemplateCache cache(root_);
  auto first = cache.Get(root_ / "page.asp");
  EXPECT_EQ(first->Blocks(), (std::vector<std::string>{"one", "P"}));
  EXPECT_EQ(cache.Get(root_ / "page.asp"), first);  // parsed once

  Write("part.inc", "<%%>Q<%%>R");
  // A rewrite this soon could leave the same modification time on a coarse file clock, so the time
  // is moved on by hand.
  fs::last_write_time(root_ / "part.inc", fs::last_write_time(root_ / "part.inc") + std::chrono::seconds(5));
  auto second = cache.Get(root_ / "page.asp");
  EXPECT_EQ(second->Blocks(), (std::vector<std::string>{"one", "Q", "R"}));

  Write("page.asp", std::string(kHead) + "two");
  fs::last_write_time(root_ / "page.asp", fs::last_write_time(root_ / "page.asp") + std::chrono::seconds(10));
  const auto third = cache.Get(root_ / "page.asp");
  EXPECT_EQ(third->Blocks(), std::vector<std::string>{"two"});
}

// However a file changes, the next Get sees it: in place, replaced by a rename, in another folder,
// through a second hard link, behind a symbolic link, or with a folder above it put in place of
// the one it was in; a file written beside them (the session log) changes nothing.
TEST_F(TemplateTest, CacheSeesEveryKindOfChangeAtTheNextGet) {
  fs::create_directories(root_ / "elsewhere");
  // The file must exist, as last_write_time throws otherwise.
  const auto later = [this](const std::string& name, int seconds) {
    fs::last_write_time(root_ / name, fs::last_write_time(root_ / name) + std::chrono::seconds(seconds));
  };
  enum Setup { kPlain, kSecondLinkToInclude, kPageIsASymbolicLink };
  struct Case {
    const char* name;
    Setup setup;
    std::string page;  // page.asp, or its link target's text
    std::function<void()> change;
    std::vector<std::string> expected;
    std::string at = "page.asp";  // where the page is, below the page folder
  } const cases[] = {
      {"include rewritten in place",
       kPlain,
       std::string(kHead) + "A<!--#include file=\"inc/part.inc\"-->",
       [&] {
         Write("inc/part.inc", "<%%>Z");
         later("inc/part.inc", 5);
       },
       {"A", "Z"}},
      {"page replaced by a rename",
       kPlain,
       std::string(kHead) + "A<!--#include file=\"inc/part.inc\"-->",
       [&] {
         // The new text has no include, so a block left over from part.inc would show.
         Write("new.asp", std::string(kHead) + "B");
         later("new.asp", 5);
         // The rename carries the modification time set above along with the file.
         fs::rename(root_ / "new.asp", root_ / "page.asp");
       },
       {"B"}},
      {"include removed and made again",
       kPlain,
       std::string(kHead) + "A<!--#include file=\"inc/part.inc\"-->",
       [&] {
         fs::remove(root_ / "inc/part.inc");
         Write("inc/part.inc", "<%%>Y<%%>X");
         later("inc/part.inc", 5);
       },
       {"A", "Y", "X"}},
      {"include changed through its second link",
       kSecondLinkToInclude,
       std::string(kHead) + "A<!--#include file=\"inc/part.inc\"-->",
       [&] {
         // Both names lead to one file, so inc/part.inc changes without being written under its
         // own name.
         Write("elsewhere/link.inc", "<%%>H");
         later("elsewhere/link.inc", 5);
       },
       {"A", "H"}},
      {"page behind a symbolic link",
       kPageIsASymbolicLink,
       std::string(kHead) + "A",
       [&] {
         Write("elsewhere/real.asp", std::string(kHead) + "S");
         later("elsewhere/real.asp", 5);
       },
       {"S"}},
      {"page's folder's folder replaced by a rename",
       kPlain,
       std::string(kHead) + "A",
       [&] {
         // The old page lives on unchanged under up.old; only the path now leads to another file.
         fs::rename(root_ / "up", root_ / "up.old");
         fs::create_directories(root_ / "up/down");
         Write("up/down/page.asp", std::string(kHead) + "D");
         later("up/down/page.asp", 5);
       },
       {"D"},
       "up/down/page.asp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one folder, so each starts by removing what the last one left. Removing
    // page.asp where it is a symbolic link removes the link, not its target.
    fs::remove(root_ / "page.asp");
    fs::remove(root_ / "inc/part.inc");
    fs::remove(root_ / "elsewhere/link.inc");
    fs::remove(root_ / "elsewhere/real.asp");
    fs::remove_all(root_ / "up");
    fs::remove_all(root_ / "up.old");
    fs::create_directories(root_ / "up/down");
    // Must come before the hard link is made. No expected list holds P, so a stale parse of the
    // include can't pass.
    Write("inc/part.inc", "<%%>P");
    if (c.setup == kSecondLinkToInclude) fs::create_hard_link(root_ / "inc/part.inc", root_ / "elsewhere/link.inc");
    if (c.setup == kPageIsASymbolicLink) {
      Write("elsewhere/real.asp", c.page);
      fs::create_symlink(root_ / "elsewhere/real.asp", root_ / "page.asp");
    } else {
      Write(c.at, c.page);
    }
    // A new cache for each case, so nothing parsed for an earlier one can answer.
    host::TemplateCache cache(root_);
    const auto first = cache.Get(root_ / c.at);
    // Making a file also changes the folder's own modification time, which alone must not cause a
    // new parse.
    Write("Session.html", "a log line");  // beside the page: no reason to parse again
    EXPECT_EQ(cache.Get(root_ / c.at), first);
    c.change();
    const auto changed = cache.Get(root_ / c.at);
    EXPECT_EQ(changed->Blocks(), c.expected);
  }
}

}  // namespace
