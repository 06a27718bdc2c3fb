// tests/support/smtp_sink.h: a real SMTP server on loopback for tests, and the mails it received.
//
// SmtpSink starts tests/support/smtp_sink.py (aiosmtpd, run by /usr/bin/python3) on a free port
// with a fresh folder, and stops it and removes the folder when it goes. It can refuse (550) or
// defer (451) recipients, require a login, and let clients in slowly (SetLoginDelay). Messages()
// reads what it received: envelope, raw message and the decoded subject, addresses and body. The server's own messages go to
// "<Folder()>/sink.log". SilentServer accepts connections and never answers (for time-out tests).
// TempDir is a folder removed at the end of the test; SendQueuedMails sends what waits in a mail
// queue folder, as the server's queue worker does.
// Shared by the mail tests of the platform layer and of the mail subsystem.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mail/smtp_queue_worker.h"
#include "platform/value/no_copy.h"

namespace testing_support {

// A fresh folder under the system's temp folder, removed with everything in it on destruction.
class TempDir : private platform::NoCopy {
 public:
  explicit TempDir(std::string_view prefix = "test");
  ~TempDir();
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct ReceivedMail {
  std::string mail_from;             // envelope sender
  std::vector<std::string> rcpt_to;  // envelope recipients, in order
  std::string raw;                   // the message as received (CRLF line ends)
  // Decoded by the server's mail parser (RFC 2047 words and transfer encoding undone):
  std::string subject;
  std::string from;
  std::string to;
  std::string cc;
  std::string reply_to;
  std::string body;  // "\n" line ends, without the final line end

  // The raw value of a header (folded lines joined), "" when absent; name without regard to case.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  // The raw header block (up to the empty line).
  std::string Head() const;
};

class SmtpSink : private platform::NoCopy {
 public:
  enum class Mode { kAccept, kRefuse, kDefer };
  struct Options {
    std::string username;  // non-empty: AUTH required with these credentials
    std::string password;
  };

  SmtpSink() : SmtpSink(Options{}) {}
  explicit SmtpSink(Options options);  // throws std::runtime_error when the server does not start
  ~SmtpSink();

  int Port() const { return port_; }
  const std::filesystem::path& Folder() const { return dir_.Path(); }
  void SetMode(Mode mode);
  // From now on each connection's EHLO is answered `delay` late: a relay that takes its time to let
  // a client in (its TLS and its login), as real ones take 100-500 ms. Zero: at once.
  void SetLoginDelay(std::chrono::milliseconds delay);

  // Every mail received so far, in the order received.
  std::vector<ReceivedMail> Messages() const;
  // Waits until at least `count` mails are there; false when the time runs out.
  bool WaitForMessages(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // The login attempts: "<mechanism> <login> ok|fail", in order.
  std::vector<std::string> AuthLog() const;

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// A listening socket on 127.0.0.1 that never accepts or answers: SMTP clients wait for a greeting.
class SilentServer : private platform::NoCopy {
 public:
  SilentServer();
  ~SilentServer();
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A loopback port that nothing listens on (connections are refused).
int UnusedPort();

// One pass of the queue worker over `queue_dir`, as the server's sends what waits there (a mail
// for the local relay to 127.0.0.1:`local_relay_port`, the others to their own servers).
platform::mail::QueuePassResult SendQueuedMails(const std::filesystem::path& queue_dir, const std::string& secret_key,
                                                int local_relay_port);

}  // namespace testing_support
