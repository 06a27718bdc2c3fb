// tests/platform/vb/encoding_test.cpp: HTML, URL and script-string encoding.
#include "platform/vb/encoding.h"

#include <gtest/gtest.h>

namespace vb {
namespace {

TEST(EncodingTest, HTMLEncode) {
  EXPECT_EQ(HTMLEncode("<a href=\"x\">Tom & 'Jerry'</a>"),
            "&lt;a href=&quot;x&quot;&gt;Tom &amp; &#39;Jerry&#39;&lt;/a&gt;");
  EXPECT_EQ(HTMLEncode("Zürich ¬"), "Zürich ¬");
  EXPECT_EQ(HTMLEncode("&amp;"), "&amp;amp;");
  EXPECT_EQ(HTMLEncode(""), "");
}

TEST(EncodingTest, URLEncodeAndDecode) {
  struct Row {
    const char* text;
    const char* encoded;
  };
  const Row rows[] = {
      {"a b&c=é", "a+b%26c%3D%C3%A9"},
      {"x-y_z.~", "x%2Dy%5Fz%2E%7E"},
      {"100%", "100%25"},
      {"line\r\nnext", "line%0D%0Anext"},
      {"", ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(URLEncode(row.text), row.encoded);
    EXPECT_EQ(URLDecode(row.encoded), row.text);
  }
  EXPECT_EQ(URLDecode("a%2bb+c%zz%4"), "a+b c%zz%4");
  EXPECT_EQ(URLDecode("%c3%a9"), "é");
}

TEST(EncodingTest, ScriptStringEscape) {
  EXPECT_EQ(ScriptStringEscape("it's \"x\"\n</script>"), "it\\'s \\\"x\\\"\\n\\x3C/script\\x3E");
  EXPECT_EQ(ScriptStringEscape("a\\b\r\tc&d"), "a\\\\b\\r\\tc\\x26d");
  EXPECT_EQ(ScriptStringEscape(std::string("\x01") + "é\u2028"), "\\x01é\\u2028");
}

// The append forms add to what the string holds; escapes at either end, next to each other and
// between plain runs, and a three-byte character that is no line separator (the euro sign).
TEST(EncodingTest, AppendFormsAddEscapedTextAfterWhatIsThere) {
  std::string out = "<b>";
  AppendHTMLEncoded(out, "'a'&&b<");
  AppendScriptStringEscaped(out, "\"\u20ac x\u2029\xE2");
  AppendURLEncoded(out, " /");
  EXPECT_EQ(out, "<b>&#39;a&#39;&amp;&amp;b&lt;\\\"\u20ac x\\u2029\xE2+%2F");
}

}  // namespace
}  // namespace vb
