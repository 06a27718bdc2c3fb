// tests/platform/log/log_text_test.cpp: client text in a log line, quoted and with every character
// that shows nothing or moves or breaks text escaped; and the event log's lines, which pass the
// same escapes whatever their parts.
#include "platform/log/log_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/event_log.h"

namespace platform {
namespace {

TEST(LogText, ClientTextIsQuotedAndItsInvisibleCharactersEscaped) {
  const struct Case {
    const char* what;
    std::string typed;
    std::string written;
  } cases[] = {
      {"plain", "victim", "\"victim\""},
      {"letters beyond ASCII stay", "m\xC3\xBCller \xEF\xAC\x81nn", "\"m\xC3\xBCller \xEF\xAC\x81nn\""},
      {"a quote that would end the text", "x\" from 1.2.3.4: wrong id or password",
       "\"x\\\" from 1.2.3.4: wrong id or password\""},
      {"a backslash", "a\\\"b", "\"a\\\\\\\"b\""},
      {"C0 controls", "a\nb\rc\td\x1B[31m\x7F", "\"a\\nb\\rc\\td\\x1B[31m\\x7F\""},
      {"a NUL", std::string("a\0b", 3), "\"a\\x00b\""},
      {"NEL, a C1 control",
       "a\xC2\x85"
       "b",
       "\"a\\u{85}b\""},
      {"line and paragraph separators",
       "a\xE2\x80\xA8"
       "b\xE2\x80\xA9",
       "\"a\\u{2028}b\\u{2029}\""},
      {"bidirectional controls", "\xE2\x80\xAEtxt\xE2\x81\xA6\xE2\x80\x8F", "\"\\u{202E}txt\\u{2066}\\u{200F}\""},
      {"zero-width characters", "vic\xE2\x80\x8Btim\xE2\x80\x8D\xEF\xBB\xBF\xE2\x81\xA0",
       "\"vic\\u{200B}tim\\u{200D}\\u{FEFF}\\u{2060}\""},
      {"spaces other than the plain one",
       "a\xC2\xA0"
       "b\xE3\x80\x80",
       "\"a\\u{A0}b\\u{3000}\""},
      {"a soft hyphen and a tag character",
       "a\xC2\xAD"
       "b\xF3\xA0\x80\x81",
       "\"a\\u{AD}b\\u{E0001}\""},
      {"bytes that are no UTF-8", "a\xFF\xC3(\xED\xA0\x80", "\"a\\xFF\\xC3(\\xED\\xA0\\x80\""},
      {"a sequence cut short at the end", "a\xE2\x80", "\"a\\xE2\\x80\""},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    EXPECT_EQ(LogQuoted(each.typed), each.written);
    // What LogVisible writes of a quoted text is that text: every line passes it.
    EXPECT_EQ(LogVisible(LogQuoted(each.typed)), each.written);
  }
}

// A line of the event log, whatever a part of it holds, is one line that shows what it holds.
TEST(LogText, AnEventLineIsOneLineThatShowsWhatItHolds) {
  std::vector<std::string> lines;
  SetEventLogSink([&](const std::string& line) { lines.push_back(line); });
  LogEvent("mail queue: a\nforged line\xE2\x80\xA8with \xE2\x80\xAEtext");
  SetEventLogSink({});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].ends_with(" mail queue: a\\nforged line\\u{2028}with \\u{202E}text")) << lines[0];
}

}  // namespace
}  // namespace platform
