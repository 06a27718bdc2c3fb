// tests/frame/page_writer_test.cpp: the page writer's four forms, the checked block cursor, the
// acting person and the language, through a probe page on the page runner.
#include <gtest/gtest.h>

#include "frame/frame.h"
#include "frame/page_rows.h"
#include "frame/session_names.h"
#include "support/page_runner.h"

namespace frame_test {

// mode "write": one value through each form, blocks between; "cursor": Next(n), JumpTo(n) and a
// wrong Next(n); "names": the same by block names with a loop's passes; "back": a jump backwards;
// "actor": the acting person and the language.
class cwriter_probe : public pelko::Page {
 public:
  // The mode picks one branch per request, and a mode matching none of them writes nothing. The
  // calls that end the cursor, names and back branches are wrong on purpose, so what was written
  // before them and the error they raise can both be checked.
  void Execcwriter_probe() {
    const std::string mode = pelko::Frame::RequestValue("mode").ToText();
    const vb::Variant value = pelko::Frame::RequestValue("value");
    if (mode == "write") {
      frame_.Out.Text(value);
      frame_.Blocks.Next(0);
      frame_.Out.Script(value);
      frame_.Blocks.Next(1);
      frame_.Out.Url(value);
      frame_.Blocks.Next();
      frame_.Out.Markup("<b>\"a b\"</b>&amp;'x'");
      // Null and an empty variant add nothing to the page, while the number 42 is written as its
      // digits, so the expected output ends in 'x'42.
      frame_.Out.Text(vb::Variant::Null());
      frame_.Out.Text(vb::Variant());
      frame_.Out.Text(42);
    } else if (mode == "cursor") {
      // Next(0) writes block 0, JumpTo(3) passes over 1 and 2 and writes 3, and Skip(2) passes
      // over 4 and 5 without writing. Next(6) then fits and leaves 7 as the next block, so Next(9)
      // raises.
      frame_.Blocks.Next(0);
      frame_.Blocks.JumpTo(3);
      frame_.Blocks.Skip(2);
      frame_.Blocks.Next(6);
      frame_.Blocks.Next(9);
    } else if (mode == "names") {
      frame_.Blocks.Next("head");
      // SkipTo moves to block 2 without writing it; the passes below do the writing.
      frame_.Blocks.SkipTo("row");
      for (int pass = 0; pass < 2; ++pass) {
        // Each pass gets its own cursor starting at row, so both write blocks 2 and 3. The frame's
        // cursor stays at row meanwhile and has to be moved past the loop afterwards.
        pelko::BlockCursor cells = frame_.Blocks.Pass();
        cells.Next("row");
        cells.Next("cell");
      }
      frame_.Blocks.SkipTo("after rows");
      frame_.Blocks.Next("after rows");
      // After rows was block 4, so block 5 is next and asking for head again raises.
      frame_.Blocks.Next("head");
    } else if (mode == "back") {
      // JumpTo(2) writes block 2 and leaves 3 as the next, which is why the error for JumpTo(1)
      // speaks of block 3.
      frame_.Blocks.JumpTo(2);
      frame_.Blocks.JumpTo(1);
    } else if (mode == "actor") {
      const pelko::ActingPerson actor = frame_.Actor();
      frame_.Out.Text(actor.login_id + "|" + actor.display_name + "|" + (actor.is_admin ? "admin" : "member") + "|" +
                      frame_.Language() + "|" + pelko::Frame::AdminThenUserId() + "|" +
                      pelko::Frame::UserThenAdminId());
    }
  }

