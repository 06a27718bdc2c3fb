// tests/platform/mail/cdonts_mail_test.cpp: NewMail hands mails to a local relay on loopback.
//
// The relay is the aiosmtpd sink of tests/support; each test reads back what it received.
#include "platform/mail/cdonts_mail.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/value/runtime_error.h"
#include "support/smtp_sink.h"

namespace platform::mail {
namespace {

using testing_support::SmtpSink;

// Drives NewMail from property assignments to the result of Send, against servers on 127.0.0.1.
// RelayAt supplies the settings, NotificationMail fills a mail on top of them, and a test changes
// single fields before sending. Where delivery is expected the sink is the witness: the test waits
// for one message first, because reading index 0 needs one to be there. The failure tests look at
// the exception, and for a silent server at the elapsed time, instead.
MailSettings RelayAt(int port) {
  MailSettings settings;
  settings.local_relay_host = "127.0.0.1";
  settings.local_relay_port = port;
  settings.timeout = std::chrono::milliseconds(2000);
  return settings;
}

// The address lists mix both separators, trailing blanks and the entry "junk", which has no at
// sign. Four usable addresses remain, one from To, one from Cc and two from Bcc, and the recipient
// checks rely on that number.
NewMail NotificationMail(int port) {
  NewMail mail(RelayAt(port));
  mail.Importance = 1;
  mail.MailFormat = 0;
  mail.BodyFormat = 1;
  mail.Value("Reply-To", "office@club.example");
  mail.From = "bookings@club.example";
  mail.Subject = "Reservation D-EABC ge\xC3\xA4ndert";
  mail.Body = "Flug am 3.5. \xE2\x80\x93 Pilot J\xC3\xBCrgen";
  mail.To = "pilot@club.example; ";
  mail.Cc = "junk,cc@club.example";
  mail.Bcc = "informed1@club.example;informed2@club.example, ";
  return mail;
}

TEST(CdontsMail, SendsAWellFormedMailToTheRelay) {
  SmtpSink sink;
  NewMail mail = NotificationMail(sink.Port());
  mail.Send();
  ASSERT_TRUE(sink.WaitForMessages(1));
  const auto received = sink.Messages().at(0);
  EXPECT_EQ(received.mail_from, "bookings@club.example");
  // The envelope lists To, then Cc, then Bcc, and the comparison is sensitive to that order.
  EXPECT_EQ(received.rcpt_to, (std::vector<std::string>{"pilot@club.example", "cc@club.example",
                                                        "informed1@club.example", "informed2@club.example"}));
  EXPECT_EQ(received.subject, "Reservation D-EABC ge\xC3\xA4ndert");
  EXPECT_EQ(received.body, "Flug am 3.5. \xE2\x80\x93 Pilot J\xC3\xBCrgen");
  EXPECT_EQ(received.to, "pilot@club.example");
  EXPECT_EQ(received.cc, "cc@club.example");
  EXPECT_EQ(received.reply_to, "office@club.example");
  // The subject field checked above is decoded text, while Header gives the value as sent, where
  // the non-ASCII letter forces a Base64 word.
  EXPECT_TRUE(received.Header("Subject").starts_with("=?UTF-8?B?"));
  EXPECT_FALSE(received.HasHeader("Bcc"));
  // Searching the raw mail finds a blind recipient under whatever header name it might appear, not
  // just under Bcc.
  EXPECT_EQ(received.raw.find("informed1"), std::string::npos);
  EXPECT_TRUE(received.HasHeader("Date"));
  EXPECT_TRUE(received.HasHeader("Message-ID"));
  EXPECT_EQ(received.Header("Importance"), "normal");
  EXPECT_EQ(received.Header("Content-Type"), "text/plain; charset=UTF-8");
}

TEST(CdontsMail, LineBreaksInDataMakeNoHeaders) {
  SmtpSink sink;
  NewMail mail = NotificationMail(sink.Port());
  mail.Subject = "Hello\r\nBcc: victim@evil.example";
  mail.Value("Reply-To", "office@club.example\r\nX-Injected: yes");
  mail.Value("X-Club", "one\ntwo");
  mail.Send();
  ASSERT_TRUE(sink.WaitForMessages(1));
  const auto received = sink.Messages().at(0);
  EXPECT_FALSE(received.HasHeader("Bcc"));
  EXPECT_FALSE(received.HasHeader("X-Injected"));
  // Only the CR and LF go and the text after them stays, so the would-be header is joined to
  // "Hello" on one line.
  EXPECT_EQ(received.subject, "HelloBcc: victim@evil.example");
  EXPECT_EQ(received.Header("X-Club"), "onetwo");
  // Still the four of NotificationMail; a fifth would mean that the address in the subject had
  // reached the envelope.
  EXPECT_EQ(received.rcpt_to.size(), 4u);
}

TEST(CdontsMail, HtmlBodyFormat) {
  SmtpSink sink;
  NewMail mail = NotificationMail(sink.Port());
  mail.BodyFormat = 0;
  mail.Body = "<b>Hi</b>";
  mail.Send();
  ASSERT_TRUE(sink.WaitForMessages(1));
  EXPECT_EQ(sink.Messages().at(0).Header("Content-Type"), "text/html; charset=UTF-8");
}

TEST(CdontsMail, FailedSendRaisesTheMailError) {
  struct Row {
    const char* what;
    SmtpSink::Mode mode;
  };
  for (const Row& row : {Row{"refused", SmtpSink::Mode::kRefuse}, Row{"deferred", SmtpSink::Mode::kDefer}}) {
    SmtpSink sink;
    sink.SetMode(row.mode);
    NewMail mail = NotificationMail(sink.Port());
    try {
      mail.Send();
      // Reached only when Send returns normally, so a refusal that goes unreported fails the row.
      ADD_FAILURE() << row.what << ": no error";
    } catch (const vb::RuntimeError& e) {
      EXPECT_EQ(e.Number(), vb::kErrMail) << row.what;
    }
  }
  NewMail nowhere = NotificationMail(testing_support::UnusedPort());
  EXPECT_THROW(nowhere.Send(), vb::RuntimeError);
  NewMail no_recipient = NotificationMail(testing_support::UnusedPort());
  // Without an at sign "nobody" is no address, so the three lists together give no recipient.
  no_recipient.To = no_recipient.Cc = no_recipient.Bcc = "nobody";
  EXPECT_THROW(no_recipient.Send(), vb::RuntimeError);
}

TEST(CdontsMail, SilentRelayTimesOutWithinTheBound) {
  testing_support::SilentServer silent;
  MailSettings settings = RelayAt(silent.Port());
  // Replaces the 2000 ms of RelayAt; the limit of 2500 ms below leaves 1700 ms of slack for a slow
  // machine.
  settings.timeout = std::chrono::milliseconds(800);
  NewMail mail(settings);
  mail.From = "a@club.example";
  mail.To = "b@club.example";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(mail.Send(), vb::RuntimeError);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
}

TEST(CdontsMail, ValueRefusesTheHeadersTheMailWritesItself) {
  // Nothing is sent here, so port 25 is never contacted: Value itself must throw when the name is
  // set.
  NewMail mail(RelayAt(25));
  for (const char* name : {"Bcc", "From", "To", "Subject", "Date", "X Y"}) {
    EXPECT_THROW(mail.Value(name, "x@y.z"), vb::RuntimeError) << name;
  }
  // The lower-case spelling shows that the name is matched without regard to case.
  EXPECT_NO_THROW(mail.Value("reply-to", "x@y.z"));
}

}  // namespace
}  // namespace platform::mail
