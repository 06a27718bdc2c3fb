// tests/platform/mail/message_test.cpp: address lists, header encoding and the built mail text.
//
// Pure text tests of src/platform/mail/message.h; no server.
#include "platform/mail/message.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace platform::mail {
namespace {

// Checks the path from address text and header text to the finished mail, without a connection.
// The small cases come first: address lists, encoded words, address formatting, UTF-8 repair and
// header names. The build tests then start from SampleMessage, change what they examine, and
// search the text or envelope that BuildMessage returns. DecodeBase64 and DecodeWords undo the
// encoding independently of the code under test, so long results can be compared with their source
// text.
std::string DecodeBase64(std::string_view text) {
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  int bits = 0;
  unsigned value = 0;
  for (const char c : text) {
    const auto at = kAlphabet.find(c);
    // Padding and line breaks are not in the alphabet and are skipped, so a body wrapped over
    // several lines decodes without preparation.
    if (at == std::string::npos) continue;
    // Old bits shifted out at the top do no harm: value is unsigned, and at most 12 low bits are
    // still needed at any time.
    value = (value << 6) | static_cast<unsigned>(at);
    bits += 6;
    // Each character adds 6 bits and a byte leaves once 8 are there. For "Ss" the indexes 18 and
    // 44 give 1196 with 12 bits; shifting right by 4 yields 74, the letter J, and 4 bits wait for
    // the next character.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xff);
    }
  }
  return out;
}

// Decodes a header value made of "=?UTF-8?B?...?=" words (folding removed) back to its text.
std::string DecodeWords(const std::string& value) {
  std::string out;
  std::size_t at = 0;
  while ((at = value.find("=?UTF-8?B?", at)) != std::string::npos) {
    // The opening mark is 10 characters long. Base64 has no question mark, so the first "?=" after
    // it ends the word; whatever stands between two words is never copied.
    const auto end = value.find("?=", at + 10);
    out += DecodeBase64(value.substr(at + 10, end - at - 10));
    at = end + 2;
  }
  return out;
}

TEST(MailAddressList, SplitsOnCommaAndSemicolonAndDropsJunk) {
  struct Row {
    std::string list;
    std::vector<std::string> addresses;
  };
  const std::vector<Row> rows = {
      {"a@b.org; c@d.org, e@f.org", {"a@b.org", "c@d.org", "e@f.org"}},
      {"  a@b.org  ,  ", {"a@b.org"}},
      {"junk, nobody, a@b.org", {"a@b.org"}},
      {";;,", {}},
      {"", {}},
      {"@b.org, a@, a b@c.org, a@b.org", {"a@b.org"}},
      {"Anna Berg <anna@b.org>; \"Doe, Jo\" <jo@d.org>", {"anna@b.org", "jo@d.org"}},
      {"a@b.org, a@b.org", {"a@b.org", "a@b.org"}},  // duplicates are kept
      {"j\xC3\xBC@b.org, ok@b.org", {"ok@b.org"}},   // no addresses beyond ASCII
      {"a@b.org\r\nBcc: x@evil.org", {}},            // a line break makes the entry junk
  };
  // Only the bare addresses are compared here; display names have their own test below.
  for (const auto& row : rows) {
    std::vector<std::string> got;
    for (const auto& address : ParseAddressList(row.list)) got.push_back(address.address);
    EXPECT_EQ(got, row.addresses) << row.list;
  }
}

// The comma inside the quotes must not split the entry, and the quotes themselves are not part of
// the stored name.
TEST(MailAddressList, KeepsDisplayNames) {
  const auto list = ParseAddressList("\"Doe, Jo\" <jo@d.org>; Anna <anna@b.org>");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], (Address{"Doe, Jo", "jo@d.org"}));
  EXPECT_EQ(list[1], (Address{"Anna", "anna@b.org"}));
}

TEST(MailHeaders, EncodesOnlyWhatIsNotPlainAscii) {
  struct Row {
    std::string text;
    std::string encoded;
  };
  const std::vector<Row> rows = {
      {"Booking changed", "Booking changed"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       "=?UTF-8?B?R3LDvMOfZQ==?="},
      {"line\r\nBcc: x@evil.org", "lineBcc: x@evil.org"},
      {"a\nb\rc", "abc"},
      {"=?UTF-8?B?eA==?=", "=?UTF-8?B?PT9VVEYtOD9CP2VBPT0/PQ==?="},  // looks encoded: encode it
  };
  for (const auto& row : rows) EXPECT_EQ(EncodeHeaderText(row.text), row.encoded) << row.text;
}