 private:
  pelko::Frame frame_;
};

namespace {

using testing_support::Block;
using testing_support::PageRequest;
using testing_support::PageRun;

const pelko::PageEntry kWriterPages[] = {PELKO_PAGE(writer_probe, {})};
const pelko::PageRegistry kWriterRegistry{std::span<const pelko::PageEntry>(kWriterPages)};

class PageWriter : public testing::Test {
 protected:
  PageRun Run(const std::string& mode, const std::string& value = {},
              std::vector<std::pair<std::string, vb::Variant>> session = {}) {
    PageRequest request;
    request.page = "writer_probe";
    request.query = {{"mode", mode}, {"value", value}};
    request.session = std::move(session);
    // A name's place in this list is its block number: head is 0, row 2, cell 3, after rows 4.
    // Changing the order changes the numbers the names test expects.
    request.block_names = {"head", "", "row", "cell", "after rows", "tail"};
    return testing_support::RunPage(site_, request, kWriterRegistry);
  }
  testing_support::FixtureSite site_;
};

TEST_F(PageWriter, PlainDataIsEscapedForWhereItGoesAndMarkupStaysAsStored) {
  const std::string value = "<script>\"a b\"&'x'</script>";
  const PageRun run = Run("write", value);
  ASSERT_FALSE(run.failed()) << run.error;
  // The same value comes out differently in each form: a space becomes a plus sign only in the URL
  // form, and the script form puts a backslash before quotes and writes angle brackets and
  // ampersands as hex escapes.
  EXPECT_EQ(run.output, "&lt;script&gt;&quot;a b&quot;&amp;&#39;x&#39;&lt;/script&gt;" + Block(0) +
                            "\\x3Cscript\\x3E\\\"a b\\\"\\x26\\'x\\'\\x3C/script\\x3E" + Block(1) +
                            "%3Cscript%3E%22a+b%22%26%27x%27%3C%2Fscript%3E" + Block(2) + "<b>\"a b\"</b>&amp;'x'42");
  EXPECT_EQ(pelko::EscapedText(value), "&lt;script&gt;&quot;a b&quot;&amp;&#39;x&#39;&lt;/script&gt;");
  EXPECT_EQ(pelko::EscapedUrl(value), "%3Cscript%3E%22a+b%22%26%27x%27%3C%2Fscript%3E");
}

TEST_F(PageWriter, CheckedCursorJumpsForwardAndRaisesOnAWrongNumber) {
  PageRun run = Run("cursor");
  // Blocks written before the raise remain in the output, so output and error are checked
  // together.
  EXPECT_EQ(run.output, Block(0) + Block(3) + Block(6));
  EXPECT_NE(run.error.find("Block 9 written where block 7 is next"), std::string::npos) << run.error;

  run = Run("back");
  EXPECT_EQ(run.output, Block(2));
  EXPECT_NE(run.error.find("Jump back to block 1 from block 3"), std::string::npos) << run.error;
}

TEST_F(PageWriter, CursorFindsBlocksByNameAndRaisesOnAWrongName) {
  const PageRun run = Run("names");
  EXPECT_EQ(run.output, Block(0) + Block(2) + Block(3) + Block(2) + Block(3) + Block(4));
  EXPECT_NE(run.error.find("Block \"head\" written where block 5 is next"), std::string::npos) << run.error;
}

TEST_F(PageWriter, ActorAndLanguageFollowTheSession) {
  using namespace pelko::session_names;
  struct Case {
    std::vector<std::pair<std::string, vb::Variant>> session;
    std::string expected;
  };
  // Expected fields are login, display name, role, language, then the two id lookups. _ger is
  // matched to _Ger, and the unknown _Xyz falls back to _Eng. With both ids in the session the
  // administrator acts, and only the user-first lookup gives jo.
  const Case cases[] = {
      {{}, "||member|_Eng||"},
      {{{std::string(kUserId), "jo"}, {std::string(kUserName), "Jo"}, {std::string(kUserLanguage), "_ger"}},
       "jo|Jo|member|_Ger|jo|jo"},
      {{{std::string(kAdminId), "boss"}, {std::string(kUserId), "jo"}, {std::string(kUserLanguage), "_Xyz"}},
       "boss||admin|_Eng|boss|jo"},
  };
  for (const Case& c : cases) {
    const PageRun run = Run("actor", {}, c.session);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.output, c.expected);
  }
}

}  // namespace
}  // namespace frame_test