TEST(MailHeaders, LongTextBecomesShortWordsSplitBetweenCharacters) {
  std::string text;
  // One round is 6 bytes, so the text has 240. A word of 75 characters has 12 of marks, leaving
  // room for 60 Base64 characters or 45 bytes, so at least six words are needed.
  for (int i = 0; i < 40; ++i) text += "\xC3\xA9t\xC3\xA9 ";  // "été "
  const std::string encoded = EncodeHeaderText(text);
  std::size_t start = 0;
  while (start < encoded.size()) {
    const auto end = encoded.find("\r\n ", start);
    const std::string word = encoded.substr(start, end == std::string::npos ? std::string::npos : end - start);
    EXPECT_LE(word.size(), 75u);
    // SanitizeUtf8 leaves whole characters alone but replaces a cut one, so the two sides differ
    // if a two-byte letter was split between words.
    EXPECT_EQ(SanitizeUtf8(DecodeWords(word)), DecodeWords(word)) << "a word ends inside a character";
    if (end == std::string::npos) break;
    // Steps over the CR, LF and space of the fold to the start of the next word.
    start = end + 3;
  }
  EXPECT_EQ(DecodeWords(encoded), text);
}

// A plain name stays bare, one with a comma or colon is quoted with inner quotes escaped, and one
// beyond ASCII becomes an encoded word. Line breaks are removed before the name is written.
TEST(MailHeaders, FormatsAddressesWithNames) {
  EXPECT_EQ(FormatAddress({"", "a@b.org"}), "a@b.org");
  EXPECT_EQ(FormatAddress({"Anna Berg", "a@b.org"}), "Anna Berg <a@b.org>");
  EXPECT_EQ(FormatAddress({"Doe, \"Jo\"", "a@b.org"}), "\"Doe, \\\"Jo\\\"\" <a@b.org>");
  EXPECT_EQ(FormatAddress({"J\xC3\xBCrg", "a@b.org"}), "=?UTF-8?B?SsO8cmc=?= <a@b.org>");
  EXPECT_EQ(FormatAddress({"Anna\r\nBcc: x@y.z", "a@b.org"}), "\"AnnaBcc: x@y.z\" <a@b.org>");
}

// A lead byte cut off at the end gives one U+FFFD; the overlong pair gives two, one for each byte.
TEST(MailHeaders, ReplacesBrokenUtf8) {
  EXPECT_EQ(SanitizeUtf8("ok\xC3"), "ok\xEF\xBF\xBD");
  EXPECT_EQ(SanitizeUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong
  EXPECT_EQ(SanitizeUtf8("\xE2\x82\xAC"), "\xE2\x82\xAC");
}

// Names are compared whole and without regard to case: "Reply-Tox" passes although it begins with
// the refused "Reply-To", and "bcc" is refused like "Bcc". An empty name, or one with a space,
// colon or line break, is refused too.
TEST(MailHeaders, ExtraHeaderNames) {
  for (const char* name : {"X-Mailer", "Reply-Tox", "Organization"}) EXPECT_TRUE(IsAllowedExtraHeader(name)) << name;
  for (const char* name :
       {"Bcc", "bcc", "From", "To", "Subject", "Date", "Message-ID", "Reply-To", "", "X Y", "X:Y", "X\r\nBcc"}) {
    EXPECT_FALSE(IsAllowedExtraHeader(name)) << name;
  }
}

// Importance stays unset and the body is ASCII with a bare LF; the header, importance and 7bit
// checks depend on this.
Message SampleMessage() {
  Message m;
  m.from = {"Club Office", "office@club.example"};
  m.to = {{"", "pilot@club.example"}};
  m.cc = {{"", "cc@club.example"}};
  m.bcc = {{"", "hidden1@club.example"}, {"", "hidden2@club.example"}};
  m.reply_to = {{"", "reply@club.example"}};
  m.subject = "Reservation";
  m.body = "Line one\nLine two";
  return m;
}

TEST(MailBuild, BccOnlyInTheEnvelope) {
  const BuiltMessage built = BuildMessage(SampleMessage());
  EXPECT_EQ(built.envelope_from, "office@club.example");
  EXPECT_EQ(built.recipients, (std::vector<std::string>{"pilot@club.example", "cc@club.example", "hidden1@club.example",
                                                        "hidden2@club.example"}));
  // Both blind addresses begin with "hidden", so one search covers them in headers and body alike.
  EXPECT_EQ(built.data.find("hidden"), std::string::npos);
  EXPECT_EQ(built.data.find("Bcc"), std::string::npos);
}

TEST(MailBuild, WritesTheHeadersAndA7BitBody) {
  const BuiltMessage built = BuildMessage(SampleMessage());
  const std::string& d = built.data;
  for (const char* header : {"Date: ", "From: Club Office <office@club.example>\r\n", "To: pilot@club.example\r\n",
                             "Cc: cc@club.example\r\n", "Reply-To: reply@club.example\r\n", "Subject: Reservation\r\n",
                             "MIME-Version: 1.0\r\n", "Content-Type: text/plain; charset=UTF-8\r\n",
                             "Content-Transfer-Encoding: 7bit\r\n"}) {
    EXPECT_NE(d.find(header), std::string::npos) << header;
  }
  EXPECT_NE(d.find("Message-ID: " + built.message_id + "\r\n"), std::string::npos);
  EXPECT_TRUE(built.message_id.ends_with("@club.example>"));
  // The bare LF of the sample became CRLF, and a closing CRLF was added after the last line.
  EXPECT_NE(d.find("\r\n\r\nLine one\r\nLine two\r\n"), std::string::npos);
  // Building an equal message again must give a new Message-ID, so the ID cannot be derived from
  // the content alone.
  EXPECT_NE(BuildMessage(SampleMessage()).message_id, built.message_id);
}

TEST(MailBuild, NonAsciiBodyGoesAsBase64AndHtmlIsMarked) {
  Message m = SampleMessage();
  m.body =
      "<p>Gr\xC3\xBC\xC3\x9F"
      "e</p>";
  m.body_kind = BodyKind::kHtml;
  const BuiltMessage built = BuildMessage(m);
  EXPECT_NE(built.data.find("Content-Type: text/html; charset=UTF-8\r\n"), std::string::npos);
  EXPECT_NE(built.data.find("Content-Transfer-Encoding: base64\r\n\r\n"), std::string::npos);
  // The first empty line ends the headers; adding 4 skips its two CRLF pairs and leaves just the
  // Base64 text.
  const std::string body = built.data.substr(built.data.find("\r\n\r\n") + 4);
  EXPECT_EQ(DecodeBase64(body),
            "<p>Gr\xC3\xBC\xC3\x9F"
            "e</p>");
}

TEST(MailBuild, NoHeaderCanBeInjected) {
  Message m = SampleMessage();
  m.subject = "Hi\r\nBcc: victim@evil.example\r\n\r\nfake body";
  m.extra_headers = {{"X-Note", "a\nX-Other: b"}};
  const BuiltMessage built = BuildMessage(m);
  const std::string head = built.data.substr(0, built.data.find("\r\n\r\n"));
  EXPECT_EQ(head.find("\r\nBcc:"), std::string::npos);
  EXPECT_EQ(head.find("\r\nX-Other:"), std::string::npos);
  EXPECT_NE(head.find("Subject: HiBcc: victim@evil.example"), std::string::npos);
  // every header line is a field or a folded continuation
  std::size_t at = 0;
  while ((at = head.find("\r\n", at)) != std::string::npos) {
    at += 2;
    // A line must start with a space or have a colon before its end. On the last line the search
    // for CRLF gives npos, the largest value, so a colon found there still counts.
    EXPECT_TRUE(head[at] == ' ' || head.find(':', at) < head.find("\r\n", at)) << head.substr(at, 30);
  }
}

TEST(MailBuild, ImportanceHeaderWhenSet) {
  Message m = SampleMessage();
  EXPECT_EQ(BuildMessage(m).data.find("Importance:"), std::string::npos);
  m.importance = MailImportance::kHigh;
  EXPECT_NE(BuildMessage(m).data.find("Importance: high\r\n"), std::string::npos);
}

TEST(MailBuild, RefusesAMailWithoutSenderOrRecipients) {
  Message no_sender = SampleMessage();
  no_sender.from = {"", "not-an-address"};
  EXPECT_THROW(BuildMessage(no_sender), std::invalid_argument);
  Message no_recipients = SampleMessage();
  // The envelope draws on all three lists, so each has to be emptied to leave no recipient.
  no_recipients.to.clear();
  no_recipients.cc.clear();
  no_recipients.bcc.clear();
  EXPECT_THROW(BuildMessage(no_recipients), std::invalid_argument);
  Message bad_header = SampleMessage();
  // A forbidden name makes the build throw, unlike a line break in a permitted header's value,
  // which is only removed.
  bad_header.extra_headers = {{"Bcc", "x@y.z"}};
  EXPECT_THROW(BuildMessage(bad_header), std::invalid_argument);
}

TEST(MailBuild, DateIsRfc5322) {
  const std::string date = FormatMailDate(std::chrono::system_clock::now());
  // "Tue, 16 Dec 2025 20:19:00 +0100"
  EXPECT_EQ(date[3], ',');
  // A two-digit day gives 31 characters, as in the example, and a one-digit day without padding
  // gives 30.
  EXPECT_TRUE(date.size() >= 30 && date.size() <= 31) << date;
  // The zone is a sign and four digits, so the sign is fifth from the end whichever length the day
  // gives.
  const char sign = date[date.size() - 5];
  EXPECT_TRUE(sign == '+' || sign == '-') << date;
}

}  // namespace
}  // namespace platform::mail
